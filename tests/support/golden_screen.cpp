/*
 * Turns text memory into screen images, writes and reads them as text, and compares them with
 * golden files. MatchesGolden either writes the file, when updating is switched on, or loads it
 * through ParseScreen and hands both images to MatchesScreen, which lists the differing cells.
 * FormatScreen and ParseScreen share one format, so a change to one needs the same change in the
 * other. Rows and columns count from 1 in regions and messages and from 0 in the arrays.
 */
#include "tests/support/golden_screen.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/text/cp866.h"
#include "textui/console/console.h"

using namespace common;
using namespace console;

namespace test_support {
namespace {

// Unset, empty or starting with '0' means compare; since only the first character counts, "01" is
// off as well.
bool Updating() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  return update != nullptr && *update != '\0' && *update != '0';
}

std::u32string DecodeRow(const std::string& line) {
  std::u32string row;
  // The loop has no step of its own: DecodeUtf8 moves position past each code point it reads.
  for (std::size_t position = 0; position < line.size();) row += DecodeUtf8(line, position);
  return row;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool SameCell(const ScreenImage& a, const ScreenImage& b, int column, int row) {
  return a.glyphs[row - 1][column - 1] == b.glyphs[row - 1][column - 1] &&
         a.attributes[row - 1][column - 1] == b.attributes[row - 1][column - 1];
}

// Prints the first 12 differing cells, but shown goes on counting the rest: 15 differences give 12
// lines and "3 more".
std::string Describe(const ScreenImage& expected, const ScreenImage& actual, ScreenRegion region) {
  std::ostringstream out;
  int shown = 0;
  for (int row = region.top; row <= region.bottom; ++row)
    for (int column = region.left; column <= region.right; ++column)
      if (!SameCell(expected, actual, column, row) && shown++ < 12) {
        std::string want, got;
        AppendUtf8(want, expected.glyphs[row - 1][column - 1]);
        AppendUtf8(got, actual.glyphs[row - 1][column - 1]);
        char line[160];
        std::snprintf(line, sizeof line, "  cell (%d, %d): expected '%s' %02X, got '%s' %02X\n", column, row,
                      want.c_str(), expected.attributes[row - 1][column - 1], got.c_str(),
                      actual.attributes[row - 1][column - 1]);
        out << line;
      }
  if (shown > 12) out << "  ... " << shown - 12 << " more cells differ\n";
  return out.str();
}

}  // namespace

ScreenImage CaptureScreen(const std::uint8_t* cells, int cursorColumn, int cursorRow) {
  ScreenImage image;
  for (int row = 0; row < 25; ++row) {
    image.glyphs[row].resize(80);
    for (int column = 0; column < 80; ++column) {
      // A cell takes two bytes, the CP866 character and then its attribute, so the cell at
      // zero-based row 1, column 2 starts at byte (80 + 2) * 2 = 164.
      const std::uint8_t* cell = cells + (row * 80 + column) * 2;
      image.glyphs[row][column] = Cp866Glyphs[cell[0]];
      image.attributes[row][column] = cell[1];
    }
  }
  // One coordinate off the screen hides the cursor as a whole, and both become 0, so two hidden
  // cursors compare equal.
  const bool visible = cursorColumn >= 1 && cursorColumn <= 80 && cursorRow >= 1 && cursorRow <= 25;
  image.cursorColumn = visible ? cursorColumn : 0;
  image.cursorRow = visible ? cursorRow : 0;
  return image;
}

ScreenImage CaptureConsole() {
  const ConsoleState state = QueryConsole();
  // The console counts the cursor from 1 within its window: column 3 in a window whose left edge
  // is 10 is screen column 10 + 3 - 1 = 12.
  return CaptureScreen(TextMemory, state.window.left + state.cursorColumn - 1, state.window.top + state.cursorRow - 1);
}

std::string FormatScreen(const ScreenImage& image) {
  std::string out = "text\n";
  for (const auto& row : image.glyphs) {
    for (const char32_t glyph : row) AppendUtf8(out, glyph);
    out += '\n';
  }
  out += "attributes\n";
  for (const auto& row : image.attributes) {
    // Two hex digits and the closing zero.
    char hex[3];
    for (const std::uint8_t attribute : row) {
      std::snprintf(hex, sizeof hex, "%02X", attribute);
      out += hex;
    }
    out += '\n';
  }
  if (image.cursorColumn == 0) out += "cursor hidden\n";
  else out += "cursor " + std::to_string(image.cursorColumn) + " " + std::to_string(image.cursorRow) + "\n";
  return out;
}

// On false, error says what was wrong and image may be filled in part, so it must not be used.
// Each failing return assigns error first and then yields false through the comma.
bool ParseScreen(const std::string& text, ScreenImage& image, std::string& error) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != "text") return error = "no text layer", false;
  for (int row = 0; row < 25; ++row) {
    if (!std::getline(in, line)) return error = "the text layer has fewer than 25 rows", false;
    image.glyphs[row] = DecodeRow(line);
    if (image.glyphs[row].size() > 80)
      return error = "text row " + std::to_string(row + 1) + " is over 80 cells", false;
    // A short row is filled up with blanks, so a file whose trailing spaces were trimmed still
    // loads; only a longer row is refused.
    image.glyphs[row].resize(80, U' ');
  }
  if (!std::getline(in, line) || line != "attributes") return error = "no attribute layer", false;
  for (int row = 0; row < 25; ++row) {
    if (!std::getline(in, line) || line.size() != 160)
      return error = "attribute row " + std::to_string(row + 1) + " is not 160 hex digits", false;
    for (int column = 0; column < 80; ++column) {
      const int high = HexDigit(line[column * 2]), low = HexDigit(line[column * 2 + 1]);
      if (high < 0 || low < 0)
        return error = "attribute row " + std::to_string(row + 1) + " holds a non-hex digit", false;
      // Two digits make one attribute: "71" gives 7 * 16 + 1 = 0x71.
      image.attributes[row][column] = static_cast<std::uint8_t>(high * 16 + low);
    }
  }
  if (!std::getline(in, line)) return error = "no cursor line", false;
  if (line == "cursor hidden") {
    image.cursorColumn = image.cursorRow = 0;
  } else if (std::sscanf(line.c_str(), "cursor %d %d", &image.cursorColumn, &image.cursorRow) != 2) {
    return error = "the cursor line is neither 'cursor hidden' nor 'cursor COLUMN ROW'", false;
  }
  return true;
}

