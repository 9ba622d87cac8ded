// The terminal session on a real pseudo-terminal: the terminal is given back intact on every way
// out, the program's keys arrive decoded, a window too small is said and survived, and a stop with
// Ctrl-Z hands the terminal to the shell and comes back repainted.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/textui/terminal/pty_run.h"

namespace {

const std::string Child = SESSION_CHILD;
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
::testing::AssertionResult LeftAsFound(const PtyRun& run) {
  if (!ModesAsBefore(run)) return ::testing::AssertionFailure() << "the terminal's modes were not given back";
  if (LastOf(run.output, AlternateScreenOn) == 0) return ::testing::AssertionFailure() << "no alternate screen was used";
  if (LastOf(run.output, AlternateScreenOff) < LastOf(run.output, AlternateScreenOn))
    return ::testing::AssertionFailure() << "the alternate screen is still on";
  if (LastOf(run.output, CursorShown) < LastOf(run.output, CursorHidden))
    return ::testing::AssertionFailure() << "the cursor is still hidden";
  if (LastOf(run.output, MetaOff) < LastOf(run.output, MetaOn))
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

// A started child that has drawn its screen and waits for keys.
void StartReady(PtyRun& run, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = ChildEnvironment("xterm-256color")) {
  ASSERT_TRUE(StartOnPty(run, Child, arguments, environment));
  ASSERT_TRUE(WaitForText(run, "READY")) << run.errorText;
}

TEST(TerminalSession, KeysArriveDecodedFromTheTerminal) {
  PtyRun run;
  StartReady(run, {"keys"});
  // An arrow in application mode, F1 as xterm sends it, a Russian letter, Backspace as DEL, an
  // unknown sequence (Ctrl-Up), Enter; then Esc alone.
  SendKeys(run, "\x1BOA\x1BOP\xD1\x8F\x7F\x1B[1;5A\r");
  ASSERT_TRUE(WaitForText(run, "13\n", 0, true));
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(run.errorText, "0 72\n0 59\n239\n8\n13\n27\n");
}

struct SignalCase {
  const char* name;
  int number;
  const char* keys;  // typed on the terminal to raise it, or empty to send it with kill
};

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, GivesTheTerminalBackAndEndsByThatSignal) {
  PtyRun run;
  StartReady(run, {"keys"});
  if (*GetParam().keys != '\0') {
    SendKeys(run, GetParam().keys);
  } else {
    ::kill(run.pid, GetParam().number);
  }
  ASSERT_TRUE(WaitForEnd(run));
  ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status;
  EXPECT_EQ(WTERMSIG(run.status), GetParam().number);
  EXPECT_TRUE(LeftAsFound(run));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SignalCase{"CtrlC", SIGINT, "\x03"}, SignalCase{"CtrlBackslash", SIGQUIT, "\x1C"},
                                           SignalCase{"Term", SIGTERM, ""}, SignalCase{"Hangup", SIGHUP, ""},
                                           SignalCase{"Abort", SIGABRT, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  PtyRun run;
  StartReady(run, {c.scenario}, ChildEnvironment("xterm-256color", c.addressSanitizerOptions));
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  if (c.bySignal) {
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << ", " << run.errorText;
    EXPECT_EQ(WTERMSIG(run.status), c.status);
  } else {
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << ", " << run.errorText;
    EXPECT_EQ(WEXITSTATUS(run.status), c.status);
  }
  if (c.errors != nullptr) {
    EXPECT_EQ(run.errorText, c.errors);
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
        EndingCase{"UncaughtExceptionIsReportedOnOneLine", "throw", "", false, 70, "27\nsession_child: broken console\n"},
        EndingCase{"ExitFromInsideTheProgram", "exit", "", false, 3, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalSession, TerminalThatGoesAwayEndsTheProgramEvenWithHangupsIgnored) {
  PtyRun run;
  StartReady(run, {"nohup"});
  HangUp(run);
  ASSERT_TRUE(WaitForEnd(run)) << "the program went on waiting for a terminal that is gone";
  ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 74);
  const std::vector<std::string> lines = Lines(run.errorText);
  ASSERT_EQ(lines.size(), 1u) << run.errorText;
  EXPECT_EQ(lines[0].rfind("session_child: ", 0), 0u) << lines[0];
}

TEST(TerminalSession, SmallWindowIsSaidLetsOnlyEscThroughAndIsLeftOnceLargeEnough) {
  PtyRun run;
  ASSERT_TRUE(StartOnPty(run, Child, {"keys"}, ChildEnvironment("xterm-256color"), 80, 24));
  ASSERT_TRUE(WaitForText(run, "Нужно окно 80×25, сейчас 80×24"));
  EXPECT_EQ(run.output.find("READY"), std::string::npos);
  SendKeys(run, "x\x1BOA");
  ASSERT_TRUE(WaitUntilKeysRead(run));
  Resize(run, 100, 30);
  ASSERT_TRUE(WaitForText(run, "READY"));
  Resize(run, 60, 25);
  ASSERT_TRUE(WaitForText(run, "сейчас 60×25", run.output.size()));
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(run.errorText, "27\n");
  EXPECT_TRUE(LeftAsFound(run));
}

TEST(TerminalSession, CtrlZHandsTheTerminalToTheShellAndContinuingRepaints) {
  PtyRun run;
  StartReady(run, {"job", "keys"});
  const std::size_t beforeStop = run.output.size();
  SendKeys(run, "\x1A");
  ASSERT_TRUE(WaitForText(run, "stopped, modes as before: 1\n", 0, true)) << run.errorText;
  const std::size_t left = run.output.find(AlternateScreenOff, beforeStop);
  ASSERT_NE(left, std::string::npos);
  // The shell continues the job at once; the screen comes back without a key.
  ASSERT_TRUE(WaitForText(run, "READY", left));
  EXPECT_NE(run.output.find(AlternateScreenOn, left), std::string::npos);
  SendKeys(run, "\x1B");
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_EQ(Lines(run.errorText).back(), "job exited 1");
  EXPECT_TRUE(LeftAsFound(run));
}

TEST(TerminalSession, AJobEndedInTheBackgroundLeavesTheShellsModesAlone) {
  PtyRun run;
  StartReady(run, {"bgjob", "keys"});
  SendKeys(run, "\x1A");
  ASSERT_TRUE(WaitForText(run, "stopped, modes as before: 1\n", 0, true)) << run.errorText;
  ASSERT_TRUE(WaitForText(run, "the shell's modes stand: ", 0, true)) << run.errorText;
  ASSERT_TRUE(WaitForEnd(run));
  EXPECT_NE(run.errorText.find("the shell's modes stand: 1\n"), std::string::npos) << run.errorText;
}

struct Refusal {
  const char* name;
  std::vector<std::string> environment;
};

class RefusedTerminal : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedTerminal, SaysWhyOnOneLineAndWritesNothingToTheTerminal) {
  PtyRun run;
  ASSERT_TRUE(StartOnPty(run, Child, {"keys"}, GetParam().environment));
  ASSERT_TRUE(WaitForEnd(run));
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 2);
  EXPECT_EQ(run.output, "");
  const std::vector<std::string> lines = Lines(run.errorText);
  ASSERT_EQ(lines.size(), 1u) << run.errorText;
  EXPECT_EQ(lines[0].rfind("session_child: ", 0), 0u) << lines[0];
  EXPECT_TRUE(ModesAsBefore(run));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RefusedTerminal,
    ::testing::Values(Refusal{"UnknownTerm", {"TERM=no-such-terminal", "LANG=C.UTF-8"}},
                      Refusal{"NoTerm", {"LANG=C.UTF-8"}},
                      Refusal{"DumbTerminal", {"TERM=dumb", "LANG=C.UTF-8"}},
                      Refusal{"AsciiLocale", {"TERM=xterm-256color", "LC_ALL=C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalSession, RefusesWithoutATerminal) {
  int output[2];
  int errors[2];
  ASSERT_EQ(::pipe(output), 0);
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::execl(Child.c_str(), Child.c_str(), "keys", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(output[1]);
  ::close(errors[1]);
  int status = 0;
  for (int waited = 0; ::waitpid(pid, &status, WNOHANG) != pid; ++waited) {
    if (waited == 500) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the program did not refuse at once";
    }
    ::usleep(20'000);
  }
  std::string written;
  std::string said;
  char buffer[512];
  for (ssize_t count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(count));
  for (ssize_t count; (count = ::read(errors[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(count));
  ::close(output[0]);
  ::close(errors[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(written, "");
  EXPECT_EQ(Lines(said).size(), 1u) << said;
  EXPECT_NE(said.find("terminal"), std::string::npos) << said;
}

}  // namespace
