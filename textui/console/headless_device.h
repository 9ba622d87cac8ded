#pragma once
// A console device for tests: keys and mouse events come from a script, waits advance a virtual
// clock, and a wait for a key when the script is used up throws, with the screen it was stuck on.

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textui/console/console_device.h"

namespace console {

class KeyScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessDevice : public ConsoleDevice {
 public:
  // Key bytes that become readable once the clock has reached atMilliseconds.
  void AddKeys(std::string_view bytes, long long atMilliseconds = 0);
  // A mouse event that becomes readable then, unless it falls off the screen, as a device drops it.
  void AddMouse(MouseEvent mouse, long long atMilliseconds = 0);
  // Key bytes and mouse events not yet taken.
  std::size_t KeysLeft() const { return script_.size(); }

  long long clockMilliseconds = 0;
  int presents = 0;
  int bells = 0;
  int cursorColumn = 0;  // as last presented
  int cursorRow = 0;

  void Present(const std::uint8_t* cells, int column, int row) override;
  bool InputReady() override;
  void AwaitInput() override;
  InputEvent TakeInput() override;
  void Sleep(int milliseconds) override;
  void Bell() override { ++bells; }

 private:
  struct ScriptedInput {
    InputEvent event;
    long long at;
  };
  std::deque<ScriptedInput> script_;
};

// The bytes ReadKey gives for an extended key: 0, then the scan code.
std::string ExtendedKey(std::int16_t scanCode);

// The screen in text memory as 25 lines of 80 glyphs, for messages.
std::string ScreenDump(const std::uint8_t* cells);

}  // namespace console