std::string GoldenPath(const std::string& name) { return std::string(GOLDEN_DIR) + "/" + name + ".screen"; }

bool LoadGolden(const std::string& name, ScreenImage& image, std::string& error) {
  std::ifstream file(GoldenPath(name), std::ios::binary);
  if (!file) return error = "no golden file " + GoldenPath(name), false;
  std::ostringstream content;
  content << file.rdbuf();
  return ParseScreen(content.str(), image, error);
}

::testing::AssertionResult MatchesGolden(const std::string& name, const ScreenImage& actual, ScreenRegion region) {
  // Nothing is compared in this mode. The whole screen is written even when region covers only a
  // part, because a file holds a full screen.
  if (Updating()) {
    std::ofstream(GoldenPath(name), std::ios::binary) << FormatScreen(actual);
    return ::testing::AssertionSuccess();
  }
  ScreenImage expected;
  std::string error;
  if (!LoadGolden(name, expected, error))
    return ::testing::AssertionFailure() << error << "\nthe screen was:\n" << FormatScreen(actual);
  return MatchesScreen(GoldenPath(name), expected, actual, region);
}

::testing::AssertionResult MatchesScreen(const std::string& source, const ScreenImage& expected,
                                         const ScreenImage& actual, ScreenRegion region) {
  bool same = true;
  for (int row = region.top; row <= region.bottom; ++row)
    for (int column = region.left; column <= region.right; ++column)
      same = same && SameCell(expected, actual, column, row);
  // The cursor counts only when the region is the full screen; a comparison of a part ignores it.
  const bool whole = region.left == 1 && region.top == 1 && region.right == 80 && region.bottom == 25;
  const bool sameCursor = !whole ||
                          (expected.cursorColumn == actual.cursorColumn && expected.cursorRow == actual.cursorRow);
  if (same && sameCursor) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from " << source << "\n"
                                       << Describe(expected, actual, region) << "expected:\n"
                                       << FormatScreen(expected) << "actual:\n"
                                       << FormatScreen(actual);
}

::testing::AssertionResult MatchesGolden(const std::string& name, const ScreenImage& actual) {
  return MatchesGolden(name, actual, ScreenRegion{});
}

}  // namespace test_support
