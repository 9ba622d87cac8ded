/*
 * Drives EditLine with scripted keys and clicks and checks what it returns, what it leaves in the
 * caller's buffer and which screen cells it touches. The field begins at the cursor, so a test
 * places the cursor, queues its input and then makes the call. Enter returns 13 and hands the
 * edited row back; Esc returns 27 and leaves the buffer as it was. The table covers editing keys,
 * and the later tests cover the mouse, the screen shown between keys, the state a call starts in
 * and the limits on the width.
 */
#include "textui/kit/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/text/cp866.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "textui/console/console.h"
#include "textui/kit/screen.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace test_support;

namespace {

using LineEditor = ConsoleFixture;

struct Edit {
  const char* what;
  std::string text;  // the caller's buffer on entry
  std::int16_t width;
  std::string keys;
  std::int16_t result;
  std::string buffer;  // on return
  // Counted from 0 at the field's first column, so cell 2 of a field at column 10 is column 12.
  int cell;            // the edit position when the last key came
};

const std::string Ignored = KeyUp + KeyDown + KeyHome + KeyEnd + KeyPgUp + KeyPgDn + KeyF1 + "\t\x01\x02\x1f";

// Inserting pushes the rest right and drops what leaves the field: "1" typed into " 45" gives "1
// 45", cut to "1 4". At the last cell the cursor has nowhere to go, so "abcd" puts c there and
// then d over it, giving "abd". Del and Backspace pull the rest left and fill the end with a
// blank.
const Edit Edits[] = {
    {"typing into %3d of 45 inserts", " 45", 3, "1\r", 13, "1 4", 1},
    {"after Ins, typing overwrites", " 45", 3, KeyIns + "1\r", 13, "145", 1},
    {"a fourth character goes into the last cell", "   ", 3, "abcd\r", 13, "abd", 2},
    {"overwriting stays on the last cell", "abc", 3, KeyIns + "wxyz\r", 13, "wxz", 2},
    {"Backspace and Left at cell 0", " 45", 3, "\b" + KeyLeft + "\r", 13, " 45", 0},
    {"Right stops at the last cell", "abc", 3, KeyRight + KeyRight + KeyRight + "\r", 13, "abc", 2},
    {"Del at the last cell", "abc", 3, KeyRight + KeyRight + KeyDel + "\r", 13, "ab ", 2},
    {"Del at cell 0", "abc", 3, KeyDel + "\r", 13, "bc ", 0},
    {"Backspace", "abc", 3, KeyRight + KeyRight + "\b\r", 13, "ac ", 1},
    {"typing on a cell freed by Del", "abc", 3, KeyDel + KeyDel + KeyRight + KeyRight + "x\r", 13, "c x", 2},
    {"a short text is filled with blanks", "7", 3, "\r", 13, "7  ", 0},
    {"a long text is cut to the field", "abcdef", 3, "\r", 13, "abc", 0},
    {"keys that change nothing", "abc", 3, Ignored + "\r", 13, "abc", 0},
    {"Cyrillic letters", "   ", 3, std::string(cp866<"Жж">) + "\r", 13, cp866<"Жж ">, 2},
    {"Esc after edits", "abc", 3, "xy" + KeyDel + "\x1b", 27, "abc", 2},
    {"a field of one cell", "5", 1, "12\r", 13, "2", 0},
};

TEST_F(LineEditor, KeysEditTheFieldAndEnterHandsItBack) {
  for (const Edit& edit : Edits) {
    SCOPED_TRACE(edit.what);
    FillBackdrop();
    SetAttribute(0x70);
    MoveCursor(10, 5);
    char buffer[16] = {};
    std::memcpy(buffer, edit.text.data(), edit.text.size());
    // One zero stays after the text and the rest becomes '#'. For "7" in a field of three, the
    // result "7  " then compares equal only if EditLine writes its own terminator at index 3.
    std::memset(buffer + edit.text.size() + 1, '#', sizeof buffer - edit.text.size() - 1);
    const Snapshot before = TakeSnapshot();
    device.AddKeys(edit.keys);

    EXPECT_EQ(EditLine(buffer, edit.width), edit.result);
    EXPECT_EQ(std::string(buffer), edit.buffer);
    EXPECT_EQ(device.KeysLeft(), 0u);
    EXPECT_EQ(CursorColumn(), 10 + edit.cell);
    EXPECT_EQ(CursorRow(), 5);
    // The field is drawn in 0x70 over a backdrop of 0x75, so its cells differ even where the text
    // is blank, and the rectangle of changes is not the all-zero one.
    const Changes changes = ChangesSince(before);
    EXPECT_GE(changes.left, 10);
    EXPECT_LE(changes.right, 10 + edit.width - 1) << "written beyond the field";
    EXPECT_EQ(changes.top, 5);
    EXPECT_EQ(changes.bottom, 5);
    for (int column = 10; column < 10 + edit.width; ++column)
      EXPECT_EQ(AttributeAt({.column = column, .row = 5}), 0x70);
  }
}

// A click on a cell of the field puts the cursor there, as if moved with Left and Right; a click
// beside the field or on another row does nothing, and the wheel is Up and Down, which do nothing.
TEST_F(LineEditor, AClickInTheFieldPutsTheCursorOnTheCellClicked) {
  // The typed x shows where the cursor stood: inserted at cell 2 of "abc" it gives "abx", at cell
  // 1 "axb", and at the untouched start "xab".
  const struct {
    const char* what;
    MouseEvent mouse;
    std::string buffer;  // after typing x
  } clicks[] = {
      {"on the last cell", ClickAt(12, 5), "abx"}, {"on the middle cell", ClickAt(11, 5), "axb"},
      {"left of the field", ClickAt(9, 5), "xab"}, {"right of the field", ClickAt(13, 5), "xab"},
      {"above the field", ClickAt(11, 4), "xab"},  {"the wheel", WheelDownAt(11, 5), "xab"},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.what);
    char buffer[4] = "abc";
    MoveCursor(10, 5);
    device.AddMouse(click.mouse);
    device.AddKeys("x\r");
    EXPECT_EQ(EditLine(buffer, 3), KeyEnter);
    EXPECT_EQ(std::string(buffer), click.buffer);
  }
}

