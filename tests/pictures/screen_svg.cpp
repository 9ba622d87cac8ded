/*
 * Draws a text screen of 80 by 25 cells, given as glyphs, colour attributes and a cursor place, as
 * one SVG picture in a string. A first pass turns the cells into background rectangles, block
 * rectangles and frame lines and gathers the colours in use; touching pieces are then merged. The
 * style rules are written first, so the colours must be complete by then. The layers follow from
 * back to front, because later SVG elements paint over earlier ones: backgrounds, blocks, frame
 * lines, text and last the cursor.
 */
#include "tests/pictures/screen_svg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/text/cp866.h"

using namespace common;
using namespace test_support;

namespace {

// Coordinates are in quarter pixels, so that every one of them is a whole number and the same
// screen always gives the same bytes.
constexpr int CellWidth = 40;
constexpr int CellHeight = 80;
constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int Stroke = 6;         // every frame line
constexpr int DoubleOffset = 10;  // the two lines of a double frame, either side of the cell's centre line
constexpr int Baseline = 61;
constexpr int GlyphInset = 1;  // a monospace glyph of 0.6 em is about this far narrower than its cell
constexpr int CursorTop = 68;  // the cursor is the bottom tenth of its cell
constexpr int FontSize = 64;

constexpr std::array<const char*, 16> Palette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

int Foreground(std::uint8_t attribute) { return attribute & 0x0F; }
// Bit 7 is dropped, so 0x1E and 0x9E both give background 1 with foreground 14.
int Background(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

// The arms of a box-drawing character from the centre of its cell, in the order up, right, down,
// left: 0 none, 1 a single line, 2 a double line. These are the frame characters of code page 866.
enum Direction { Up, Right, Down, Left };
// Indexed by Direction. Opposite directions are two places apart and neighbours one, which
// AddBoxGlyph relies on when it adds modulo 4; y grows downwards, so Up is -1.
constexpr int StepX[4] = {0, 1, 0, -1};
constexpr int StepY[4] = {-1, 0, 1, 0};

struct BoxGlyph {
  char32_t glyph;
  std::array<int, 4> arms;
};

constexpr BoxGlyph BoxGlyphs[] = {
    {U'─', {0, 1, 0, 1}}, {U'│', {1, 0, 1, 0}}, {U'┌', {0, 1, 1, 0}}, {U'┐', {0, 0, 1, 1}}, {U'└', {1, 1, 0, 0}},
    {U'┘', {1, 0, 0, 1}}, {U'├', {1, 1, 1, 0}}, {U'┤', {1, 0, 1, 1}}, {U'┬', {0, 1, 1, 1}}, {U'┴', {1, 1, 0, 1}},
    {U'┼', {1, 1, 1, 1}}, {U'═', {0, 2, 0, 2}}, {U'║', {2, 0, 2, 0}}, {U'╒', {0, 2, 1, 0}}, {U'╓', {0, 1, 2, 0}},
    {U'╔', {0, 2, 2, 0}}, {U'╕', {0, 0, 1, 2}}, {U'╖', {0, 0, 2, 1}}, {U'╗', {0, 0, 2, 2}}, {U'╘', {1, 2, 0, 0}},
    {U'╙', {2, 1, 0, 0}}, {U'╚', {2, 2, 0, 0}}, {U'╛', {1, 0, 0, 2}}, {U'╜', {2, 0, 0, 1}}, {U'╝', {2, 0, 0, 2}},
    {U'╞', {1, 2, 1, 0}}, {U'╟', {2, 1, 2, 0}}, {U'╠', {2, 2, 2, 0}}, {U'╡', {1, 0, 1, 2}}, {U'╢', {2, 0, 2, 1}},
    {U'╣', {2, 0, 2, 2}}, {U'╤', {0, 2, 1, 2}}, {U'╥', {0, 1, 2, 1}}, {U'╦', {0, 2, 2, 2}}, {U'╧', {1, 2, 0, 2}},
    {U'╨', {2, 1, 0, 1}}, {U'╩', {2, 2, 0, 2}}, {U'╪', {1, 2, 1, 2}}, {U'╫', {2, 1, 2, 1}}, {U'╬', {2, 2, 2, 2}},
};

// The block characters: a part of the cell filled in the foreground colour, the shades at a
// fraction of its strength.
struct BlockGlyph {
  char32_t glyph;
  int left, top, width, height;
  const char* opacity;  // nullptr for a solid block
};

constexpr BlockGlyph BlockGlyphs[] = {
    {U'█', 0, 0, CellWidth, CellHeight, nullptr},
    {U'▀', 0, 0, CellWidth, CellHeight / 2, nullptr},
    {U'▄', 0, CellHeight / 2, CellWidth, CellHeight / 2, nullptr},
    {U'▌', 0, 0, CellWidth / 2, CellHeight, nullptr},
    {U'▐', CellWidth / 2, 0, CellWidth / 2, CellHeight, nullptr},
    {U'░', 0, 0, CellWidth, CellHeight, "0.25"},
    {U'▒', 0, 0, CellWidth, CellHeight, "0.5"},
    {U'▓', 0, 0, CellWidth, CellHeight, "0.75"},
};

const BoxGlyph* FindBoxGlyph(char32_t glyph) {
  for (const BoxGlyph& box : BoxGlyphs)
    if (box.glyph == glyph) return &box;
  return nullptr;
}

const BlockGlyph* FindBlockGlyph(char32_t glyph) {
  for (const BlockGlyph& block : BlockGlyphs)
    if (block.glyph == glyph) return &block;
  return nullptr;
}

bool IsText(char32_t glyph) {
  return glyph != U' ' && glyph != U'\u00A0' && FindBoxGlyph(glyph) == nullptr && FindBlockGlyph(glyph) == nullptr;
}

struct Rect {
  int colour;
  const char* opacity;
  int x, y, width, height;
};

// Touching rectangles of one look become one: first along the rows, then down the columns.
void MergeRects(std::vector<Rect>& rects) {
  // Opacity is compared as a string, since equal literals need not share an address; null becomes
  // the empty string, which keeps solid rectangles apart from shades.
  const auto look = [](const Rect& r) { return std::make_tuple(r.colour, std::string(r.opacity ? r.opacity : "")); };
  const auto merge = [&](auto key, auto touches, auto join) {
    // The key must bring rectangles that can join next to each other, because the pass below
    // compares each one with just the last one kept.
    std::sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) { return key(a) < key(b); });
    std::vector<Rect> merged;
    for (const Rect& rect : rects) {
      if (!merged.empty() && touches(merged.back(), rect)) join(merged.back(), rect);
      else merged.push_back(rect);
    }
    rects = std::move(merged);
  };
  merge([&](const Rect& r) { return std::tuple_cat(look(r), std::make_tuple(r.y, r.height, r.x)); },
        [&](const Rect& a, const Rect& b) {
          return look(a) == look(b) && a.y == b.y && a.height == b.height && a.x + a.width == b.x;
        },
        [](Rect& a, const Rect& b) { a.width += b.width; });
  // Has to follow the row pass, because it joins only rectangles of equal x and width: two full
  // rows of cells are first merged to 3200 by 80 each, then to one of 3200 by 160.
  merge([&](const Rect& r) { return std::tuple_cat(look(r), std::make_tuple(r.x, r.width, r.y)); },
        [&](const Rect& a, const Rect& b) {
          return look(a) == look(b) && a.x == b.x && a.width == b.width && a.y + a.height == b.y;
        },
        [](Rect& a, const Rect& b) { a.height += b.height; });
}

