#pragma once
// Runs a full-screen program on the terminal: the console stands over the terminal device for the
// program's whole run, and the terminal is given back as it was on every way out (a return, an
// exception, a fatal signal).

// Returns the program's result. When there is no usable terminal (standard input or output not a
// terminal, an unknown TERM), prints one line to standard error and returns 2 without writing to
// the terminal.
int RunOnTerminal(const char* programName, int (*program)());
