#pragma once
// What signal handlers leave for the terminal device: they can do no drawing themselves, so they
// set a flag and write a byte to a pipe, and the device, which waits on that pipe beside the
// keyboard, repaints between keys.

namespace terminal {

enum SignalEvent : unsigned {
  WindowResized = 1,   // SIGWINCH
  ProgramResumed = 2,  // SIGCONT: back from a stop, the screen must be drawn anew
};

// Opens the pipe; false when it cannot be had. Closed again by CloseSignalEvents.
bool OpenSignalEvents();
void CloseSignalEvents();
// The end of the pipe to wait on: readable while an event waits; -1 when not open.
int SignalEventsFd();
// Async-signal-safe.
void PostSignalEvent(SignalEvent event);
// The events posted since the last call, as a mask; empties the pipe.
unsigned TakeSignalEvents();

}  // namespace terminal