// A straight frame line: along a row (at = y, from and to x) or down a column (at = x).
struct Segment {
  int colour, at, from, to;
};

struct Lines {
  std::vector<Segment> alongRows;
  std::vector<Segment> downColumns;
};

void AddLine(Lines& lines, int colour, int x1, int y1, int x2, int y2) {
  // Arms up and left run towards smaller coordinates, so the ends are put in order here;
  // MergeSegments counts on from being no greater than to.
  if (y1 == y2) lines.alongRows.push_back({colour, y1, std::min(x1, x2), std::max(x1, x2)});
  else lines.downColumns.push_back({colour, x1, std::min(y1, y2), std::max(y1, y2)});
}

// Each arm runs from the cell's edge towards its centre and stops where it meets the lines across
// it, so that corners, tees and crossings of single and double lines join as the font draws them.
void AddBoxGlyph(Lines& lines, int colour, int left, int top, const std::array<int, 4>& arms) {
  const int centreX = left + CellWidth / 2;
  const int centreY = top + CellHeight / 2;
  for (int arm = Up; arm <= Left; ++arm) {
    if (arms[arm] == 0) continue;
    const int edge = StepX[arm] != 0 ? CellWidth / 2 : CellHeight / 2;
    const int opposite = (arm + 2) % 4;
    const int sides[2] = {(arm + 1) % 4, (arm + 3) % 4};
    // near is the distance from the centre, along the arm, at which the line starts; a negative
    // one starts beyond the centre. offset moves the line towards side, for one line of a double
    // pair.
    const auto draw = [&](int near, int side, int offset) {
      const int shiftX = StepX[side] * offset, shiftY = StepY[side] * offset;
      near -= Stroke / 2;  // the line's end overlaps the line it meets by half a stroke
      AddLine(lines, colour, centreX + StepX[arm] * near + shiftX, centreY + StepY[arm] * near + shiftY,
              centreX + StepX[arm] * edge + shiftX, centreY + StepY[arm] * edge + shiftY);
    };
    if (arms[arm] == 2) {
      for (const int side : sides) {
        const int beyond = (side + 2) % 4;
        // A line on a side that has an arm stops there: at the near line of a double arm, at the
        // centre for a single one. With no arm on that side but a double one opposite, it is the
        // outer line of a corner and goes on to the far line. In ╔ the right arm's lower line
        // starts at x 20 + 10 - 3 = 27 and its upper line at 20 - 10 - 3 = 7.
        const int near = arms[side] != 0 ? (arms[side] == 2 ? DoubleOffset : 0)
                                         : (arms[beyond] == 2 ? -DoubleOffset : 0);
        draw(near, side, DoubleOffset);
      }
    } else {
      int near = 0;
      // An arm with another opposite meets it at the centre, whatever crosses them. Without one it
      // must end on the crossing lines: in ╟ the right arm starts at x 27, on the nearer line, and
      // in ╓ at 7, covering the tops of both.
      if (arms[opposite] == 0) {
        const bool firstDouble = arms[sides[0]] == 2, secondDouble = arms[sides[1]] == 2;
        if (firstDouble && secondDouble) near = DoubleOffset;        // a tee: stop at the near line
        else if (firstDouble || secondDouble) near = -DoubleOffset;  // a corner: reach the far line
      }
      draw(near, sides[0], 0);
    }
  }
}

