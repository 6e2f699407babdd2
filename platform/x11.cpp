/*
 * Reaches the X server past Qt, for the connection Qt holds and for looking up atoms by name.
 */
#include "platform/x11.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>

xcb_connection_t* X11Connection() {
  // Any platform other than xcb gets null.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name, bool onlyIfExists) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  // The reply is freed with free(), and a missing reply gives XCB_ATOM_NONE.
  std::free(r);
  return a;
}
