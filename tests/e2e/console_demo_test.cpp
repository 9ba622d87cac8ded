// The terminal device through console_demo on each terminal: every code page 866 glyph and every
// text attribute as the demo lays them out reaches the screen, and every key the programs take
// comes back as the console's code.

#include <gtest/gtest.h>

#include <set>

#include "common/text/cp866.h"
#include "tests/e2e/terminal_keys.h"
#include "tests/e2e/terminal_run.h"
#include "tests/support/scratch_directory.h"

using namespace common;
using namespace test_support;

namespace {

const std::string ConsoleDemo = CONSOLE_DEMO_PATH;

class ConsoleDemoOnTerminal : public ::testing::TestWithParam<TerminalProfile> {};

::testing::AssertionResult CellShows(const ScreenImage& screen, int column, int row, char32_t glyph, int attribute) {
  const char32_t shownGlyph = screen.glyphs[row - 1][column - 1];
  const auto shownAttribute = static_cast<std::uint8_t>(AttributeAt(screen, {.column = column, .row = row}));
  if (LookAlike(glyph, static_cast<std::uint8_t>(attribute), shownGlyph, shownAttribute))
    return ::testing::AssertionSuccess();
  std::string want, got;
  AppendUtf8(want, glyph);
  AppendUtf8(got, shownGlyph);
  char line[128];
  std::snprintf(line, sizeof line, "cell (%d, %d): expected '%s' %02X, got '%s' %02X", column, row, want.c_str(),
                attribute, got.c_str(), shownAttribute);
  return ::testing::AssertionFailure() << line;
}

TEST_P(ConsoleDemoOnTerminal, EveryGlyphAndEveryAttributeReachesTheScreen) {
  test_support::ScratchDirectory directory;
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Start({ConsoleDemo}, directory.Path()));
  EXPECT_TRUE(run.Terminal().Unmapped().empty());
  const ScreenImage screen = run.Screen();
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_TRUE(CellShows(screen, 5 + (byte % 16) * 2, 5 + byte / 16, Cp866Glyphs[byte], 0x07)) << "byte " << byte;
  // With 8 colours the grid needs all 64 foreground-on-background pairs at once; black is never
  // left to the terminal's default colours, so a terminal of 64 pairs (pair 0 being those) can
  // show 63 of them, and the rest keep at least their background.
  const int pairs = TerminfoPairs(GetParam().term);
  const int beyondThePairs = pairs > 0 && pairs <= 64 ? 64 - (pairs - 1) : 0;
  std::set<int> misshown;
  const char* const hex = "0123456789ABCDEF";
  for (int line = 0; line < 9; ++line)
    for (int foreground = 0; foreground < 16; ++foreground) {
      const int attribute = line == 8 ? 0x90 | foreground : line << 4 | foreground;
      for (const auto& [column, glyph] : {std::pair{45 + foreground * 2, static_cast<char32_t>(hex[foreground])},
                                          std::pair{46 + foreground * 2, U'█'}}) {
        const ::testing::AssertionResult shown = CellShows(screen, column, 5 + line, glyph, attribute);
        if (shown) continue;
        misshown.insert(attribute);
        EXPECT_EQ(screen.attributes[4 + line][column - 1] & 0x70, attribute & 0x70) << shown.message();
      }
    }
  EXPECT_LE(static_cast<int>(misshown.size()), beyondThePairs) << "a terminal of " << pairs << " pairs";
}

struct KeyCase {
  Key key;
  const char* shown;  // as the demo writes the code the console gave
};

const KeyCase KeyCases[] = {
    {Key::Enter, "[13]"},         {Key::Backspace, "[8]"},    {Key::Tab, "[9]"},
    {Key::Up, "[0 72 Up]"},       {Key::Down, "[0 80 Down]"}, {Key::Left, "[0 75 Left]"},
    {Key::Right, "[0 77 Right]"}, {Key::Home, "[0 71 Home]"}, {Key::End, "[0 79 End]"},
    {Key::PgUp, "[0 73 PgUp]"},   {Key::PgDn, "[0 81 PgDn]"}, {Key::Ins, "[0 82 Ins]"},
    {Key::Del, "[0 83 Del]"},     {Key::F1, "[0 59 F1]"},
};

// The key window, columns 8 to 79 of rows 22 to 24, as one text.
std::string KeyLog(const ScreenImage& screen) {
  std::string text;
  for (int row = 22; row <= 24; ++row) text += TextAt(screen, {.row = row, .first = 8, .last = 79});
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_P(ConsoleDemoOnTerminal, KeysComeBackAsTheConsoleCodes) {
  test_support::ScratchDirectory directory;
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Start({ConsoleDemo}, directory.Path()));
  for (const KeyCase& c : KeyCases) {
    ASSERT_TRUE(run.Press(c.key)) << KeyName(c.key);
    EXPECT_TRUE(KeyLog(run.Screen()).ends_with(c.shown)) << KeyName(c.key) << ": " << KeyLog(run.Screen());
  }
  ASSERT_TRUE(run.Type("Ж"));
  EXPECT_TRUE(KeyLog(run.Screen()).ends_with("[134 Ж]")) << KeyLog(run.Screen());
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_EQ(Describe(run.Status()), "exit status 0");
  EXPECT_TRUE(TerminalGivenBack(run));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ConsoleDemoOnTerminal, ::testing::ValuesIn(TerminalProfiles()),
                         [](const auto& info) { return ProfileTestName(info.param); });

}  // namespace
