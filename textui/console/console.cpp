/*
 * Keeps a text screen in TextMemory and draws into it through one shared state of window,
 * attribute and cursor. Drawing changes memory only; the device gets the picture when a poll finds
 * nothing, a read has to wait, a pause begins or PresentConsole is called. Polls and reads share a
 * lookahead of one event, so an event that a poll accepted is the one the next read returns.
 * StartConsole resets the state and attaches the device, and StopConsole detaches it. Without a
 * device drawing still works and reads give Esc.
 */
#include "textui/console/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace console {

std::uint8_t TextMemory[TextMemoryBytes];

namespace {

struct Console {
  ConsoleDevice* device = nullptr;
  ConsoleWindow window{1, 1, ScreenColumns, ScreenRows};
  std::uint8_t attribute = 0x07;
  int column = 1;  // absolute; may stand outside the window after VideoService
  int row = 1;
  // Key polls in a row that found nothing, with nothing shown or done in between: a program that
  // only polls can be woken by nothing but a key, so the second such poll waits for one instead of
  // spinning.
  int idlePolls = 0;
  // The screen as the last unsuccessful poll saw it, which reveals drawing that bypassed the
  // functions here.
  std::uint8_t cellsAtLastPoll[TextMemoryBytes] = {};
  // Without a device one Esc stands ready between reads, so that every wait for a key ends.
  bool keyWithoutDevice = false;
  // An event taken from the device to see whether it counts for a wait, and not yet read.
  std::optional<InputEvent> lookahead;
};

Console console;

// Takes absolute positions counted from 1 and checks nothing. On an 80 by 25 screen the last cell
// starts at 24 * 160 + 158 = 3998.
std::uint8_t* Cell(int column, int row) { return TextMemory + (row - 1) * ScreenColumns * 2 + (column - 1) * 2; }

// Edges are inclusive, so a single cell is a valid rectangle, while reversed edges are refused.
bool WithinScreen(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= ScreenColumns && bottom <= ScreenRows && left <= right && top <= bottom;
}

void Present() {
  if (console.device != nullptr) console.device->Present(TextMemory, console.column, console.row);
}

void BlankRow(int row) {
  for (int column = console.window.left; column <= console.window.right; ++column) {
    Cell(column, row)[0] = ' ';
    Cell(column, row)[1] = console.attribute;
  }
}

// Rows are copied from the top down, so each is read before it is overwritten. A window of one row
// skips the copying and is just blanked, in the current attribute.
void ScrollWindowUp() {
  const ConsoleWindow& w = console.window;
  const std::size_t bytes = static_cast<std::size_t>(w.right - w.left + 1) * 2;
  for (int row = w.top; row < w.bottom; ++row) std::memmove(Cell(w.left, row), Cell(w.left, row + 1), bytes);
  BlankRow(w.bottom);
}

// The column stays as it is; returning to the left edge takes a separate 13. At the bottom the
// contents move up and the cursor stays on the last row.
void LineFeed() {
  if (++console.row > console.window.bottom) {
    console.row = console.window.bottom;
    ScrollWindowUp();
  }
}

// VideoService can leave the cursor anywhere, even off the screen, and writing a cell there would
// miss the window or run past TextMemory.
void KeepCursorInWindow() {
  const ConsoleWindow& w = console.window;
  if (console.column < w.left) console.column = w.left;
  if (console.column > w.right) console.column = w.right;
  if (console.row < w.top) console.row = w.top;
  if (console.row > w.bottom) console.row = w.bottom;
}

}  // namespace

// The device is not owned and must live until StopConsole. Window, attribute, cursor and lookahead
// go back to their defaults, but TextMemory keeps its contents.
void StartConsole(ConsoleDevice& device) {
  console = Console{};
  console.device = &device;
}

void PresentConsole() { Present(); }

void StopConsole() { console.device = nullptr; }

