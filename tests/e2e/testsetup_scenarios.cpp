/*
 * Drives testsetup through a table of typed key sequences and checks the screens it shows, the way
 * it ends and the test.ini it leaves behind. Each step pairs strokes with one expectation:
 * RunScenario sends the strokes through a TerminalRun, waits for the screen to settle and passes
 * the expectation to Check, which picks the matching comparison. SettledTo repeats a comparison
 * where the typing settings ask for it. The last step of a scenario must make the program exit,
 * since RunScenario then waits for its end instead of for a screen.
 */
#include "tests/e2e/testsetup_scenarios.h"
#include "common/topic_catalogue.h"
#include "tests/support/scratch_directory.h"

#include <thread>

using namespace test_support;

namespace {

constexpr Stroke Enter{Key::Enter}, Esc{Key::Esc}, Up{Key::Up}, Down{Key::Down}, Left{Key::Left}, Right{Key::Right},
    Home{Key::Home}, End{Key::End}, PgUp{Key::PgUp}, PgDn{Key::PgDn}, Ins{Key::Ins}, Del{Key::Del}, F1{Key::F1},
    Tab{Key::Tab};
// The Enter here is only a filler: Bytes sends the text whenever it is set and ignores the key.
constexpr Stroke Text(const char* text) { return {Key::Enter, text}; }

Expect Screen(const char* golden, ScreenRegion region = {}) { return {Expect::Golden, golden, region}; }
Expect MainMenuOn(int item) { return {Expect::MainMenu, nullptr, {}, item}; }
Expect Shows(int column, int row, const char* text) { return {Expect::TextAt, nullptr, {}, 0, text, column, row}; }
// Belongs in a last step only, because LeftCleanly reads the exit status. It stands before
// Scenarios, whose initialisation copies it.
const Expect Ends{Expect::Leaves};

// The maker's notice on row 1 carries the build's version.
constexpr ScreenRegion BelowNotice{1, 2, 80, 25};

// Gives the program a file whose questions it can count. With 12 questions, the range 5 to 12
// typed in SequentialRangeEnteredAndSaved is saved as "0 4 11", counted from zero.
std::string QuestionFile(int questions) {
  std::string text;
  for (int i = 0; i < questions; ++i) text += "$q\r\n";
  return text + "&\r\n";
}

// Each entry holds a name, the files written beforehand, the steps and the test.ini expected
// afterwards; nullopt means that the file must be as it was, or still absent. A step without keys
// checks the screen already there, and a trailing true sends all its keys in one write.
const Scenario Scenarios[] = {
    {"TitleMenuAndEsc",
     {},
     {{{}, Screen("setup_title", BelowNotice)},
      {{}, Shows(30, 1, "Программа testsetup")},
      {{Enter}, MainMenuOn(1)},
      {{Esc}, Ends}},
     std::nullopt},
    {"KeysTypedAheadAtTheTitleAreAllDiscarded",
     {},
     {{{Down, Down, Text("x"), Enter, F1}, MainMenuOn(1), true}, {{Esc}, Ends}},
     std::nullopt},
    {"AnExtendedKeyEndsTheTitleAndTheBarWraps",
     {{"test.ini", "5 1 2\r\n$1$3$20\r\n&&&&&&&&&&\r\nwhatever follows"}},
     {{{F1}, MainMenuOn(1)}, {{Up}, MainMenuOn(6)}, {{Down}, MainMenuOn(1)}, {{Up, Enter}, Ends}},
     std::nullopt},
    {"OrderChosenThenSavedThenOneEnterLeaves",
     {},
     {{{Enter, Enter}, Screen("setup_order_dialog", AboveStatusLine)},
      {{Up, Enter}, MainMenuOn(2)},
      {{Down, Down, Down}, MainMenuOn(5)},
      {{Enter}, MainMenuOn(6)},
      {{Enter}, Ends}},
     "$1$2$45\r\n&&&&&&&&&&"},
    {"ModeDialogLeftWithEscChangesNothing",
     {},
     {{{Enter, Down, Down, Enter}, Screen("setup_mode_dialog", AboveStatusLine)},
      {{Down, Esc}, MainMenuOn(4)},
      {{Esc}, Ends}},
     std::nullopt},
    {"DurationTypedAndSaved",
     {},
     {{{Enter, Down, Down, Down, Enter}, Screen("setup_duration_dialog", AboveStatusLine)},
      {{Del, Del, Del, Text("3"), Text("0"), Enter}, MainMenuOn(5)},
      {{Enter}, MainMenuOn(6)},
      {{Enter}, Ends}},
     "$2$2$30\r\n&&&&&&&&&&"},
    {"TopicListPagesAndIgnoredKeys",
     {{"test.ini",
       "0 0 0\r\n2 0 0\r\n25 0 0\r\n" + std::to_string(common::TopicCount - 1) + " 0 0\r\n$2$2$45\r\n&&&&&&&&&&"}},
     {{{Enter, Down, Enter}, Screen("setup_topic_list_first")},
      {{Home, End, Left, Right, Del, Tab, Text("x")}, Screen("setup_topic_list_first")},
      {{PgDn, PgDn}, Screen("setup_topic_list_last")},
      {{PgUp, PgUp, PgUp, Down, Up}, Screen("setup_topic_list_first")},
      {{Esc}, MainMenuOn(3)},
      {{Up, Enter}, Screen("setup_topic_list_first")},
      {{Esc, Esc}, Ends}},
     std::nullopt},
    {"MarksCountedWithF1AndSaved",
     {},
     {{{Enter, Down, Enter, Ins}, Shows(5, 2, "•1.Введение в физиологию.")},
      {{Down, Down, Ins, Down, Ins, Ins}, Shows(5, 4, "•3.Законы раздражения")},
      {{F1}, Shows(30, 10, " Выбрано вопросов : 2 ")},
      {{Enter}, Shows(5, 5, " 4.Физиология нейрона.")},
      {{Esc}, MainMenuOn(3)},
      {{Down, Down, Enter}, MainMenuOn(6)},
      {{Enter}, Ends}},
     "0 0 0\r\n2 0 0\r\n$2$2$45\r\n&&&&&&&&&&"},
    {"SequentialRangeEnteredAndSaved",
     {{"test.ini", "$1$2$45\r\n&&&&&&&&&&"}, {"1.txt", QuestionFile(12)}},
     {{{Enter, Down, Enter, Enter}, Screen("setup_range_dialog_sequential")},
      {{Del, Del, Del, Text("5"), Enter}, Shows(62, 16, "5")},
      {{Text("1"), Text("2"), Enter}, Shows(5, 2, " 1.Введение в физиологию.")},
      {{Ins, Esc}, MainMenuOn(3)},
      {{Down, Down, Enter}, MainMenuOn(6)},
      {{Enter}, Ends}},
     "0 4 11\r\n$1$2$45\r\n&&&&&&&&&&"},
    {"RandomRangeWithoutQuestionFile",
     {},
     {{{Enter, Down, Enter, Down, Enter}, Screen("setup_range_dialog_random_no_count")},
      {{Esc, Esc}, MainMenuOn(3)},
      {{Esc}, Ends}},
     std::nullopt},
};

}  // namespace

