/*
 * Turns PC text attributes into terminal colours and shares out a limited set of colour pairs
 * among the cells drawn with them. TakePair counts a cell onto a pair and ReleasePair counts it
 * off, so the calls must balance. A pair is redefined only while its count is zero, since new
 * colours would change cells already on the screen.
 */
#include "textui/terminal/cell_colours.h"

#include <algorithm>

namespace terminal {

namespace {

// The terminal's colour number of each PC colour 0 to 7.
constexpr int TerminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// How light each PC colour looks (0.30 R + 0.59 G + 0.11 B of the PC palette, 0 to 255): without
// colours, a cell lighter behind than in front is shown reversed, as the highlight bars are.
constexpr int Lightness[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};
// 16 foregrounds on 8 backgrounds.
constexpr int MostPairsNeeded = 128;

PairChoice Use(ColourPairs& pairs, std::size_t index, bool define) {
  ColourPairs::Pair& pair = pairs.pairs[index];
  ++pair.cells;
  pair.lastUse = pairs.uses;
  return {static_cast<int>(index) + 1, define};
}

}  // namespace

CellLook LookOfAttribute(std::uint8_t attribute, int colourCount) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  CellLook look{};
  look.blink = (attribute & 0x80) != 0;
  look.hidden = foreground == background;
  if (colourCount < 8) {
    look.foreground = -1;
    look.background = -1;
    look.bold = foreground >= 8;
    look.reverse = Lightness[background] > Lightness[foreground];
    return look;
  }
  // Attribute 0x1E has foreground 14 on background 1: the background becomes 4, and the foreground
  // 8 + 3 = 11 with 16 colours, or 3 in bold with 8.
  look.background = TerminalOrder[background];
  if (foreground >= 8 && colourCount >= 16) {
    look.foreground = 8 + TerminalOrder[foreground - 8];
  } else {
    look.foreground = TerminalOrder[foreground & 7];
    look.bold = foreground >= 8;
  }
  return look;
}

ColourPairs MakeColourPairs(int terminalPairs) {
  ColourPairs pairs;
  // One is taken off for pair 0: 8 terminal pairs leave 7 and 256 are cut to 128, while 0 or 1
  // leave none.
  pairs.pairs.resize(static_cast<std::size_t>(std::clamp(terminalPairs - 1, 0, MostPairsNeeded)));
  return pairs;
}

PairChoice TakePair(ColourPairs& pairs, int foreground, int background) {
  if (pairs.pairs.empty()) return {0, false};
  ++pairs.uses;
  const auto fits = [&](const ColourPairs::Pair& pair) {
    // A foreground of -1 accepts any defined pair with the right background.
    return pair.background == background && (foreground < 0 ? pair.foreground >= 0 : pair.foreground == foreground);
  };
  std::size_t found = pairs.pairs.size();
  for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
    if (!fits(pairs.pairs[i])) continue;
    // For such a cell, a pair already on the screen is preferred, so that idle pairs stay free to
    // be redefined.
    if (found == pairs.pairs.size() || (pairs.pairs[i].cells > 0 && pairs.pairs[found].cells == 0)) found = i;
    if (foreground >= 0 || pairs.pairs[found].cells > 0) break;
  }
  if (found < pairs.pairs.size()) return Use(pairs, found, false);

  std::size_t unused = pairs.pairs.size();
  for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
    const ColourPairs::Pair& pair = pairs.pairs[i];
    if (pair.cells > 0) continue;
    if (pair.foreground < 0) {
      unused = i;
      break;
    }
    if (unused == pairs.pairs.size() || pair.lastUse < pairs.pairs[unused].lastUse) unused = i;
  }
  if (unused < pairs.pairs.size()) {
    // A background-only cell gets its background as foreground too, because -1 would mark the pair
    // as undefined.
    pairs.pairs[unused].foreground = foreground < 0 ? background : foreground;
    pairs.pairs[unused].background = background;
    return Use(pairs, unused, true);
  }

  // With every pair in use, the cell keeps its background if it can and gives up its foreground.
  for (std::size_t i = 0; i < pairs.pairs.size(); ++i)
    if (pairs.pairs[i].background == background) return Use(pairs, i, false);
  return Use(pairs, 0, false);
}

void ReleasePair(ColourPairs& pairs, int pair) {
  // Pair 0, which TakePair gives when there are no pairs, was never counted and is ignored here.
  if (pair < 1 || pair > static_cast<int>(pairs.pairs.size())) return;
  ColourPairs::Pair& released = pairs.pairs[static_cast<std::size_t>(pair - 1)];
  if (released.cells > 0) --released.cells;
}

}  // namespace terminal
