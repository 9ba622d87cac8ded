/*
 * Checks how a PC attribute byte becomes a terminal cell's look, and how a limited stock of colour
 * pairs is shared among the cells on the screen. TakePair finds or assigns a pair and counts one
 * more cell using it, ReleasePair counts one less, and a pair may get new colours only when no
 * cell uses it. The define flag in the answer tells the caller whether the pair must be given its
 * colours on the terminal.
 */
#include "textui/terminal/cell_colours.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace terminal;

namespace {

struct LookCase {
  int attribute;
  int colours;
  // Terminal colour numbers, or -1 where the terminal has no colours and only the flags below
  // carry the look.
  int foreground, background;
  bool bold, blink, reverse, hidden;
};

TEST(CellLook, PcAttributesTakeTheTerminalsColours) {
  // The low four bits are the text colour, the next three the background, the top bit blink. 0x1E
  // is 14 on 1: blue 1 becomes 4, and 14 is bright 6, which becomes 3 in bold on 8 colours or 3 +
  // 8 = 11 on 16. Hidden goes by the attribute's own colours: 0x08 on 8 colours is 0 on 0 but
  // stays visible in bold.
  const LookCase cases[] = {
      // The program's own: main menu box, its bar, a message box, the title's blinking white on blue.
      {0x1E, 8, 3, 4, true, false, false, false},
      {0x1E, 16, 11, 4, false, false, false, false},
      {0x1E, 256, 11, 4, false, false, false, false},
      {0x71, 8, 4, 7, false, false, false, false},
      {0x4F, 8, 7, 1, true, false, false, false},
      {0x4F, 16, 15, 1, false, false, false, false},
      {0x9F, 8, 7, 4, true, true, false, false},
      // Cyan and brown swap as blue and red do; dark grey is bright black.
      {0x36, 8, 3, 6, false, false, false, false},
      {0x63, 8, 6, 3, false, false, false, false},
      {0x08, 8, 0, 0, true, false, false, false},
      {0x08, 16, 8, 0, false, false, false, false},
      // Text in its background's colour does not show.
      {0x00, 8, 0, 0, false, false, false, true},
      {0x77, 16, 7, 7, false, false, false, true},
      // Without colours: bright as bold, a light background reversed, as the highlight bars need.
      {0x1F, 0, -1, -1, true, false, false, false},
      {0x71, 0, -1, -1, false, false, true, false},
      {0x70, 0, -1, -1, false, false, true, false},
      {0x5E, 0, -1, -1, true, false, false, false},
      {0x75, 0, -1, -1, false, false, true, false},
      {0x07, 0, -1, -1, false, false, false, false},
  };
  for (const LookCase& expected : cases) {
    const CellLook look = LookOfAttribute(static_cast<std::uint8_t>(expected.attribute), expected.colours);
    const std::string label = "attribute " + std::to_string(expected.attribute) + " on " +
                              std::to_string(expected.colours);
    EXPECT_EQ(look.foreground, expected.foreground) << label;
    EXPECT_EQ(look.background, expected.background) << label;
    EXPECT_EQ(look.bold, expected.bold) << label;
    EXPECT_EQ(look.blink, expected.blink) << label;
    EXPECT_EQ(look.reverse, expected.reverse) << label;
    EXPECT_EQ(look.hidden, expected.hidden) << label;
  }
}

TEST(ColourPairs, EveryPairOfATerminalWithSixtyFourIsUsedAndNoneBeyond) {
  ColourPairs pairs = MakeColourPairs(64);
  std::set<int> taken;
  for (int foreground = 0; foreground < 8; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      // Leaves 63 of the 64 combinations, as many as there are pairs to give: pair 0 is not handed
      // out.
      if (foreground == 7 && background == 7) continue;
      const PairChoice choice = TakePair(pairs, foreground, background);
      EXPECT_TRUE(choice.define);
      EXPECT_GE(choice.pair, 1);
      EXPECT_LE(choice.pair, 63);
      taken.insert(choice.pair);
    }
  }
  EXPECT_EQ(taken.size(), 63u);
  // The 64th combination with every pair on the screen: one of its background, undefined anew.
  const PairChoice overflow = TakePair(pairs, 7, 7);
  // Giving a pair new colours now would recolour cells already shown, so the text colour is given
  // up and the background kept.
  EXPECT_FALSE(overflow.define);
  // Pair numbers start at 1 and the vector at 0.
  EXPECT_EQ(pairs.pairs[static_cast<std::size_t>(overflow.pair - 1)].background, 7);
}

