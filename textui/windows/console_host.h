#pragma once
// What the console host needs done around the switch between the user's screen buffer and the
// program's, chosen once when the session starts, so that the give-back reads the same whichever
// host it runs in. Windows' own console needs nothing; wine's console on a Unix terminal needs the
// terminal's alternate screen around the run (wine_terminal_screen.h). Handles are the plain
// pointers they are.

namespace windows_console {

struct ConsoleHost {
  void (*beforeProgramScreen)(void* userScreen);  // before the program's buffer becomes active
  void (*beforeUserScreen)(void* userScreen);     // at the give-back, while the program's is active
  void (*afterUserScreen)(void* userScreen);      // once the user's buffer is active and repainted
};

// The host this program's console runs in.
ConsoleHost ChooseConsoleHost();

}  // namespace windows_console
