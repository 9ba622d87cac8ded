#pragma once
// The console device of a real terminal, on ncursesw: text memory shown cell by cell in Unicode
// and the terminal's colours, keys decoded into the PC's codes, real waits. The 80x25 screen
// stands at the top left of a larger window; a smaller one shows a line that says so, and then
// only Esc reaches the program, so that it can still be left.

#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "textui/console/console_device.h"
#include "textui/console/guarded_run.h"
#include "textui/console/input_queue.h"
#include "textui/terminal/cell_colours.h"
#include "textui/terminal/key_decoder.h"

namespace terminal {

// The terminal is gone: its input ended or failed, so no key can ever come.
class TerminalLost : public console::DeviceLost {
 public:
  using console::DeviceLost::DeviceLost;
};

// How many rows or columns of a window of extent ncurses is told of: the screen's, and where the
// window has more, one more, which the program leaves blank. ncurses takes its last column for the
// terminal's, and a line whose tail is blank in one colour to that column it clears to the end:
// in a wider window that erase would paint the colour on past the screen's edge. With a blank
// column of the terminal's own colours beyond the screen, the screen's tails are erased within it;
// and so with the last row for an erase to the end of the screen.
int NcursesExtent(int windowExtent, int screenExtent);

class TerminalDevice : public console::ConsoleDevice {
 public:
  // Draws on the screen ncurses has started; reads keys from inputFd and the window size from
  // sizeFd. An Esc with nothing after it within escapeDelay milliseconds is the Esc key. Mouse
  // reports are acted on only with mouseAsked, when the program has turned reporting on; a
  // terminal left reporting by another program has its reports read and dropped.
  TerminalDevice(int inputFd, int sizeFd, int escapeDelay, bool mouseAsked);

  void Present(const std::uint8_t* cells, int cursorColumn, int cursorRow) override;
  bool InputReady() override;
  void AwaitInput() override;
  console::InputEvent TakeInput() override;
  void Sleep(int milliseconds) override;
  void Bell() override;

  // A cell as the device has drawn it.
  struct DrawnCell {
    wchar_t glyph = 0;
    int pair = 0;
    bool bold = false, blink = false, reverse = false;
  };

 private:
  using Clock = std::chrono::steady_clock;

  void WaitForInput(int timeoutMilliseconds, bool keyboard);
  void ReadKeyboard();
  void QueueKeys();
  void ExpireEscapeIfDue();
  void ActOnSignalEvents();
  bool InForeground() const;
  void FitWindow();
  void UpdateCells(const std::uint8_t* cells);
  CellLook BlankLook(const std::uint8_t* cells, std::size_t cell, CellLook own) const;
  bool ClearInBackground();
  void DrawScreen();
  void ShowCursor(bool visible);
  void PlaceCursor();

  bool firstScreen_ = true;
  int inputFd_;
  int sizeFd_;
  Clock::duration escapeDelay_;
  Clock::time_point escapeDeadline_{};
  KeyDecoder decoder_;
  std::vector<DecodedKey> decoded_;
  console::InputQueue input_;
  bool mouseAsked_;

  int colourCount_ = 0;
  ColourPairs pairs_;
  std::array<wchar_t, 256> glyphs_{};
  std::array<std::uint8_t, console::TextMemoryBytes> shown_{};  // the cells as last presented
  std::array<DrawnCell, console::ScreenColumns * console::ScreenRows> drawn_{};
  std::array<bool, console::ScreenRows> rowChanged_{};
  bool cellsKnown_ = false;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int cursorShown_ = -1;  // as ncurses last set it; -1 unknown
  bool tooSmall_ = false;
};

}  // namespace terminal
