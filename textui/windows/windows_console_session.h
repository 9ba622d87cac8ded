#pragma once
// Runs a full-screen program in the Windows console window: the console stands over the Windows
// console device, in a screen buffer of the program's own, for the program's whole run, and the
// user's console comes back as it was on every way out: a return, an exception, std::exit, Ctrl+C
// or Ctrl+Break, the window closed, logoff or shutdown, a crash. Its text, scroll-back, cursor,
// colours, size and title stay in the user's own buffer, which the program never writes; the
// input modes the program changed (QuickEdit and insert mode off, mouse input on) are put back.

namespace windows_console {

// Returns the program's result. Without a console (standard input or output redirected, or none
// at all) prints one line to standard error and returns 2 without drawing. An exception out of
// the program is reported on one line after the give-back and gives 70; a console whose input
// fails gives 74. Ctrl+C, Ctrl+Break and the rest end the process as Windows ends it, with
// 0xC000013A, after the give-back; a crash ends it with the code of its exception. With the
// mouse, clicks and the wheel reach the program.
int RunOnWindowsConsole(const char* programName, int (*program)(), bool mouse = false);

}  // namespace windows_console
