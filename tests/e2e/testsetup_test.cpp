// testsetup on each terminal, through the scenarios of its main paths typed with that terminal's
// keys.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/testsetup_scenarios.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/launched_program.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace {

const std::string Testsetup = TESTSETUP_PATH;

// What follows the name of a field in a process's status under /proc, such as "TracerPid:";
// empty when it cannot be read.
std::string ProcessStatusField(pid_t pid, std::string_view name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(name)) return line.substr(name.size());
  return "";
}

// The address space a process has taken, in bytes; 0 when it cannot be read.
long long AddressSpaceInUse(pid_t pid) {
  const std::string size = ProcessStatusField(pid, "VmSize:");
  return size.empty() ? 0 : std::stoll(size) * 1024;
}

class TestsetupOnTerminal : public ::testing::TestWithParam<std::tuple<Scenario, TerminalProfile>> {};

TEST_P(TestsetupOnTerminal, Scenario) {
  const auto& [scenario, profile] = GetParam();
  RunScenario(scenario, profile, {Testsetup});
}

INSTANTIATE_TEST_SUITE_P(Paths, TestsetupOnTerminal,
                         ::testing::Combine(::testing::ValuesIn(TestsetupScenarios()),
                                            ::testing::ValuesIn(TerminalProfiles())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  ProfileTestName(std::get<1>(info.param));
                         });

// In a window larger than the screen, the screen stands at its top left and nothing is drawn
// right of it or below it: no colour of an erase reaches past its edges, on any screen.
class TestsetupInALargerWindow : public ::testing::TestWithParam<TerminalProfile> {};

TEST_P(TestsetupInALargerWindow, NothingIsDrawnOutsideTheScreen) {
  ScratchDirectory directory;
  directory.Write("1.txt", "?\r\n+a\r\n-b\r\n");
  TerminalRun run(GetParam(), {.rows = 31, .columns = 101});
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  const auto nothingOutside = [&](const char* screen) {
    const std::vector<std::string> drawn = run.Terminal().DrawnOutsideTheScreen();
    return drawn.empty() ? ::testing::AssertionSuccess()
                         : ::testing::AssertionFailure()
                               << screen << ": " << drawn.front() << " and " << drawn.size() - 1 << " more";
  };
  EXPECT_TRUE(nothingOutside("the title"));
  const std::pair<Key, const char*> steps[] = {
      {Key::Enter, "the main menu"},  {Key::Enter, "the order dialog"}, {Key::Esc, "the main menu"},
      {Key::Enter, "the topic list"}, {Key::Enter, "the range dialog"}, {Key::Esc, "the topic list"},
      {Key::Esc, "the main menu"},
  };
  for (const auto& [key, screen] : steps) {
    ASSERT_TRUE(run.Press(key));
    EXPECT_TRUE(nothingOutside(screen));
  }
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TestsetupInALargerWindow, ::testing::ValuesIn(TerminalProfiles()),
                         [](const auto& info) { return ProfileTestName(info.param); });

class TestsetupMouseOnTerminal : public ::testing::TestWithParam<TerminalProfile> {};

