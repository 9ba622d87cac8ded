// Figures of testsetup on real terminals, measured through a pseudo-terminal under the emulated
// terminal of the end-to-end suite: the bytes written to the terminal for the main screens and
// moves, against a lean encoding of the same cell changes, and the time from a key to the settled
// screen; then the first screen and a bar move beside whiptail and dialog showing a menu of the
// same six items, where they are installed. Run: build/release/bench/e2e_figures [keys] (keys: how
// many bar moves to time, 200); with E2E_FIGURES_DUMP=NAME it also prints, on standard error, the
// bytes of each change whose name in the tables holds NAME.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/cp866.h"
#include "tests/e2e/terminal_run.h"
#include "tests/support/scratch_directory.h"

using namespace common;
using namespace test_support;
using test_support::Clock;

namespace {

int Utf8Length(char32_t glyph) {
  std::string bytes;
  AppendUtf8(bytes, glyph);
  return static_cast<int>(bytes.size());
}

int Digits(int number) { return number >= 10 ? 2 : 1; }

constexpr int AnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The shortest SGR that turns the pen from one PC attribute into another: changed colours only,
// bright foregrounds as 90-97 on 16 colours or as bold on 8, blink as 5.
int SgrLength(int from, int to, bool sixteenColours) {
  if (from == to) return 0;
  std::vector<std::string> parameters;
  const bool boldFrom = !sixteenColours && (from & 8), boldTo = !sixteenColours && (to & 8);
  if (boldFrom != boldTo) parameters.push_back(boldTo ? "1" : "22");
  if (((from ^ to) & 0x80) != 0) parameters.push_back(to & 0x80 ? "5" : "25");
  const int foregroundFrom = sixteenColours ? from & 15 : from & 7, foregroundTo = sixteenColours ? to & 15 : to & 7;
  if (foregroundFrom != foregroundTo)
    parameters.push_back(std::to_string(((to & 8) && sixteenColours ? 90 : 30) + AnsiOrder[to & 7]));
  if (((from ^ to) & 0x70) != 0) parameters.push_back(std::to_string(40 + AnsiOrder[(to >> 4) & 7]));
  int length = 3;  // ESC [ ... m
  for (const std::string& parameter : parameters) length += static_cast<int>(parameter.size()) + 1;
  return length - 1;
}

struct Lean {
  int cells = 0;       // cells that changed
  int glyphBytes = 0;  // their visible characters in UTF-8, which any terminal must be sent
  int bytes = 0;       // the changes as a careful encoder sends them
};

int CursorMove(int row, int column) { return 4 + Digits(row + 1) + Digits(column + 1); }  // ESC [ r ; c H

bool Blank(char32_t glyph) { return glyph == U' '; }

// The changed cells row by row in segments, each reached with one cursor move; a segment bridges
// a gap of unchanged cells where rewriting them is cheaper than another move. Within a segment a
// run of five or more blanks in one attribute is erased (ECH, or EL at the end of the row, then
// a cursor step past it) instead of written. The pen is kept across segments.
Lean LeanEncoding(const ScreenImage& before, const ScreenImage& after, bool sixteenColours) {
  Lean lean;
  int pen = 0x07;
  for (int row = 0; row < 25; ++row) {
    std::vector<int> changed;
    for (int column = 0; column < 80; ++column)
      if (before.glyphs[row][column] != after.glyphs[row][column] ||
          before.attributes[row][column] != after.attributes[row][column]) {
        changed.push_back(column);
        ++lean.cells;
        if (!Blank(after.glyphs[row][column])) lean.glyphBytes += Utf8Length(after.glyphs[row][column]);
      }
    for (std::size_t first = 0; first < changed.size();) {
      std::size_t last = first;
      while (last + 1 < changed.size()) {
        int gapBytes = 0;
        for (int gap = changed[last] + 1; gap < changed[last + 1]; ++gap)
          gapBytes += Utf8Length(after.glyphs[row][gap]);
        if (gapBytes >= CursorMove(row, changed[last + 1])) break;
        ++last;
      }
      lean.bytes += CursorMove(row, changed[first]);
      for (int column = changed[first]; column <= changed[last];) {
        const int attribute = after.attributes[row][column];
        lean.bytes += SgrLength(pen, attribute, sixteenColours);
        pen = attribute;
        int blanks = 0;
        while (column + blanks <= changed[last] && Blank(after.glyphs[row][column + blanks]) &&
               after.attributes[row][column + blanks] == attribute)
          ++blanks;
        if (blanks >= 5) {
          const bool toEnd = column + blanks == 80;
          lean.bytes += toEnd ? 3 : 3 + Digits(blanks);                                      // EL, or ESC [ n X
          if (!toEnd && column + blanks <= changed[last]) lean.bytes += 3 + Digits(blanks);  // ESC [ n C
          column += blanks;
        } else {
          lean.bytes += Utf8Length(after.glyphs[row][column]);
          ++column;
        }
      }
      first = last + 1;
    }
  }
  return lean;
}

ScreenImage BlankScreen() {
  ScreenImage blank;
  for (auto& row : blank.glyphs) row.assign(80, U' ');
  for (auto& row : blank.attributes) row.fill(0x07);
  return blank;
}

// The bytes of a change as they can be read, ESC as \e and other control bytes as \xNN, when
// E2E_FIGURES_DUMP holds a part of its name ("bar move in the main menu", "whiptail: bar move").
void DumpIfAsked(const std::string& term, const std::string& what, std::string_view bytes) {
  const char* asked = std::getenv("E2E_FIGURES_DUMP");
  if (asked == nullptr || *asked == '\0' || what.find(asked) == std::string::npos) return;
  std::string shown;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == 0x1B) {
      shown += "\\e";
    } else if (code < 0x20 || code == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      shown += escape;
    } else {
      shown += byte;
    }
  }
  std::fprintf(stderr, "%s, %s, %zu bytes:\n%s\n", term.c_str(), what.c_str(), bytes.size(), shown.c_str());
}

