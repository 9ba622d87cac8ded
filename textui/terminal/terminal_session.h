#pragma once
// Runs a full-screen program on the terminal: the console stands over the terminal device for the
// program's whole run, and the terminal is given back as it was on every way out (a return, an
// exception, std::exit, a signal that ends the process, a crash). Ctrl-Z hands the terminal to the
// shell and the screen is drawn anew when the program is continued. With the mouse, where the
// terminal's description knows one, clicks and the wheel are reported to the program, and every
// way out turns the reports off again, so that the shell never receives one.

namespace terminal {

// Returns the program's result. When there is no usable terminal (standard input or output not a
// terminal, TERM unset or unknown or unable to place the cursor, a locale that is not UTF-8),
// prints one line to standard error and returns 2 without writing to the terminal. An exception
// out of the program is reported on one line after the give-back and gives 70; a terminal whose
// input ends or fails (it was closed) gives 74. A signal that ends the process still does so,
// after the give-back, so that the exit status tells which.
int RunOnTerminal(const char* programName, int (*program)(), bool mouse = false);

}  // namespace terminal
