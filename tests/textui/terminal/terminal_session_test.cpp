// The terminal session on a real pseudo-terminal: the terminal is given back intact on every way
// out, the program's keys arrive decoded, a window too small is said and survived, and a stop with
// Ctrl-Z hands the terminal to the shell and comes back repainted.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/launched_program.h"
#include "tests/support/scratch_files.h"

using namespace test_support;

namespace {

const std::string Child = SESSION_CHILD;
constexpr auto Patience = std::chrono::seconds(10);
constexpr char AlternateScreenOn[] = "\x1B[?1049h";
constexpr char AlternateScreenOff[] = "\x1B[?1049l";
constexpr char CursorHidden[] = "\x1B[?25l";
constexpr char CursorShown[] = "\x1B[?25h";
constexpr char MetaOn[] = "\x1B[?1034h";
constexpr char MetaOff[] = "\x1B[?1034l";

std::size_t LastOf(const std::string& text, const char* what) {
  const std::size_t at = text.rfind(what);
  return at == std::string::npos ? 0 : at + 1;
}

// The terminal as xterm-256color leaves it: back on the primary screen with the cursor shown.
::testing::AssertionResult LeftAsFound(const LaunchedProgram& run) {
  const std::string& output = run.Output();
  if (!run.ModesAsBefore()) return ::testing::AssertionFailure() << "the terminal's modes were not given back";
  if (LastOf(output, AlternateScreenOn) == 0) return ::testing::AssertionFailure() << "no alternate screen was used";
  if (LastOf(output, AlternateScreenOff) < LastOf(output, AlternateScreenOn))
    return ::testing::AssertionFailure() << "the alternate screen is still on";
  if (LastOf(output, CursorShown) < LastOf(output, CursorHidden))
    return ::testing::AssertionFailure() << "the cursor is still hidden";
  if (LastOf(output, MetaOff) < LastOf(output, MetaOn))
    return ::testing::AssertionFailure() << "the terminal is left sending 8-bit Alt keys";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The child on a terminal of its own, its standard error on a pipe apart.
::testing::AssertionResult Start(LaunchedProgram& run, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment = TerminalEnvironment("xterm-256color"),
                                 unsigned short columns = 80, unsigned short rows = 25) {
  ProgramLaunch launch{
      .command = {Child}, .environment = environment, .rows = rows, .columns = columns, .errors = Stream::Pipe};
  launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
  std::string error;
  if (!run.Start(launch, error)) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

bool WaitForText(LaunchedProgram& run, const std::string& text, std::size_t from = 0,
                 LaunchedProgram::Source source = LaunchedProgram::Source::Output) {
  return run.AwaitText(text, from, source, Clock::now() + Patience);
}

bool WaitForErrors(LaunchedProgram& run, const std::string& text) {
  return WaitForText(run, text, 0, LaunchedProgram::Source::Errors);
}

bool WaitForEnd(LaunchedProgram& run) { return run.AwaitExitOrKill(Clock::now() + Patience); }

void SendKeys(LaunchedProgram& run, const std::string& bytes) {
  EXPECT_TRUE(run.SendInput(bytes, Clock::now() + Patience)) << "the terminal did not take the keys";
}

// Returns once the program sleeps waiting for a key, with all it drew written to the terminal.
void AwaitWaitForAKey(LaunchedProgram& run) {
  const Clock::time_point deadline = Clock::now() + Patience;
  while (!run.Wait().waitsForInput && Clock::now() < deadline) run.Collect(std::chrono::milliseconds(1));
}

// A started child that has drawn its screen and waits for keys.
void StartReady(LaunchedProgram& run, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = TerminalEnvironment("xterm-256color")) {
  ASSERT_TRUE(Start(run, arguments, environment));
  ASSERT_TRUE(WaitForText(run, "READY")) << run.Errors();
}

// How the child ended, as a test would write it: "exit 1" or "signal 11".
std::string Ending(const LaunchedProgram& run) {
  return (run.Status().exited ? "exit " : "signal ") + std::to_string(run.Status().code);
}

TEST(TerminalSession, KeysArriveDecodedFromTheTerminal) {
  LaunchedProgram run;
  StartReady(run, {"keys"});
  // An arrow in application mode, F1 as xterm sends it, a Russian letter, Backspace as DEL, an
  // unknown sequence (Ctrl-Up), Enter; then Esc alone.
  SendKeys(run, "\x1BOA\x1BOP\xD1\x8F\x7F\x1B[1;5A\r");
  ASSERT_TRUE(WaitForErrors(run, "13\n"));
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(run.Errors(), "0 72\n0 59\n239\n8\n13\n27\n");
}

struct SignalCase {
  const char* name;
  int number;
  const char* keys;  // typed on the terminal to raise it, or empty to send it with kill
};

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, GivesTheTerminalBackAndEndsByThatSignal) {
  LaunchedProgram run;
  StartReady(run, {"keys"});
  if (*GetParam().keys != '\0') {
    SendKeys(run, GetParam().keys);
  } else {
    ::kill(run.Pid(), GetParam().number);
  }
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(Ending(run), "signal " + std::to_string(GetParam().number));
  EXPECT_TRUE(LeftAsFound(run));
}

// Every signal whose default action ends the process, but SIGXFSZ (below) and SIGKILL, which
// nothing can catch; each ends the program as it would have, so a shell says 128 + the signal.
INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignal,
    ::testing::Values(SignalCase{"CtrlC", SIGINT, "\x03"}, SignalCase{"CtrlBackslash", SIGQUIT, "\x1C"},
                      SignalCase{"Term", SIGTERM, ""}, SignalCase{"Hangup", SIGHUP, ""},
                      SignalCase{"Abort", SIGABRT, ""}, SignalCase{"User1", SIGUSR1, ""},
                      SignalCase{"User2", SIGUSR2, ""}, SignalCase{"Alarm", SIGALRM, ""},
                      SignalCase{"BrokenPipe", SIGPIPE, ""}, SignalCase{"CpuTime", SIGXCPU, ""},
                      SignalCase{"VirtualAlarm", SIGVTALRM, ""}, SignalCase{"Profiling", SIGPROF, ""},
                      SignalCase{"BadSystemCall", SIGSYS, ""}, SignalCase{"Trap", SIGTRAP, ""},
                      SignalCase{"Io", SIGIO, ""}, SignalCase{"Power", SIGPWR, ""},
                      SignalCase{"StackFault", SIGSTKFLT, ""}, SignalCase{"FirstRealTime", SIGRTMIN, ""},
                      SignalCase{"LastRealTime", SIGRTMAX, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A save past the file-size limit must fail as a write to a full disk does, not end the program:
// the signal of that limit is ignored.
TEST(TerminalSession, TheFileSizeSignalLeavesTheProgramRunning) {
  LaunchedProgram run;
  StartReady(run, {"keys"});
  ::kill(run.Pid(), SIGXFSZ);
  SendKeys(run, "a");
  ASSERT_TRUE(WaitForErrors(run, "97\n"));
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(Ending(run), "exit 1");
  EXPECT_TRUE(LeftAsFound(run));
}

// A stalled link or output stopped with Ctrl-S: the restore bytes find no room, and the program
// must end all the same, with the terminal's modes given back.
TEST(TerminalSession, ATerminalThatStopsReadingDoesNotHoldUpTheEnd) {
  for (const int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(number);
    LaunchedProgram run;
    StartReady(run, {"keys"});
    ASSERT_GT(run.FillTerminalOutput(), 0);
    ::kill(run.Pid(), number);
    // Nothing may read the terminal meanwhile, or the program would find room after all.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!run.PollExit() && Clock::now() < deadline) ::usleep(5'000);
    const bool ended = run.PollExit();
    ASSERT_TRUE(WaitForEnd(run));
    EXPECT_TRUE(ended) << "still writing to a terminal that does not read, five seconds after the signal";
    EXPECT_EQ(Ending(run), "signal " + std::to_string(number));
    EXPECT_TRUE(run.ModesAsBefore());
  }
}

// Output stopped with Ctrl-S goes on when a signal ends the program, so that the terminal gets the
// bytes that give it back instead of showing the shell over the program's screen.
TEST(TerminalSession, OutputStoppedWithCtrlSGoesOnForTheGiveBack) {
  for (const int number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    LaunchedProgram run;
    StartReady(run, {"keys"});
    // Output stopped while the program still drew would hold the program in that write. The
    // terminal takes Ctrl-S itself; the key after it reaches the program once Ctrl-S is dealt with,
    // and a write to the terminal then finds no room.
    AwaitWaitForAKey(run);
    SendKeys(run,
             "\x13"
             "a");
    ASSERT_TRUE(WaitForErrors(run, "97\n"));
    EXPECT_EQ(run.Errors(), "97\n") << "Ctrl-S reached the program as a key";
    ASSERT_EQ(run.FillTerminalOutput(), 0) << "output did not stop";
    ::kill(run.Pid(), number);
    ASSERT_TRUE(WaitForEnd(run));
    EXPECT_EQ(Ending(run), "signal " + std::to_string(number));
    EXPECT_TRUE(LeftAsFound(run));
  }
}

// Whatever file the program was replacing when it ended is gone with it, whichever way out it took:
// a signal, or Esc to a return, an exception, std::exit or a crash with the replacement under way.
TEST(TerminalSession, EveryWayOutDuringAReplacementLeavesNoTemporaryFile) {
  struct WayOut {
    const char* scenario;
    int signal;  // sent once the program is ready; 0: Esc is typed instead
    std::string ending;
  };
  const WayOut waysOut[] = {
      {"replacing-keys", SIGTERM, "signal " + std::to_string(SIGTERM)},
      {"replacing-keys", SIGINT, "signal " + std::to_string(SIGINT)},
      {"replacing-keys", SIGHUP, "signal " + std::to_string(SIGHUP)},
      {"replacing-keys", SIGUSR2, "signal " + std::to_string(SIGUSR2)},
      {"replacing-keys", 0, "exit 1"},
      {"replacing-throw", 0, "exit 70"},
      {"replacing-exit", 0, "exit 3"},
      {"replacing-crash", 0, "signal " + std::to_string(SIGSEGV)},
  };
  const std::filesystem::path folder = MakeScratchFolder("session_replacing_");
  for (const WayOut& way : waysOut) {
    SCOPED_TRACE(std::string(way.scenario) + " " + std::to_string(way.signal));
    LaunchedProgram run;
    std::string error;
    ASSERT_TRUE(run.Start({.command = {Child, way.scenario},
                           .environment = TerminalEnvironment("xterm-256color",
                                                              {AddressSanitizerOptions("handle_segv=0")}),
                           .directory = folder.string(),
                           .errors = Stream::Pipe},
                          error))
        << error;
    ASSERT_TRUE(WaitForText(run, "READY")) << run.Errors();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file while replacing";
    if (way.signal != 0) ::kill(run.Pid(), way.signal);
    else SendKeys(run, "\x1B");
    ASSERT_TRUE(WaitForEnd(run));
    EXPECT_EQ(Ending(run), way.ending) << run.Errors();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
    EXPECT_TRUE(LeftAsFound(run));
  }
  std::filesystem::remove_all(folder);
}

// The ways a program may end after Esc: each gives the terminal back and ends as it should.
struct EndingCase {
  const char* name;
  const char* scenario;
  const char* addressSanitizerOptions;
  bool bySignal;
  int status;          // the exit status, or the signal number with bySignal
  const char* errors;  // what standard error must hold; nullptr when it does not matter
};

class EndingAfterEsc : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingAfterEsc, GivesTheTerminalBackAndEndsAsItShould) {
  const EndingCase& c = GetParam();
  LaunchedProgram run;
  StartReady(run, {c.scenario},
             TerminalEnvironment("xterm-256color", {AddressSanitizerOptions(c.addressSanitizerOptions)}));
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(Ending(run), (c.bySignal ? "signal " : "exit ") + std::to_string(c.status)) << run.Errors();
  if (c.errors != nullptr) {
    EXPECT_EQ(run.Errors(), c.errors);
  }
  EXPECT_TRUE(LeftAsFound(run));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingAfterEsc,
    ::testing::Values(
        EndingCase{"NormalEndWithTheProgramsResult", "keys", "", false, 1, "27\n"},
        // Without the address sanitizer's own handler, where there is one, the fault meets the default action.
        EndingCase{"CrashEndsBySegmentationFault", "crash", "handle_segv=0", true, SIGSEGV, nullptr},
        EndingCase{"CrashIsPassedOnToAHandlerTheProgramHad", "own-segv", "", false, 42, "27\nown handler\n"},
        EndingCase{"UncaughtExceptionIsReportedOnOneLine", "throw", "", false, 70,
                   "27\nsession_child: broken console\n"},
        EndingCase{"ExitFromInsideTheProgram", "exit", "", false, 3, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalSession, TerminalThatGoesAwayEndsTheProgramEvenWithHangupsIgnored) {
  LaunchedProgram run;
  StartReady(run, {"nohup"});
  run.HangUp();
  ASSERT_TRUE(WaitForEnd(run)) << "the program went on waiting for a terminal that is gone";
  EXPECT_EQ(Ending(run), "exit 74");
  const std::vector<std::string> lines = Lines(run.Errors());
  ASSERT_EQ(lines.size(), 1u) << run.Errors();
  EXPECT_EQ(lines[0].rfind("session_child: ", 0), 0u) << lines[0];
}

TEST(TerminalSession, SmallWindowIsSaidLetsOnlyEscThroughAndIsLeftOnceLargeEnough) {
  LaunchedProgram run;
  ASSERT_TRUE(Start(run, {"keys"}, TerminalEnvironment("xterm-256color"), 80, 24));
  ASSERT_TRUE(WaitForText(run, "Нужно окно 80×25, сейчас 80×24"));
  EXPECT_EQ(run.Output().find("READY"), std::string::npos);
  SendKeys(run, "x\x1BOA");
  ASSERT_TRUE(run.AwaitInputRead(Clock::now() + Patience));
  run.Resize(100, 30);
  ASSERT_TRUE(WaitForText(run, "READY"));
  run.Resize(60, 25);
  ASSERT_TRUE(WaitForText(run, "сейчас 60×25", run.Output().size()));
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(run.Errors(), "27\n");
  EXPECT_TRUE(LeftAsFound(run));
}

// The peak memory of a running process, in kilobytes; -1 when it cannot be read.
long PeakMemoryKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Any size the kernel takes for a window costs no more than the 80x25 the program needs.
TEST(TerminalSession, AWindowOfAbsurdSizeCostsWhatTheScreenDoes) {
  LaunchedProgram usual;
  StartReady(usual, {"keys"});
  const long usualPeak = PeakMemoryKilobytes(usual.Pid());
  ASSERT_GT(usualPeak, 0);
  struct Size {
    unsigned short columns, rows;
  };
  for (const Size size : {Size{32768, 25}, Size{80, 32768}, Size{9999, 9999}, Size{65535, 65535}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    LaunchedProgram run;
    ASSERT_TRUE(Start(run, {"keys"}, TerminalEnvironment("xterm-256color"), size.columns, size.rows));
    ASSERT_TRUE(WaitForText(run, "READY")) << run.Errors();
    EXPECT_LT(PeakMemoryKilobytes(run.Pid()), usualPeak + 8 * 1024) << "against " << usualPeak << " kB in 80x25";
    run.Resize(size.rows, size.columns);  // the other way round, as a window turned would be
    SendKeys(run, "\x1B");
    ASSERT_TRUE(WaitForEnd(run));
    EXPECT_EQ(Ending(run), "exit 1");
    EXPECT_TRUE(LeftAsFound(run));
  }
}

TEST(TerminalSession, CtrlZHandsTheTerminalToTheShellAndContinuingRepaints) {
  LaunchedProgram run;
  StartReady(run, {"job", "keys"});
  const std::size_t beforeStop = run.Output().size();
  SendKeys(run, "\x1A");
  ASSERT_TRUE(WaitForErrors(run, "stopped, modes as before: 1\n")) << run.Errors();
  const std::size_t left = run.Output().find(AlternateScreenOff, beforeStop);
  ASSERT_NE(left, std::string::npos);
  // The shell continues the job at once; the screen comes back without a key.
  ASSERT_TRUE(WaitForText(run, "READY", left));
  EXPECT_NE(run.Output().find(AlternateScreenOn, left), std::string::npos);
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(Lines(run.Errors()).back(), "job exited 1");
  EXPECT_TRUE(LeftAsFound(run));
}

TEST(TerminalSession, AJobEndedInTheBackgroundLeavesTheShellsModesAlone) {
  LaunchedProgram run;
  StartReady(run, {"bgjob", "keys"});
  SendKeys(run, "\x1A");
  ASSERT_TRUE(WaitForErrors(run, "stopped, modes as before: 1\n")) << run.Errors();
  ASSERT_TRUE(WaitForErrors(run, "stopped again in the background: 1\n")) << run.Errors();
  ASSERT_TRUE(WaitForErrors(run, "the shell's modes stand: ")) << run.Errors();
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_NE(run.Errors().find("the shell's modes stand: 1\n"), std::string::npos) << run.Errors();
}

// With a real shell's job control: Ctrl-Z, bg, a line typed to the shell, fg. bash continues with
// SIGCONT only a job that is stopped, so a program that went on running in the background would get
// no word of fg: it must stop itself again at once. Ctrl-Z goes with an Enter, as every line here
// does, which the shell takes: the program, woken for that key, must not wait in a read for it.
// Brought back, it repaints without a key of its own, takes keys, and leaves the shell's modes as
// they were.
TEST(TerminalSession, WithBashsJobControlCtrlZBgAndFgBringTheProgramBack) {
  const std::filesystem::path folder = MakeScratchFolder("session_bash_");
  LaunchedProgram shell;
  std::string error;
  ASSERT_TRUE(shell.Start({.command = {"bash", "--norc", "--noprofile", "-i"},
                           .environment = TerminalEnvironment("xterm-256color", {"PS1=$ ", "INPUTRC=/dev/null"}),
                           .directory = folder.string()},
                          error))
      << error;
  // Each command says it is done with a word its own echo does not hold.
  const auto type = [&](const std::string& line, const std::string& done) {
    const std::size_t from = shell.Output().size();
    EXPECT_TRUE(shell.SendInput(line + "\r", Clock::now() + Patience));
    return WaitForText(shell, done, from);
  };
  ASSERT_TRUE(type("stty -g >before; echo ready-$((1+1))", "ready-2")) << shell.Output();
  ASSERT_TRUE(type(Child + " keys 2>keys", "READY")) << shell.Output();
  ASSERT_TRUE(type("\x1A", "Stopped")) << shell.Output();
  ASSERT_TRUE(type("bg", "$ ")) << shell.Output();
  ASSERT_TRUE(type("echo typed-$((2+3))", "typed-5")) << shell.Output();
  // Continued in the background, the program is stopped again once it reaches for the terminal,
  // which on a busy machine may come after the shell has run a command or two.
  bool stoppedAgain = false;
  for (const auto deadline = Clock::now() + Patience; !stoppedAgain && Clock::now() < deadline;) {
    const std::size_t from = shell.Output().size();
    ASSERT_TRUE(type("jobs", "$ ")) << shell.Output();
    stoppedAgain = shell.Output().find("Stopped", from) != std::string::npos;
    if (!stoppedAgain) ::usleep(50'000);
  }
  EXPECT_TRUE(stoppedAgain) << "the program runs on in the background\n" << shell.Output();
  ASSERT_TRUE(type("fg", "READY")) << "the screen stays the shell's after fg\n" << shell.Output();
  SendKeys(shell, "a\x1B");
  ASSERT_TRUE(type("", "$ ")) << shell.Output();
  EXPECT_TRUE(type("echo keys-$(tr '\\n' , <keys)", "keys-97,27,\r\n")) << shell.Output();
  EXPECT_TRUE(type("stty -g >after; cmp -s before after && echo same-$((1+1))", "same-2"))
      << "the shell's modes are not as before";
  SendKeys(shell, "exit\r");
  ASSERT_TRUE(WaitForEnd(shell));
  std::filesystem::remove_all(folder);
}

struct Refusal {
  const char* name;
  std::vector<std::string> environment;
  const char* said;  // on standard error: why, in the language it can show, and what to do
};

class RefusedTerminal : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedTerminal, SaysWhyAndWhatToDoAndWritesNothingToTheTerminal) {
  LaunchedProgram run;
  ASSERT_TRUE(Start(run, {"keys"}, GetParam().environment));
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(Ending(run), "exit 2");
  EXPECT_EQ(run.Output(), "");
  EXPECT_EQ(run.Errors(), GetParam().said);
  EXPECT_TRUE(run.ModesAsBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RefusedTerminal,
    ::testing::Values(Refusal{"UnknownTerm",
                              {"TERM=no-such-terminal", "LANG=C.UTF-8"},
                              "session_child: тип терминала \"no-such-terminal\" (TERM) неизвестен или не управляет "
                              "экраном\n  запустите программу в другом терминале или с TERM=xterm-256color\n"},
                      Refusal{"NoTerm",
                              {"LANG=C.UTF-8"},
                              "session_child: тип терминала неизвестен: переменная TERM не задана\n"
                              "  задайте её, например: TERM=xterm-256color\n"},
                      Refusal{"DumbTerminal",
                              {"TERM=dumb", "LANG=C.UTF-8"},
                              "session_child: терминал типа \"dumb\" (TERM) не умеет перемещать курсор\n"
                              "  запустите программу в другом терминале или с TERM=xterm-256color\n"},
                      Refusal{"AsciiLocale",
                              {"TERM=xterm-256color", "LC_ALL=C"},
                              "session_child: Russian text and box drawing need a UTF-8 terminal, but the locale's "
                              "character set is ANSI_X3.4-1968\n  start it in a UTF-8 locale, for example with "
                              "LANG=C.UTF-8\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalSession, RefusesWithoutATerminal) {
  LaunchedProgram run;
  std::string error;
  ASSERT_TRUE(run.Start({.command = {Child, "keys"},
                         .environment = TerminalEnvironment("xterm-256color"),
                         .input = Stream::Null,
                         .output = Stream::Pipe,
                         .errors = Stream::Pipe},
                        error))
      << error;
  ASSERT_TRUE(WaitForEnd(run)) << "the program did not refuse at once";
  EXPECT_EQ(Ending(run), "exit 2");
  EXPECT_EQ(run.Output(), "");
  EXPECT_EQ(run.Errors(),
            "session_child: нужен терминал\n  запустите программу в окне терминала, не перенаправляя ввод и вывод\n");
}

// ESCDELAY, in milliseconds, is how long a lone Esc waits for the rest of a key's sequence: a
// value is taken up to a minute, and so is a number too large to read; 0 makes Esc the key at once;
// anything else is the default 25.
struct EscDelayCase {
  const char* name;
  const char* value;
  int longestWait;   // the poll after a lone Esc may wait this many milliseconds at most
  int shortestWait;  // and, when positive, is seen waiting more than this
};

class EscDelay : public ::testing::TestWithParam<EscDelayCase> {};

TEST_P(EscDelay, ALoneEscWaitsForTheRestOfASequenceAsLongAsItSays) {
  const EscDelayCase& c = GetParam();
  LaunchedProgram run;
  StartReady(run, {"keys"}, TerminalEnvironment("xterm-256color", {std::string("ESCDELAY=") + c.value}));
  SendKeys(run, "\x1B");
  const Clock::time_point deadline = Clock::now() + Patience;
  int longestSeen = -1;
  if (c.shortestWait > 0) {
    // The program sits in the poll for the rest of the sequence; the rest then comes in time.
    while (longestSeen <= 0 && Clock::now() < deadline) longestSeen = run.Wait().pollTimeout;
    EXPECT_GT(longestSeen, c.shortestWait);
    EXPECT_LE(longestSeen, c.longestWait);
    SendKeys(run, "[A");
    ASSERT_TRUE(WaitForErrors(run, "0 72\n")) << run.Errors();
    // An Esc typed just before Enter is two keys without a wait; the Esc ends the program.
    SendKeys(run, "\x1B\r");
    ASSERT_TRUE(WaitForEnd(run));
    EXPECT_EQ(run.Errors(), "0 72\n27\n");
    return;
  }
  // Esc comes by itself, long before the patience of the test is out; any poll caught on the way
  // waits no longer than the delay.
  while (run.Running() && Clock::now() < deadline) {
    longestSeen = std::max(longestSeen, run.Wait().pollTimeout);
    run.Collect(std::chrono::milliseconds(0));
  }
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(run.Errors(), "27\n");
  EXPECT_LE(longestSeen, c.longestWait);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EscDelay,
    ::testing::Values(EscDelayCase{"AValue", "5000", 5000, 4000},
                      EscDelayCase{"AMinuteAtMost", "1000000", 60000, 59000}, EscDelayCase{"Zero", "0", 0, 0},
                      EscDelayCase{"GarbageIsTheDefault", "20000ms", 25, 0},
                      EscDelayCase{"NegativeIsTheDefault", "-300", 25, 0},
                      EscDelayCase{"TooLargeToReadIsAMinute", "99999999999999999999", 60000, 59000}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminfo entry whose colour reset is longer than the room the session keeps for the bytes that
// give the terminal back from a signal handler: the terminal still leaves the alternate screen and
// shows the cursor, and no sequence goes out cut short.
TEST(TerminalSession, RestoreBytesTooLongForTheirRoomLeaveOutTheLeastWeightyWhole) {
  const std::string directory = (std::filesystem::temp_directory_path() / "terminfo_XXXXXX").string();
  std::string made = directory;
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  std::string reset;
  for (int copy = 0; copy < 180; ++copy) reset += "\\E[0m";
  std::ofstream(made + "/longreset.src") << "longreset|xterm-256color with a long colour reset,\n\tsgr0=" << reset
                                         << ", use=xterm-256color,\n";
  LaunchedProgram tic;
  std::string error;
  ASSERT_TRUE(tic.Start({.command = {"tic", "-o", made, made + "/longreset.src"},
                         .environment = TerminalEnvironment("dumb"),
                         .input = Stream::Null,
                         .output = Stream::Pipe,
                         .errors = Stream::Pipe},
                        error))
      << error;
  ASSERT_TRUE(WaitForEnd(tic));
  ASSERT_EQ(Ending(tic), "exit 0") << tic.Errors();

  LaunchedProgram run;
  StartReady(run, {"keys"}, TerminalEnvironment("longreset", {"TERMINFO=" + made}));
  // Once the program waits for a key, a mark written on the terminal comes after all it drew.
  AwaitWaitForAKey(run);
  const std::string mark = "\x1B_drawn\x1B\\";
  ASSERT_TRUE(run.WriteOnSlave(mark));
  ASSERT_TRUE(WaitForText(run, mark));
  const std::size_t beforeEnd = run.Output().find(mark) + mark.size();
  ::kill(run.Pid(), SIGTERM);
  ASSERT_TRUE(WaitForEnd(run));
  std::filesystem::remove_all(made);
  EXPECT_EQ(Ending(run), "signal " + std::to_string(SIGTERM));
  EXPECT_TRUE(LeftAsFound(run));
  const std::string restore = run.Output().substr(beforeEnd);
  EXPECT_NE(restore.find(AlternateScreenOff), std::string::npos) << ::testing::PrintToString(restore);
  EXPECT_EQ(restore.find("\x1B[0m"), std::string::npos) << "the colour reset that does not fit went out";
}

}  // namespace