TEST_F(LineEditor, FieldShowsTheWorkingRowBeforeEveryKey) {
  char buffer[4] = " 45";
  MoveCursor(20, 3);
  // Neither key is readable at first, so EditLine has to wait twice and the device records a
  // screen each time: one before the 1, one before Enter.
  device.KeysAfter(10, "1");
  device.KeysAfter(20, "\r");
  EditLine(buffer, 3);
  ASSERT_EQ(device.shown.size(), 2u);
  EXPECT_EQ(TextAt(device.shown[0], {.row = 3, .first = 20, .last = 22}), " 45");
  EXPECT_EQ(device.shown[0].cursorColumn, 20);
  EXPECT_EQ(TextAt(device.shown[1], {.row = 3, .first = 20, .last = 22}), "1 4");
  EXPECT_EQ(device.shown[1].cursorColumn, 21);
}

TEST_F(LineEditor, EveryCallStartsInInsertModeAtTheFirstCell) {
  char buffer[4] = "abc";
  MoveCursor(10, 5);
  // The first call ends in overwrite mode, past the first cell. If that mode carried over, y would
  // replace the a and give "yxc"; a fresh insert at cell 0 gives "yaxc", cut to "yax".
  device.AddKeys(KeyRight + KeyIns + "x\r");
  EditLine(buffer, 3);
  EXPECT_STREQ(buffer, "axc");
  MoveCursor(10, 5);
  device.AddKeys("y\r");
  EditLine(buffer, 3);
  EXPECT_STREQ(buffer, "yax");
}

TEST_F(LineEditor, FieldStopsAtColumnEightyAndAFieldOfNoCellsEndsAtOnce) {
  FillBackdrop();
  char buffer[8] = "abcdefg";
  // Columns 78 to 80 leave three cells of the seven asked for, and the buffer is cut to match.
  MoveCursor(78, 5);
  device.AddKeys("xyz" + KeyRight + "\r");
  const Snapshot before = TakeSnapshot();
  EXPECT_EQ(EditLine(buffer, 7), 13);
  EXPECT_STREQ(buffer, "xyz") << "the field had three cells";
  EXPECT_EQ(ChangesSince(before).right, 80);
  EXPECT_EQ(ChangesSince(before).bottom, 5);
  // The terminator went to index 3, over the d; the bytes behind it must stay as the caller had
  // them.
  EXPECT_EQ(std::memcmp(buffer + 4, "efg", 4), 0);

  for (const std::int16_t width : {std::int16_t{0}, std::int16_t{-5}, std::int16_t{-32768}}) {
    SCOPED_TRACE(width);
    char untouched[4] = "abc";
    device.AddKeys("\r");
    MoveCursor(10, 5);
    const Snapshot unchanged = TakeSnapshot();
    EXPECT_EQ(EditLine(untouched, width), 27);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(device.KeysLeft(), 1u);
    EXPECT_EQ(ChangesSince(unchanged).count, 0);
    // Takes the Enter that EditLine left in the queue, so that the next width again starts with
    // exactly one key.
    ReadKey();
  }

  // The field is cut to 80 cells, so 81 bytes are needed with the terminator, however large the
  // width passed.
  char wide[82] = "";
  MoveCursor(1, 7);
  device.AddKeys("q\r");
  EXPECT_EQ(EditLine(wide, 32767), 13);
  EXPECT_EQ(std::string(wide), "q" + std::string(79, ' '));

  // A cursor parked left of the window stands on no cell of the screen: no field at all.
  char parked[101] = "";
  SetWindow(10, 1, 80, 25);
  HideCursor();
  device.AddKeys("\r");
  EXPECT_EQ(EditLine(parked, 100), 27);
  EXPECT_STREQ(parked, "");
  SetWindow(1, 1, 80, 25);
}

}  // namespace