// A rectangle that does not fit changes nothing. An accepted one sends the cursor to its top left
// corner and leaves the cells as they are.
void SetWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  if (!WithinScreen(left, top, right, bottom)) return;
  console.window = ConsoleWindow{left, top, right, bottom};
  console.column = left;
  console.row = top;
}

void SetAttribute(std::int16_t attribute) { console.attribute = static_cast<std::uint8_t>(attribute & 0xFF); }

ConsoleState QueryConsole() { return ConsoleState{console.window, console.attribute, CursorColumn(), CursorRow()}; }

void ClearWindow() {
  for (int row = console.window.top; row <= console.window.bottom; ++row) BlankRow(row);
  console.column = console.window.left;
  console.row = console.window.top;
  console.idlePolls = 0;
}

// Positions are relative to the window, and one outside it is ignored, not clamped. In a window
// from column 41 to 78, column 38 means 78 on the screen and column 39 does nothing.
void MoveCursor(std::int16_t column, std::int16_t row) {
  const ConsoleWindow& w = console.window;
  if (column < 1 || row < 1 || column > w.right - w.left + 1 || row > w.bottom - w.top + 1) return;
  console.column = w.left + column - 1;
  console.row = w.top + row - 1;
}

std::int16_t CursorColumn() { return static_cast<std::int16_t>(console.column - console.window.left + 1); }

std::int16_t CursorRow() { return static_cast<std::int16_t>(console.row - console.window.top + 1); }

void WriteChar(std::int16_t code) {
  console.idlePolls = 0;
  KeepCursorInWindow();
  switch (code & 0xFF) {
    case 7:
      if (console.device != nullptr) console.device->Bell();
      return;
    case 8:
      // Moves back without erasing, and stops at the left edge instead of climbing to the row
      // above.
      if (console.column > console.window.left) --console.column;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      console.column = console.window.left;
      return;
    default:
      break;
  }
  std::uint8_t* cell = Cell(console.column, console.row);
  cell[0] = static_cast<std::uint8_t>(code & 0xFF);
  cell[1] = console.attribute;
  // The wrap comes right after the last column is filled, not with the next character, so filling
  // the bottom right cell scrolls the window at once.
  if (++console.column > console.window.right) {
    console.column = console.window.left;
    LineFeed();
  }
}

void WriteString(const char* text) {
  for (; *text != '\0'; ++text) WriteChar(static_cast<unsigned char>(*text));
}

