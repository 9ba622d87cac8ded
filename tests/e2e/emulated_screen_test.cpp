// How the emulated terminal reads cells back as PC attributes, fed escape sequences directly.

#include "tests/e2e/emulated_screen.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace test_support;

namespace {

struct LooksCase {
  const char* name;
  const char* sequence;  // output before the character X at (1, 1)
  // Compared only when mapped is true; the 0 in the unmapped rows is a filler.
  int attribute;
  bool mapped;
};

// Attributes are background in the high digit, foreground in the low one. Red on blue is ANSI 1 on
// 4, which is PC 4 on 1, hence 0x14.
const LooksCase LooksCases[] = {
    {"default colours", "", 0x07, true},
    {"ANSI red on blue is PC red on blue", "\x1b[31;44m", 0x14, true},
    {"ANSI yellow is PC brown, ANSI cyan is PC cyan", "\x1b[33;46m", 0x36, true},
    {"bold on eight colours is bright", "\x1b[1;32m", 0x0A, true},
    {"bright colour 9 is PC light red", "\x1b[38;5;9;45m", 0x5C, true},
    {"aixterm bright white", "\x1b[97;40m", 0x0F, true},
    {"blink is bit 7", "\x1b[5;37;41m", 0xC7, true},
    {"reverse of the defaults", "\x1b[7m", 0x70, true},
    {"reverse of blue on grey", "\x1b[7;34;47m", 0x17, true},
    {"colour 100 has no PC colour", "\x1b[38;5;100m", 0, false},
    {"an RGB colour has none", "\x1b[38;2;10;20;30m", 0, false},
    {"a bright background has none", "\x1b[101m", 0, false},
    {"underline has none", "\x1b[4m", 0, false},
};

class Looks : public ::testing::TestWithParam<LooksCase> {};

TEST_P(Looks, ReadBackAsPcAttribute) {
  const LooksCase& c = GetParam();
  EmulatedScreen terminal;
  terminal.Feed(std::string(c.sequence) + "X");
  const ScreenImage image = terminal.Image();
  EXPECT_EQ(image.glyphs[0][0], U'X');
  // This scans the whole screen, but the other cells are untouched blanks in the default colours,
  // which do map, so the answer depends on the X alone.
  const bool mapped = terminal.Unmapped().empty();
  EXPECT_EQ(mapped, c.mapped);
  if (c.mapped) {
    EXPECT_EQ(image.attributes[0][0], c.attribute);
  }
}

// GoogleTest takes only letters, digits and underscores in these names, and they must differ after
// the replacement too. The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Sequences, Looks, ::testing::ValuesIn(LooksCases), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

TEST(EmulatedScreen, ErasedCellsAreBlanksInTheEraseColours) {
  EmulatedScreen terminal;
  // The erase paints with the background in force, blue, PC 1. Row 3, column 5 is glyphs[2][4],
  // and two characters move the cursor from column 5 to 7.
  terminal.Feed("\x1b[44m\x1b[2J\x1b[3;5H\x1b[1;33mЖ╔\x1b[0m");
  const ScreenImage image = terminal.Image();
  EXPECT_EQ(image.glyphs[0][0], U' ');
  EXPECT_EQ(image.attributes[0][0] & 0x70, 0x10);
  EXPECT_EQ(image.glyphs[2][4], U'Ж');
  EXPECT_EQ(image.glyphs[2][5], U'╔');
  // Bold yellow is 6 | 8 = 14 on blue 1, hence 0x1E.
  EXPECT_EQ(image.attributes[2][5], 0x1E);
  EXPECT_EQ(image.cursorColumn, 7);
  EXPECT_EQ(image.cursorRow, 3);
}

TEST(EmulatedScreen, HiddenCursorAndAlternateScreen) {
  EmulatedScreen terminal;
  terminal.Feed("main");
  terminal.Feed("\x1b[?1049h\x1b[H\x1b[?25lalternate");
  EXPECT_TRUE(terminal.AlternateScreen());
  EXPECT_EQ(terminal.Image().cursorColumn, 0);
  EXPECT_EQ(terminal.Image().glyphs[0].substr(0, 9), U"alternate");
  terminal.Feed("\x1b[?1049l\x1b[?25h");
  EXPECT_FALSE(terminal.AlternateScreen());
  // The blank after the word matters: had the alternate text stayed, the fifth character would be
  // the r of "alternate".
  EXPECT_EQ(terminal.Image().glyphs[0].substr(0, 5), U"main ");
  EXPECT_EQ(terminal.Image().cursorColumn, 5) << "the cursor comes back where it was on the main screen";
}

TEST(EmulatedScreen, CursorKeysFollowTheKeypadMode) {
  EmulatedScreen terminal;
  EXPECT_EQ(terminal.EncodeKey(Key::Up), "\x1b[A");
  terminal.Feed("\x1b[?1h");
  // Only the cursor keys change form with this mode: Up goes from ESC [ A to ESC O A.
  EXPECT_EQ(terminal.EncodeKey(Key::Up), "\x1bOA");
  EXPECT_EQ(terminal.EncodeKey(Key::F1), "\x1bOP");
  EXPECT_EQ(terminal.EncodeKey(Key::Backspace), "\x7f");
  // Encoded keys must not be left behind as replies, or the program would be sent them twice.
  EXPECT_TRUE(terminal.TakeReplies().empty());
}

TEST(EmulatedScreen, AnswersStatusQueries) {
  EmulatedScreen terminal;
  terminal.Feed("\x1b[4;7H\x1b[6n");
  // The reply names row 4, column 7, where the first sequence put the cursor.
  EXPECT_EQ(terminal.TakeReplies(), "\x1b[4;7R");
}

}  // namespace