// A teacher's whole session by clicks but for the number typed, as the terminal reports them:
// the title, "Тематика" (after a right and a middle click on it, which do nothing), two marks, the
// wheel, a double click that opens the range dialog, the hints of Enter and Esc, the save, ВЫХОД.
TEST_P(TestsetupMouseOnTerminal, AWholeSessionByClicks) {
  ScratchDirectory directory;
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  ASSERT_TRUE(run.Terminal().MouseReported());
  ASSERT_TRUE(run.Click(40, 12));
  ASSERT_TRUE(ShowsMainMenu(run, 1));
  ASSERT_TRUE(run.Click(30, 11, 3));
  ASSERT_TRUE(run.Click(30, 11, 2));
  ASSERT_TRUE(ShowsMainMenu(run, 1));
  ASSERT_TRUE(run.Click(30, 11));
  EXPECT_EQ(TextAt(run.Screen(), SpanFrom({.column = 1, .row = 1}, 13)), "╔═ Тематика ═");
  ASSERT_TRUE(run.Click(5, 2));
  ASSERT_TRUE(run.Click(5, 7));
  EXPECT_EQ(TextAt(run.Screen(), SpanFrom({.column = 5, .row = 2}, 1)), "•");
  EXPECT_EQ(TextAt(run.Screen(), SpanFrom({.column = 5, .row = 7}, 1)), "•");
  ASSERT_TRUE(run.Click(40, 10, 5));
  EXPECT_EQ(run.Screen().attributes[7][10], 0x71) << "the wheel moved the bar from topic 6 to topic 7";
  ASSERT_TRUE(run.Click(20, 2));
  ASSERT_TRUE(run.Click(20, 2));
  EXPECT_EQ(TextAt(run.Screen(), SpanFrom({.column = 24, .row = 16}, 29)), "Введите количество вопросов :")
      << FormatScreen(run.Screen());
  ASSERT_TRUE(run.Click(62, 16));
  for (int del = 0; del < 3; ++del) ASSERT_TRUE(run.Press(Key::Del));
  ASSERT_TRUE(run.Type("7"));
  ASSERT_TRUE(run.Click(36, 25));
  ASSERT_TRUE(run.Click(70, 25));
  ASSERT_TRUE(ShowsMainMenu(run, 3));
  ASSERT_TRUE(run.Click(30, 14));
  ASSERT_TRUE(ShowsMainMenu(run, 6));
  ASSERT_TRUE(run.SendText(run.Terminal().EncodeClick(1, 30, 15)));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
  EXPECT_EQ(directory.Read("test.ini"), "0 0 6\r\n5 0 0\r\n$2$2$45\r\n&&&&&&&&&&");
}

INSTANTIATE_TEST_SUITE_P(Mouse, TestsetupMouseOnTerminal, ::testing::ValuesIn(TerminalProfiles()),
                         [](const auto& info) { return ProfileTestName(info.param); });

// Under sequential order, a click on the range dialog's last field while the first is edited
// takes it: the digits typed next change the last question, and the first keeps what was typed.
TEST(TestsetupMouse, AClickOnTheLastFieldOfTheRangeTakesTheDigitsTypedNext) {
  ScratchDirectory directory;
  directory.Write("test.ini", "0 0 0\r\n$1$2$45\r\n&&&&&&&&&&");
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  for (const Key key : {Key::Enter, Key::Down, Key::Enter, Key::Enter, Key::Del, Key::Del, Key::Del})
    ASSERT_TRUE(run.Press(key));
  ASSERT_TRUE(run.Type("4"));
  ASSERT_TRUE(run.Click(63, 18));
  for (const Key key : {Key::Del, Key::Del, Key::Del}) ASSERT_TRUE(run.Press(key));
  ASSERT_TRUE(run.Type("9"));
  const ScreenImage dialog = run.Screen();
  EXPECT_EQ(TextAt(dialog, SpanFrom({.column = 62, .row = 16}, 3)), "4  ") << FormatScreen(dialog);
  EXPECT_EQ(TextAt(dialog, SpanFrom({.column = 62, .row = 18}, 3)), "9  ");
  EXPECT_EQ(dialog.cursorRow, 18);
  for (const Key key : {Key::Enter, Key::Esc, Key::Down, Key::Down, Key::Enter}) ASSERT_TRUE(run.Press(key));
  ASSERT_TRUE(ShowsMainMenu(run, 6));
  ASSERT_TRUE(run.Send(Key::Enter));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
  EXPECT_EQ(directory.Read("test.ini"), "0 3 8\r\n$1$2$45\r\n&&&&&&&&&&");
}

