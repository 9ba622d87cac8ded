// The harness against a program of its own (terminal_probe): what it reads off the screen, the
// keys it sends on each terminal, when it takes a screen as settled, and how runs end.

#include <gtest/gtest.h>

#include "tests/e2e/terminal_run.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace {

const std::string Probe = TERMINAL_PROBE_PATH;

// Each test of this fixture runs once for every profile, so an expectation here must hold on all
// of them.
class ProbeOnTerminal : public ::testing::TestWithParam<TerminalProfile> {};

std::string ProfileName(const ::testing::TestParamInfo<TerminalProfile>& info) { return ProfileTestName(info.param); }

// The probe draws all 256 attributes as a block of 16 by 16, the high digit choosing the row and
// the low digit the column. Attribute 0x5C, 92, is at row index 4 + 5 = 9 and column index 12,
// which a failure names as cell (13, 10).
TEST_P(ProbeOnTerminal, ShowsEveryAttributeGlyphAndTheCursor) {
  ScratchDirectory directory;
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  const ScreenImage screen = run.Screen();
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 1}), "terminal probe");
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 2}), "Тест ╔═╗ • ▓ ё");
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 3}), "ready");
  for (int attribute = 0; attribute < 256; ++attribute) {
    const int row = 4 + attribute / 16, column = attribute % 16;
    EXPECT_EQ(screen.glyphs[row][column], U'x');
    EXPECT_EQ(screen.attributes[row][column], attribute) << "cell (" << column + 1 << ", " << row + 1 << ")";
  }
  // Needed beside the loop above: a bright background is cut to its low three bits in the image,
  // so a wrong colour could still compare equal there.
  EXPECT_TRUE(run.Terminal().Unmapped().empty());
  EXPECT_EQ(screen.cursorColumn, 10);
  EXPECT_EQ(screen.cursorRow, 22);
}

struct KeyCase {
  Key key;
  // A plain character is shown by its code point, a function key by its ncurses name.
  const char* shown;  // as the probe names what ncurses decoded
};

// Every key the programs take, and what ncurses must make of the bytes the terminal sends.
const KeyCase KeyCases[] = {
    {Key::Enter, "U+000D"},  {Key::Esc, "U+001B"},      {Key::Backspace, "KEY_BACKSPACE"},
    {Key::Tab, "U+0009"},    {Key::Up, "KEY_UP"},       {Key::Down, "KEY_DOWN"},
    {Key::Left, "KEY_LEFT"}, {Key::Right, "KEY_RIGHT"}, {Key::Home, "KEY_HOME"},
    {Key::End, "KEY_END"},   {Key::PgUp, "KEY_PPAGE"},  {Key::PgDn, "KEY_NPAGE"},
    {Key::Ins, "KEY_IC"},    {Key::Del, "KEY_DC"},      {Key::F1, "KEY_F(1)"},
};

TEST_P(ProbeOnTerminal, EveryKeyArrivesAsThatKey) {
  ScratchDirectory directory;
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  int count = 0;
  for (const KeyCase& c : KeyCases) {
    ASSERT_TRUE(run.Press(c.key)) << KeyName(c.key);
    // The probe numbers the keys it gets, so the running count catches a key that was lost,
    // doubled or split into several, and a screen left over from the key before.
    EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key " + std::to_string(++count) + ": " + c.shown)
        << KeyName(c.key);
  }
  // Two bytes in UTF-8, which must arrive as one key and raise the count by one.
  ASSERT_TRUE(run.Type("Ж"));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key " + std::to_string(++count) + ": U+0416");
}

TEST_P(ProbeOnTerminal, LeavingGivesTheTerminalBack) {
  ScratchDirectory directory;
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  ASSERT_TRUE(run.Press(Key::Down));
  // Send and SendText are used here in place of Press and Type because the program is about to
  // end, and those two treat an end as a failure. AwaitExit then does the waiting.
  ASSERT_TRUE(run.Send(Key::Enter));
  ASSERT_TRUE(run.SendText("q"));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(run.Status().exited);
  EXPECT_EQ(run.Status().code, 3);
  EXPECT_TRUE(TerminalGivenBack(run));
  // The last screen is optional, so its text is checked only where the run has one. Enter was the
  // second key after Down, hence "key 2".
  if (run.ScreenBeforeLeaving()) {
    EXPECT_EQ(TrimmedTextAt(*run.ScreenBeforeLeaving(), {.row = 3}), "key 2: U+000D");
  }
  // The harness's own markers must stay out of the recorded output, or tests that compare it would
  // see text the program never wrote.
  EXPECT_EQ(run.Output().find("e2e-sync"), std::string::npos) << "a marker reached the program's output";
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeOnTerminal, ::testing::ValuesIn(TerminalProfiles()), ProfileName);