void MergeSegments(std::vector<Segment>& segments) {
  std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
    return std::tie(a.colour, a.at, a.from) < std::tie(b.colour, b.at, b.from);
  });
  std::vector<Segment> merged;
  for (const Segment& segment : segments) {
    Segment* last = merged.empty() ? nullptr : &merged.back();
    // Touching ends join as well as overlapping ones. The halves of ─ in the first column, 0 to 23
    // and 17 to 40, become 0 to 40, which then takes in the next cell's 40 to 63. The larger end
    // is kept so that a segment inside the last one cannot shorten it.
    if (last != nullptr && last->colour == segment.colour && last->at == segment.at && segment.from <= last->to)
      last->to = std::max(last->to, segment.to);
    else merged.push_back(segment);
  }
  segments = std::move(merged);
}

void AppendEscaped(std::string& out, char32_t glyph) {
  switch (glyph) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    default:
      AppendUtf8(out, glyph);
  }
}

std::string Number(int value) { return std::to_string(value); }

int MostCommonBackground(const ScreenImage& image) {
  std::array<int, 8> counts{};
  for (const auto& row : image.attributes)
    for (const std::uint8_t attribute : row) ++counts[static_cast<std::size_t>(Background(attribute))];
  // On a tie max_element gives the first, so the lowest colour number wins.
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace

std::string RenderScreenSvg(const ScreenImage& image) {
  const int base = MostCommonBackground(image);
  std::vector<Rect> backgrounds, blocks;
  Lines lines;
  // base is in from the start because its rectangle is drawn on every screen. The sets keep
  // colours in rising order, wherever on the screen each first appears.
  std::set<int> fills{base}, strokes;
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      const std::uint8_t attribute = image.attributes[row][column];
      const char32_t glyph = image.glyphs[row][column];
      const int left = column * CellWidth, top = row * CellHeight;
      if (Background(attribute) != base) {
        backgrounds.push_back({Background(attribute), nullptr, left, top, CellWidth, CellHeight});
        fills.insert(Background(attribute));
      }
      if (const BoxGlyph* box = FindBoxGlyph(glyph)) {
        AddBoxGlyph(lines, Foreground(attribute), left, top, box->arms);
        strokes.insert(Foreground(attribute));
      } else if (const BlockGlyph* block = FindBlockGlyph(glyph)) {
        blocks.push_back({Foreground(attribute), block->opacity, left + block->left, top + block->top, block->width,
                          block->height});
        fills.insert(Foreground(attribute));
      } else if (IsText(glyph)) {
        fills.insert(Foreground(attribute));
      }
    }
  }
  MergeRects(backgrounds);
  MergeRects(blocks);
  MergeSegments(lines.alongRows);
  MergeSegments(lines.downColumns);
  // Cursor places count from 1; with one outside the screen, such as column 0, no cell is read for
  // its colour.
  const bool cursorShown = image.cursorColumn >= 1 && image.cursorColumn <= Columns && image.cursorRow >= 1 &&
                           image.cursorRow <= Rows;
  const int cursorColour = cursorShown ? Foreground(image.attributes[image.cursorRow - 1][image.cursorColumn - 1]) : 0;
  // The cursor may stand on a blank cell, whose foreground the loop above does not add, so its
  // style rule is requested here.
  if (cursorShown) fills.insert(cursorColour);

  const int width = Columns * CellWidth, height = Rows * CellHeight;
  // Four units make one pixel: a viewBox of 3200 by 2000 is shown at 800 by 500.
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width / 4) + "\" height=\"" +
                    Number(height / 4) + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\">\n<style>";
  for (const int colour : fills) out += ".f" + Number(colour) + "{fill:" + Palette[colour] + "}";
  for (const int colour : strokes) out += ".s" + Number(colour) + "{stroke:" + Palette[colour] + "}";
  out += "</style>\n";

  const auto rect = [&](const Rect& r) {
    out += "<rect class=\"f" + Number(r.colour) + "\" x=\"" + Number(r.x) + "\" y=\"" + Number(r.y) + "\" width=\"" +
           Number(r.width) + "\" height=\"" + Number(r.height) + "\"";
    if (r.opacity != nullptr) out += std::string(" fill-opacity=\"") + r.opacity + "\"";
    out += "/>\n";
  };
  out += "<g shape-rendering=\"crispEdges\">\n";
  rect({base, nullptr, 0, 0, width, height});
  for (const Rect& r : backgrounds) rect(r);
  out += "</g>\n";
  for (const Rect& r : blocks) rect(r);

  // One path holds all segments of a colour; a line along y 40 from 0 to 80 becomes M0 40H80.
  for (const int colour : strokes) {
    std::string path;
    for (const Segment& s : lines.alongRows)
      if (s.colour == colour) path += "M" + Number(s.from) + " " + Number(s.at) + "H" + Number(s.to);
    for (const Segment& s : lines.downColumns)
      if (s.colour == colour) path += "M" + Number(s.at) + " " + Number(s.from) + "V" + Number(s.to);
    out += "<path class=\"s" + Number(colour) + "\" fill=\"none\" stroke-width=\"" + Number(Stroke) + "\" d=\"" + path +
           "\"/>\n";
  }

  out += "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, Liberation Mono, monospace\" font-size=\"" +
         Number(FontSize) + "\">\n";
  for (int row = 0; row < Rows; ++row) {
    // No step here: a cell without text moves on by itself, and a run leaves column just past its
    // end.
    for (int column = 0; column < Columns;) {
      if (!IsText(image.glyphs[row][column])) {
        ++column;
        continue;
      }
      const int colour = Foreground(image.attributes[row][column]);
      std::string positions, text;
      for (;
           column < Columns && IsText(image.glyphs[row][column]) && Foreground(image.attributes[row][column]) == colour;
           ++column) {
        // Each character gets its own x, 1, 41, 81 and so on from the left edge, so a font of
        // another width cannot push later ones out of their cells.
        positions += (positions.empty() ? "" : " ") + Number(column * CellWidth + GlyphInset);
        AppendEscaped(text, image.glyphs[row][column]);
      }
      out += "<text class=\"f" + Number(colour) + "\" x=\"" + positions + "\" y=\"" +
             Number(row * CellHeight + Baseline) + "\">" + text + "</text>\n";
    }
  }
  out += "</g>\n";
  // Lies over the text. At column 80, row 25 it starts at x 3160, y 1988, and its height of 12
  // ends at the picture's bottom edge, 2000.
  if (cursorShown)
    rect({cursorColour, nullptr, (image.cursorColumn - 1) * CellWidth, (image.cursorRow - 1) * CellHeight + CursorTop,
          CellWidth, CellHeight - CursorTop});
  out += "</svg>\n";
  return out;
}