// In a window larger than the screen, clicks right of it or below it do nothing (the title screen
// would take any click on it as its key), those on it count.
TEST(TestsetupMouse, InALargerWindowClicksOutsideTheScreenDoNothing) {
  ScratchDirectory directory;
  TerminalRun run(TerminalProfiles().front(), {.rows = 31, .columns = 101});
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  ASSERT_TRUE(run.Click(95, 12));
  ASSERT_TRUE(run.Click(40, 30));
  EXPECT_TRUE(ShowsGolden(run, "setup_title", {1, 2, 80, 25}));
  ASSERT_TRUE(run.Click(40, 12));
  ASSERT_TRUE(ShowsMainMenu(run, 1));
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
}

// Whichever way the program ends, the terminal no longer reports the mouse afterwards.
TEST(TestsetupMouse, ReportingIsOffAfterEscCtrlCAndSigterm) {
  for (const char* way : {"Esc", "Ctrl+C", "SIGTERM"}) {
    SCOPED_TRACE(way);
    ScratchDirectory directory;
    TerminalRun run(TerminalProfiles().front());
    ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
    ASSERT_TRUE(run.Press(Key::Enter));
    ASSERT_TRUE(run.Terminal().MouseReported());
    const std::string how = way;
    if (how == "SIGTERM") {
      ::kill(run.Program().Pid(), SIGTERM);
    } else {
      ASSERT_TRUE(run.SendText(how == "Esc" ? run.KeyBytes(Key::Esc) : "\x03"));
    }
    ASSERT_TRUE(run.AwaitExit());
    EXPECT_FALSE(run.Terminal().MouseReported());
    EXPECT_TRUE(TerminalGivenBack(run));
  }
}

// --no-mouse, its environment variable and a terminal whose description has no mouse leave the
// mouse to the terminal: reporting is never turned on.
TEST(TestsetupMouse, NoMouseNeverTurnsItOn) {
  const struct {
    const char* what;
    std::vector<std::string> command;
    std::vector<std::string> settings;
    TerminalProfile profile;
  } runs[] = {
      {"--no-mouse", {Testsetup, "--no-mouse"}, {}, TerminalProfiles().front()},
      {"TESTSETUP_NO_MOUSE", {Testsetup}, {"TESTSETUP_NO_MOUSE=1"}, TerminalProfiles().front()},
      {"vt220, without kmous", {Testsetup}, {}, {"vt220", KeySource::Emulator}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    ScratchDirectory directory;
    TerminalRun run(r.profile);
    ASSERT_TRUE(run.Start(r.command, directory.Path(), r.settings));
    ASSERT_TRUE(run.Press(Key::Enter));
    EXPECT_EQ(TextAt(run.Screen(), SpanFrom({.column = 30, .row = 1}, 19)), "- НАСТРОЙКА ТЕСТА -");
    ASSERT_TRUE(run.Send(Key::Esc));
    ASSERT_TRUE(run.AwaitExit());
    EXPECT_FALSE(run.Terminal().MouseEverReported());
  }
}

// A terminal left reporting the mouse by another program sends reports the program never asked
// for: under --no-mouse, and on a terminal whose description has no mouse, each is read whole and
// dropped, neither a click nor keys, in the SGR form and the X10 form alike.
TEST(TestsetupMouse, ReportsNeverAskedForAreDropped) {
  const struct {
    const char* what;
    std::vector<std::string> command;
    TerminalProfile profile;
  } runs[] = {
      {"--no-mouse", {Testsetup, "--no-mouse"}, TerminalProfiles().front()},
      {"ansi, without kmous", {Testsetup}, {"ansi", KeySource::Emulator}},
  };
  // Clicks on "Тематика".
  const std::string reports[] = {"\x1b[<0;30;11M\x1b[<0;30;11m",
                                 std::string("\x1b[M ") + char(32 + 30) + char(32 + 11)};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    ScratchDirectory directory;
    TerminalRun run(r.profile);
    ASSERT_TRUE(run.Start(r.command, directory.Path()));
    ASSERT_TRUE(run.Press(Key::Enter));
    for (const std::string& report : reports) {
      ASSERT_TRUE(run.SendText(report));
      ASSERT_TRUE(run.Settle());
      EXPECT_EQ(TextAt(run.Screen(), SpanFrom({.column = 30, .row = 1}, 19)), "- НАСТРОЙКА ТЕСТА -")
          << FormatScreen(run.Screen());
    }
    ASSERT_TRUE(run.Press(Key::Down));
    ASSERT_TRUE(run.Press(Key::Enter));
    EXPECT_EQ(TextAt(run.Screen(), SpanFrom({.column = 1, .row = 1}, 13)), "╔═ Тематика ═")
        << FormatScreen(run.Screen());
    ASSERT_TRUE(run.Press(Key::Esc));
    ASSERT_TRUE(run.Send(Key::Esc));
    ASSERT_TRUE(run.AwaitExit());
    EXPECT_FALSE(run.Terminal().MouseEverReported());
  }
}

