#pragma once
// What the console needs of the thing that shows the screen to a person and takes its keys and
// clicks. The console calls Present whenever the program is about to wait, so a device never polls
// memory.

#include <cstdint>

namespace console {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int TextMemoryBytes = ScreenColumns * ScreenRows * 2;

// What the mouse did that the program heeds; a device gives no other button, no release and no drag.
enum class MouseAction : std::uint8_t { LeftPress, WheelUp, WheelDown };

// A mouse event at a cell of the screen, absolute and 1-based.
struct MouseEvent {
  MouseAction action;
  std::int16_t column, row;

  bool operator==(const MouseEvent&) const = default;
};

// One entry of a device's input queue, in the order a person typed and clicked: a key byte as
// ReadKey gives it, or a mouse event.
struct InputEvent {
  bool isMouse;
  std::uint8_t keyByte;
  MouseEvent mouse;

  bool operator==(const InputEvent&) const = default;
};

constexpr InputEvent KeyByteInput(std::uint8_t byte) { return {false, byte, {}}; }
constexpr InputEvent MouseInput(MouseEvent mouse) { return {true, 0, mouse}; }

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Shows the 2000 cells of text memory and the cursor at an absolute 1-based position; a position
  // outside columns 1 to 80 and rows 1 to 25 means the cursor is hidden.
  virtual void Present(const std::uint8_t* cells, int cursorColumn, int cursorRow) = 0;
  // True when an input event can be taken without waiting.
  virtual bool InputReady() = 0;
  // Returns once an input event can be taken.
  virtual void AwaitInput() = 0;
  // The next input event; its key bytes are a character, or 0 followed by a scan code. Called after
  // InputReady or AwaitInput.
  virtual InputEvent TakeInput() = 0;
  virtual void Sleep(int milliseconds) = 0;
  virtual void Bell() = 0;
};

}  // namespace console
