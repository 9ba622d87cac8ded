#pragma once
// Wine's console on a Unix terminal knows of the terminal's screen only what was written through
// it, so when the user's screen buffer becomes active again it paints that buffer, blank but for
// such text, over the lines the shell had on the terminal. There the run is wrapped in the
// terminal's alternate screen, whose switches reach the terminal as the console host writes the
// cells holding them, in the order of the console's other paints: the switch in before the
// program's own buffer is first painted, the switch out after the last paint of the user's buffer.
// They are the steps of that console host (console_host.h). Handles are the plain pointers they are.

namespace windows_console {

// Before the program's buffer becomes active: switches the terminal to its alternate screen where
// the cursor's line has room for the switch; the other two do nothing when it did not.
void EnterTerminalAlternateScreen(void* userScreen);

// While the program's buffer is still active: the cells and cursor of the user's buffer as they
// were before the switch in was written there.
void RestoreUserScreenCells(void* userScreen);

// After the user's buffer is active again and repainted: the terminal's own screen, with the
// shell's lines and cursor, is shown again.
void LeaveTerminalAlternateScreen(void* userScreen);

}  // namespace windows_console
