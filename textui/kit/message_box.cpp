#include "textui/kit/message_box.h"

#include <algorithm>
#include <cstring>

#include "textui/console/console.h"
#include "textui/kit/key_or_click.h"
#include "textui/kit/screen.h"
#include "textui/kit/screen_save.h"

namespace kit {

using namespace console;

namespace {

constexpr std::int16_t BoxAttribute = 0x4F;
constexpr std::int16_t BoxTop = 9;
constexpr std::int16_t BoxBottom = 12;
constexpr std::int16_t TextRow = 10;
// The widest box that, with its shadow, still fits on the screen; longer texts are cut to it.
constexpr std::size_t LongestMessage = 72;

struct OpenBox {
  std::uint8_t entryAttribute;
  std::int16_t left, right;  // the box; the saved area takes in the shadow one column and one row beyond
  void* saved;
};

std::int16_t SavedRight(const OpenBox& box) { return static_cast<std::int16_t>(box.right + 1); }

// Saves the area under the box and its shadow, draws them and writes the text; false, with
// nothing drawn, when no save buffer is to be had.
bool ShowBox(const char* text, OpenBox& box) {
  const std::size_t length = std::min(std::strlen(text), LongestMessage);
  const auto half = static_cast<std::int16_t>((length + 1) / 2);
  box.entryAttribute = QueryConsole().attribute;
  box.left = static_cast<std::int16_t>(37 - half);
  box.right = static_cast<std::int16_t>(43 + half);
  const auto bytes = static_cast<std::size_t>(box.right - box.left + 2) * (BoxBottom - BoxTop + 2) * 2;
  box.saved = AllocateScreenSave(bytes);
  if (box.saved == nullptr) return false;
  SaveRect(box.left, BoxTop, SavedRight(box), BoxBottom + 1, box.saved);
  ShadowBox(box.left, BoxTop, box.right, BoxBottom, BoxAttribute);
  SetAttribute(BoxAttribute);
  MoveCursor(static_cast<std::int16_t>(box.left + 4), TextRow);
  for (std::size_t i = 0; i < length; ++i) WriteChar(static_cast<unsigned char>(text[i]));
  return true;
}

void TakeBoxAway(const OpenBox& box) {
  SetAttribute(box.entryAttribute);
  RestoreRect(box.left, BoxTop, SavedRight(box), BoxBottom + 1, box.saved);
  FreeScreenSave(box.saved);
}

}  // namespace

std::int16_t MessageBox(const char* text, std::int16_t wait) {
  OpenBox box;
  if (!ShowBox(text, box)) return 0;
  HideCursor();
  if (wait != 0) {
    AwaitKeyOrClick();
  } else {
    WaitSeconds(1);
  }
  TakeBoxAway(box);
  return 1;
}

std::int16_t AskYesNo(const char* text) {
  OpenBox box;
  if (!ShowBox(text, box)) return 0;
  std::int16_t answer = 0;
  while (answer != 'Y' && answer != 'N') {
    std::int16_t code = ReadKey();
    // An extended key is no answer, whatever its scan code happens to be.
    if (code == 0) {
      ReadKey();
      continue;
    }
    if (code >= 'a' && code <= 'z') code = static_cast<std::int16_t>(code - 'a' + 'A');
    answer = code;
  }
  WriteChar(answer);
  WaitMilliseconds(100);
  TakeBoxAway(box);
  return answer;
}

}  // namespace kit
