#include "textui/terminal/terminal_device.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <system_error>

#include "common/text/cp866.h"
#include "textui/console/console.h"
#include "textui/console/input_queue.h"
#include "textui/console/window_fit.h"
#include "textui/terminal/signal_events.h"
#include "textui/terminal/terminal_output.h"
#include "textui/terminal/terminfo_keys.h"

namespace terminal {

using namespace common;
using namespace console;

namespace {

// A cell as ncurses holds it.
cchar_t NcursesCell(const TerminalDevice::DrawnCell& drawn) {
  const wchar_t text[2] = {drawn.glyph, L'\0'};
  attr_t attributes = A_NORMAL;
  if (drawn.bold) attributes |= A_BOLD;
  if (drawn.blink) attributes |= A_BLINK;
  if (drawn.reverse) attributes |= A_REVERSE;
  cchar_t cell;
  setcchar(&cell, text, attributes, static_cast<short>(drawn.pair), nullptr);
  return cell;
}

bool IsBlank(wchar_t glyph) { return glyph == L' ' || glyph == L'\u00A0'; }

int MillisecondsLeft(std::chrono::steady_clock::duration left) {
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::clamp<long long>(milliseconds, 0, 1'000'000));
}

}  // namespace

int NcursesExtent(int windowExtent, int screenExtent) { return std::min(windowExtent, screenExtent + 1); }

TerminalDevice::TerminalDevice(int inputFd, int sizeFd, int escapeDelay, bool mouseAsked)
    : inputFd_(inputFd),
      sizeFd_(sizeFd),
      escapeDelay_(std::chrono::milliseconds(escapeDelay)),
      decoder_(MakeKeyDecoder(TerminfoKeySequences())),
      mouseAsked_(mouseAsked) {
  if (has_colors() && start_color() == OK) {
    // Outside the 80x25 screen the window keeps the terminal's own blank; the screen's cells are
    // all drawn with pairs of explicit colours.
    use_default_colors();
    colourCount_ = COLORS;
    if (colourCount_ >= 8) pairs_ = MakeColourPairs(COLOR_PAIRS);
  }
  for (std::size_t byte = 0; byte < glyphs_.size(); ++byte) {
    const auto glyph = static_cast<wchar_t>(Cp866Glyphs[byte]);
    glyphs_[byte] = ::wcwidth(glyph) == 1 ? glyph : L'?';
  }
  FitWindow();
}

void TerminalDevice::Present(const std::uint8_t* cells, int cursorColumn, int cursorRow) {
  UpdateCells(cells);
  cursorColumn_ = cursorColumn;
  cursorRow_ = cursorRow;
  if (!tooSmall_) DrawScreen();
}

bool TerminalDevice::InputReady() {
  WaitForInput(0, true);
  ExpireEscapeIfDue();
  return !input_.empty();
}

void TerminalDevice::AwaitInput() {
  while (input_.empty()) {
    int timeout = -1;
    if (EscapeIncomplete(decoder_)) {
      const auto left = escapeDeadline_ - Clock::now();
      if (left <= Clock::duration::zero()) {
        ExpireEscapeIfDue();
        continue;
      }
      timeout = MillisecondsLeft(left);
    }
    WaitForInput(timeout, true);
  }
}

InputEvent TerminalDevice::TakeInput() {
  AwaitInput();
  return TakeQueued(input_);
}

void TerminalDevice::Sleep(int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (auto left = deadline - Clock::now(); left > Clock::duration::zero(); left = deadline - Clock::now())
    WaitForInput(MillisecondsLeft(left), false);
}

void TerminalDevice::Bell() { beep(); }

// Waits up to timeoutMilliseconds (-1: for as long as it takes) for a signal event or, with
// keyboard, for key bytes, and takes in what came. A signal that cuts the wait short only ends it.
void TerminalDevice::WaitForInput(int timeoutMilliseconds, bool keyboard) {
  pollfd watched[2];
  nfds_t count = 0;
  const int eventsFd = SignalEventsFd();
  // Keys first: those that came with a new window size were typed in the old one.
  // In the background (bg) a read of the terminal would stop the program, and the shell may take
  // what was typed meanwhile: the keys wait until the program is brought back, which continues it.
  if (keyboard && InForeground()) watched[count++] = {inputFd_, POLLIN, 0};
  if (eventsFd >= 0) watched[count++] = {eventsFd, POLLIN, 0};
  if (::poll(watched, count, timeoutMilliseconds) < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    throw std::system_error(errno, std::generic_category(), "waiting for the terminal");
  }
  for (nfds_t i = 0; i < count; ++i) {
    if (watched[i].revents == 0) continue;
    if (watched[i].fd == eventsFd) {
      ActOnSignalEvents();
    } else if ((watched[i].revents & POLLNVAL) != 0) {
      throw TerminalLost("the terminal's input is closed");
    } else {
      ReadKeyboard();
    }
  }
}