TEST(ColourPairs, SameColoursShareAPairAndAPairNoCellUsesIsTakenAgain) {
  ColourPairs pairs = MakeColourPairs(3);  // two pairs
  const PairChoice first = TakePair(pairs, 1, 0);
  TakePair(pairs, 2, 0);
  EXPECT_EQ(TakePair(pairs, 1, 0), (PairChoice{first.pair, false}));
  ReleasePair(pairs, first.pair);  // one cell still shows it

  const PairChoice crowded = TakePair(pairs, 3, 0);
  EXPECT_FALSE(crowded.define) << "both pairs are on the screen";
  EXPECT_EQ(pairs.pairs[static_cast<std::size_t>(crowded.pair - 1)].background, 0);
  // Whichever pair was shared, these two releases leave the first with no cell, while the pair of
  // 2 on 0 still has one. Only the first can then be redefined.
  ReleasePair(pairs, crowded.pair);
  ReleasePair(pairs, first.pair);

  const PairChoice third = TakePair(pairs, 3, 0);
  EXPECT_EQ(third, (PairChoice{first.pair, true}));
  EXPECT_EQ(pairs.pairs[static_cast<std::size_t>(third.pair - 1)].foreground, 3);
}

TEST(ColourPairs, PairLeftUnusedLongestIsTakenFirst) {
  ColourPairs pairs = MakeColourPairs(4);
  const int a = TakePair(pairs, 1, 0).pair;
  const int b = TakePair(pairs, 2, 0).pair;
  const int c = TakePair(pairs, 3, 0).pair;
  ReleasePair(pairs, b);
  ReleasePair(pairs, a);
  ReleasePair(pairs, c);
  EXPECT_EQ(TakePair(pairs, 4, 0).pair, a);
  EXPECT_EQ(TakePair(pairs, 5, 0).pair, b);
  // Released but not redefined, c still has its colours.
  EXPECT_EQ(TakePair(pairs, 3, 0), (PairChoice{c, false}));
}

TEST(ColourPairs, CellThatShowsOnlyItsBackgroundTakesAPairAlreadyOnTheScreen) {
  ColourPairs pairs = MakeColourPairs(64);
  const int unused = TakePair(pairs, 2, 4).pair;
  ReleasePair(pairs, unused);
  const int shown = TakePair(pairs, 3, 4).pair;
  // A foreground of -1 accepts any text colour. Both pairs have background 4, but the one in use
  // is preferred, which keeps the released one free for other colours.
  EXPECT_EQ(TakePair(pairs, -1, 4), (PairChoice{shown, false}));
  const PairChoice fresh = TakePair(pairs, -1, 5);
  EXPECT_TRUE(fresh.define);
  EXPECT_EQ(pairs.pairs[static_cast<std::size_t>(fresh.pair - 1)].background, 5);
}

TEST(ColourPairs, ManyPairsAreNotAllKeptAndNoneMeansNoColour) {
  ColourPairs many = MakeColourPairs(65536);
  // The stock stops at 128 however many the terminal offers, just enough for the 16 * 8
  // combinations below to get a pair each.
  EXPECT_EQ(many.pairs.size(), 128u);
  std::set<int> taken;
  for (int foreground = 0; foreground < 16; ++foreground)
    for (int background = 0; background < 8; ++background) taken.insert(TakePair(many, foreground, background).pair);
  EXPECT_EQ(taken.size(), 128u);

  ColourPairs none = MakeColourPairs(0);
  // With no pairs at all the answer is pair 0 with nothing to define.
  EXPECT_EQ(TakePair(none, 1, 2), (PairChoice{0, false}));
}

}  // namespace
