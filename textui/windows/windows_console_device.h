#pragma once
// The console device of a Windows console window: text memory written into a screen buffer of
// the program's own with the console's cells, keys read as the console's key events and turned
// into the PC's codes, real waits. Where the console allows it the window and buffer become 80x25;
// in a larger window the screen stands at the top left; a smaller one shows a line that says so,
// and then only Esc reaches the program, so that it can still be left. The Windows headers stay in
// the implementation: handles are held as the plain pointers they are.

#include <cstdint>
#include <vector>

#include "textui/console/console_device.h"
#include "textui/console/guarded_run.h"
#include "textui/console/input_queue.h"
#include "textui/windows/screen_cells.h"

namespace windows_console {

// The console's input failed, so no key can ever come.
class ConsoleLost : public console::DeviceLost {
 public:
  using console::DeviceLost::DeviceLost;
};

class WindowsConsoleDevice : public console::ConsoleDevice {
 public:
  // Reads keys from the console input handle and draws into the screen buffer, which is the
  // active one; makes it 80x25 where the console allows.
  WindowsConsoleDevice(void* input, void* screenBuffer);

  void Present(const std::uint8_t* cells, int cursorColumn, int cursorRow) override;
  bool InputReady() override;
  void AwaitInput() override;
  console::InputEvent TakeInput() override;
  void Sleep(int milliseconds) override;
  void Bell() override;

 private:
  // Takes in the events that wait, or with wait the next one to come at least.
  void ReadEvents(bool wait);
  void FollowWindowSize();
  void FitWindow();
  void DrawCells(bool whole);
  void PlaceCursor();
  void ShowCursor(bool visible);

  void* input_;
  void* screen_;
  bool hasWindow_;
  ConsoleFont font_;
  console::InputQueue queued_;
  ScreenCells shown_{};
  ScreenCells wanted_{};
  bool shownKnown_ = false;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int cursorShown_ = -1;  // as the console last had it; -1 unknown
  int placedColumn_ = 0;  // where the console's cursor was last put; 0 unknown
  int placedRow_ = 0;
  bool tooSmall_ = false;
  int windowLeft_ = 0;
  int windowTop_ = 0;
  bool leftButtonDown_ = false;
  int windowColumns_ = 0;  // of the window when it was last fitted
  int windowRows_ = 0;
};

}  // namespace windows_console
