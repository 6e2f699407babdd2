// The event loop's services, listed in one place: the pause without events,
// the repaints held back while a command's loop dispatches, and the filters
// that route window events. The dispatching itself is
// TApplication::ProcessMessages (app.h). No Qt type appears here.
#pragma once

// ---- Defined in app.cpp ----

// Waits `ms` milliseconds without handling any window event: the windows do
// not react meanwhile. What the program has drawn and shown up to the call is
// on the screen during the wait.
void PauseWithoutEvents(int ms);
// True during a pause without events: no handler runs, a paint handler's
// turn waits for the end of the pause.
bool EventsPaused();
// True while repaints asked for during a command's dispatching are held
// back, waiting for their turn to be painted.
bool RepaintsHeld();
// Makes the paint throttle, the filter that holds those repaints back (part
// of InstallEventRouting).
void InstallPaintThrottle();

// ---- Defined in windowrules.cpp ----

// Sets up the event filters of window event routing (key preview, the
// repaint throttle) before any command runs, so that none is installed in
// the middle of one.
void InstallEventRouting();
// After a pause without events: the parts of the forms' surfaces that waited
// are painted at the next pass of the event loop.
void RepaintHeldSurfaces();