// Reports the terminal sent before it took in that reporting is off (the wheel turned as Esc is
// pressed) are dropped as the program leaves, and never reach the shell's prompt as text.
TEST(TestsetupMouse, ReportsOnTheirWayAsTheProgramLeavesAreDropped) {
  ScratchDirectory directory;
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  ASSERT_TRUE(run.Press(Key::Enter));
  const std::string wheel = run.Terminal().EncodeClick(5, 40, 12);
  ASSERT_FALSE(wheel.empty());
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitTerminal([](const EmulatedScreen& terminal) { return !terminal.MouseReported(); },
                                "rid of the mouse's reports"));
  // Typed whether the program is still there or not, as a terminal sends them.
  ASSERT_TRUE(run.Program().SendInput(wheel + wheel, Clock::now() + std::chrono::seconds(5)));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_EQ(run.Program().InputLeftAtEnd(), "");
  EXPECT_TRUE(LeftCleanly(run));
}

// The save is on the disk when it says so: after the rename of the new file over test.ini its
// folder is flushed, or a power cut could still undo the rename. strace, attached to the running
// program, shows its system calls; the flush of the folder is an fsync after the rename.
TEST(TestsetupSave, FlushesTheFolderAfterTheRename) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  ScratchDirectory directory, logs;
  directory.Write("test.ini", "$1$1$30\r\n&&&&&&&&&&");
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  const std::string pid = std::to_string(run.Program().Pid());
  LaunchedProgram tracer;
  std::string error;
  ASSERT_TRUE(tracer.Start({.command = {"/usr/bin/strace", "-o", logs.Path() + "/strace.log", "-e",
                                        "trace=rename,renameat,renameat2,fsync", "-p", pid},
                            .input = Stream::Null,
                            .output = Stream::Null,
                            .errors = Stream::Null},
                           error))
      << error;
  // Attached once the program's status names a tracer.
  const auto attachDeadline = Clock::now() + std::chrono::seconds(5);
  const auto traced = [&run] {
    const std::string tracer = ProcessStatusField(run.Program().Pid(), "TracerPid:");
    return !tracer.empty() && std::stol(tracer) != 0;
  };
  while (!traced() && Clock::now() < attachDeadline) ::usleep(10'000);
  ASSERT_TRUE(traced());
  for (const Key key : {Key::Enter, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter})
    ASSERT_TRUE(run.Press(key));
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitExit());
  ASSERT_TRUE(tracer.AwaitExitOrKill(Clock::now() + std::chrono::seconds(5)));
  const std::string calls = logs.Read("strace.log");
  const std::size_t rename = calls.rfind("test.ini\")");
  ASSERT_NE(rename, std::string::npos) << calls;
  EXPECT_NE(calls.find("fsync(", rename), std::string::npos) << calls;
}

