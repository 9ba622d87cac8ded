// testsetup.exe, the Windows build, under wine, whose console host draws the console on the
// terminal as an xterm does: the scenarios of testsetup with the same screens and test.ini, the
// terminal as the shell left it after Esc and Ctrl+C, and a start without a console. The path of
// testsetup.exe comes from TESTSETUP_EXE.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/testsetup_scenarios.h"
#include "tests/support/launched_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_reader.h"

using namespace test_support;

namespace {

// The console host, not the program, reads the terminal, so a screen counts as settled once
// nothing has changed for longer than the program's one-second message.
Typing WineTyping() {
  Typing typing;
  typing.options.quietTimeOnly = true;
  typing.options.quietTime = std::chrono::milliseconds(1200);
  typing.options.settleTimeout = std::chrono::seconds(60);
  typing.options.exitTimeout = std::chrono::seconds(30);
  typing.keyGap = std::chrono::milliseconds(100);
  typing.awaitExpectedScreen = true;
  return typing;
}

std::vector<std::string> WineCommand() {
  const char* exe = std::getenv("TESTSETUP_EXE");
  if (exe == nullptr || *exe == '\0') ADD_FAILURE() << "TESTSETUP_EXE does not name testsetup.exe";
  return {"wine", exe != nullptr ? exe : "testsetup.exe"};
}

class TestsetupExeUnderWine : public ::testing::TestWithParam<Scenario> {};

TEST_P(TestsetupExeUnderWine, Scenario) {
  RunScenario(GetParam(), TerminalProfiles().front(), WineCommand(), WineTyping());
}

// A shell's line stands on the terminal before testsetup.exe starts, as after any command.
std::vector<std::string> WineCommandAfterALine() {
  std::vector<std::string> command = {"sh", "-c", "echo line-one; exec \"$0\" \"$1\""};
  for (std::string& word : WineCommand()) command.push_back(std::move(word));
  return command;
}

// The terminal shows the shell's line again, with the cursor below it and nothing else.
::testing::AssertionResult ShowsTheShellsLineAgain(const TerminalRun& run) {
  const ScreenImage screen = run.Screen();
  for (int row = 1; row <= 25; ++row)
    if (TrimmedTextAt(screen, {.row = row}) != (row == 1 ? "line-one" : ""))
      return ::testing::AssertionFailure() << "row " << row << " is not as the shell left it\n" << FormatScreen(screen);
  if (screen.cursorColumn != 1 || screen.cursorRow != 2)
    return ::testing::AssertionFailure() << "the cursor is at (" << screen.cursorColumn << ", " << screen.cursorRow
                                         << "), not below the shell's line\n"
                                         << FormatScreen(screen);
  return ::testing::AssertionSuccess();
}

struct WayOut {
  const char* name;
  const char* typed;
  int status;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

// Esc from the main menu ends with 1; Windows ends a program on Ctrl+C with 0xC000013A, of which
// a Unix parent sees the low byte.
const WayOut WaysOut[] = {{"Esc", "\x1b", 1}, {"CtrlC", "\x03", 0xC000013A & 0xFF}};

class TestsetupExeUnderWineLeaves : public ::testing::TestWithParam<WayOut> {};

TEST_P(TestsetupExeUnderWineLeaves, TheTerminalAsItWas) {
  ScratchDirectory directory;
  const Typing typing = WineTyping();
  TerminalRun run(TerminalProfiles().front(), typing.options);
  ASSERT_TRUE(run.Start(WineCommandAfterALine(), directory.Path()));
  ASSERT_TRUE(AwaitTitle(run, typing));
  ASSERT_TRUE(run.Press(Key::Enter));
  ASSERT_TRUE(SettledTo(run, typing, [&] { return ShowsMainMenu(run, 1); }));
  ASSERT_TRUE(run.SendText(GetParam().typed));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(run.Status().exited && run.Status().code == GetParam().status) << Describe(run.Status());
  EXPECT_TRUE(ShowsTheShellsLineAgain(run));
  EXPECT_TRUE(TerminalGivenBack(run));
  EXPECT_FALSE(directory.Exists("test.ini"));
}

INSTANTIATE_TEST_SUITE_P(Ways, TestsetupExeUnderWineLeaves, ::testing::ValuesIn(WaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard error in text mode, as a Windows program writes it: CR LF; into a pipe in the console's
// output code page, which has Cyrillic in a Russian locale (866) and none in the C locale.
TEST(TestsetupExeUnderWineEnds, WithoutAConsoleAtOnceSaysSoInTheLanguageOfTheCodePage) {
  const struct {
    const char* locale;
    std::string said;
  } cases[] = {
      {"LC_ALL=C.UTF-8",
       "testsetup: standard input and output must be a console window\r\n  start it from cmd or by a double click\r\n"},
      {"LC_ALL=ru_RU.UTF-8",
       "testsetup: \xAD\xE3\xA6\xA5\xAD \xE2\xA5\xE0\xAC\xA8\xAD\xA0\xAB (\xAE\xAA\xAD\xAE "
       "\xAA\xAE\xAD\xE1\xAE\xAB\xA8)\x0D\x0A  \xA7\xA0\xAF\xE3\xE1\xE2\xA8\xE2\xA5 "
       "\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xE3 \xA4\xA2\xAE\xA9\xAD\xEB\xAC \xE9\xA5\xAB\xE7\xAA\xAE\xAC \xA8\xAB\xA8 "
       "\xA8\xA7 cmd\x0D\x0A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ScratchDirectory directory;
    test_support::ProgramLaunch launch{.command = WineCommand(),
                                       .environment = test_support::TerminalEnvironment("xterm-256color", {c.locale}),
                                       .directory = directory.Path(),
                                       .input = test_support::Stream::Null,
                                       .output = test_support::Stream::Pipe,
                                       .errors = test_support::Stream::Pipe};
    test_support::LaunchedProgram child;
    std::string error;
    ASSERT_TRUE(child.Start(launch, error)) << error;
    ASSERT_TRUE(child.AwaitExitOrKill(test_support::Clock::now() + std::chrono::seconds(60)));
    EXPECT_TRUE(child.Status().exited && child.Status().code == 2) << Describe(child.Status());
    EXPECT_EQ(child.Output(), "");
    EXPECT_EQ(child.Errors(), c.said);
  }
}

// --help in the console window shows Russian whatever the code page, as the console takes characters.
TEST(TestsetupExeUnderWineEnds, HelpInTheConsoleIsRussian) {
  ScratchDirectory directory;
  std::vector<std::string> command = WineCommand();
  command.push_back("--help");
  test_support::ProgramLaunch launch{.command = command,
                                     .environment = test_support::TerminalEnvironment("xterm-256color"),
                                     .directory = directory.Path()};
  test_support::LaunchedProgram child;
  std::string error;
  ASSERT_TRUE(child.Start(launch, error)) << error;
  const auto deadline = test_support::Clock::now() + std::chrono::seconds(60);
  EXPECT_TRUE(child.AwaitText("Запуск: testsetup [ПАРАМЕТР] [ПАПКА]", 0, LaunchedProgram::Source::Output, deadline))
      << child.Output();
  EXPECT_TRUE(child.AwaitText("Подробнее в README-RU.txt", 0, LaunchedProgram::Source::Output, deadline))
      << child.Output();
  ASSERT_TRUE(child.AwaitExitOrKill(deadline));
  EXPECT_TRUE(child.Status().exited && child.Status().code == 0) << Describe(child.Status());
}

// In a window smaller than the screen the line that says so stands in its place, and only Esc
// gets through: the keys of a save are dropped, and Esc leaves the title, then the menu (Esc is
// typed until the program has ended, as the title drops what is typed ahead of its key).
TEST(TestsetupExeUnderWineEnds, InASmallWindowTheLineSaysSoAndOnlyEscGetsThrough) {
  ScratchDirectory directory;
  test_support::ProgramLaunch launch{.command = WineCommand(),
                                     .environment = test_support::TerminalEnvironment("xterm-256color"),
                                     .directory = directory.Path(),
                                     .rows = 20,
                                     .columns = 70};
  test_support::LaunchedProgram child;
  std::string error;
  ASSERT_TRUE(child.Start(launch, error)) << error;
  const auto deadline = test_support::Clock::now() + std::chrono::seconds(60);
  ASSERT_TRUE(child.AwaitText("Нужно окно 80×25, сейчас 70×20", 0, LaunchedProgram::Source::Output, deadline))
      << child.Output();
  for (const char* key : {"\r", "\x1b[B", "\x1b[B", "\x1b[B", "\x1b[B", "\r"}) {
    ASSERT_TRUE(child.SendInput(key, deadline));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  while (!child.PollExit() && test_support::Clock::now() < deadline) {
    child.SendInput("\x1b", deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    child.Collect(std::chrono::milliseconds(0));
  }
  ASSERT_TRUE(child.AwaitExitOrKill(deadline));
  EXPECT_TRUE(child.Status().exited && child.Status().code == 1) << Describe(child.Status());
  EXPECT_FALSE(directory.Exists("test.ini"));
}

INSTANTIATE_TEST_SUITE_P(Paths, TestsetupExeUnderWine, ::testing::ValuesIn(TestsetupScenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
