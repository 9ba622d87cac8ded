/*
 * Converts text memory into console cells and finds the area in which two such screens differ, so
 * that a caller can redraw only that part.
 */
#include "textui/windows/screen_cells.h"

#include <algorithm>

#include "common/text/cp866.h"

namespace windows_console {

using namespace common;
using namespace console;

char16_t GlyphInFont(char16_t glyph, ConsoleFont font) {
  if (font == ConsoleFont::TrueType) return glyph;
  if (glyph == u'•') return u'∙';
  if (glyph == u'×') return u'x';
  return glyph;
}

ConsoleCell CellOfText(std::uint8_t character, std::uint8_t attribute, ConsoleFont font) {
  return {GlyphInFont(static_cast<char16_t>(Cp866Glyphs[character]), font),
          static_cast<std::uint16_t>(attribute & 0x7F)};
}

void CellsOfTextMemory(const std::uint8_t* textMemory, ScreenCells& cells, ConsoleFont font) {
  // Each cell takes two bytes, character first and then attribute, so textMemory must hold twice
  // cells.size() bytes.
  for (std::size_t cell = 0; cell < cells.size(); ++cell)
    cells[cell] = CellOfText(textMemory[cell * 2], textMemory[cell * 2 + 1], font);
}

std::optional<CellRectangle> ChangedRectangle(const ScreenCells& shown, const ScreenCells& wanted) {
  std::optional<CellRectangle> changed;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const auto cell = static_cast<std::size_t>(row * ScreenColumns + column);
      if (shown[cell] == wanted[cell]) continue;
      if (!changed) {
        changed = CellRectangle{column, row, column, row};
        continue;
      }
      changed->left = std::min(changed->left, column);
      changed->right = std::max(changed->right, column);
      // Rows are visited in ascending order, so top stays as first set and bottom is simply the
      // current row. Differences at column 5, row 2 and column 3, row 4 give left 3, top 2, right
      // 5, bottom 4.
      changed->bottom = row;
    }
  }
  return changed;
}

}  // namespace windows_console