// Under a file-size limit too small for test.ini, as a shell's ulimit -f leaves it, a save fails
// as on a full disk: the failure is said, the old file stays whole, no temporary file is left, and
// the program goes on and ends as usual.
TEST(TestsetupUnderAFileSizeLimit, ASaveFailsAndTheProgramGoesOn) {
  ScratchDirectory directory;
  const std::string old = "$1$1$30\r\n&&&&&&&&&&";
  directory.Write("test.ini", old);
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({"sh", "-c", "ulimit -f 0 && exec \"$0\"", Testsetup}, directory.Path()));
  for (const Key key : {Key::Enter, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter})
    ASSERT_TRUE(run.Press(key));
  EXPECT_NE(TrimmedTextAt(run.Screen(), {.row = 10}).find("Установки не сохранены"), std::string::npos)
      << FormatScreen(run.Screen());
  ASSERT_TRUE(run.Press(Key::Enter));
  EXPECT_TRUE(ShowsMainMenu(run, 5));
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
  EXPECT_EQ(directory.Read("test.ini"), old);
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"test.ini"});
}

// With the address space cut to what the program has taken and a little more, the range dialog
// cannot have the memory to count the questions: it says so in a box until a key is pressed and
// leaves the range as it was, and the program goes on and ends as usual.
TEST(TestsetupShortOfMemory, TheRangeDialogSaysSoAndTheProgramGoesOn) {
  if (!AddressSpaceCanBeLimited) GTEST_SKIP() << "the address sanitizer reserves more address space than a limit";
  ScratchDirectory directory;
  const std::string settings = "0 4 9\r\n$1$2$45\r\n&&&&&&&&&&";
  directory.Write("test.ini", settings);
  directory.Write("1.txt", "$a\r\n$b\r\n");
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  for (const Key key : {Key::Enter, Key::Down, Key::Enter}) ASSERT_TRUE(run.Press(key));
  const ScreenImage list = run.Screen();
  const long long used = AddressSpaceInUse(run.Program().Pid());
  ASSERT_GT(used, 0);
  const rlimit limit{static_cast<rlim_t>(used + 256 * 1024), static_cast<rlim_t>(used + 256 * 1024)};
  ASSERT_EQ(::prlimit(run.Program().Pid(), RLIMIT_AS, &limit, nullptr), 0) << std::strerror(errno);
  ASSERT_TRUE(run.Press(Key::Enter));
  EXPECT_EQ(TrimmedTextAt(run.Screen(), {.row = 10, .first = 32, .last = 49}), "Не хватает памяти.")
      << FormatScreen(run.Screen());
  ASSERT_TRUE(run.Press(Key::Esc));
  EXPECT_EQ(FormatScreen(run.Screen()), FormatScreen(list));
  ASSERT_TRUE(run.Press(Key::Esc));
  ASSERT_TRUE(ShowsMainMenu(run, 3));
  ASSERT_TRUE(run.Send(Key::Esc));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_TRUE(LeftCleanly(run));
  EXPECT_EQ(directory.Read("test.ini"), settings);
}

