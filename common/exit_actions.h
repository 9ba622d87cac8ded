#pragma once
// The one list of what a program does on every way out, whichever it takes: its return, std::exit,
// an exception, a signal or console event that ends it, a crash.

namespace common {

using ExitAction = void (*)();

// Adds action to the list, at the program's start, before any handler that runs the list is set:
// the list is read from signal handlers and, on Windows, from the console's control thread, and
// is not changed after. An action added twice runs once. False when the list is full.
bool AddExitAction(ExitAction action);

// Runs the actions in the order they were added. Safe wherever each action is.
void RunExitActions();

}  // namespace common
