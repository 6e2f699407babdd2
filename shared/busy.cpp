/*
 * Decides what now holds the shared tables and refuses commands with a message while they are
 * held.
 */
#include "shared/busy.h"

#include "platform/app.h"
#include "shared/um.h"

TablesHeld TablesHeldNow() {
  // The fill is tested first because its own loop also dispatches.
  if (Filling == 1) return TablesHeld::ByFill;
  if (Application.Dispatching()) return TablesHeld::ByOtherCommand;
  return TablesHeld::No;
}

bool RefusedWhileTablesHeld(std::string_view duringFill, std::string_view duringOtherCommand) {
  const TablesHeld held = TablesHeldNow();
  if (held == TablesHeld::No) return false;
  MessageDlg(held == TablesHeld::ByFill ? duringFill : duringOtherCommand, mtInformation, mbOK);
  return true;
}
