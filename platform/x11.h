// The X server as the platform layer reaches it past Qt, for the window
// properties that Qt sets its own way or not at all: the connection Qt
// holds, and the lookup of an atom by its name.
#pragma once
#include <xcb/xcb.h>

// The program's connection to the X server; none on another platform.
xcb_connection_t* X11Connection();

// The X server's atom of a name, or none when the server does not answer.
// With onlyIfExists, a name the server does not know yet gives none too,
// rather than a new atom: a reader of a property asks so.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name, bool onlyIfExists = false);
