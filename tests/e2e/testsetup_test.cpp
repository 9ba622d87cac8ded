// testsetup on each terminal: the main paths typed with that terminal's keys, every screen
// compared with the headless suite's golden files, then the exit status, the terminal given back
// and the bytes of test.ini.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>

#include "tests/e2e/terminal_run.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace {

const std::string Testsetup = TESTSETUP_PATH;

// A key, or text typed as it stands.
struct Stroke {
  Key key = Key::Enter;
  const char* text = nullptr;
};
constexpr Stroke Enter{Key::Enter}, Esc{Key::Esc}, Up{Key::Up}, Down{Key::Down}, Left{Key::Left}, Right{Key::Right},
    Home{Key::Home}, End{Key::End}, PgUp{Key::PgUp}, PgDn{Key::PgDn}, Ins{Key::Ins}, Del{Key::Del}, F1{Key::F1},
    Tab{Key::Tab};
constexpr Stroke Text(const char* text) { return {Key::Enter, text}; }

// What the screen shows once it has settled after a step's keys.
struct Expect {
  enum Kind { Golden, MainMenu, TextAt, Leaves } kind;
  const char* golden = nullptr;
  ScreenRegion region{};
  int item = 0;                // MainMenu: the item under the bar
  const char* text = nullptr;  // TextAt: the text from (column, row)
  int column = 0, row = 0;
};
Expect Screen(const char* golden, ScreenRegion region = {}) { return {Expect::Golden, golden, region}; }
Expect MainMenuOn(int item) { return {Expect::MainMenu, nullptr, {}, item}; }
Expect Shows(int column, int row, const char* text) { return {Expect::TextAt, nullptr, {}, 0, text, column, row}; }
const Expect Ends{Expect::Leaves};

struct Step {
  std::vector<Stroke> keys;
  Expect expect;
  // The keys go out in one piece, as from a fast typist or a paste, and the screen is awaited
  // once; otherwise after each key.
  bool together = false;
};

