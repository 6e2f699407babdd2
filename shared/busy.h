// The rule for commands and the shared tables (um.h): no command works on
// them while a fill runs, nor while another command's loop dispatches window
// events (a dictionary load, a pattern generation, a fill's preparation):
// a handler that ran then would change the tables under that loop.
#pragma once
#include <string_view>

// Who keeps a command off the shared tables now. A fill is named first:
// its own loop dispatches too, and its refusal tells how to stop it.
enum class TablesHeld { No, ByFill, ByOtherCommand };
TablesHeld TablesHeldNow();

// Whether a command must leave the shared tables alone now, for either reason.
inline bool TablesHeldByAnother() { return TablesHeldNow() != TablesHeld::No; }

// Refuses a command while the tables are held: tells the user why with the
// message for the reason (Windows-1251) and returns true; false when free.
bool RefusedWhileTablesHeld(std::string_view duringFill, std::string_view duringOtherCommand);
