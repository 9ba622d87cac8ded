#include "common/console_window.h"

#include <windows.h>

#include <cstdio>
#include <iterator>

namespace common {

bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// user32 is loaded under wine alone, so that the programs need no more than the kernel on Windows.
bool ConsoleHasWindow() {
  if (!UnderWine()) return true;
  const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return true;
  using IsWindowVisibleFunction = BOOL(WINAPI*)(HWND);
  const auto isWindowVisible =
      reinterpret_cast<IsWindowVisibleFunction>(reinterpret_cast<void*>(::GetProcAddress(user32, "IsWindowVisible")));
  if (isWindowVisible == nullptr) return true;
  const HWND window = ::GetConsoleWindow();
  return window != nullptr && isWindowVisible(window);
}

namespace {

bool IsKeyToAPerson(WORD key) {
  // Shift, Ctrl, Alt, the Windows keys and the lock keys alone are no key to a person.
  for (const WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL})
    if (key == modifier) return false;
  return true;
}

}  // namespace

// A program that attaches to the console for a moment to read its window, as a screen reader does,
// does not share it: the console counts as shared only when it still is a little later. The answer
// holds for the whole run, so that its start and its end agree.
bool ConsoleOfThisProgramAlone() {
  static const bool alone = [] {
    DWORD processes[2];
    for (int look = 0; look < 3; ++look) {
      if (look > 0) ::Sleep(50);
      if (::GetConsoleProcessList(processes, static_cast<DWORD>(std::size(processes))) == 1) return true;
    }
    return false;
  }();
  return alone;
}

// The console's only process, with standard input and output on it, in a window. A shell or a
// batch file shares the console; a redirection is no window.
bool InAWindowOfItsOwn() {
  DWORD mode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) ||
      !::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    return false;
  return ConsoleOfThisProgramAlone() && ConsoleHasWindow();
}

void HoldOwnWindowOpen() {
  if (!InAWindowOfItsOwn()) return;
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  std::fflush(stdout);
  std::fflush(stderr);
  static const wchar_t prompt[] = L"\r\nНажмите любую клавишу, чтобы закрыть окно.";
  DWORD count = 0;
  ::WriteConsoleW(output, prompt, static_cast<DWORD>(std::size(prompt) - 1), &count, nullptr);
  // The key is one pressed after the line, not one typed during the run.
  ::FlushConsoleInputBuffer(input);
  ::SetConsoleMode(input, ENABLE_PROCESSED_INPUT);
  INPUT_RECORD record{};
  while (::ReadConsoleInputW(input, &record, 1, &count) && count == 1)
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        IsKeyToAPerson(record.Event.KeyEvent.wVirtualKeyCode))
      break;
  ::WriteConsoleW(output, L"\r\n", 2, &count, nullptr);
}

}  // namespace common