struct Scenario {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // in the directory at start
  std::vector<Step> steps;                                 // the last one ends the program
  std::optional<std::string> settings;                     // test.ini at the end; none: as at start
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The headless goldens of the dialogs stand over a main screen without the status line.
constexpr ScreenRegion AboveStatusLine{1, 1, 80, 24};
// The maker's notice on row 1 carries the build's version.
constexpr ScreenRegion BelowNotice{1, 2, 80, 25};

std::string QuestionFile(int questions) {
  std::string text;
  for (int i = 0; i < questions; ++i) text += "$q\r\n";
  return text + "&\r\n";
}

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
     {{"test.ini", "0 0 0\r\n2 0 0\r\n25 0 0\r\n41 0 0\r\n$2$2$45\r\n&&&&&&&&&&"}},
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

// The main screen with the bar on item: its rows checked, then the bar put back on item 1, where
// the golden file has it.
::testing::AssertionResult ShowsMainMenu(const TerminalRun& run, int item) {
  ScreenImage screen = run.Screen();
  int barItem = 0;
  for (int row = 10; row <= 15; ++row) {
    int highlighted = 0;
    for (int column = 27; column <= 45; ++column) highlighted += screen.attributes[row - 1][column - 1] == 0x71;
    if (highlighted == 0) continue;
    if (highlighted != 19 || barItem != 0)
      return ::testing::AssertionFailure() << "the menu bar is broken on row " << row << "\n" << FormatScreen(screen);
    barItem = row - 9;
    for (int column = 27; column <= 45; ++column) {
      screen.attributes[row - 1][column - 1] = 0x1F;
      screen.attributes[9][column - 1] = 0x71;
    }
  }
  if (barItem != item)
    return ::testing::AssertionFailure() << "the bar is on item " << barItem << ", not " << item << " (TERM="
                                         << run.Profile().term << ")\n" << FormatScreen(run.Screen());
  return MatchesGoldenOnTerminal("setup_main_screen", screen);
}

::testing::AssertionResult ShowsText(const TerminalRun& run, const Expect& expect) {
  if (TrimmedTextAt(run.Screen(), {.row = expect.row, .first = expect.column}).starts_with(expect.text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << expect.row << " does not show \"" << expect.text << "\" from column "
                                       << expect.column << " (TERM=" << run.Profile().term << ")\n"
                                       << FormatScreen(run.Screen());
}

// The program has ended with status 1, its last screen cleared to bright white on black, and
// the terminal is as it was.
::testing::AssertionResult LeftCleanly(TerminalRun& run) {
  if (!run.Status().exited || run.Status().code != 1)
    return ::testing::AssertionFailure() << "testsetup ended with " << Describe(run.Status());
  const ScreenImage last = run.ScreenBeforeLeaving().value_or(run.Screen());
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!LookAlike(U' ', 0x0F, last.glyphs[row - 1][column - 1], last.attributes[row - 1][column - 1]))
        return ::testing::AssertionFailure() << "the last screen is not cleared at (" << column << ", " << row << ")\n"
                                             << FormatScreen(last);
  return TerminalGivenBack(run);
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
  return ::testing::AssertionFailure();
}

std::string Bytes(TerminalRun& run, const Stroke& stroke) { return stroke.text != nullptr ? stroke.text : run.KeyBytes(stroke.key); }

class TestsetupOnTerminal : public ::testing::TestWithParam<std::tuple<Scenario, TerminalProfile>> {};

TEST_P(TestsetupOnTerminal, Scenario) {
  const auto& [scenario, profile] = GetParam();
  ScratchDirectory directory;
  for (const auto& [name, bytes] : scenario.files) directory.Write(name, bytes);
  const bool hadSettings = directory.Exists("test.ini");
  const std::string settingsBefore = directory.Read("test.ini");

  TerminalRun run(profile);
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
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
      // The key that ends the program has no screen to wait for.
      if (!last || key + 1 < step.keys.size()) {
        ASSERT_TRUE(run.Settle());
      }
    }
    if (step.together) {
      ASSERT_TRUE(run.SendText(together));
      if (!last) {
        ASSERT_TRUE(run.Settle());
      }
    }
    if (last) {
      ASSERT_TRUE(run.AwaitExit());
    }
    EXPECT_TRUE(Check(run, step.expect));
  }
  if (scenario.settings) {
    EXPECT_EQ(directory.Read("test.ini"), *scenario.settings);
  } else {
    EXPECT_EQ(directory.Exists("test.ini"), hadSettings);
    EXPECT_EQ(directory.Read("test.ini"), settingsBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, TestsetupOnTerminal,
                         ::testing::Combine(::testing::ValuesIn(Scenarios), ::testing::ValuesIn(TerminalProfiles())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + ProfileTestName(std::get<1>(info.param));
                         });

// Under a file-size limit too small for test.ini, as a shell's ulimit -f leaves it, a save fails
// as on a full disk: the failure is said, the old file stays whole, no temporary file is left, and
// the program goes on and ends as usual.
TEST(TestsetupUnderAFileSizeLimit, ASaveFailsAndTheProgramGoesOn) {
  ScratchDirectory directory;
  const std::string old = "$1$1$30\r\n&&&&&&&&&&";
  directory.Write("test.ini", old);
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({"sh", "-c", "ulimit -f 0 && exec \"$0\"", Testsetup}, directory.Path()));
  for (const Key key : {Key::Enter, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}) ASSERT_TRUE(run.Press(key));
  EXPECT_NE(TrimmedTextAt(run.Screen(), {.row = 10}).find("Установки не сохранены"), std::string::npos) << FormatScreen(run.Screen());
  ASSERT_TRUE(run.Press(Key::Enter));
  EXPECT_TRUE(ShowsMainMenu(run, 5));
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
  EXPECT_EQ(directory.Read("test.ini"), old);
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"test.ini"});
}

}  // namespace

