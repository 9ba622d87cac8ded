#include "textui/windows/wine_terminal_screen.h"

#include <windows.h>

#include <atomic>
#include <iterator>

namespace windows_console {

namespace {

constexpr wchar_t EnterAlternate[] = L"\x1b[?1049h";
constexpr wchar_t LeaveAlternate[] = L"\x1b[?1049l";
constexpr SHORT SwitchLength = static_cast<SHORT>(std::size(EnterAlternate) - 1);
static_assert(std::size(EnterAlternate) == std::size(LeaveAlternate));

// Fixed on the way in, so that the give-back, from whichever thread, only writes.
std::atomic<bool> entered{false};
CHAR_INFO cellsUnderSwitch[SwitchLength]{};
COORD userCursor{};

SMALL_RECT CellsUnderSwitch() {
  return {userCursor.X, userCursor.Y, static_cast<SHORT>(userCursor.X + SwitchLength - 1), userCursor.Y};
}

bool WriteSwitch(HANDLE screen, const wchar_t* sequence) {
  DWORD written = 0;
  return ::WriteConsoleW(screen, sequence, SwitchLength, &written, nullptr) && written == SwitchLength;
}

}  // namespace

void EnterTerminalAlternateScreen(void* userScreen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(userScreen, &info)) return;
  userCursor = info.dwCursorPosition;
  if (userCursor.X + SwitchLength > info.dwSize.X) return;
  SMALL_RECT underSwitch = CellsUnderSwitch();
  if (!::ReadConsoleOutputW(userScreen, cellsUnderSwitch, COORD{SwitchLength, 1}, COORD{0, 0}, &underSwitch)) return;
  // Set first: a Ctrl+C while the switch is on its way must still switch back.
  entered = true;
  if (WriteSwitch(userScreen, EnterAlternate)) return;
  RestoreUserScreenCells(userScreen);
  entered = false;
}

// The console copies the switch's characters into the cells it was written at, and would paint
// them again with the user's buffer.
void RestoreUserScreenCells(void* userScreen) {
  if (!entered) return;
  SMALL_RECT underSwitch = CellsUnderSwitch();
  ::WriteConsoleOutputW(userScreen, cellsUnderSwitch, COORD{SwitchLength, 1}, COORD{0, 0}, &underSwitch);
  ::SetConsoleCursorPosition(userScreen, userCursor);
}

// Written as text at the user's cursor, where the console has just put the terminal's cursor, so
// that nothing the console writes for it moves the cursor the terminal gets back. Its cells stay
// in the user's buffer, which ends with this program.
void LeaveTerminalAlternateScreen(void* userScreen) {
  if (!entered.exchange(false)) return;
  WriteSwitch(userScreen, LeaveAlternate);
}

}  // namespace windows_console
