/*
 * Runs a program on a pseudo-terminal and keeps an emulated screen in step with what it writes, so
 * that tests can type, wait for the screen to come to rest and compare it with golden files.
 * Output goes from the child through Pump and Deliver to the emulator; keys go the other way
 * through SendText, which counts them so that Settle can tell when they have been read. Settle
 * joins both ways: it waits for an idle program, then sends a numbered marker through the terminal
 * to prove that earlier output has arrived. The free functions at the end judge the resulting
 * screen and the state the terminal is left in.
 */
#include "tests/e2e/terminal_run.h"

#include <algorithm>
#include <cstdio>

#include "common/text/cp866.h"
#include "textui/console/console_device.h"

using namespace common;
using namespace console;
using namespace test_support;

namespace {

constexpr std::string_view SyncMarker = "\x1b_e2e-sync-";
constexpr std::string_view SyncEnd = "\x1b\\";
// The ways a program leaves the alternate screen.
constexpr std::string_view LeaveAlternate[] = {"\x1b[?1049l", "\x1b[?1047l", "\x1b[?47l"};

}  // namespace

TerminalRun::TerminalRun(TerminalProfile profile, RunOptions options)
    : profile_(std::move(profile)), options_(options), terminal_(options.rows, options.columns) {
  // A constructor cannot return a test result, so a failed lookup leaves its reason in keyError_
  // and Launch reports it before starting anything.
  if (profile_.keys == KeySource::Terminfo) TerminfoKeys(profile_.term, terminfoKeys_, keyError_);
}

::testing::AssertionResult TerminalRun::Failure(const std::string& what) const {
  return ::testing::AssertionFailure() << what << " (TERM=" << profile_.term << ")\nthe screen was:\n"
                                       << FormatScreen(terminal_.Image());
}

