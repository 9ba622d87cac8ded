// The line editor at any place on the screen, with any width, any text and any keys and clicks
// (a byte 0xFF and the two after it are a click, on the screen or off it): it ends on
// Enter with exactly the field's cells written back, or on Esc with the buffer untouched, never
// writes past the buffer, and touches no cell of the screen outside its field.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "textui/console/console.h"
#include "textui/console/headless_device.h"
#include "textui/kit/line_editor.h"

using namespace console;
using namespace kit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int width = static_cast<int>(data[0]) - 2;  // -2 to 253: below 1 and past the screen as well
  const int x = 1 + data[1] % ScreenColumns;
  const int y = 1 + data[2] % ScreenRows;
  const std::uint8_t attribute = data[3];
  const std::size_t textLength = std::min<std::size_t>(data[4] % 16, size - 5);
  const std::string text(reinterpret_cast<const char*>(data) + 5, textLength);
  const std::string keys(reinterpret_cast<const char*>(data) + 5 + textLength, size - 5 - textLength);

  // The buffer as small as the caller may make it, so that a write past it is caught.
  const std::size_t bufferBytes = std::max<std::size_t>(textLength, static_cast<std::size_t>(std::max(width, 0))) + 1;
  char* buffer = static_cast<char*>(std::calloc(bufferBytes, 1));
  std::memcpy(buffer, text.data(), textLength);
  const std::string original(buffer, bufferBytes);

  for (int i = 0; i < TextMemoryBytes; ++i) TextMemory[i] = static_cast<std::uint8_t>(i * 7 + 3);
  std::uint8_t before[TextMemoryBytes];
  std::memcpy(before, TextMemory, sizeof before);

  HeadlessDevice device;
  for (std::size_t at = 0; at < keys.size(); ++at) {
    if (static_cast<std::uint8_t>(keys[at]) == 0xFF && at + 2 < keys.size()) {
      const auto column = static_cast<std::int16_t>(static_cast<std::uint8_t>(keys[at + 1]) - 40);
      const auto row = static_cast<std::int16_t>(static_cast<std::uint8_t>(keys[at + 2]) % 40 - 5);
      device.AddMouse({MouseAction::LeftPress, column, row});
      at += 2;
    } else {
      device.AddKeys(keys.substr(at, 1));
    }
  }
  const std::size_t scripted = device.KeysLeft();
  StartConsole(device);
  MoveCursor(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  SetAttribute(attribute);
  std::int16_t result = -1;
  try {
    result = EditLine(buffer, static_cast<std::int16_t>(width));
  } catch (const KeyScriptExhausted&) {
    result = 0;  // still editing when the keys ran out
  }

  StopConsole();

  const int cells = std::clamp(std::min(width, ScreenColumns - x + 1), 0, ScreenColumns);
  if (width < 1) {
    FUZZ_CHECK(result == KeyEsc);
    FUZZ_CHECK(device.KeysLeft() == scripted);
  }
  if (result == KeyEnter) {
    FUZZ_CHECK(std::strlen(buffer) == static_cast<std::size_t>(cells));
  } else {
    FUZZ_CHECK(result == KeyEsc || result == 0);
    FUZZ_CHECK(std::string(buffer, bufferBytes) == original);
  }
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (row == y && column >= x && column < x + cells) continue;
      const int at = (row - 1) * ScreenColumns * 2 + (column - 1) * 2;
      FUZZ_CHECK(TextMemory[at] == before[at] && TextMemory[at + 1] == before[at + 1]);
    }
  std::free(buffer);
  return 0;
}
