#pragma once
// The part of the terminal session that runs in signal handlers: the terminal given back when a
// signal ends the program, handed to the shell on Ctrl-Z and taken again when the program is
// continued. A handler may run between any two instructions of the program, ncurses' own among
// them, so everything here keeps to two rules:
// - only async-signal-safe calls (write, tcsetattr, sigaction, raise and their like), never
//   ncurses, stdio or the allocator, and errno as the handler found it;
// - only what was prepared before the first handler was installed: the modes and bytes are copied
//   in by PrepareSignalGiveBack, the list of signals is filled by StartSignalGiveBack, and the
//   handlers only read them.
// The session proper, which runs ncurses, is in terminal_session.cpp.

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace terminal {

// The room for the bytes that leave the program's screen, and that come back to it after a stop.
constexpr std::size_t LeaveBytesRoom = 512;
constexpr std::size_t EnterBytesRoom = 256;

// The shell's modes, and what leaving and entering the program's screen send; each text fits its
// room. With mouseReported the leave bytes turn the mouse's reports off, and what the terminal
// sent before it took that in is dropped on leaving. Before StartSignalGiveBack.
void PrepareSignalGiveBack(const termios& shellModes, std::string_view leaveBytes, std::string_view enterBytes,
                           bool mouseReported);

// Installs the handlers, and from here a signal gives the terminal back. The program's modes are
// the shell's until NoteProgramModes says otherwise.
void StartSignalGiveBack();
// The modes the program runs in, set up once ncurses has started.
void NoteProgramModes(const termios& programModes);
// Puts back the handlers the process had and ends the session's part in them.
void EndSignalGiveBack();

// True exactly once a session, for whoever gives the terminal back first: a signal handler, the
// exit, or the session's own end. A false means it is done or under way already.
bool ClaimGiveBack();
// The way out a signal that ends the program takes, and the exit (console::LeaveThrough).
void LeaveFromSignal();
// The leave bytes, written as a handler writes them.
void WriteLeaveBytes();
// Once the mouse's reports are turned off, those still on their way (the wheel turned as the
// program ends) would reach the shell as text: what comes in within a short moment is dropped,
// keys typed ahead in it as well. Only while the program is in the terminal's foreground, and
// async-signal-safe.
void DropLateReports();

// The signals whose handlers touch the session, to be blocked while the session changes it.
sigset_t HandledMask();

}  // namespace terminal
