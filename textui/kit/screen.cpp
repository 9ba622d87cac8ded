/*
 * Draws on a text screen of two bytes a cell by two routes that meet here. Text and shading go
 * through CellAddress, which answers for the bounds, while boxes are cut to the screen, cleared as
 * a console window and, if asked, framed with console writes. Both routes take their colour from
 * the console's current attribute unless one is passed in, so operations that switch it read the
 * console state first and put it back after. StatusLine also records where its hints landed, and
 * StatusKeyAt later checks that record against text memory to turn a click into a key.
 */
#include "textui/kit/screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "textui/console/console.h"

namespace kit {

using namespace console;

std::uint8_t* const ScreenBase = TextMemory;
std::uint8_t* const MenuScreenBase = TextMemory;

namespace {

constexpr std::uint8_t ShadowAttribute = 0x07;
constexpr std::int16_t StatusAttribute = 0x5F;
constexpr int StatusRow = ScreenRows;

// A hint of the status line as it was drawn: its columns and its bytes, which must still stand
// there for a click to press its key.
struct StatusButton {
  int first, last;
  // Room for a hint as wide as the screen and its closing zero.
  char shown[ScreenColumns + 1];
  StatusKey key;
};
constexpr std::size_t MaxStatusButtons = 8;
// Only the first statusButtonCount entries are valid; each StatusLine call rebuilds them from the
// start.
std::array<StatusButton, MaxStatusButtons> statusButtons;
std::size_t statusButtonCount = 0;

// For values already known to fit.
std::int16_t Narrow(int value) { return static_cast<std::int16_t>(value); }

struct Rectangle {
  int left, top, right, bottom;
};

// Cuts the rectangle to the screen; false when none of it lies on the screen.
bool ClipToScreen(Rectangle& r) {
  // {70, 20, 90, 30} becomes {70, 20, 80, 25}. One lying wholly to the right, with left 85, gets
  // right 80, and the crossed edges give false.
  r.left = std::max(r.left, 1);
  r.top = std::max(r.top, 1);
  r.right = std::min(r.right, ScreenColumns);
  r.bottom = std::min(r.bottom, ScreenRows);
  return r.left <= r.right && r.top <= r.bottom;
}

void PutCell(int x, int y, char character, std::uint8_t attribute) {
  std::uint8_t* cell = CellAddress(Narrow(x), Narrow(y));
  if (cell == nullptr) return;
  cell[0] = static_cast<std::uint8_t>(character);
  cell[1] = attribute;
}

void ShadeCells(Rectangle r, std::uint8_t attribute) {
  if (!ClipToScreen(r)) return;
  // After the cut every cell is on the screen, so CellAddress cannot return nullptr here.
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) CellAddress(Narrow(x), Narrow(y))[1] = attribute;
}

struct FramePieces {
  std::uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

constexpr FramePieces DoubleFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr FramePieces SingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};

// With lastCornerDirect the bottom-right corner goes straight into text memory: a frame cut to the
// screen may end on its last cell, where writing through the console would scroll the screen.
std::int16_t DrawFrame(const FramePieces& pieces, std::int16_t left, std::int16_t top, std::int16_t right,
                       std::int16_t bottom, bool lastCornerDirect = false) {
  const auto horizontalLine = [&](std::int16_t row, std::uint8_t first, std::uint8_t last, bool lastDirect) {
    MoveCursor(left, row);
    WriteChar(first);
    for (int i = 0; i < right - left - 1; ++i) WriteChar(pieces.horizontal);
    if (!lastDirect) {
      WriteChar(last);
      return;
    }
    // The cell is used unchecked, so a caller asking for the direct corner must pass a position on
    // the screen.
    std::uint8_t* cell = CellAddress(right, row);
    cell[0] = last;
    // A direct write does not pick up the console's attribute, so it is fetched to match the rest
    // of the frame.
    cell[1] = QueryConsole().attribute;
  };
  horizontalLine(top, pieces.topLeft, pieces.topRight, false);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    MoveCursor(left, Narrow(row));
    WriteChar(pieces.vertical);
    MoveCursor(right, Narrow(row));
    WriteChar(pieces.vertical);
  }
  horizontalLine(bottom, pieces.bottomLeft, pieces.bottomRight, lastCornerDirect);
  return 1;
}