struct Change {
  const char* what;
  std::size_t bytes;
  Lean lean;
};

bool Measure(TerminalRun& run, std::vector<Change>& changes, const char* what, const std::vector<Key>& keys) {
  const ScreenImage before = run.Screen();
  const std::size_t start = run.Output().size();
  for (const Key key : keys) {
    const auto settled = run.Press(key);
    if (!settled) {
      std::fprintf(stderr, "%s: %s\n", what, settled.message());
      return false;
    }
  }
  DumpIfAsked(run.Profile().term, what, std::string_view(run.Output()).substr(start));
  const bool sixteen = run.Profile().term.find("256") != std::string::npos;
  changes.push_back({what, run.Output().size() - start, LeanEncoding(before, run.Screen(), sixteen)});
  return true;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// The milliseconds from a key or click sent to its settled screen; false when it did not settle.
template <class Step>
bool TimeStep(std::vector<double>& times, Step step) {
  const auto start = Clock::now();
  if (!step()) return false;
  times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  return true;
}

bool TimeKey(TerminalRun& run, Key key, std::vector<double>& times) {
  return TimeStep(times, [&] { return static_cast<bool>(run.Press(key)); });
}

void PrintTimes(const char* what, const std::vector<double>& times) {
  if (times.empty()) return;
  std::printf("  %-34s median %6.2f ms   90%% %6.2f ms   max %6.2f ms   (%zu keys)\n", what, Percentile(times, 0.5),
              Percentile(times, 0.9), Percentile(times, 1.0), times.size());
}

bool Figures(const TerminalProfile& profile, int keys) {
  test_support::ScratchDirectory directory;
  directory.CopyFrom(std::string(EXAMPLES_DIR) + "/course");
  TerminalRun run(profile);
  const ScreenImage blank = BlankScreen();
  if (const auto started = run.Start({TESTSETUP_PATH}, directory.Path()); !started) {
    std::fprintf(stderr, "%s\n", started.message());
    return false;
  }
  const bool sixteen = profile.term.find("256") != std::string::npos;
  DumpIfAsked(profile.term, "title screen (first full screen)", run.Output());
  std::vector<Change> changes{
      {"title screen (first full screen)", run.Output().size(), LeanEncoding(blank, run.Screen(), sixteen)}};
  if (!Measure(run, changes, "main screen after the title", {Key::Enter}) ||
      !Measure(run, changes, "bar move in the main menu", {Key::Down}) ||
      !Measure(run, changes, "order dialog opening", {Key::Up, Key::Enter}) ||
      !Measure(run, changes, "order dialog closing (Esc)", {Key::Esc}) ||
      !Measure(run, changes, "topic list opening", {Key::Enter}) ||
      !Measure(run, changes, "bar move in the topic list", {Key::Down}) ||
      !Measure(run, changes, "page scroll in the topic list (PgDn)", {Key::PgDn}))
    return false;

  std::printf("TERM=%s\n  %-38s %8s %8s %8s %8s %6s\n", profile.term.c_str(), "", "bytes", "lean", "glyphs", "cells",
              "ratio");
  for (const Change& change : changes)
    std::printf("  %-38s %8zu %8d %8d %8d %6.2f\n", change.what, change.bytes, change.lean.bytes,
                change.lean.glyphBytes, change.lean.cells,
                change.lean.bytes > 0 ? static_cast<double>(change.bytes) / change.lean.bytes : 0.0);

  run.Press(Key::Esc);  // back to the main menu
  std::vector<double> moves, openings, closings, clicks;
  for (int i = 0; i < keys && TimeKey(run, Key::Down, moves); ++i) {
  }
  for (int i = 0; i < 20; ++i) {
    // The bar back on the first item, where Enter opens the order dialog.
    while (run.Screen().attributes[9][26] != 0x71 && run.Press(Key::Down)) {
    }
    if (!TimeKey(run, Key::Enter, openings) || !TimeKey(run, Key::Esc, closings)) break;
  }
  // A click on "Порядок вопросов" opens it wherever the bar stands.
  for (int i = 0; i < 20; ++i)
    if (!TimeStep(clicks, [&] { return static_cast<bool>(run.Click(30, 10)); }) || !run.Press(Key::Esc)) break;
  PrintTimes("key to settled screen (menu Down)", moves);
  PrintTimes("Enter to order dialog shown", openings);
  PrintTimes("click to order dialog shown", clicks);
  PrintTimes("Esc to order dialog closed", closings);
  std::printf("  settled by: %s\n\n", run.SettleMethod());
  return true;
}

// A menu program's first screen, and one bar move (Down) once the keys before it have brought its
// menu, in bytes; false when it did not run.
bool MenuBytes(const TerminalProfile& profile, const std::string& name, const std::vector<std::string>& command,
               const std::vector<Key>& keysBeforeMenu, std::size_t& firstScreen, std::size_t& barMove) {
  test_support::ScratchDirectory directory;
  directory.CopyFrom(std::string(EXAMPLES_DIR) + "/course");
  TerminalRun run(profile);
  if (!run.Start(command, directory.Path())) return false;
  firstScreen = run.Output().size();
  DumpIfAsked(profile.term, name + ": first screen", run.Output());
  for (const Key key : keysBeforeMenu)
    if (!run.Press(key)) return false;
  const std::size_t before = run.Output().size();
  if (!run.Press(Key::Down)) return false;
  barMove = run.Output().size() - before;
  DumpIfAsked(profile.term, name + ": bar move", std::string_view(run.Output()).substr(before));
  return true;
}

// The command of a peer, or nothing when it is not installed.
std::vector<std::string> PeerCommand(const char* program, const char* noTags) {
  const std::string path = std::string("/usr/bin/") + program;
  if (::access(path.c_str(), X_OK) != 0) return {};
  return {path,
          noTags,
          "--menu",
          "Выберите раздел :",
          "12",
          "32",
          "6",
          "1",
          "Порядок вопросов",
          "2",
          "Тематика",
          "3",
          "Режим",
          "4",
          "Время тестирования",
          "5",
          "Сохранить изменения",
          "6",
          "ВЫХОД"};
}

// testsetup (its first screen is its title; its bar moves in the main menu, which the title's key
// brings) beside whiptail's and dialog's menus of the same six items, in a box of the size of
// testsetup's.
void PrintPeers(const TerminalProfile& profile) {
  const struct {
    const char* name;
    std::vector<std::string> command;
    std::vector<Key> keysBeforeMenu;
  } programs[] = {{"testsetup", {TESTSETUP_PATH}, {Key::Enter}},
                  {"whiptail", PeerCommand("whiptail", "--notags"), {}},
                  {"dialog", PeerCommand("dialog", "--no-tags"), {}}};
  std::printf("TERM=%s: beside the peers, a menu of the same six items\n  %-38s %12s %12s\n", profile.term.c_str(), "",
              "first screen", "bar move");
  for (const auto& program : programs) {
    std::size_t firstScreen = 0, barMove = 0;
    if (program.command.empty()) {
      std::printf("  %-38s %12s\n", program.name, "not installed");
    } else if (!MenuBytes(profile, program.name, program.command, program.keysBeforeMenu, firstScreen, barMove)) {
      std::printf("  %-38s %12s\n", program.name, "did not run");
    } else {
      std::printf("  %-38s %12zu %12zu\n", program.name, firstScreen, barMove);
    }
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::printf(
      "testsetup through a pseudo-terminal.\n"
      "bytes: what the program wrote; lean: the same cell changes sent by a careful cell encoder (few\n"
      "cursor moves, only the colours that change, runs of blanks erased, no scrolling); glyphs: the\n"
      "changed visible characters alone in UTF-8; ratio: bytes / lean.\n\n");
  bool ok = true;
  for (const TerminalProfile& profile : TerminalProfiles()) ok = Figures(profile, keys) && ok;
  for (const TerminalProfile& profile : TerminalProfiles()) PrintPeers(profile);
  return ok ? 0 : 1;
}