void WriteFormatted(const char* format, ...) {
  char small[256];
  std::va_list arguments;
  va_start(arguments, format);
  // The first formatting pass uses up the argument list, so a second pass into the larger buffer
  // needs its own copy.
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(small, sizeof small, format, arguments);
  va_end(arguments);
  if (length < 0) {
    va_end(again);
    return;
  }
  // The length excludes the terminator: 255 characters still fit in the small buffer, 256 need the
  // large one.
  if (static_cast<std::size_t>(length) < sizeof small) {
    va_end(again);
    WriteString(small);
    return;
  }
  std::vector<char> large(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(large.data(), large.size(), format, again);
  va_end(again);
  WriteString(large.data());
}

namespace {

bool IsKey(const InputEvent& event) { return !event.isMouse; }

bool IsKeyOrClick(const InputEvent& event) { return !event.isMouse || event.mouse.action == MouseAction::LeftPress; }

// Takes the events that stand ready and do not count, until one that does, which stays ahead.
bool CountingInputReady(bool (*counts)(const InputEvent&)) {
  // Events that do not count are dropped for good, including one left ahead by an earlier poll:
  // KeyWaiting discards a click that KeyOrClickWaiting had found.
  for (;;) {
    if (!console.lookahead) {
      if (!console.device->InputReady()) return false;
      console.lookahead = console.device->TakeInput();
    }
    if (counts(*console.lookahead)) return true;
    console.lookahead.reset();
  }
}

std::int16_t InputWaiting(bool (*counts)(const InputEvent&)) {
  // With no device the first poll answers 0 and later ones 1, until ReadInput clears the flag.
  if (console.device == nullptr) {
    if (console.keyWithoutDevice) return 1;
    console.keyWithoutDevice = true;
    return 0;
  }
  if (CountingInputReady(counts)) {
    console.idlePolls = 0;
    return 1;
  }
  Present();
  // Cells written straight into text memory since the last poll count as something done.
  if (std::memcmp(console.cellsAtLastPoll, TextMemory, sizeof TextMemory) != 0) {
    std::memcpy(console.cellsAtLastPoll, TextMemory, sizeof TextMemory);
    console.idlePolls = 0;
  }
  // The first empty poll returns 0. A second one with the screen unchanged blocks here until input
  // that counts arrives, then returns 1. A WriteChar in between starts the count again, but
  // MoveCursor or SetAttribute alone does not.
  if (++console.idlePolls >= 2) {
    do console.device->AwaitInput();
    while (!CountingInputReady(counts));
    console.idlePolls = 0;
    return 1;
  }
  return 0;
}

}  // namespace

InputEvent ReadInput() {
  console.idlePolls = 0;
  if (console.device == nullptr) {
    console.keyWithoutDevice = false;
    return KeyByteInput(KeyEsc);
  }
  // The event ahead was taken from the device first, so it must go out before newer ones.
  if (console.lookahead) {
    const InputEvent event = *console.lookahead;
    console.lookahead.reset();
    return event;
  }
  // The screen is presented only if the read has to wait; input that stands ready is returned
  // without it.
  if (!console.device->InputReady()) {
    Present();
    console.device->AwaitInput();
  }
  return console.device->TakeInput();
}

std::int16_t ReadKey() {
  for (;;) {
    const InputEvent event = ReadInput();
    if (!event.isMouse) return event.keyByte;
  }
}

std::int16_t KeyWaiting() { return InputWaiting(IsKey); }

std::int16_t KeyOrClickWaiting() { return InputWaiting(IsKeyOrClick); }

// Unlike KeyWaiting this neither presents the screen nor counts idle polls, so it cannot block. It
// still discards mouse events that stand before a key.
std::int16_t KeyReadyNow() { return console.device != nullptr && CountingInputReady(IsKey) ? 1 : 0; }

// Rows are packed without gaps, so the buffer needs width * height * 2 bytes. A rectangle off the
// screen returns 0 and leaves the buffer untouched.
std::int16_t SaveRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, void* buffer) {
  if (!WithinScreen(left, top, right, bottom)) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::size_t bytes = static_cast<std::size_t>(right - left + 1) * 2;
  for (int row = top; row <= bottom; ++row, out += bytes) std::memcpy(out, Cell(left, row), bytes);
  return 1;
}

std::int16_t RestoreRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                         const void* buffer) {
  if (!WithinScreen(left, top, right, bottom)) return 0;
  // Restoring counts as output, so the next empty poll returns instead of waiting.
  console.idlePolls = 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  const std::size_t bytes = static_cast<std::size_t>(right - left + 1) * 2;
  for (int row = top; row <= bottom; ++row, in += bytes) std::memcpy(Cell(left, row), in, bytes);
  return 1;
}

void WaitMilliseconds(std::uint16_t milliseconds) {
  console.idlePolls = 0;
  Present();
  if (console.device != nullptr) console.device->Sleep(milliseconds);
}

void WaitSeconds(std::uint16_t seconds) {
  console.idlePolls = 0;
  Present();
  if (console.device != nullptr) console.device->Sleep(seconds * 1000);
}

// Handles the cursor request alone. Its positions count from 0 on the whole screen, ignoring the
// window, so dl 0 and dh 0 mean column 1, row 1. No range is checked; WriteChar pulls the cursor
// back into the window before it draws.
void VideoService(VideoRegisters& registers) {
  if (registers.ah != 2) return;
  console.column = registers.dl + 1;
  console.row = registers.dh + 1;
}

}  // namespace console
