/*
 * Plays mouse records to TranslateMouseEvent and checks the event each one gives, or that it gives
 * none. Whether a record is a click depends on those before it: leftDown goes into every call and
 * carries the left button's state along, so a sequence must run in order and start from false.
 * Positions go in counted from 0 in the buffer and come out counted from 1 on the screen.
 */
#include "textui/windows/mouse_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "textui/windows/key_events.h"

namespace windows_console {

using namespace console;

namespace {

constexpr std::uint32_t RightButtonPressed = 0x0002;

// Takes flags before controlKeys, while MouseRecord holds them the other way round. Both are
// std::uint32_t, so a mix-up would compile.
MouseRecord Record(int column, int row, std::uint32_t buttons, std::uint32_t flags = 0, std::uint32_t controlKeys = 0) {
  return {column, row, buttons, controlKeys, flags};
}
// The turn sits in the upper 16 bits: 120 becomes 0x00780000 and -120 becomes 0xFF880000. The
// lower half, the buttons, stays 0 even where a case has the left button held.
MouseRecord Wheel(int turn) {
  return Record(3, 4, static_cast<std::uint32_t>(static_cast<std::uint16_t>(turn)) << 16, MouseWheeled);
}
std::optional<MouseEvent> At(MouseAction action, int column, int row) {
  return MouseEvent{action, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

// Records in the order the console sends them, each with the event it must give; the screen's top
// left stands at (0, 0) of the buffer unless said.
TEST(WindowsMouseEvents, OnlyTheLeftButtonGoingDownClicksAndTheWheelTurns) {
  const struct {
    const char* what;
    std::vector<MouseRecord> records;
    // One entry per record, std::nullopt where nothing must come out.
    std::vector<std::optional<MouseEvent>> events;
  } cases[] = {
      {"a click",
       {Record(9, 4, LeftButtonPressed), Record(9, 4, 0)},
       {At(MouseAction::LeftPress, 10, 5), std::nullopt}},
      {"a double click",
       {Record(0, 0, LeftButtonPressed), Record(0, 0, 0), Record(0, 0, LeftButtonPressed, DoubleClick),
        Record(0, 0, 0)},
       {At(MouseAction::LeftPress, 1, 1), std::nullopt, At(MouseAction::LeftPress, 1, 1), std::nullopt}},
      {"a drag",
       {Record(1, 1, LeftButtonPressed), Record(5, 1, LeftButtonPressed, MouseMoved), Record(5, 1, 0)},
       {At(MouseAction::LeftPress, 2, 2), std::nullopt, std::nullopt}},
      {"the right button, then the left while the right is down, then the right let go with the left down",
       {Record(1, 1, RightButtonPressed), Record(1, 1, RightButtonPressed | LeftButtonPressed),
        Record(1, 1, LeftButtonPressed)},
       {std::nullopt, At(MouseAction::LeftPress, 2, 2), std::nullopt}},
      {"a move", {Record(1, 1, 0, MouseMoved)}, {std::nullopt}},
      {"Shift held", {Record(1, 1, LeftButtonPressed, 0, ShiftPressed), Record(1, 1, 0)}, {std::nullopt, std::nullopt}},
      {"Ctrl held", {Record(1, 1, LeftButtonPressed, 0, LeftCtrlPressed)}, {At(MouseAction::LeftPress, 2, 2)}},
      {"the wheel both ways",
       {Wheel(120), Wheel(-120)},
       {At(MouseAction::WheelUp, 4, 5), At(MouseAction::WheelDown, 4, 5)}},
      {"the wheel tilted", {Record(1, 1, 120u << 16, MouseHorizontallyWheeled)}, {std::nullopt}},
      {"the wheel while the left is held",
       {Record(1, 1, LeftButtonPressed), Wheel(120), Record(1, 1, LeftButtonPressed, MouseMoved)},
       {At(MouseAction::LeftPress, 2, 2), At(MouseAction::WheelUp, 4, 5), std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case but kept through its records. Some cases end with the button down, which
    // would otherwise swallow a later case's first press.
    bool leftDown = false;
    // Stops before the loop could read past the end of a shorter events list.
    ASSERT_EQ(c.records.size(), c.events.size());
    for (std::size_t i = 0; i < c.records.size(); ++i)
      EXPECT_EQ(TranslateMouseEvent(c.records[i], 0, 0, leftDown), c.events[i]) << "record " << i;
  }
}

// The screen stands at the top left of the window, which may stand anywhere in a larger buffer.
TEST(WindowsMouseEvents, PositionsAreCountedFromTheScreensTopLeft) {
  bool leftDown = false;
  // 20 - 20 + 1 = 1 and 110 - 100 + 1 = 11.
  EXPECT_EQ(TranslateMouseEvent(Record(20, 110, LeftButtonPressed), 20, 100, leftDown),
            At(MouseAction::LeftPress, 1, 11));
  // Left true, the next press would count as a button still held and give no event.
  leftDown = false;
  // Left of and above the screen each coordinate is -1, not the computed -14 and -97.
  EXPECT_EQ(TranslateMouseEvent(Record(5, 2, LeftButtonPressed), 20, 100, leftDown),
            At(MouseAction::LeftPress, -1, -1));
  leftDown = false;
  // The sums are 65536 and 32768, too large for std::int16_t, so both stop at 32767 instead of
  // wrapping to 0 and -32768.
  EXPECT_EQ(TranslateMouseEvent(Record(32767, 32767, LeftButtonPressed), -32768, 0, leftDown),
            At(MouseAction::LeftPress, 32767, 32767));
}

}  // namespace
}  // namespace windows_console