// Blanks the part of the rectangle on the screen in the current attribute and leaves the window
// on it; false, with nothing done, when none of it lies on the screen.
bool ClearOnScreen(Rectangle& r) {
  // The cut edges go back to the caller through r, so a frame drawn afterwards follows the visible
  // part.
  if (!ClipToScreen(r)) return false;
  SetWindow(Narrow(r.left), Narrow(r.top), Narrow(r.right), Narrow(r.bottom));
  ClearWindow();
  return true;
}

void RestoreWindowAndAttribute(const ConsoleState& entry) {
  SetWindow(entry.window.left, entry.window.top, entry.window.right, entry.window.bottom);
  SetAttribute(entry.attribute);
}

// A null frame gives a plain bar. The attribute must be set before the clearing, which blanks in
// the current one.
std::int16_t FillRectangle(Rectangle r, std::int16_t attribute, const FramePieces* frame) {
  const ConsoleState entry = QueryConsole();
  SetAttribute(attribute);
  if (ClearOnScreen(r) && frame != nullptr) {
    // ClearOnScreen left the window on the rectangle; the frame's coordinates are absolute, so the
    // window must be the full screen again.
    SetWindow(1, 1, ScreenColumns, ScreenRows);
    DrawFrame(*frame, Narrow(r.left), Narrow(r.top), Narrow(r.right), Narrow(r.bottom),
              r.right == ScreenColumns && r.bottom == ScreenRows);
  }
  RestoreWindowAndAttribute(entry);
  return 1;
}

int StatusColumn(const char* text) {
  const auto length = static_cast<int>(std::min<std::size_t>(std::strlen(text), ScreenColumns));
  // A text of 24 characters starts at column (80 - 24) / 2 = 28; one of 79 or 80 would give 0 and
  // is raised to 1.
  return std::max(1, (ScreenColumns - length) / 2);
}

}  // namespace

std::uint8_t* CellAddressFrom(std::uint8_t* base, std::int16_t x, std::int16_t y) {
  if (x < 1 || x > ScreenColumns || y < 1 || y > ScreenRows) return nullptr;
  // Cell (3, 2) lies one row of 160 bytes and two cells of 2 bytes in, at offset 164.
  return base + (y - 1) * ScreenColumns * 2 + (x - 1) * 2;
}

std::uint8_t* CellAddress(std::int16_t x, std::int16_t y) { return CellAddressFrom(ScreenBase, x, y); }

std::int16_t PutString(std::int16_t x, std::int16_t y, const char* text) {
  const std::uint8_t attribute = QueryConsole().attribute;
  // Cells left of column 1 are skipped but still use up their characters: with x = -1, text[2]
  // lands in column 1.
  for (int i = 0; x + i <= ScreenColumns && text[i] != '\0'; ++i) PutCell(x + i, y, text[i], attribute);
  return 1;
}

std::int16_t PutField(std::int16_t x, std::int16_t y, std::int16_t width, const char* text) {
  const std::uint8_t attribute = QueryConsole().attribute;
  bool textEnded = false;
  for (int i = 0; i < width && x + i <= ScreenColumns; ++i) {
    // Once the end is seen, text is not read again, so a string shorter than the field is fine and
    // the remaining cells are blanked.
    textEnded = textEnded || text[i] == '\0';
    PutCell(x + i, y, textEnded ? ' ' : text[i], attribute);
  }
  return 1;
}

void PutTextExpanded(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\n') {
      // A newline ends the output: what follows it in text is not written.
      MoveCursor(1, Narrow(CursorRow() + 1));
      return;
    }
    if (*text == '\t') {
      // A tab is eight blanks wherever it falls, not a move to the next tab stop.
      for (int i = 0; i < 8; ++i) WriteChar(' ');
    } else {
      WriteChar(static_cast<unsigned char>(*text));
    }
  }
}

void HideCursor() {
  // Row 25 of the BIOS's 0-based count is the row just below the screen.
  VideoRegisters registers{};
  registers.ah = 2;
  registers.bh = 0;
  registers.dh = 0x19;
  registers.dl = 0;
  VideoService(registers);
}

