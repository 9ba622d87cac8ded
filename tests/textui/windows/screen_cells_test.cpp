#include "textui/windows/screen_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>

namespace windows_console {

using namespace console;

void PrintTo(const ConsoleCell& cell, std::ostream* out) {
  *out << "U+" << std::hex << static_cast<unsigned>(cell.glyph) << " in 0x" << cell.attributes << std::dec;
}

void PrintTo(const CellRectangle& rectangle, std::ostream* out) {
  *out << "(" << rectangle.left << ", " << rectangle.top << ")-(" << rectangle.right << ", " << rectangle.bottom << ")";
}

namespace {

struct CellCase {
  std::uint8_t character, attribute;
  ConsoleCell expected;
};

TEST(ScreenCells, GlyphsAreThoseOfThePcScreenAndBlinkNeverBrightensTheBackground) {
  const CellCase cases[] = {
      {0x07, 0x1E, {u'•', 0x1E}},                                   // the mark of a selected topic, yellow on blue
      {0x00, 0x07, {u' ', 0x07}},                                   // a zero byte shows as a blank
      {0x01, 0x07, {u'☺', 0x07}},                                   // the control row has glyphs
      {0xC9, 0x4F, {u'╔', 0x4F}},                                   // double box drawing, bright white on red
      {0xDA, 0x5E, {u'┌', 0x5E}},                                   // single box drawing
      {0xB0, 0x70, {u'░', 0x70}},                                   // shades
      {0x80, 0x75, {u'А', 0x75}},                                   // Cyrillic capitals, magenta on light grey
      {0xEF, 0x5F, {u'я', 0x5F}},                                   // Cyrillic small letters after the box drawing
      {0xF0, 0x07, {u'Ё', 0x07}}, {0xFF, 0x70, {u'\u00A0', 0x70}},  // the no-break space
      {'A', 0x00, {u'A', 0x00}},                                    // black on black stays so
      {'A', 0xCF, {u'A', 0x4F}},                                    // blinking bright white on red: red, not bright red
      {' ', 0x8F, {u' ', 0x0F}},  {'x', 0xFF, {u'x', 0x7F}},
  };
  for (const CellCase& cellCase : cases)
    EXPECT_EQ(CellOfText(cellCase.character, cellCase.attribute), cellCase.expected)
        << "byte 0x" << std::hex << static_cast<int>(cellCase.character) << " attribute 0x"
        << static_cast<int>(cellCase.attribute);
}

// In a raster font only code page 866's characters show: the mark and the notice's "×" take the
// nearest of them, and every other glyph the program draws is one of them already.
TEST(ScreenCells, ARasterFontGetsTheMarkAndTheTimesSignFromCodePage866) {
  const CellCase cases[] = {
      {0x07, 0x1E, {u'∙', 0x1E}}, {0xC9, 0x4F, {u'╔', 0x4F}}, {0x80, 0x75, {u'А', 0x75}},
      {0xB0, 0x70, {u'░', 0x70}}, {0xF9, 0x07, {u'∙', 0x07}}, {'x', 0xFF, {u'x', 0x7F}},
  };
  for (const CellCase& cellCase : cases)
    EXPECT_EQ(CellOfText(cellCase.character, cellCase.attribute, ConsoleFont::Raster), cellCase.expected)
        << "byte 0x" << std::hex << static_cast<int>(cellCase.character);
  EXPECT_EQ(GlyphInFont(u'×', ConsoleFont::Raster), u'x');
  EXPECT_EQ(GlyphInFont(u'×', ConsoleFont::TrueType), u'×');
  // Nothing else changes: from 0x20 on the bytes are code page 866's own characters.
  std::array<std::uint8_t, TextMemoryBytes> memory{};
  for (std::size_t cell = 0; cell < 256; ++cell) memory[cell * 2] = static_cast<std::uint8_t>(cell);
  ScreenCells cells;
  CellsOfTextMemory(memory.data(), cells, ConsoleFont::Raster);
  for (int byte = 0x20; byte < 0x100; ++byte) {
    if (byte == 0x7F) continue;
    EXPECT_EQ(cells[static_cast<std::size_t>(byte)].glyph, CellOfText(static_cast<std::uint8_t>(byte), 0).glyph);
  }
}

TEST(ScreenCells, TextMemoryIsReadRowByRowAsThePcLaysItOut) {
  std::array<std::uint8_t, TextMemoryBytes> memory{};
  const auto put = [&memory](int column, int row, std::uint8_t character, std::uint8_t attribute) {
    const auto at = static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2);
    memory[at] = character;
    memory[at + 1] = attribute;
  };
  put(1, 1, 0xC9, 0x1E);
  put(80, 1, 0xBB, 0x1E);
  put(1, 2, 0x80, 0x75);
  put(80, 25, 0xBC, 0xF1);
  ScreenCells cells;
  CellsOfTextMemory(memory.data(), cells);
  EXPECT_EQ(cells[0], (ConsoleCell{u'╔', 0x1E}));
  EXPECT_EQ(cells[79], (ConsoleCell{u'╗', 0x1E}));
  EXPECT_EQ(cells[80], (ConsoleCell{u'А', 0x75}));
  EXPECT_EQ(cells[24 * 80 + 79], (ConsoleCell{u'╝', 0x71}));
  EXPECT_EQ(cells[81], (ConsoleCell{u' ', 0x00}));
}

TEST(ScreenCells, OnlyTheRectangleOfTheChangedCellsIsWritten) {
  ScreenCells shown;
  shown.fill({u' ', 0x75});
  EXPECT_EQ(ChangedRectangle(shown, shown), std::nullopt);

  struct ChangeCase {
    const char* what;
    std::vector<std::pair<int, int>> cells;  // column, row: 0-based
    CellRectangle expected;
  };
  const ChangeCase cases[] = {
      {"one cell", {{10, 5}}, {10, 5, 10, 5}},
      {"the last cell", {{79, 24}}, {79, 24, 79, 24}},
      {"the first cell", {{0, 0}}, {0, 0, 0, 0}},
      {"a bar moved", {{27, 9}, {45, 9}, {27, 10}, {45, 10}}, {27, 9, 45, 10}},
      {"a later row further left", {{40, 2}, {3, 7}}, {3, 2, 40, 7}},
      {"an earlier row further right", {{70, 3}, {5, 4}, {20, 12}}, {5, 3, 70, 12}},
      {"the corners", {{0, 0}, {79, 24}}, {0, 0, 79, 24}},
  };
  for (const ChangeCase& change : cases) {
    ScreenCells wanted = shown;
    for (const auto& [column, row] : change.cells)
      wanted[static_cast<std::size_t>(row * ScreenColumns + column)].attributes = 0x71;
    EXPECT_EQ(ChangedRectangle(shown, wanted), change.expected) << change.what;
  }

  // A glyph alone changed counts as much as colours alone.
  ScreenCells wanted = shown;
  wanted[5].glyph = u'•';
  EXPECT_EQ(ChangedRectangle(shown, wanted), (CellRectangle{5, 0, 5, 0}));
}

}  // namespace
}  // namespace windows_console
