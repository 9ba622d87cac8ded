/*
 * Builds small screen images in memory, renders them with RenderScreenSvg and looks for exact
 * pieces of the SVG text. A test starts from BlankScreen, puts characters on it with Put and
 * checks the picture through Holds or FramePath. The expected numbers are in quarters of a pixel:
 * a cell is 40 wide and 80 high, so column c starts at (c - 1) * 40 and row r at (r - 1) * 80.
 */
#include "tests/pictures/screen_svg.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

ScreenImage BlankScreen(std::uint8_t attribute) {
  ScreenImage image;
  for (auto& row : image.glyphs) row.assign(80, U' ');
  for (auto& row : image.attributes) row.fill(attribute);
  return image;
}

// Column and row count from 1 and nothing is clipped, so the text must fit in its row. An empty
// text changes nothing, which the frame cases rely on.
void Put(ScreenImage& image, int column, int row, const std::u32string& text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    image.glyphs[row - 1][column - 1 + i] = text[i];
    image.attributes[row - 1][column - 1 + i] = attribute;
  }
}

bool Holds(const std::string& svg, const std::string& part) { return svg.find(part) != std::string::npos; }

std::string FramePath(const std::string& svg) {
  const std::size_t start = svg.find(" d=\"");
  if (start == std::string::npos) return "";
  return svg.substr(start + 4, svg.find('"', start + 4) - start - 4);
}

}  // namespace

TEST(ScreenSvg, CellsTakeTheVgaColoursAndABlinkingCellItsVisiblePhase) {
  ScreenImage image = BlankScreen(0x75);
  Put(image, 1, 1, U"A", 0x1E);
  Put(image, 3, 1, U"B", 0x9F);
  const std::string svg = RenderScreenSvg(image);
  // Only classes in use are listed: the blanks of 0x75 need background 7, but their foreground 5
  // is absent because a blank draws no glyph.
  EXPECT_TRUE(Holds(svg, "<style>.f1{fill:#0000AA}.f7{fill:#AAAAAA}.f14{fill:#FFFF55}.f15{fill:#FFFFFF}</style>"));
  EXPECT_TRUE(Holds(svg, "<rect class=\"f7\" x=\"0\" y=\"0\" width=\"3200\" height=\"2000\"/>"));
  EXPECT_TRUE(Holds(svg, "<rect class=\"f1\" x=\"0\" y=\"0\" width=\"40\" height=\"80\"/>"));
  EXPECT_TRUE(Holds(svg, "<rect class=\"f1\" x=\"80\" y=\"0\" width=\"40\" height=\"80\"/>"));
  EXPECT_TRUE(Holds(svg, "<text class=\"f14\" x=\"1\" y=\"61\">A</text>"));
  EXPECT_TRUE(Holds(svg, "<text class=\"f15\" x=\"81\" y=\"61\">B</text>"));
  EXPECT_FALSE(Holds(svg, "#5555FF"));  // bit 7 does not brighten the background
}

TEST(ScreenSvg, ABoxOfOneColourIsOneRectangle) {
  ScreenImage image = BlankScreen(0x75);
  for (int row = 8; row <= 17; ++row) Put(image, 25, row, std::u32string(31, U' '), 0x1E);
  const std::string svg = RenderScreenSvg(image);
  EXPECT_TRUE(Holds(svg, "<rect class=\"f1\" x=\"960\" y=\"560\" width=\"1240\" height=\"800\"/>"));
  // The first match being also the last means that the ten rows gave one rectangle, not ten.
  EXPECT_EQ(svg.find("class=\"f1\""), svg.rfind("class=\"f1\""));
}

TEST(ScreenSvg, FrameLinesJoinAtCornersAndTees) {
  // Double lines lie 10 units either side of the cell's centre (20, 40), and a corner runs 3 units
  // past the line it meets: the outer top line of the first box is at 30 and starts at 7, not 10.
  const struct {
    std::u32string top, bottom;
    const char* path;
  } cases[] = {
      {U"╔══╗", U"╚══╝", "M7 30H153M27 50H133M27 110H133M7 130H153M10 27V133M30 47V113M130 47V113M150 27V133"},
      {U"╒", U"", "M17 30H40M17 50H40M20 27V80"},  // single down into double right: reaches the far line
      {U"╤", U"", "M0 30H40M0 50H40M20 47V80"},    // a single stem under a double line stops at the near one
      {U"┌─", U"│", "M17 40H80M20 37V160"},
  };
  for (const auto& test : cases) {
    ScreenImage image = BlankScreen(0x1E);
    Put(image, 1, 1, test.top, 0x1E);
    Put(image, 1, 2, test.bottom, 0x1E);
    const std::string svg = RenderScreenSvg(image);
    EXPECT_EQ(FramePath(svg), test.path);
    EXPECT_TRUE(Holds(svg, ".s14{stroke:#FFFF55}"));
    EXPECT_FALSE(Holds(svg, "<text")) << "frame characters are drawn, not written";
  }
}

TEST(ScreenSvg, TextIsEscapedAndBlocksAreFilled) {
  ScreenImage image = BlankScreen(0x07);
  Put(image, 1, 1, U"a<b & c", 0x07);
  Put(image, 1, 2, U"Ж█▄", 0x0C);
  const std::string svg = RenderScreenSvg(image);
  EXPECT_TRUE(Holds(svg, "<text class=\"f7\" x=\"1 41 81\" y=\"61\">a&lt;b</text>"));
  // The blank in column 4 ends the run, so the ampersand in column 5 has its own text at 4 * 40 +
  // 1 = 161.
  EXPECT_TRUE(Holds(svg, "<text class=\"f7\" x=\"161\" y=\"61\">&amp;</text>"));
  EXPECT_TRUE(Holds(svg, "<text class=\"f12\" x=\"1\" y=\"141\">Ж</text>"));
  EXPECT_TRUE(Holds(svg, "<rect class=\"f12\" x=\"40\" y=\"80\" width=\"40\" height=\"80\"/>"));
  EXPECT_TRUE(Holds(svg, "<rect class=\"f12\" x=\"80\" y=\"120\" width=\"40\" height=\"40\"/>"));
}

TEST(ScreenSvg, AVisibleCursorIsAnUnderlineInItsCellsForeground) {
  ScreenImage image = BlankScreen(0x75);
  Put(image, 5, 3, U"4", 0x70);
  const std::string hidden = RenderScreenSvg(image);
  image.cursorColumn = 5;
  image.cursorRow = 3;
  const std::string shown = RenderScreenSvg(image);
  // Row 3 spans 160 to 240, and the underline fills its last 12 units from 228. Class f0 comes
  // from the low half of 0x70.
  const std::string underline = "<rect class=\"f0\" x=\"160\" y=\"228\" width=\"40\" height=\"12\"/>";
  EXPECT_TRUE(Holds(shown, underline));
  EXPECT_FALSE(Holds(hidden, underline));
}