std::int16_t DrawDoubleFrame(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  return DrawFrame(DoubleFrame, left, top, right, bottom);
}

std::int16_t DrawSingleFrame(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  return DrawFrame(SingleFrame, left, top, right, bottom);
}

std::int16_t FramedWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                          std::int16_t attribute) {
  return FillRectangle({left, top, right, bottom}, attribute, &DoubleFrame);
}

std::int16_t FillBar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     std::int16_t attribute) {
  return FillRectangle({left, top, right, bottom}, attribute, nullptr);
}

void ShadeRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::int16_t attribute) {
  // Characters stay as they are; only the low byte of attribute reaches the cells.
  ShadeCells({left, top, right, bottom}, static_cast<std::uint8_t>(attribute & 0xFF));
}

std::int16_t ShadowBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                       std::int16_t attribute) {
  const ConsoleState entry = QueryConsole();
  SetAttribute(attribute);
  // The clearing cuts this copy. The shadow is worked out from the edges passed in, so a box
  // starting off the left side still has its shadow in the right columns.
  Rectangle box{left, top, right, bottom};
  ClearOnScreen(box);
  RestoreWindowAndAttribute(entry);
  // For a box 10, 9, 70, 12 this shades row 13 from column 11 to 71, and the next call shades
  // column 71 from row 10 to 13.
  ShadeCells({left + 1, bottom + 1, right + 1, bottom + 1}, ShadowAttribute);
  ShadeCells({right + 1, top + 1, right + 1, bottom + 1}, ShadowAttribute);
  return 1;
}

void StatusLine(const char* text, std::span<const StatusKey> keys) {
  const ConsoleState entry = QueryConsole();
  FillBar(1, StatusRow, ScreenColumns, StatusRow, StatusAttribute);
  // FillBar has already put the caller's attribute back, and PutString draws in the current one,
  // so it is set again for the text.
  SetAttribute(StatusAttribute);
  const int column = StatusColumn(text);
  PutString(Narrow(column), StatusRow, text);
  SetAttribute(entry.attribute);

  statusButtonCount = 0;
  // Only the part that fits on the row is searched, so a hint cut off by the edge gets no button
  // beyond it.
  const std::string_view line(text, std::min<std::size_t>(std::strlen(text), ScreenColumns - column + 1));
  for (const StatusKey& key : keys) {
    const std::size_t start = line.find(key.name);
    if (start == std::string_view::npos || statusButtonCount == MaxStatusButtons) continue;
    // In "<Enter> Open  <Esc> Quit", drawn from column 28, "<Enter>" gives a button on columns 28
    // to 39. "<Esc>" finds no later gap, and substr cuts the huge count to the line's end, giving
    // 42 to 51.
    const std::string_view hint = line.substr(start, line.find("  ", start) - start);
    StatusButton& button = statusButtons[statusButtonCount++];
    button.first = column + static_cast<int>(start);
    button.last = button.first + static_cast<int>(hint.size()) - 1;
    hint.copy(button.shown, hint.size());
    button.shown[hint.size()] = '\0';
    // The copy keeps the name pointer, and StatusKeyAt hands it out, so the string must outlive
    // the button.
    button.key = key;
  }
}

std::optional<StatusKey> StatusKeyAt(std::int16_t x, std::int16_t y) {
  if (y != StatusRow) return std::nullopt;
  // A key counts only while its hint still stands on the line: a screen that has drawn over row 25
  // has no buttons there.
  const std::uint8_t* row = CellAddress(1, StatusRow);
  for (std::size_t index = 0; index < statusButtonCount; ++index) {
    const StatusButton& button = statusButtons[index];
    if (x < button.first || x > button.last) continue;
    bool shown = true;
    // The whole hint is compared, not just the clicked cell, so one partly drawn over is no
    // button. The cast matters because code page 866 letters may be negative as char, while text
    // memory is unsigned.
    for (int column = button.first; column <= button.last && shown; ++column)
      shown = row[(column - 1) * 2] == static_cast<std::uint8_t>(button.shown[column - button.first]) &&
              row[(column - 1) * 2 + 1] == StatusAttribute;
    if (shown) return button.key;
  }
  return std::nullopt;
}

}  // namespace kit
