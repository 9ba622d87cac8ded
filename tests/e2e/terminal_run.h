#pragma once
// One run of a program in a pseudo-terminal under the emulated terminal: keys are typed as the
// terminal of the profile sends them, and after each the harness waits until the screen has
// settled, which it tells from the program itself rather than from the time passed:
//  - the program has read every byte typed (its read counter has grown by at least as much, and
//    nothing waits unread on the terminal);
//  - it is asleep reading the terminal, or in a poll without a time-out (a poll with one, as in
//    the wait that tells Esc from a key sequence or under a timed message, does not count);
//  - everything it wrote has reached the emulator: the harness writes a marker on its own copy of
//    the terminal, which arrives after all the program wrote before, and reads up to it;
//  - its read and write counters stayed the same over all of these checks.
// Where /proc/PID/syscall cannot be read, the poll's time-out is unknown; the harness then says so
// once and takes the screen as settled when the program has been asleep, other than in a
// nanosleep, without a change for a quiet time longer than the programs' timed waits.
// Every wait has a deadline, so a program that hangs fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/emulated_screen.h"
#include "tests/e2e/terminal_keys.h"
#include "tests/support/golden_screen.h"
#include "tests/support/launched_program.h"
#include "tests/support/screen_reader.h"

struct RunOptions {
  std::chrono::milliseconds settleTimeout{10000};
  std::chrono::milliseconds exitTimeout{10000};
  // Settle by the quiet time even where /proc/PID/syscall can be read.
  bool quietTimeOnly = false;
  // Longer than the one-second message of testsetup.
  std::chrono::milliseconds quietTime{1500};
  // The terminal's window; never smaller than the screen.
  unsigned short rows = console::ScreenRows, columns = console::ScreenColumns;
};

class TerminalRun {
 public:
  explicit TerminalRun(TerminalProfile profile, RunOptions options = {});
  // For what follows, e.g. a short deadline once the first screen is there.
  void SetOptions(RunOptions options) { options_ = options; }

  // Starts the command (a program and its arguments, such as {"wine", "testsetup.exe"}) in
  // directory, with the settings (NAME=value) added to the environment of the terminal, and waits
  // for its first screen to settle.
  ::testing::AssertionResult Start(const std::vector<std::string>& command, const std::string& directory,
                                   const std::vector<std::string>& settings = {});
  // Starts the command and waits for nothing.
  ::testing::AssertionResult Launch(const std::vector<std::string>& command, const std::string& directory,
                                    const std::vector<std::string>& settings = {});

  // Types a key, or UTF-8 text, and waits for the screen to settle.
  ::testing::AssertionResult Press(Key key);
  ::testing::AssertionResult Type(std::string_view text);
  // Clicks a button at a 1-based cell (EmulatedScreen::EncodeClick) and waits for the screen to
  // settle; fails when the terminal does not report the mouse.
  ::testing::AssertionResult Click(int column, int row, int button = 1);
  // Types without waiting.
  ::testing::AssertionResult Send(Key key);
  ::testing::AssertionResult SendText(std::string_view text);
  ::testing::AssertionResult Settle();
  // Takes in the program's output until the terminal is as shown says, whatever the program is
  // doing (leaving, for instance), or the settle time-out passes.
  ::testing::AssertionResult AwaitTerminal(const std::function<bool(const EmulatedScreen&)>& shown, const char* what);
  // Waits for the program to end and takes the rest of its output.
  ::testing::AssertionResult AwaitExit();

  // The bytes the key sends on this terminal, in the modes the program has set now.
  std::string KeyBytes(Key key);

  test_support::ScreenImage Screen() const { return terminal_.Image(); }
  // The screen as it stood just before the program left the alternate screen, if it did.
  const std::optional<test_support::ScreenImage>& ScreenBeforeLeaving() const { return screenBeforeLeaving_; }
  const EmulatedScreen& Terminal() const { return terminal_; }
  EmulatedScreen& Terminal() { return terminal_; }
  const test_support::ExitStatus& Status() const { return child_.Status(); }
  // Everything the program has written to the terminal so far.
  const std::string& Output() const { return output_; }
  const TerminalProfile& Profile() const { return profile_; }
  // The program itself, for what the emulator has no part in: signals, the terminal's modes, a
  // terminal that stops reading.
  test_support::LaunchedProgram& Program() { return child_; }
  // How the last settle was decided: "program state" or "quiet time".
  const char* SettleMethod() const { return settledByQuietTime_ ? "quiet time" : "program state"; }

 private:
  ::testing::AssertionResult Failure(const std::string& what) const;
  void Pump();
  void Deliver(std::string_view bytes, bool final);
  bool SyncOutput(test_support::Clock::time_point deadline);

  TerminalProfile profile_;
  RunOptions options_;
  std::array<std::string, KeyCount> terminfoKeys_;
  std::string keyError_;
  test_support::LaunchedProgram child_;
  EmulatedScreen terminal_;
  std::string output_;
  std::string undelivered_;
  std::optional<test_support::ScreenImage> screenBeforeLeaving_;
  long long rcharBeforeInput_ = -1;
  std::size_t inputSinceSettle_ = 0;
  unsigned syncNumber_ = 0;
  unsigned syncSeen_ = 0;
  bool settledByQuietTime_ = false;
};

// A profile's TERM as a test name: xterm_256color.
std::string ProfileTestName(const TerminalProfile& profile);

// Whether two cells look the same to a person: the same glyph in the same colours, or both
// without a visible character (a blank, or a foreground the same as the background) on the same
// background. A terminal may erase with another foreground, or show such a character as a blank.
bool LookAlike(char32_t glyph, std::uint8_t attribute, char32_t otherGlyph, std::uint8_t otherAttribute);

// The screen of a run against the golden file of the headless suite, cell by cell as LookAlike
// has it, and the cursor when the whole screen is compared.
::testing::AssertionResult MatchesGoldenOnTerminal(const std::string& name, const test_support::ScreenImage& actual,
                                                   test_support::ScreenRegion region = {});
// The emulator's current screen: no cell may have looks without a PC attribute, then as above,
// and the cursor as the golden file has it even when only a region is compared.
::testing::AssertionResult ShowsGolden(const TerminalRun& run, const std::string& name,
                                       test_support::ScreenRegion region = {});

// After the program has ended: the terminal shows its main screen again, the cursor is visible,
// the colours are reset, the cursor keys send their normal sequences and the mouse is not reported.
::testing::AssertionResult TerminalGivenBack(TerminalRun& run);
