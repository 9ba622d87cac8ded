#pragma once
// Text memory as the cells of a Windows console screen buffer: the glyph of each byte from the
// same code page 866 table the terminal shows, and the attribute byte as the console takes it.

#include <array>
#include <cstdint>
#include <optional>

#include "textui/console/console_device.h"

namespace windows_console {

// A cell as WriteConsoleOutputW takes it: a UTF-16 glyph and the console's attribute word.
struct ConsoleCell {
  char16_t glyph = u' ';
  std::uint16_t attributes = 0x07;

  bool operator==(const ConsoleCell&) const = default;
};

// A raster console font draws only the characters of the console's code page: the mark of a topic
// (the PC's glyph of byte 7, U+2022) and the "×" of the size notice are not among code page 866's,
// and would show as "?". In such a font they are drawn with the nearest that code page 866 has:
// "∙" (U+2219) and "x".
enum class ConsoleFont { TrueType, Raster };
char16_t GlyphInFont(char16_t glyph, ConsoleFont font);

// The console's colour bits are the PC's: foreground in bits 0-3, background in bits 4-6. The
// console has no blinking cells and its bit 7 is a bright background, so the blink bit is left
// out and a blinking cell shows its plain background.
ConsoleCell CellOfText(std::uint8_t character, std::uint8_t attribute, ConsoleFont font = ConsoleFont::TrueType);

using ScreenCells = std::array<ConsoleCell, console::ScreenColumns * console::ScreenRows>;

// Cells of the whole of text memory (console::TextMemoryBytes bytes), row by row.
void CellsOfTextMemory(const std::uint8_t* textMemory, ScreenCells& cells, ConsoleFont font = ConsoleFont::TrueType);

// 0-based, both corners included, as the console's rectangles are.
struct CellRectangle {
  int left, top, right, bottom;

  bool operator==(const CellRectangle&) const = default;
};

// The smallest rectangle holding every cell that differs between the screen shown and the new
// one; none when nothing changed.
std::optional<CellRectangle> ChangedRectangle(const ScreenCells& shown, const ScreenCells& wanted);

}  // namespace windows_console
