#include "textui/windows/windows_console_device.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "common/console_window.h"
#include "textui/console/input_queue.h"
#include "textui/console/window_fit.h"
#include "textui/windows/key_events.h"
#include "textui/windows/mouse_events.h"
#include "textui/windows/windows_error.h"

namespace windows_console {

using namespace console;

namespace {

constexpr WORD BlankAttributes = 0x07;

KeyEvent KeyEventOf(const KEY_EVENT_RECORD& record) {
  return {record.wVirtualKeyCode,   record.wVirtualScanCode, static_cast<char16_t>(record.uChar.UnicodeChar),
          record.dwControlKeyState, record.wRepeatCount,     record.bKeyDown != FALSE};
}

MouseRecord MouseRecordOf(const MOUSE_EVENT_RECORD& record) {
  return {record.dwMousePosition.X, record.dwMousePosition.Y, record.dwButtonState, record.dwControlKeyState,
          record.dwEventFlags};
}

CHAR_INFO CharInfoOf(const ConsoleCell& cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
  info.Attributes = cell.attributes;
  return info;
}

// Makes the buffer and its window 80x25 where the console lets it: the window first made no larger
// than that, so that the buffer may shrink under it. A console that keeps its size (Windows
// Terminal, a console host on a terminal) refuses, and keeps it.
void TryScreenSize(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return;
  const COORD largest = ::GetLargestConsoleWindowSize(screen);
  if (largest.X < ScreenColumns || largest.Y < ScreenRows) return;
  const SHORT columns = static_cast<SHORT>(std::min<int>(info.srWindow.Right - info.srWindow.Left + 1, ScreenColumns));
  const SHORT rows = static_cast<SHORT>(std::min<int>(info.srWindow.Bottom - info.srWindow.Top + 1, ScreenRows));
  const SMALL_RECT smaller{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  ::SetConsoleWindowInfo(screen, TRUE, &smaller);
  if (!::SetConsoleScreenBufferSize(screen, COORD{ScreenColumns, ScreenRows})) return;
  const SMALL_RECT whole{0, 0, ScreenColumns - 1, ScreenRows - 1};
  ::SetConsoleWindowInfo(screen, TRUE, &whole);
}

// TMPF_TRUETYPE in the font's family, as GDI's text metrics have it. A console without a window
// of its own (wine's on a Unix terminal, which names a font of no family) is drawn by the
// terminal, in the terminal's font.
ConsoleFont FontOf(HANDLE screen, bool hasWindow) {
  if (!hasWindow) return ConsoleFont::TrueType;
  CONSOLE_FONT_INFOEX font{};
  font.cbSize = sizeof font;
  if (!::GetCurrentConsoleFontEx(screen, FALSE, &font)) return ConsoleFont::TrueType;
  return (font.FontFamily & 0x04) != 0 ? ConsoleFont::TrueType : ConsoleFont::Raster;
}

}  // namespace

WindowsConsoleDevice::WindowsConsoleDevice(void* input, void* screenBuffer)
    : input_(input), screen_(screenBuffer), hasWindow_(common::ConsoleHasWindow()), font_(FontOf(screen_, hasWindow_)) {
  TryScreenSize(screen_);
  FitWindow();
}

void WindowsConsoleDevice::Present(const std::uint8_t* cells, int cursorColumn, int cursorRow) {
  CellsOfTextMemory(cells, wanted_, font_);
  cursorColumn_ = cursorColumn;
  cursorRow_ = cursorRow;
  if (tooSmall_) return;
  DrawCells(!shownKnown_);
  PlaceCursor();
}

bool WindowsConsoleDevice::InputReady() {
  ReadEvents(false);
  return !queued_.empty();
}

void WindowsConsoleDevice::AwaitInput() {
  while (queued_.empty()) ReadEvents(true);
}

InputEvent WindowsConsoleDevice::TakeInput() {
  AwaitInput();
  return TakeQueued(queued_);
}

// The wait still follows the window's size; keys that come meanwhile wait their turn.
void WindowsConsoleDevice::Sleep(int milliseconds) {
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
  for (ULONGLONG now = ::GetTickCount64(); now < deadline; now = ::GetTickCount64()) {
    const DWORD result = ::WaitForSingleObject(input_, static_cast<DWORD>(deadline - now));
    if (result == WAIT_OBJECT_0) {
      ReadEvents(false);
    } else if (result != WAIT_TIMEOUT) {
      ::Sleep(static_cast<DWORD>(deadline - now));
      return;
    }
  }
}

void WindowsConsoleDevice::Bell() {
  DWORD written = 0;
  ::WriteConsoleW(screen_, L"\a", 1, &written, nullptr);
}

// A window made smaller while its buffer stays brings no buffer-size event (the classic console
// host, Windows Terminal), so where there is a window its size is looked at on every read and,
// while a read waits, every quarter of a second.
void WindowsConsoleDevice::ReadEvents(bool wait) {
  if (hasWindow_) {
    FollowWindowSize();
    while (wait && ::WaitForSingleObject(input_, 250) == WAIT_TIMEOUT) FollowWindowSize();
  }
  if (!wait) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting)) throw ConsoleLost(WindowsError("reading the console"));
    if (waiting == 0) return;
  }
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!::ReadConsoleInputW(input_, records, static_cast<DWORD>(std::size(records)), &count))
    throw ConsoleLost(WindowsError("reading the console"));
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      FitWindow();
      continue;
    }
    if (record.EventType == MOUSE_EVENT) {
      const std::optional<MouseEvent> mouse = TranslateMouseEvent(MouseRecordOf(record.Event.MouseEvent), windowLeft_,
                                                                  windowTop_, leftButtonDown_);
      if (mouse) QueueMouse(queued_, *mouse, tooSmall_);
      continue;
    }
    if (record.EventType != KEY_EVENT) continue;  // focus and menu events are no keys
    const std::optional<TranslatedKey> translated = TranslateKeyEvent(KeyEventOf(record.Event.KeyEvent));
    if (!translated) continue;
    for (int press = 0; press < translated->times; ++press)
      QueueKey(queued_, translated->key.code, translated->key.extended, tooSmall_);
  }
}