std::span<const Scenario> TestsetupScenarios() { return Scenarios; }

// Its rows checked, then the bar put back on item 1, where the golden file has it.
::testing::AssertionResult ShowsMainMenu(ScreenImage screen, int item, const GoldenMatch& matches) {
  // Failure messages print this untouched copy, as the loop below repaints the bar in screen.
  const ScreenImage shown = screen;
  int barItem = 0;
  // Rows 10 to 15 hold items 1 to 6, so a bar on row 12 gives item 3. The 19 cells of columns 27
  // to 45 must be highlighted together, and on one row only.
  for (int row = 10; row <= 15; ++row) {
    int highlighted = 0;
    for (int column = 27; column <= 45; ++column) highlighted += screen.attributes[row - 1][column - 1] == 0x71;
    if (highlighted == 0) continue;
    if (highlighted != 19 || barItem != 0)
      return ::testing::AssertionFailure() << "the menu bar is broken on row " << row << "\n" << FormatScreen(shown);
    barItem = row - 9;
    for (int column = 27; column <= 45; ++column) {
      // The order matters when the bar is already on item 1: both lines then write row 10, and the
      // highlight has to win. Painting row 10 cannot be mistaken for a second bar, since the loop
      // has passed it by then.
      screen.attributes[row - 1][column - 1] = 0x1F;
      screen.attributes[9][column - 1] = 0x71;
    }
  }
  // With no bar found barItem is still 0, which matches no item.
  if (barItem != item)
    return ::testing::AssertionFailure() << "the bar is on item " << barItem << ", not " << item << "\n"
                                         << FormatScreen(shown);
  // One golden file thus serves all six bar positions.
  return matches("setup_main_screen", screen);
}

::testing::AssertionResult ShowsMainMenu(const TerminalRun& run, int item) {
  return ShowsMainMenu(run.Screen(), item,
                       [](const std::string& name, const ScreenImage& screen) {
                         return MatchesGoldenOnTerminal(name, screen);
                       })
         << " (TERM=" << run.Profile().term << ")";
}

::testing::AssertionResult LeftCleanly(TerminalRun& run) {
  // Leaving gives status 1 even after a successful save, so every scenario expects it.
  if (!run.Status().exited || run.Status().code != 1)
    return ::testing::AssertionFailure() << "testsetup ended with " << Describe(run.Status());
  // Without a switch back from the alternate screen there is no stored image, and the current
  // screen is judged instead.
  const ScreenImage last = run.ScreenBeforeLeaving().value_or(run.Screen());
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!LookAlike(U' ', 0x0F, last.glyphs[row - 1][column - 1], last.attributes[row - 1][column - 1]))
        return ::testing::AssertionFailure() << "the last screen is not cleared at (" << column << ", " << row << ")\n"
                                             << FormatScreen(last);
  return TerminalGivenBack(run);
}