// Under address-space limits from where the program's libraries cannot even be loaded up to
// where it starts, the program either never comes to run or says in Russian that memory is
// short, with status 1; never a crash, nor a refusal for another reason. Before the program runs,
// the loader may fail to load or to set up a library, and the C++ runtime may have no room for an
// exception of the program's static data. The steps are fine, since a step of the start that
// fails for want of memory may fail only in a narrow band of limits.
TEST(TestsetupShortOfMemory, AtTheStartItSaysSoInWords) {
  if (!AddressSpaceCanBeLimited) GTEST_SKIP() << "the address sanitizer reserves more address space than a limit";
  ScratchDirectory directory;
  int saidSo = 0;
  bool started = false;
  for (int kilobytes = 4096; kilobytes <= 16384 && !started; kilobytes += 16) {
    SCOPED_TRACE(std::to_string(kilobytes) + " KiB");
    TerminalRun run(TerminalProfiles().front(), {.settleTimeout = std::chrono::milliseconds(3000)});
    ASSERT_TRUE(run.Launch({"sh", "-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\"", Testsetup},
                           directory.Path()));
    ASSERT_TRUE(run.AwaitTerminal(
        [&run](const EmulatedScreen& terminal) { return !run.Program().Running() || terminal.AlternateScreen(); },
        "on the program's screen, nor has the program ended"));
    started = run.Program().Running();
    if (started) {
      ASSERT_TRUE(run.Settle());
      ASSERT_TRUE(run.Send(Key::Esc));
      ASSERT_TRUE(run.Send(Key::Esc));
    }
    ASSERT_TRUE(run.AwaitExit());
    if (started) continue;
    const std::string said = run.Output();
    if (said.find("error while loading shared libraries") != std::string::npos || said == "out of memory\r\n" ||
        said == "terminate called without an active exception\r\n")
      continue;
    EXPECT_EQ(said, "testsetup: Не хватает памяти.\r\n");
    EXPECT_EQ(test_support::Describe(run.Status()), "exit status 1");
    ++saidSo;
  }
  EXPECT_TRUE(started) << "the program never started";
  EXPECT_GT(saidSo, 0) << "no limit was tight enough for the program to say so";
}

// A locale made for the test whose character table gives ╔ and ╗ two columns, as a terminal
// would that cannot show them in one cell; its directory, for LOCPATH.
std::string MakeLocaleWithWideCorners(const ScratchDirectory& directory) {
  const std::string locales = directory.Path() + "/locales";
  const std::string script = "mkdir -p '" + locales +
                             "' && zcat /usr/share/i18n/charmaps/UTF-8.gz | "
                             "sed 's/^END WIDTH$/<U2554> 2\\n<U2557> 2\\nEND WIDTH/' > '" +
                             locales +
                             "/charmap' && "
                             "localedef -c -f '" +
                             locales + "/charmap' -i C '" + locales + "/widecorners'";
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

// A question file that would take a quarter of an hour to count: Esc typed meanwhile ends the
// count, and the range dialog is there without a count, its field taking keys.
TEST(TestsetupRangeDialog, EscEndsTheCountOfAHugeFile) {
  ScratchDirectory directory;
  directory.Write("1.txt", "$a\r\n");
  std::error_code error;
  std::filesystem::resize_file(directory.Path() + "/1.txt", std::uintmax_t{1} << 40, error);
  if (error) GTEST_SKIP() << "no sparse file of 1 TiB can be made here: " << error.message();
  TerminalRun run(TerminalProfiles().front());
  ASSERT_TRUE(run.Start({Testsetup}, directory.Path()));
  ASSERT_TRUE(run.Press(Key::Enter));
  ASSERT_TRUE(run.Press(Key::Down));
  ASSERT_TRUE(run.Press(Key::Enter));
  ASSERT_TRUE(run.Send(Key::Enter));
  ASSERT_TRUE(run.Press(Key::Esc));
  const ScreenImage box = run.Screen();
  EXPECT_EQ(TextAt(box, SpanFrom({.column = 23, .row = 13}, 47)), std::string(47, ' ')) << FormatScreen(box);
  EXPECT_EQ(TextAt(box, SpanFrom({.column = 23, .row = 14}, 47)), std::string(47, ' '));
  EXPECT_EQ(TextAt(box, SpanFrom({.column = 24, .row = 16}, 29)), "Введите количество вопросов :");
  ASSERT_TRUE(run.Press(Key::Esc));
  ASSERT_TRUE(run.Press(Key::Esc));
  ASSERT_TRUE(run.Send(Key::Esc));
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
  EXPECT_EQ(test_support::Describe(run.Status()), test_support::Describe({.exited = false, .code = SIGTERM}))
      << took.count() << " s";
  EXPECT_TRUE(program.ModesAsBefore());
}

}  // namespace
