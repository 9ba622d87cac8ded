#include "textui/windows/console_host.h"

#include <windows.h>

#include <iterator>

#include "textui/windows/wine_terminal_screen.h"

namespace windows_console {

namespace {

bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Wine's console shows a window of its own only when it is not on a terminal. user32 is loaded
// here, under wine alone, so that the program needs no more than the kernel on Windows.
bool ConsoleWithoutWindow() {
  const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return false;
  using IsWindowVisibleFunction = BOOL(WINAPI*)(HWND);
  const auto isWindowVisible =
      reinterpret_cast<IsWindowVisibleFunction>(reinterpret_cast<void*>(::GetProcAddress(user32, "IsWindowVisible")));
  if (isWindowVisible == nullptr) return false;
  const HWND window = ::GetConsoleWindow();
  return window == nullptr || !isWindowVisible(window);
}

// With another program on the console (cmd under wine), what the console paints at the give-back
// is that program's text, which it knows; and the switch's cells, left in the user's buffer,
// would reach the terminal again with that program's next paint of the line.
bool ConsoleOfThisProgramAlone() {
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, static_cast<DWORD>(std::size(processes))) == 1;
}

void Nothing(void*) {}

}  // namespace

ConsoleHost ChooseConsoleHost() {
  if (UnderWine() && ConsoleOfThisProgramAlone() && ConsoleWithoutWindow())
    return {EnterTerminalAlternateScreen, RestoreUserScreenCells, LeaveTerminalAlternateScreen};
  return {Nothing, Nothing, Nothing};
}

bool ConsoleHasWindow() { return !UnderWine() || !ConsoleWithoutWindow(); }

}  // namespace windows_console