// The tests below use the first profile in the list, so reordering that list changes the terminal
// they run on.
TerminalProfile Xterm() { return TerminalProfiles().front(); }

// Waits the program is in while the screen is not final: each is awaited, not taken for the end.
TEST(Settling, WaitsOutSleepsPollsWithTimeOutsAndTheEscDelay) {
  ScratchDirectory directory;
  TerminalRun run(Xterm());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  ASSERT_TRUE(run.Type("s"));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 1: slept");
  ASSERT_TRUE(run.Type("p"));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 2: polled");
  // ncurses holds back a lone ESC for a while, since it may begin a key sequence, so the line
  // changes only after that delay. Settling too early would still show "key 2".
  ASSERT_TRUE(run.Press(Key::Esc));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 3: U+001B");
  // Proves that the waits above were recognised from the state of the process and not merely
  // outlasted by quiet time.
  EXPECT_STREQ(run.SettleMethod(), "program state");
}

TEST(Settling, TakesAllOfALongBurstOfOutput) {
  ScratchDirectory directory;
  TerminalRun run(Xterm());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  const ScreenImage first = run.Screen();
  const std::size_t before = run.Output().size();
  ASSERT_TRUE(run.Type("b"));
  // Shows that the whole burst was read before the screen was taken as settled, not just its first
  // part.
  EXPECT_GT(run.Output().size() - before, 40000u);
  ScreenImage expected = first;
  ScreenImage after = run.Screen();
  // The third row holds the status line, which differs by design, so its text is cleared in both
  // copies. Its attributes are still compared, and the text is checked on its own below.
  after.glyphs[2].clear();
  expected.glyphs[2].clear();
  EXPECT_EQ(after.glyphs, expected.glyphs);
  EXPECT_EQ(after.attributes, expected.attributes);
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 1: burst done");
}

// Writing a file is activity that does not show on the terminal. The harness must wait for it, and
// the key after it must still be answered as usual.
TEST(Settling, AcceptsFileWritesInTheWorkingDirectory) {
  ScratchDirectory directory;
  TerminalRun run(Xterm());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  ASSERT_TRUE(run.Type("w"));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 1: file written");
  EXPECT_EQ(directory.Read("probe.out"), std::string(100000, 'w'));
  ASSERT_TRUE(run.Type("x"));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 2: U+0078");
}

TEST(Settling, AHangingProgramFailsAtTheDeadline) {
  ScratchDirectory directory;
  TerminalRun run(Xterm());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  // Set after Start, so that the short limit applies to the hanging key and not to the time the
  // program takes to come up.
  run.SetOptions(RunOptions{.settleTimeout = std::chrono::milliseconds(500)});
  const Clock::time_point start = Clock::now();
  const ::testing::AssertionResult settled = run.Type("h");
  EXPECT_FALSE(settled);
  const std::string message = settled.message();
  EXPECT_NE(message.find("did not settle within 500 ms: the program is asleep in system call"), std::string::npos)
      << message;
  EXPECT_NE(message.find("the screen was:\ntext\nterminal probe"), std::string::npos) << message;
  // A generous bound, ten times the limit: it checks that the deadline ends the wait, without
  // depending on exact timing.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(Settling, ByQuietTimeWhereTheSystemCallCannotBeRead) {
  ScratchDirectory directory;
  // The probe's timed poll is shorter than this quiet time; its sleep is seen as a sleep.
  TerminalRun run(Xterm(), RunOptions{.quietTimeOnly = true, .quietTime = std::chrono::milliseconds(400)});
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  // Makes sure the fallback is really in use; otherwise the checks below would pass by the
  // ordinary method and prove nothing about it.
  EXPECT_STREQ(run.SettleMethod(), "quiet time");
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "ready");
  ASSERT_TRUE(run.Type("s"));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 1: slept");
  ASSERT_TRUE(run.Type("p"));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 3}), "key 2: polled");
}

TEST(Ending, ExitStatusesAndSignalsAreReported) {
  struct Case {
    const char* key;
    bool exited;
    // The exit status when exited is true, the number of the signal when it is false; 6 is SIGABRT
    // on Linux.
    int code;
  };
  // Every case ends its program, so each needs a run and a directory of its own.
  for (const Case c : {Case{"q", true, 3}, Case{"e", true, 5}, Case{"k", false, 6}}) {
    ScratchDirectory directory;
    TerminalRun run(Xterm());
    ASSERT_TRUE(run.Start({Probe}, directory.Path()));
    ASSERT_TRUE(run.SendText(c.key));
    ASSERT_TRUE(run.AwaitExit()) << c.key;
    EXPECT_EQ(run.Status().exited, c.exited) << c.key;
    EXPECT_EQ(run.Status().code, c.code) << c.key;
  }
}

