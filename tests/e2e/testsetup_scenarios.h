#pragma once
// The main paths of testsetup as scenarios of keys and the screens they lead to, for any build of
// it that runs on a terminal: each screen compared with the headless suite's golden files, then
// the exit status, the terminal given back and the bytes of test.ini.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/terminal_run.h"

// The headless goldens of the dialogs stand over a main screen without the status line.
constexpr test_support::ScreenRegion AboveStatusLine{1, 1, 80, 24};

// A key, or text typed as it stands.
struct Stroke {
  Key key = Key::Enter;
  const char* text = nullptr;
};

// What the screen shows once it has settled after a step's keys.
struct Expect {
  enum Kind { Golden, MainMenu, TextAt, Leaves } kind;
  const char* golden = nullptr;
  test_support::ScreenRegion region{};
  int item = 0;                // MainMenu: the item under the bar
  const char* text = nullptr;  // TextAt: the text from (column, row)
  int column = 0, row = 0;
};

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

inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

std::span<const Scenario> TestsetupScenarios();

// How the keys of a step are typed: each awaited by the program's own state, or, where the
// program cannot be watched, at a person's pace with the screen awaited once the step is typed.
struct Typing {
  RunOptions options{};
  std::chrono::milliseconds keyGap{0};  // 0: every key awaited
  // Settled by a quiet time, a screen may still be coming on a slow or busy machine: then the
  // screen a step expects is awaited, settle after settle, up to the settle time-out.
  bool awaitExpectedScreen = false;
};

// check, and while it fails and awaitExpectedScreen allows, once more after every settle until
// the settle time-out.
::testing::AssertionResult SettledTo(TerminalRun& run, const Typing& typing,
                                     const std::function<::testing::AssertionResult()>& check);

// The title screen, awaited as the typing has it: a key typed before it is shown is dropped with
// the rest typed ahead.
::testing::AssertionResult AwaitTitle(TerminalRun& run, const Typing& typing);

// The main screen with the bar on item, its golden file compared as matches compares it.
using GoldenMatch =
    std::function<::testing::AssertionResult(const std::string& name, const test_support::ScreenImage& screen)>;
::testing::AssertionResult ShowsMainMenu(test_support::ScreenImage screen, int item, const GoldenMatch& matches);
::testing::AssertionResult ShowsMainMenu(const TerminalRun& run, int item);
// The program has ended with status 1, its last screen cleared to bright white on black, and
// the terminal is as it was.
::testing::AssertionResult LeftCleanly(TerminalRun& run);

// Types the scenario's steps into a run of command on the terminal of profile and checks every
// screen, the end and test.ini.
void RunScenario(const Scenario& scenario, const TerminalProfile& profile, const std::vector<std::string>& command,
                 const Typing& typing = {});