void WindowsConsoleDevice::FollowWindowSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) return;
  if (info.srWindow.Right - info.srWindow.Left + 1 != windowColumns_ ||
      info.srWindow.Bottom - info.srWindow.Top + 1 != windowRows_)
    FitWindow();
}

// Clears the buffer, brings its top left into the window and draws the screen there, or the line
// that the window is too small.
void WindowsConsoleDevice::FitWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) return;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  windowColumns_ = columns;
  windowRows_ = rows;
  const SMALL_RECT topLeft{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  const bool moved = ::SetConsoleWindowInfo(screen_, TRUE, &topLeft) != FALSE;
  windowLeft_ = moved ? 0 : info.srWindow.Left;
  windowTop_ = moved ? 0 : info.srWindow.Top;
  const DWORD bufferCells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD written = 0;
  ::FillConsoleOutputCharacterW(screen_, L' ', bufferCells, COORD{0, 0}, &written);
  ::FillConsoleOutputAttribute(screen_, BlankAttributes, bufferCells, COORD{0, 0}, &written);
  tooSmall_ = WindowTooSmall(columns, rows);
  shownKnown_ = false;
  cursorShown_ = -1;
  placedColumn_ = 0;
  if (tooSmall_) {
    std::wstring notice = TooSmallNotice(columns, rows);
    for (wchar_t& glyph : notice) glyph = static_cast<wchar_t>(GlyphInFont(static_cast<char16_t>(glyph), font_));
    const COORD at{static_cast<SHORT>(windowLeft_), static_cast<SHORT>(windowTop_)};
    const auto length = std::min<std::size_t>(notice.size(), static_cast<std::size_t>(columns));
    ::WriteConsoleOutputCharacterW(screen_, notice.c_str(), static_cast<DWORD>(length), at, &written);
    ShowCursor(false);
    return;
  }
  DrawCells(true);
  PlaceCursor();
}

void WindowsConsoleDevice::DrawCells(bool whole) {
  std::optional<CellRectangle> changed = whole ? CellRectangle{0, 0, ScreenColumns - 1, ScreenRows - 1}
                                               : ChangedRectangle(shown_, wanted_);
  if (!changed) return;
  CHAR_INFO cells[ScreenColumns * ScreenRows];
  for (std::size_t cell = 0; cell < wanted_.size(); ++cell) cells[cell] = CharInfoOf(wanted_[cell]);
  SMALL_RECT region{static_cast<SHORT>(windowLeft_ + changed->left), static_cast<SHORT>(windowTop_ + changed->top),
                    static_cast<SHORT>(windowLeft_ + changed->right), static_cast<SHORT>(windowTop_ + changed->bottom)};
  ::WriteConsoleOutputW(screen_, cells, COORD{ScreenColumns, ScreenRows},
                        COORD{static_cast<SHORT>(changed->left), static_cast<SHORT>(changed->top)}, &region);
  shown_ = wanted_;
  shownKnown_ = true;
}

// The console parks the cursor below the screen to hide it.
void WindowsConsoleDevice::PlaceCursor() {
  const bool visible = cursorColumn_ >= 1 && cursorColumn_ <= ScreenColumns && cursorRow_ >= 1 &&
                       cursorRow_ <= ScreenRows;
  if (visible && (cursorColumn_ != placedColumn_ || cursorRow_ != placedRow_)) {
    ::SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(windowLeft_ + cursorColumn_ - 1),
                                              static_cast<SHORT>(windowTop_ + cursorRow_ - 1)});
    placedColumn_ = cursorColumn_;
    placedRow_ = cursorRow_;
  }
  ShowCursor(visible);
}

void WindowsConsoleDevice::ShowCursor(bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursorShown_ == wanted) return;
  CONSOLE_CURSOR_INFO cursor{};
  if (!::GetConsoleCursorInfo(screen_, &cursor)) return;
  cursor.bVisible = visible ? TRUE : FALSE;
  cursorShown_ = ::SetConsoleCursorInfo(screen_, &cursor) ? wanted : -1;
}

}  // namespace windows_console