namespace {

::testing::AssertionResult ShowsText(const TerminalRun& run, const Expect& expect) {
  // Only the beginning is compared; whatever follows the text on the row is ignored.
  if (TrimmedTextAt(run.Screen(), {.row = expect.row, .first = expect.column}).starts_with(expect.text))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << expect.row << " does not show \"" << expect.text
                                       << "\" from column " << expect.column << " (TERM=" << run.Profile().term << ")\n"
                                       << FormatScreen(run.Screen());
}

::testing::AssertionResult Check(TerminalRun& run, const Expect& expect) {
  switch (expect.kind) {
    case Expect::Golden:
      return ShowsGolden(run, expect.golden, expect.region);
    case Expect::MainMenu:
      return ShowsMainMenu(run, expect.item);
    case Expect::TextAt:
      return ShowsText(run, expect);
    case Expect::Leaves:
      return LeftCleanly(run);
  }
  // Reached only if kind holds none of the listed values; the check then fails.
  return ::testing::AssertionFailure();
}

// Key sequences depend on the modes the program has set at this moment, so they are asked for
// while typing and not stored in the table.
std::string Bytes(TerminalRun& run, const Stroke& stroke) {
  return stroke.text != nullptr ? stroke.text : run.KeyBytes(stroke.key);
}

}  // namespace

::testing::AssertionResult SettledTo(TerminalRun& run, const Typing& typing,
                                     const std::function<::testing::AssertionResult()>& check) {
  ::testing::AssertionResult result = check();
  // The deadline only stops new rounds; a Settle already begun is not cut short by it. Without
  // awaitExpectedScreen the first check is final.
  const auto deadline = Clock::now() + typing.options.settleTimeout;
  while (!result && typing.awaitExpectedScreen && Clock::now() < deadline) {
    // A failed settle is reported in place of the mismatch.
    if (::testing::AssertionResult settled = run.Settle(); !settled) return settled;
    result = check();
  }
  return result;
}

::testing::AssertionResult AwaitTitle(TerminalRun& run, const Typing& typing) {
  return SettledTo(run, typing, [&] { return ShowsGolden(run, "setup_title", BelowNotice); });
}

// An ASSERT abandons the scenario at once, whereas a wrong screen is only an EXPECT, so later
// steps still run and test.ini is still compared.
void RunScenario(const Scenario& scenario, const TerminalProfile& profile, const std::vector<std::string>& command,
                 const Typing& typing) {
  ScratchDirectory directory;
  for (const auto& [name, bytes] : scenario.files) directory.Write(name, bytes);
  // Both are taken before the program starts. Existence is kept apart from the bytes so that a
  // newly created empty file is noticed too.
  const bool hadSettings = directory.Exists("test.ini");
  const std::string settingsBefore = directory.Read("test.ini");

  TerminalRun run(profile, typing.options);
  ASSERT_TRUE(run.Start(command, directory.Path()));
  ASSERT_TRUE(AwaitTitle(run, typing));
  for (std::size_t index = 0; index < scenario.steps.size(); ++index) {
    const Step& step = scenario.steps[index];
    SCOPED_TRACE("step " + std::to_string(index + 1));
    const bool last = index + 1 == scenario.steps.size();
    std::string together;
    for (std::size_t key = 0; key < step.keys.size(); ++key) {
      const std::string bytes = Bytes(run, step.keys[key]);
      if (step.together) {
        together += bytes;
        continue;
      }
      ASSERT_TRUE(run.SendText(bytes));
      const bool stepTyped = key + 1 == step.keys.size();
      // The title drops every key typed ahead of the one that leaves it: that key is awaited.
      const bool leavesTitle = index == 0 && key == 0;
      // With a gap of 100 ms, a first step of Enter, Down, Enter settles after the first Enter,
      // pauses 100 ms after Down and settles after the last Enter. With no gap it settles after
      // each key.
      if (typing.keyGap.count() > 0 && !stepTyped && !leavesTitle) {
        std::this_thread::sleep_for(typing.keyGap);
        continue;
      }
      // The key that ends the program has no screen to wait for.
      if (!last || !stepTyped) {
        ASSERT_TRUE(run.Settle());
      }
    }
    // One write makes the later keys arrive as type-ahead, which settling between them would
    // prevent.
    if (step.together) {
      ASSERT_TRUE(run.SendText(together));
      if (!last) {
        ASSERT_TRUE(run.Settle());
      }
    }
    if (last) {
      ASSERT_TRUE(run.AwaitExit());
      // Checked once, without SettledTo, because an ended program draws nothing more.
      EXPECT_TRUE(Check(run, step.expect));
    } else {
      EXPECT_TRUE(SettledTo(run, typing, [&] { return Check(run, step.expect); }));
    }
  }
  if (scenario.settings) {
    EXPECT_EQ(directory.Read("test.ini"), *scenario.settings);
  } else {
    EXPECT_EQ(directory.Exists("test.ini"), hadSettings);
    EXPECT_EQ(directory.Read("test.ini"), settingsBefore);
  }
}