TEST(Ending, ATerminalLeftInTheProgramsModesIsSeen) {
  ScratchDirectory directory;
  TerminalRun run(Xterm());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  // This key makes the probe quit without restoring the terminal, so the alternate screen is still
  // on when the run ends.
  ASSERT_TRUE(run.SendText("e"));
  ASSERT_TRUE(run.AwaitExit());
  const ::testing::AssertionResult givenBack = TerminalGivenBack(run);
  EXPECT_FALSE(givenBack);
  EXPECT_NE(std::string(givenBack.message()).find("alternate screen"), std::string::npos) << givenBack.message();
}

TEST(Ending, AnEndAwaitedAsAScreenIsAFailure) {
  ScratchDirectory directory;
  TerminalRun run(Xterm());
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  // Type waits for a settled screen, and a program that ends instead never gives one. The failure
  // carries the exit status, so the cause is plain from the message.
  const ::testing::AssertionResult settled = run.Type("e");
  EXPECT_FALSE(settled);
  EXPECT_NE(std::string(settled.message()).find("ended with exit status 5"), std::string::npos) << settled.message();
  // Once the program has ended, later input must fail as well and not wait for an answer.
  EXPECT_FALSE(run.Type("x"));
}

TEST(Ending, AProgramThatDoesNotEndFailsAtTheDeadline) {
  ScratchDirectory directory;
  // No key is sent, so the probe goes on waiting for input and AwaitExit can finish only through
  // its limit of 200 ms.
  TerminalRun run(Xterm(), RunOptions{.exitTimeout = std::chrono::milliseconds(200)});
  ASSERT_TRUE(run.Start({Probe}, directory.Path()));
  const ::testing::AssertionResult ended = run.AwaitExit();
  EXPECT_FALSE(ended);
  EXPECT_NE(std::string(ended.message()).find("did not end within 200 ms"), std::string::npos) << ended.message();
}

// Three separate runs, each with one thing wrong: the program, the working directory, the terminal
// type. Each message must name its own cause, so that one kind of failure is not reported as
// another.
TEST(Starting, FailuresSayWhatCouldNotBeDone) {
  ScratchDirectory directory;
  TerminalRun missingProgram(Xterm());
  const auto noProgram = missingProgram.Start({directory.Path() + "/no-such-program"}, directory.Path());
  EXPECT_FALSE(noProgram);
  EXPECT_NE(std::string(noProgram.message()).find("could not execute the program"), std::string::npos)
      << noProgram.message();
  TerminalRun missingDirectory(Xterm());
  const auto noDirectory = missingDirectory.Start({Probe}, directory.Path() + "/no-such-directory");
  EXPECT_FALSE(noDirectory);
  EXPECT_NE(std::string(noDirectory.message()).find("could not enter the working directory"), std::string::npos)
      << noDirectory.message();
  TerminalRun unknownTerminal({"no-such-terminal", KeySource::Terminfo});
  const auto noTerminal = unknownTerminal.Start({Probe}, directory.Path());
  EXPECT_FALSE(noTerminal);
  EXPECT_NE(std::string(noTerminal.message()).find("no terminfo entry"), std::string::npos) << noTerminal.message();
}

// As "wine testsetup.exe" will be: a program named without a path is found in the PATH of the
// environment it is given, and gets its arguments and that environment alone.
TEST(Starting, ACommandLineIsLookedUpInThePathOfItsEnvironment) {
  LaunchedProgram run;
  std::string error;
  // The shell takes the argument after the script, "sh", as $0 and "world" as $1. The form
  // ${HOME-unset} gives "unset" only when HOME is absent, so it shows that nothing is inherited
  // from the test's own environment.
  ASSERT_TRUE(run.Start({.command = {"sh", "-c", "printf '%s|%s|%s' \"$GREETING\" \"$1\" \"${HOME-unset}\"", "sh",
                                     "world"},
                         .environment = {"PATH=/usr/bin:/bin", "GREETING=hello"},
                         .input = Stream::Null,
                         .output = Stream::Pipe,
                         .errors = Stream::Pipe},
                        error))
      << error;
  // Bounded, so that a shell that hangs fails the test instead of blocking the suite.
  ASSERT_TRUE(run.AwaitExitOrKill(Clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(Describe(run.Status()), "exit status 0") << run.Errors();
  EXPECT_EQ(run.Output(), "hello|world|unset");
  LaunchedProgram missing;
  // The name has no slash, so it is looked up in the given PATH, and the message must say that the
  // lookup failed.
  EXPECT_FALSE(missing.Start({.command = {"no-such-program-anywhere"}, .environment = {"PATH=/usr/bin:/bin"}}, error));
  EXPECT_NE(error.find("no-such-program-anywhere is not found in PATH"), std::string::npos) << error;
}

}  // namespace