namespace {

// A locale made for the test whose character table gives ╔ and ╗ two columns, as a terminal
// would that cannot show them in one cell; its directory, for LOCPATH.
std::string MakeLocaleWithWideCorners(const ScratchDirectory& directory) {
  const std::string locales = directory.Path() + "/locales";
  const std::string script =
      "mkdir -p '" + locales + "' && zcat /usr/share/i18n/charmaps/UTF-8.gz | "
      "sed 's/^END WIDTH$/<U2554> 2\\n<U2557> 2\\nEND WIDTH/' > '" + locales + "/charmap' && "
      "localedef -c -f '" + locales + "/charmap' -i C '" + locales + "/widecorners'";
  test_support::LaunchedProgram build;
  std::string error;
  const bool started = build.Start({.command = {"sh", "-c", script},
                                    .environment = test_support::TerminalEnvironment("dumb"),
                                    .input = test_support::Stream::Null,
                                    .output = test_support::Stream::Pipe,
                                    .errors = test_support::Stream::Pipe},
                                   error);
  EXPECT_TRUE(started) << error;
  EXPECT_TRUE(build.AwaitExitOrKill(test_support::Clock::now() + std::chrono::seconds(60)));
  EXPECT_EQ(test_support::Describe(build.Status()), "exit status 0") << build.Errors();
  return locales;
}

TEST(GlyphFallback, ACharacterTheTerminalCannotShowInOneColumnIsAQuestionMarkAndTheRestKeepTheirColumns) {
  ScratchDirectory directory;
  const std::string locales = MakeLocaleWithWideCorners(directory);
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path(), {"LOCPATH=" + locales, "LC_ALL=widecorners"}));
  ScreenImage screen = run.Screen();
  char32_t& topLeft = screen.glyphs[4][18];
  char32_t& topRight = screen.glyphs[4][58];
  EXPECT_EQ(topLeft, U'?');
  EXPECT_EQ(topRight, U'?');
  topLeft = U'╔';
  topRight = U'╗';
  EXPECT_TRUE(MatchesGoldenOnTerminal("setup_title", screen));
  ASSERT_TRUE(run.Press(Key::Enter));
  ASSERT_TRUE(run.SendText(run.KeyBytes(Key::Esc)));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
}

// Every signal whose default action ends a program, sent while a dialog is open: the program
// ends by it (a shell says 128 + the signal) with the terminal given back, its modes as before.
TEST(TestsetupEndedBySignal, WithADialogOpenTheTerminalIsGivenBack) {
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM,
                           SIGPROF, SIGSYS, SIGTRAP, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(number));
    ScratchDirectory directory;
    TerminalRun run(TerminalProfiles().front());
    ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
    ASSERT_TRUE(run.Press(Key::Enter));
    ASSERT_TRUE(run.Press(Key::Enter));
    ASSERT_TRUE(ShowsGolden(run, "setup_order_dialog", AboveStatusLine));
    ::kill(run.Program().Pid(), number);
    ASSERT_TRUE(run.AwaitExit());
    EXPECT_EQ(test_support::Describe(run.Status()), test_support::Describe({.exited = false, .code = number}));
    EXPECT_TRUE(TerminalGivenBack(run));
    EXPECT_TRUE(run.Program().ModesAsBefore());
  }
}

// A terminal that stops reading (a stalled link, Ctrl-S) keeps no signal from ending the program;
// once it reads again, its modes are as they were.
TEST(TestsetupEndedBySignal, ATerminalThatStopsReadingDoesNotHoldUpTheEnd) {
  ScratchDirectory directory;
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  ASSERT_TRUE(run.Press(Key::Enter));
  test_support::LaunchedProgram& program = run.Program();
  ASSERT_GT(program.FillTerminalOutput(), 0);
  const auto sent = test_support::Clock::now();
  ::kill(program.Pid(), SIGTERM);
  while (!program.PollExit() && test_support::Clock::now() < sent + std::chrono::seconds(5)) ::usleep(5'000);
  const std::chrono::duration<double> took = test_support::Clock::now() - sent;
  EXPECT_TRUE(program.PollExit()) << "still running five seconds after SIGTERM";
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_EQ(test_support::Describe(run.Status()), test_support::Describe({.exited = false, .code = SIGTERM})) << took.count() << " s";
  EXPECT_TRUE(program.ModesAsBefore());
}

}  // namespace