void TerminalDevice::ReadKeyboard() {
  std::uint8_t bytes[256];
  for (;;) {
    const ssize_t count = ::read(inputFd_, bytes, sizeof bytes);
    if (count > 0) {
      for (ssize_t i = 0; i < count; ++i) FeedKeyByte(decoder_, bytes[i], decoded_);
      if (EscapeIncomplete(decoder_)) escapeDeadline_ = Clock::now() + escapeDelay_;
      QueueKeys();
      return;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    throw TerminalLost(count == 0 ? std::string("the terminal's input ended")
                                  : std::string("reading the terminal: ") + std::strerror(errno));
  }
}

void TerminalDevice::QueueKeys() {
  for (const DecodedKey& key : decoded_) {
    if (key.mouse) {
      if (mouseAsked_) QueueMouse(input_, *key.mouse, tooSmall_);
    } else {
      QueueKey(input_, key.code, key.extended, tooSmall_);
    }
  }
  decoded_.clear();
}

void TerminalDevice::ExpireEscapeIfDue() {
  if (!EscapeIncomplete(decoder_) || Clock::now() < escapeDeadline_) return;
  ExpireEscape(decoder_, decoded_);
  QueueKeys();
}

void TerminalDevice::ActOnSignalEvents() {
  const unsigned events = TakeSignalEvents();
  if (events == 0) return;
  // Continued in the background (bg), the program keeps off the terminal until it is brought
  // back, which continues it once more.
  if (!InForeground()) return;
  if ((events & ProgramResumed) != 0) {
    // The terminal was the shell's meanwhile: what it shows and whether it shows its cursor are
    // no longer what ncurses believes.
    clearok(curscr, TRUE);
    if (cursorShown_ >= 0) {
      curs_set(1 - cursorShown_);
      curs_set(cursorShown_);
    }
  }
  FitWindow();
}

bool TerminalDevice::InForeground() const {
  const pid_t foreground = ::tcgetpgrp(inputFd_);
  return foreground <= 0 || foreground == ::getpgrp();
}

void TerminalDevice::FitWindow() {
  int rows = LINES;
  int columns = COLS;
  winsize size{};
  if (::ioctl(sizeFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
  // ncurses keeps a cell for every cell of the window it is told of, and never more than the
  // screen is needed; the terminal keeps its own blank beyond.
  const int usedRows = NcursesExtent(rows, ScreenRows);
  const int usedColumns = NcursesExtent(columns, ScreenColumns);
  if (usedRows != LINES || usedColumns != COLS) resizeterm(usedRows, usedColumns);
  tooSmall_ = WindowTooSmall(columns, rows);
  werase(stdscr);
  if (tooSmall_) {
    mvwaddnwstr(stdscr, 0, 0, TooSmallNotice(columns, rows).c_str(), usedColumns);
    ShowCursor(false);
    wrefresh(stdscr);
    return;
  }
  rowChanged_.fill(true);
  DrawScreen();
}

void TerminalDevice::UpdateCells(const std::uint8_t* cells) {
  for (std::size_t cell = 0; cell < drawn_.size(); ++cell) {
    const std::uint8_t character = cells[cell * 2];
    const std::uint8_t attribute = cells[cell * 2 + 1];
    if (cellsKnown_ && shown_[cell * 2] == character && shown_[cell * 2 + 1] == attribute) continue;
    shown_[cell * 2] = character;
    shown_[cell * 2 + 1] = attribute;
    const CellLook own = LookOfAttribute(attribute, colourCount_);
    const bool blank = own.hidden || IsBlank(glyphs_[character]);
    const CellLook look = blank ? BlankLook(cells, cell, own) : own;
    const PairChoice choice = TakePair(pairs_, look.foreground, look.background);
    if (choice.define) {
      const ColourPairs::Pair& pair = pairs_.pairs[static_cast<std::size_t>(choice.pair - 1)];
      init_pair(static_cast<short>(choice.pair), static_cast<short>(pair.foreground),
                static_cast<short>(pair.background));
    }
    DrawnCell& drawn = drawn_[cell];
    ReleasePair(pairs_, drawn.pair);
    drawn.glyph = own.hidden ? L' ' : glyphs_[character];
    drawn.pair = choice.pair;
    drawn.bold = look.bold;
    drawn.blink = look.blink;
    drawn.reverse = look.reverse;
    rowChanged_[cell / ScreenColumns] = true;
  }
  cellsKnown_ = true;
}

// A blank shows its background alone: its foreground, bold and blink look the same whatever they
// are. On a terminal with colours it takes them from the cell drawn on its left, so that the
// terminal's colours and attributes need not switch for it; where its background is not that
// cell's, the colours switch at the blank anyway, and it takes the looks of the character after its
// run of blanks if that character has its background, so that they need not switch again there. At
// the start of a row it takes them from the first cell on its right that shows a character; with
// nothing to take them from, any pair with its background will do. Without colours a blank's looks
// lie in its reverse alone.
CellLook TerminalDevice::BlankLook(const std::uint8_t* cells, std::size_t cell, CellLook own) const {
  CellLook look = own;
  look.hidden = false;
  look.bold = false;
  look.blink = false;
  if (pairs_.pairs.empty()) return look;
  look.foreground = -1;
  const std::size_t column = cell % ScreenColumns;
  bool sameBackgroundOnly = false;
  if (column > 0) {
    const DrawnCell& left = drawn_[cell - 1];
    look.bold = left.bold;
    look.blink = left.blink;
    if (left.pair > 0) {
      const ColourPairs::Pair& pair = pairs_.pairs[static_cast<std::size_t>(left.pair - 1)];
      look.foreground = pair.foreground;
      if (pair.background == own.background) return look;
    }
    sameBackgroundOnly = true;
  }
  for (std::size_t right = cell + 1; right < cell - column + ScreenColumns; ++right) {
    const CellLook shown = LookOfAttribute(cells[right * 2 + 1], colourCount_);
    if (sameBackgroundOnly && shown.background != own.background) break;
    if (shown.hidden || IsBlank(glyphs_[cells[right * 2]])) continue;
    look.foreground = shown.foreground;
    look.bold = shown.bold;
    look.blink = shown.blink;
    break;
  }
  return look;
}

// The program's first screen is drawn on a terminal cleared in the colours of the blank it shows
// most, where the window is the screen and the terminal erases in colour, and ncurses is told that
// the terminal shows those blanks, so that it writes only what differs from them. (ncurses' own
// clear is in the terminal's colours; given a background of colour it still takes the cleared
// cells for blanks of none, and writes every coloured blank again.) The bytes go before any of
// ncurses' updates, and leave the colours and attributes as ncurses last set them.
bool TerminalDevice::ClearInBackground() {
  if (LINES != ScreenRows || COLS != ScreenColumns || pairs_.pairs.empty()) return false;
  std::vector<int> blanks(pairs_.pairs.size() + 1, 0);
  for (const DrawnCell& drawn : drawn_)
    if (drawn.glyph == L' ' && !drawn.bold && !drawn.blink && !drawn.reverse)
      ++blanks[static_cast<std::size_t>(drawn.pair)];
  const auto pair = static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  if (pair == 0) return false;
  const ColourPairs::Pair& colours = pairs_.pairs[static_cast<std::size_t>(pair - 1)];
  const std::string bytes = ColouredClear(colours.foreground, colours.background);
  if (bytes.empty()) return false;
  WriteToTerminal(bytes);
  const cchar_t background = NcursesCell({.glyph = L' ', .pair = pair});
  wbkgrndset(curscr, &background);
  werase(curscr);
  for (WINDOW* window : {curscr, newscr, stdscr}) clearok(window, FALSE);
  return true;
}

void TerminalDevice::DrawScreen() {
  // Nothing is shown before the program's first screen.
  if (!cellsKnown_) return;
  if (firstScreen_ && !ClearInBackground()) clearok(curscr, TRUE);
  firstScreen_ = false;
  for (int row = 0; row < ScreenRows; ++row) {
    if (!rowChanged_[static_cast<std::size_t>(row)]) continue;
    cchar_t line[ScreenColumns];
    for (int column = 0; column < ScreenColumns; ++column)
      line[column] = NcursesCell(drawn_[static_cast<std::size_t>(row * ScreenColumns + column)]);
    mvwadd_wchnstr(stdscr, row, 0, line, ScreenColumns);
    rowChanged_[static_cast<std::size_t>(row)] = false;
  }
  PlaceCursor();
  wrefresh(stdscr);
}

void TerminalDevice::ShowCursor(bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursorShown_ == wanted) return;
  cursorShown_ = curs_set(wanted) == ERR ? -1 : wanted;
}

// The console parks the cursor below the screen to hide it.
void TerminalDevice::PlaceCursor() {
  const bool visible = cursorColumn_ >= 1 && cursorColumn_ <= ScreenColumns && cursorRow_ >= 1 &&
                       cursorRow_ <= ScreenRows;
  ShowCursor(visible);
  // A hidden cursor stays where the last change left it, so that no byte goes to moving it, and
  // the next change is reached from there.
  leaveok(stdscr, !visible && cursorShown_ == 0 ? TRUE : FALSE);
  if (visible) {
    wmove(stdscr, cursorRow_ - 1, cursorColumn_ - 1);
  } else if (cursorShown_ != 0) {
    // A terminal that cannot hide its cursor gets it in the corner, out of the way.
    wmove(stdscr, ScreenRows - 1, ScreenColumns - 1);
  }
}

}  // namespace terminal
