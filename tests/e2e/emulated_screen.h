#pragma once
// A terminal emulated by libvterm, 80x25 unless made larger: it takes a program's output and shows it as cells, and
// encodes keys the way an xterm does in the modes the program has set. Cells are read back as PC
// text attributes, the inverse of how the terminal device shows them: ANSI colours in PC order,
// a bright foreground as colours 8-15 or as bold, blink as bit 7.

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/terminal_keys.h"
#include "tests/support/golden_screen.h"
#include "textui/console/console_device.h"

struct VTerm;

class EmulatedScreen {
 public:
  explicit EmulatedScreen(int rows = console::ScreenRows, int columns = console::ScreenColumns);
  EmulatedScreen(const EmulatedScreen&) = delete;
  EmulatedScreen& operator=(const EmulatedScreen&) = delete;
  ~EmulatedScreen();

  void Feed(std::string_view output);

  // The screen as a PC text screen; the cursor counts as hidden when the program hid it.
  test_support::ScreenImage Image() const;
  // Cells whose looks no PC attribute gives (an RGB colour, a bright background, underline ...),
  // one line each.
  std::vector<std::string> Unmapped() const;
  // Cells right of or below the 80x25 screen that show anything but a blank in the terminal's own
  // colours, one line each.
  std::vector<std::string> DrawnOutsideTheScreen() const;

  bool AlternateScreen() const { return alternateScreen_; }
  bool CursorVisible() const { return cursorVisible_; }
  // Whether the terminal reports the mouse now, and whether it ever did since it was made.
  bool MouseReported() const { return mouseReported_; }
  bool MouseEverReported() const { return mouseEverReported_; }

  // The bytes this terminal sends for a key, in the modes the program has set.
  std::string EncodeKey(Key key);
  // The bytes this terminal sends, in the modes the program has set, for a press and release of
  // a button at a 1-based cell: 1 the left, 2 the middle, 3 the right, 4 and 5 the wheel up and
  // down (a turn, with no release). Nothing while it does not report the mouse.
  std::string EncodeClick(int button, int column, int row);
  // Replies the terminal owes the program (to status queries), taken away.
  std::string TakeReplies();

 private:
  friend struct EmulatedScreenCallbacks;

  int rows_;
  int columns_;
  VTerm* vt_;
  std::string output_;
  bool alternateScreen_ = false;
  bool cursorVisible_ = true;
  bool mouseReported_ = false;
  bool mouseEverReported_ = false;
};
