// A look at the terminal device for developers: every code page 866 glyph, the 16 colours on each
// background, a window whose text wraps and scrolls, and the codes of every key pressed. Esc leaves.

#include <cstdint>
#include <cstdio>

#include "common/text/cp866.h"
#include "textui/console/console.h"
#include "textui/terminal/terminal_session.h"

using namespace common;
using namespace console;
using namespace terminal;

namespace {

// Straight into text memory: the console would take bytes 7, 8, 10 and 13 as controls.
void Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
  // Each cell is two bytes, character then attribute, stored row by row. At 80 columns, column 3
  // of row 2 starts at 1 * 160 + 2 * 2 = 164. Nothing checks the position, so callers must stay on
  // the screen.
  std::uint8_t* cell = TextMemory + (row - 1) * ScreenColumns * 2 + (column - 1) * 2;
  cell[0] = character;
  cell[1] = attribute;
}

// The text does not wrap or scroll, and the console's cursor, window and attribute play no part. A
// string too long for its row would run on into the first cells of the next one.
void PutText(int column, int row, const char* text, std::uint8_t attribute) {
  for (; *text != '\0'; ++text, ++column) Put(column, row, static_cast<std::uint8_t>(*text), attribute);
}

constexpr char HexDigits[] = "0123456789ABCDEF";

// The row gives the high hex digit of a code and the column the low one, with a blank column
// between glyphs. 0xC9 stands at column 5 + 9 * 2 = 23, row 5 + 12 = 17.
void DrawGlyphs() {
  PutText(2, 3, "Code page 866", 0x0E);
  for (int low = 0; low < 16; ++low) Put(5 + low * 2, 4, static_cast<std::uint8_t>(HexDigits[low]), 0x0B);
  for (int high = 0; high < 16; ++high) {
    Put(2, 5 + high, static_cast<std::uint8_t>(HexDigits[high]), 0x0B);
    Put(3, 5 + high, '_', 0x0B);
    for (int low = 0; low < 16; ++low) Put(5 + low * 2, 5 + high, static_cast<std::uint8_t>(high * 16 + low), 0x07);
  }
}

void DrawColours() {
  PutText(40, 3, "Foreground 0-F on background 0-7; bit 7", 0x0E);
  for (int foreground = 0; foreground < 16; ++foreground)
    Put(45 + foreground * 2, 4, static_cast<std::uint8_t>(HexDigits[foreground]), 0x0B);
  // Rows 0 to 7 go through the backgrounds held in bits 4 to 6. The ninth row sets bit 7 on top of
  // background 1.
  for (int background = 0; background < 9; ++background) {
    const bool blinking = background == 8;
    PutText(40, 5 + background, blinking ? "blink" : "bg  ", 0x0B);
    // The digit replaces the last blank of "bg  ", which covers columns 40 to 43.
    if (!blinking) Put(43, 5 + background, static_cast<std::uint8_t>(HexDigits[background]), 0x0B);
    for (int foreground = 0; foreground < 16; ++foreground) {
      // Background 4 with foreground 14 gives 0x4E, and the ninth row gives 0x9E for the same
      // foreground.
      const auto attribute = static_cast<std::uint8_t>(blinking ? 0x80 | 0x10 | foreground
                                                                : background << 4 | foreground);
      Put(45 + foreground * 2, 5 + background, static_cast<std::uint8_t>(HexDigits[foreground]), attribute);
      Put(46 + foreground * 2, 5 + background, 0xDB, attribute);
    }
  }
}

