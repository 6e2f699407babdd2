#pragma once
// Runs the start-up sequence and the message loop; returns when the main
// window has closed.
int ProgramMain();
