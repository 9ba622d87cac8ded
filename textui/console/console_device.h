#pragma once
// What the console needs of the thing that shows the screen to a person and takes its keys. The
// console calls Present whenever the program is about to wait, so a device never polls memory.

#include <cstdint>

namespace console {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int TextMemoryBytes = ScreenColumns * ScreenRows * 2;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Shows the 2000 cells of text memory and the cursor at an absolute 1-based position; a position
  // outside columns 1 to 80 and rows 1 to 25 means the cursor is hidden.
  virtual void Present(const std::uint8_t* cells, int cursorColumn, int cursorRow) = 0;
  // True when a key byte can be taken without waiting.
  virtual bool KeyReady() = 0;
  // Returns once a key byte can be taken.
  virtual void AwaitKey() = 0;
  // The next key byte: a character, or 0 followed by a scan code. Called after KeyReady or AwaitKey.
  virtual std::uint8_t TakeKey() = 0;
  virtual void Sleep(int milliseconds) = 0;
  virtual void Bell() = 0;
};

}  // namespace console