// MoveCursor counts from the current window's corner, so the whole screen must be the window here.
// A frame reaching the window's bottom right cell would scroll it when the last corner is written.
void DrawFramedWindow(int left, int top, int right, int bottom, std::uint8_t attribute) {
  SetAttribute(attribute);
  MoveCursor(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top));
  WriteChar(0xC9);
  for (int column = left + 1; column < right; ++column) WriteChar(0xCD);
  WriteChar(0xBB);
  for (int row = top + 1; row < bottom; ++row) {
    MoveCursor(static_cast<std::int16_t>(left), static_cast<std::int16_t>(row));
    WriteChar(0xBA);
    MoveCursor(static_cast<std::int16_t>(right), static_cast<std::int16_t>(row));
    WriteChar(0xBA);
  }
  MoveCursor(static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom));
  WriteChar(0xC8);
  for (int column = left + 1; column < right; ++column) WriteChar(0xCD);
  WriteChar(0xBC);
}

void DrawWrappingWindow() {
  DrawFramedWindow(40, 15, 79, 21, 0x1E);
  // The window is the inside of the frame, 38 by 5, so wrapping and scrolling leave the border
  // alone.
  SetWindow(41, 16, 78, 20);
  SetAttribute(0x1F);
  ClearWindow();
  WriteString(cp866<"Окно 38 на 5: длинная строка переносится на следующую, а когда строки кончаются, окно "
                    "прокручивается вверх.">);
  SetAttribute(0x1A);
  for (int line = 1; line <= 4; ++line) WriteFormatted("\r\nline %d", line);
  SetWindow(1, 1, ScreenColumns, ScreenRows);
}

// Names the code that follows a zero key byte. A function key's name lives in a static buffer that
// the next such call overwrites, so it must be used before then.
const char* ScanName(int scanCode) {
  static char function[4];
  switch (scanCode) {
    case 3:
      return "Ctrl-@";
    case ScanHome:
      return "Home";
    case ScanUp:
      return "Up";
    case ScanPgUp:
      return "PgUp";
    case ScanLeft:
      return "Left";
    case ScanRight:
      return "Right";
    case ScanEnd:
      return "End";
    case ScanDown:
      return "Down";
    case ScanPgDn:
      return "PgDn";
    case ScanIns:
      return "Ins";
    case ScanDel:
      return "Del";
    default:
      break;
  }
  // The ten codes from ScanF1 up become F1 to F10; the longest name and its terminator just fill
  // the four bytes.
  if (scanCode >= ScanF1 && scanCode < ScanF1 + 10) {
    std::snprintf(function, sizeof function, "F%d", scanCode - ScanF1 + 1);
    return function;
  }
  return "?";
}

int RunDemo() {
  SetAttribute(0x07);
  ClearWindow();
  for (int column = 1; column <= ScreenColumns; ++column) Put(column, 1, ' ', 0x1F);
  PutText(2, 1, "console_demo: glyphs, colours, a window, keys. Esc leaves.", 0x1F);
  DrawGlyphs();
  DrawColours();
  DrawWrappingWindow();
  // Written through the console, the last column of row 25 would wrap the cursor and scroll the
  // screen.
  for (int column = 1; column <= ScreenColumns; ++column) Put(column, 25, ' ', 0x70);
  PutText(2, 25, "Press keys to see the codes the console gives; Esc leaves.", 0x70);
  PutText(2, 22, "Keys:", 0x0E);

  SetWindow(8, 22, 79, 24);
  SetAttribute(0x0F);
  for (;;) {
    const std::int16_t key = ReadKey();
    if (key == KeyEsc) break;
    // Zero announces a key without a character, and its scan code must be read at once, or the
    // next pass would show it as a key of its own.
    if (key == 0) {
      const std::int16_t scanCode = ReadKey();
      WriteFormatted(" [0 %d %s]", scanCode, ScanName(scanCode));
    } else {
      WriteFormatted(" [%d", key);
      // Lower codes appear as numbers only, since WriteChar would obey 7, 8, 10 and 13 instead of
      // drawing them.
      if (key >= 32) {
        WriteChar(' ');
        WriteChar(key);
      }
      WriteChar(']');
    }
  }
  // ClearWindow blanks just the current window, so the whole screen has to be selected first.
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  SetAttribute(0x07);
  ClearWindow();
  return 0;
}

}  // namespace

int main() { return RunOnTerminal("console_demo", RunDemo); }