::testing::AssertionResult TerminalRun::Launch(const std::vector<std::string>& command, const std::string& directory,
                                               const std::vector<std::string>& settings) {
  if (!keyError_.empty()) return ::testing::AssertionFailure() << keyError_;
  const ProgramLaunch launch{.command = command,
                             .environment = TerminalEnvironment(profile_.term, settings),
                             .directory = directory,
                             .rows = options_.rows,
                             .columns = options_.columns};
  std::string error;
  if (!child_.Start(launch, error)) return ::testing::AssertionFailure() << error;
  // Nothing has been typed to the new program yet, so its first Settle asks of the input only that
  // none is unread.
  rcharBeforeInput_ = 0;
  inputSinceSettle_ = 0;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TerminalRun::Start(const std::vector<std::string>& command, const std::string& directory,
                                              const std::vector<std::string>& settings) {
  auto launched = Launch(command, directory, settings);
  if (!launched) return launched;
  return Settle();
}

// With the emulator as source the bytes depend on the cursor-key mode at this moment, so the
// program's mode-setting output must have been delivered before a key is encoded.
std::string TerminalRun::KeyBytes(Key key) {
  return profile_.keys == KeySource::Emulator ? terminal_.EncodeKey(key) : terminfoKeys_[static_cast<int>(key)];
}

::testing::AssertionResult TerminalRun::SendText(std::string_view bytes) {
  if (!child_.Running())
    return Failure("the program has ended (" + Describe(Status()) + "); nothing more can be typed");
  // The read counter is taken once per batch, before its first byte. Several sends without a
  // Settle between them add up against the same base.
  if (inputSinceSettle_ == 0) rcharBeforeInput_ = child_.Counters().rchar;
  if (!child_.SendInput(bytes, Clock::now() + options_.settleTimeout))
    return Failure("the terminal did not take the keys");
  inputSinceSettle_ += bytes.size();
  return ::testing::AssertionSuccess();
}

// Characters go out as UTF-8, as every one of the terminals sends them in a UTF-8 locale.
::testing::AssertionResult TerminalRun::Send(Key key) { return SendText(KeyBytes(key)); }

::testing::AssertionResult TerminalRun::Press(Key key) {
  auto sent = Send(key);
  if (!sent) return sent;
  return Settle();
}

::testing::AssertionResult TerminalRun::Type(std::string_view text) {
  auto sent = SendText(text);
  if (!sent) return sent;
  return Settle();
}

::testing::AssertionResult TerminalRun::Click(int column, int row, int button) {
  // Encoding follows the mouse mode the program has set; an empty result means that no report
  // would be sent, and that fails here instead of settling on an unchanged screen.
  const std::string bytes = terminal_.EncodeClick(button, column, row);
  if (bytes.empty()) return Failure("the terminal does not report the mouse");
  return Type(bytes);
}

void TerminalRun::Pump() {
  child_.Collect(std::chrono::milliseconds(0));
  if (const std::string bytes = child_.TakeOutput(); !bytes.empty()) Deliver(bytes, false);
}

// Takes the sync markers out of the program's output and notes the screen just before the
// program leaves the alternate screen; everything else goes to the emulator. A piece that may be
// the start of a marker or of a leaving sequence waits for the next read, unless this is the end.
void TerminalRun::Deliver(std::string_view bytes, bool final) {
  undelivered_.append(bytes);
  std::string_view rest = undelivered_;
  std::string passed;
  // Text reaches the emulator and output_ together. Complete sync markers are in neither, so a
  // sync does not look like new program output to Settle.
  auto flush = [&] {
    terminal_.Feed(passed);
    output_ += passed;
    passed.clear();
  };
  while (!rest.empty()) {
    const std::size_t escape = rest.find('\x1b');
    passed.append(rest.substr(0, escape));
    if (escape == std::string_view::npos) {
      rest = {};
      break;
    }
    rest.remove_prefix(escape);
    bool incomplete = false, handled = false;
    if (rest.starts_with(SyncMarker)) {
      const std::size_t end = rest.find(SyncEnd);
      if (end == std::string_view::npos) {
        incomplete = true;
      } else {
        syncSeen_ =
            static_cast<unsigned>(std::stoul(std::string(rest.substr(SyncMarker.size(), end - SyncMarker.size()))));
        rest.remove_prefix(end + SyncEnd.size());
        handled = true;
      }
    } else if (SyncMarker.starts_with(rest)) {
      incomplete = true;
    }
    for (const std::string_view leave : LeaveAlternate) {
      if (handled || incomplete) break;
      if (rest.starts_with(leave)) {
        // What came before the leaving sequence must be on the emulated screen before the picture
        // is taken. The sequence itself is passed on afterwards, and a leave outside the alternate
        // screen keeps the earlier picture.
        flush();
        if (terminal_.AlternateScreen()) screenBeforeLeaving_ = terminal_.Image();
        passed.append(leave);
        rest.remove_prefix(leave.size());
        handled = true;
      } else if (leave.starts_with(rest)) {
        // For example, a read ending in ESC [?10 could still become ESC [?1049l, so it is held
        // back.
        incomplete = true;
      }
    }
    if (incomplete && !final) break;
    // Some other escape sequence, or a cut-off one at the end of all output: only the ESC is
    // passed here, and the next round passes the text after it.
    if (!handled) {
      passed += rest.front();
      rest.remove_prefix(1);
    }
  }
  flush();
  // rest points into undelivered_, so it is copied out before the string is replaced.
  undelivered_ = std::string(rest);
  // Programs may wait for answers to status queries, so replies go back at once. They are not
  // counted as typed input.
  if (const std::string replies = terminal_.TakeReplies(); !replies.empty() && child_.Running())
    child_.SendInput(replies, Clock::now() + options_.settleTimeout);
}

bool TerminalRun::SyncOutput(Clock::time_point deadline) {
  // Each sync has a new number, so a late marker from a sync that timed out cannot be taken for
  // this one.
  const unsigned number = ++syncNumber_;
  if (!child_.WriteOnSlave(std::string(SyncMarker) + std::to_string(number) + std::string(SyncEnd))) return false;
  while (syncSeen_ != number) {
    Pump();
    if (syncSeen_ == number) break;
    if (Clock::now() > deadline) return false;
    child_.Collect(std::chrono::milliseconds(1));
  }
  return true;
}

::testing::AssertionResult TerminalRun::Settle() {
  // One deadline covers the whole wait, including any syncs made on the way.
  const Clock::time_point deadline = Clock::now() + options_.settleTimeout;
  IoCounters quietCounters;
  std::size_t quietOutput = 0;
  Clock::time_point quietSince = Clock::now();
  std::string lastState = "not looked at";
  for (int pass = 0;; ++pass) {
    Pump();
    if (child_.PollExit()) {
      // The rest of the output is read and delivered as final, so the failure shows the last
      // screen the program left.
      child_.AwaitExit(deadline);
      Deliver(child_.TakeOutput(), true);
      return Failure("the program ended with " + Describe(Status()) + " while its screen was awaited");
    }
    // The counters are read on both sides of the look at the process. If they are equal, it
    // transferred nothing meanwhile, and the state and the unread count belong together.
    const IoCounters before = child_.Counters();
    const WaitState wait = child_.Wait();
    const int unread = child_.UnreadInput();
    const IoCounters after = child_.Counters();
    lastState = wait.description;
    // If the counter stood at 1000 before three bytes were typed, it must reach 1003, and the
    // terminal must hold no unread input.
    const bool inputTaken = unread == 0 && after.rchar >= rcharBeforeInput_ + static_cast<long long>(inputSinceSettle_);
    const bool steady = before == after && before.rchar >= 0;
    // Any transfer, new output or unreadable counter restarts the quiet time. The first pass
    // always does, as quietCounters starts at -1.
    if (!(steady && after == quietCounters && output_.size() == quietOutput)) {
      quietCounters = after;
      quietOutput = output_.size();
      quietSince = Clock::now();
    }
    // Without the system call, a sleeping program cannot be seen to wait for input, so lasting
    // quiet stands in for that knowledge.
    const bool byQuietTime = options_.quietTimeOnly || (wait.asleep && !wait.syscallReadable);
    if (byQuietTime && !options_.quietTimeOnly) {
      static bool said = false;
      if (!said)
        std::fprintf(stderr, "e2e: /proc/%d/syscall cannot be read; a screen counts as settled after a quiet time\n",
                     child_.Pid());
      said = true;
    }
    // A program in a timed sleep will go on by itself, so it does not count as idle however long
    // it is quiet.
    const bool idle = byQuietTime ? wait.asleep && wait.wchan.find("nanosleep") == std::string::npos &&
                                        Clock::now() - quietSince >= options_.quietTime
                                  : wait.waitsForInput;
    if (steady && inputTaken && idle) {
      if (!SyncOutput(deadline)) return Failure("the program's output did not come through (" + lastState + ")");
      // The program may have woken during the sync. Only unchanged counters, and a wait for input
      // where that can be seen, make the screen final; otherwise the loop goes on and syncs again
      // later.
      if (child_.Counters() == after && (byQuietTime || child_.Wait().waitsForInput)) {
        inputSinceSettle_ = 0;
        settledByQuietTime_ = byQuietTime;
        return ::testing::AssertionSuccess();
      }
    }
    if (Clock::now() > deadline) {
      char counts[160];
      std::snprintf(counts, sizeof counts,
                    "; it has read %lld bytes of %zu typed since the last screen, %d wait unread",
                    after.rchar - rcharBeforeInput_, inputSinceSettle_, unread);
      return Failure("the screen did not settle within " + std::to_string(options_.settleTimeout.count()) +
                     " ms: the program is " + lastState + counts);
    }
    // Spin briefly first: most screens settle within a fraction of a millisecond.
    child_.Collect(std::chrono::milliseconds(pass < 200 ? 0 : 1));
  }
}

::testing::AssertionResult TerminalRun::AwaitTerminal(const std::function<bool(const EmulatedScreen&)>& shown,
                                                      const char* what) {
  const Clock::time_point deadline = Clock::now() + options_.settleTimeout;
  // This looks at the terminal alone, not at whether the program is idle. The condition is tested
  // before the deadline, so a change in the last read still counts.
  for (Pump(); !shown(terminal_); Pump()) {
    if (Clock::now() > deadline) return Failure(std::string("the terminal is not ") + what);
    child_.Collect(std::chrono::milliseconds(1));
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TerminalRun::AwaitExit() {
  const bool ended = child_.AwaitExit(Clock::now() + options_.exitTimeout);
  // While the program still runs, a partial sequence at the end stays held back for later output.
  Deliver(child_.TakeOutput(), ended);
  if (!ended) {
    const WaitState wait = child_.Wait();
    return Failure("the program did not end within " + std::to_string(options_.exitTimeout.count()) + " ms: it is " +
                   wait.description);
  }
  return ::testing::AssertionSuccess();
}

namespace {

// A glyph cannot be seen if it is blank or drawn in its background's colour, as with 0x11. Bright
// foregrounds never match, since backgrounds have only eight colours.
bool Invisible(char32_t glyph, std::uint8_t attribute) {
  return glyph == U' ' || glyph == U'\u00A0' || (attribute & 0x0F) == ((attribute >> 4) & 0x07);
}

}  // namespace

// Two invisible cells need only the same background: a space in 0x07 equals one in 0x0F but not
// one in 0x17. Visible cells must agree exactly.
bool LookAlike(char32_t glyph, std::uint8_t attribute, char32_t otherGlyph, std::uint8_t otherAttribute) {
  if (Invisible(glyph, attribute) && Invisible(otherGlyph, otherAttribute))
    return (attribute & 0x70) == (otherAttribute & 0x70);
  return glyph == otherGlyph && attribute == otherAttribute;
}

::testing::AssertionResult MatchesGoldenOnTerminal(const std::string& name, const ScreenImage& actual,
                                                   ScreenRegion region) {
  ScreenImage expected;
  std::string error;
  if (!LoadGolden(name, expected, error))
    return ::testing::AssertionFailure() << error << "\nthe screen was:\n" << FormatScreen(actual);
  // Cells that look alike take the golden file's glyph and attribute; the rest is compared there.
  ScreenImage folded = actual;
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      if (LookAlike(expected.glyphs[row][column], expected.attributes[row][column], actual.glyphs[row][column],
                    actual.attributes[row][column])) {
        folded.glyphs[row][column] = expected.glyphs[row][column];
        folded.attributes[row][column] = expected.attributes[row][column];
      }
  return MatchesGolden(name, folded, region);
}

::testing::AssertionResult ShowsGolden(const TerminalRun& run, const std::string& name, ScreenRegion region) {
  // This comes first because the image holds PC attributes only, so such looks would be lost in
  // the comparison.
  const std::vector<std::string> unmapped = run.Terminal().Unmapped();
  if (!unmapped.empty())
    return ::testing::AssertionFailure() << unmapped.size()
                                         << " cells have looks no PC attribute gives (TERM=" << run.Profile().term
                                         << "), the first: " << unmapped.front();
  const ScreenImage screen = run.Screen();
  auto result = MatchesGoldenOnTerminal(name, screen, region);
  if (!result) return result << "(TERM=" << run.Profile().term << ")";
  ScreenImage expected;
  std::string error;
  // The comparison above has already loaded this file successfully. It is read again for the
  // cursor, which is checked whatever the region.
  LoadGolden(name, expected, error);
  if (expected.cursorColumn != screen.cursorColumn || expected.cursorRow != screen.cursorRow)
    return ::testing::AssertionFailure() << "the cursor is at (" << screen.cursorColumn << ", " << screen.cursorRow
                                         << "), not at (" << expected.cursorColumn << ", " << expected.cursorRow
                                         << ") as in " << GoldenPath(name)
                                         << " (0 is hidden; TERM=" << run.Profile().term << ")";
  return result;
}

std::string ProfileTestName(const TerminalProfile& profile) {
  std::string name = profile.term;
  // GoogleTest allows only letters, digits and underscores in parameter names, so xterm-256color
  // becomes xterm_256color.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

::testing::AssertionResult TerminalGivenBack(TerminalRun& run) {
  EmulatedScreen& terminal = run.Terminal();
  const std::string term = " (TERM=" + run.Profile().term + ")";
  if (terminal.AlternateScreen()) return ::testing::AssertionFailure() << "the alternate screen is still shown" << term;
  if (!terminal.CursorVisible()) return ::testing::AssertionFailure() << "the cursor is still hidden" << term;
  // In normal cursor mode Up is ESC [ A; in application mode it would be ESC O A.
  if (terminal.EncodeKey(Key::Up) != "\x1b[A")
    return ::testing::AssertionFailure() << "the cursor keys are left in keypad mode" << term;
  if (terminal.MouseReported()) return ::testing::AssertionFailure() << "the mouse is still reported" << term;
  // An X written at the top left takes on the colours still in force, which must be light grey on
  // black. This alters the screen, so it comes last, and any comparison of the screen must be made
  // before this call.
  terminal.Feed("\x1b[HX");
  if (terminal.Image().attributes[0][0] != 0x07)
    return ::testing::AssertionFailure() << "the colours are left set" << term;
  return ::testing::AssertionSuccess();
}
