/*
 * Checks the two boxes that cover part of the screen, wait and put back what was there:
 * MessageBox, which waits for a key or stands for one second, and AskYesNo, which waits for Y or
 * N. Each first obtains a buffer for the cells it will cover, and without one it returns 0 and
 * does nothing else. The look is checked on screens recorded while a box stands, the restoring by
 * comparing snapshots, and the timing by the device's own clock in milliseconds.
 */
#include "textui/kit/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/cp866.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "textui/kit/screen_save.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace test_support;

namespace {

using MessageBoxes = ConsoleFixture;

// The box is centred on column 40 and always has an odd width: the length plus 8 if odd, plus 7 if
// even. Lengths 5 and 6 therefore share a box of 13 columns, 34 to 46.
struct BoxGeometry {
  int length;  // of a text of that many 'x'
  int left, right;
  std::size_t saveBytes;
};

// The saved area includes the shadow, one more column and row, at two bytes a cell: for length 18
// that is 26 columns by 5 rows, 260 bytes. Texts beyond 72 characters are cut, so the box stops
// growing at columns 1 to 79.
const BoxGeometry Geometries[] = {
    {0, 37, 43, 80},   {1, 36, 44, 100}, {5, 34, 46, 140}, {6, 34, 46, 140},  {18, 28, 52, 260},
    {20, 27, 53, 280}, {72, 1, 79, 800}, {73, 1, 79, 800}, {200, 1, 79, 800},
};

TEST_F(MessageBoxes, BoxTextAndShadowFollowTheLengthOfTheText) {
  for (const BoxGeometry& box : Geometries) {
    SCOPED_TRACE("a text of " + std::to_string(box.length));
    device.shown.clear();
    FillBackdrop();
    SetAttribute(0x2A);
    const Snapshot before = TakeSnapshot();
    const std::string text(static_cast<std::size_t>(box.length), 'x');
    ASSERT_EQ(MessageBox(text.c_str(), 0), 1);
    EXPECT_EQ(LastScreenSaveRequest(), box.saveBytes);

    ASSERT_EQ(device.shown.size(), 1u);
    const ScreenImage& shown = device.shown[0];
    const int textLength = std::min(box.length, 72);
    std::string boxRow(static_cast<std::size_t>(box.right - box.left + 1), ' ');
    std::string textRow = boxRow;
    // The text starts four cells inside the box. The right margin is four cells for an odd length
    // and three for an even one.
    textRow.replace(4, static_cast<std::size_t>(textLength), static_cast<std::size_t>(textLength), 'x');
    for (int row = 9; row <= 12; ++row) {
      EXPECT_EQ(TextAt(shown, {.row = row, .first = box.left, .last = box.right}), row == 10 ? textRow : boxRow)
          << "row " << row;
      EXPECT_TRUE(HasAttribute(shown, {.row = row, .first = box.left, .last = box.right}, 0x4F)) << "row " << row;
      // The shadow is shifted one cell down and right, so the cell beside the top row keeps the
      // backdrop's 0x75; so does the cell under the left edge, checked below.
      EXPECT_TRUE(HasAttribute(shown, {.row = row, .first = box.right + 1, .last = box.right + 1},
                               row == 9 ? 0x75 : 0x07))
          << "row " << row;
    }
    EXPECT_TRUE(HasAttribute(shown, {.row = 13, .first = box.left, .last = box.left}, 0x75));
    EXPECT_TRUE(HasAttribute(shown, {.row = 13, .first = box.left + 1, .last = box.right + 1}, 0x07));
    // A shadow changes attributes only, and the backdrop's dots still show through it.
    EXPECT_EQ(TextAt(shown, {.row = 13, .first = box.left, .last = box.right + 1}),
              std::string(static_cast<std::size_t>(box.right - box.left + 2), '.'));
    EXPECT_EQ(shown.cursorColumn, 0) << "the cursor is parked while the box stands";

    EXPECT_EQ(ChangesSince(before).count, 0) << "the screen under the box was not given back";
    EXPECT_EQ(QueryConsole().attribute, 0x2A);
  }
}

TEST_F(MessageBoxes, OddEvenAndEmptyTexts) {
  struct Case {
    const char* golden;
    const char* text;
  };
  for (const Case c : {Case{"kit_message_box_odd", cp866<"Файл не найден.">},
                       Case{"kit_message_box_even", cp866<"Не хватает памяти.">}, Case{"kit_message_box_empty", ""}}) {
    SCOPED_TRACE(c.golden);
    device.shown.clear();
    FillBackdrop();
    MessageBox(c.text, 0);
    ASSERT_EQ(device.shown.size(), 1u);
    EXPECT_TRUE(MatchesGolden(c.golden, device.shown[0]));
  }
}

struct TimedKeys {
  std::string bytes;
  long long at;
};

// A wait of 1 means until a key, 0 means for one second. shownUntil is the device's clock when the
// call returns.
struct KeyConsumption {
  const char* what;
  std::int16_t wait;
  std::vector<TimedKeys> keys;
  long long shownUntil;
  std::size_t keysLeft;
};

// A waiting box takes all keys readable at the moment it goes: "abc" at 0 ms vanishes, while d at
// 300 ms stays. A timed box is not cut short by a key at 500 ms and leaves it for the program.
TEST_F(MessageBoxes, WaitingConsumesTheKeyAndAllTypedAheadWhileATimedBoxLeavesThem) {
  const KeyConsumption cases[] = {
      {"keys typed before the box", 1, {{"ab", 0}}, 0, 0},
      {"an extended key, both of its codes", 1, {{KeyUp, 300}}, 300, 0},
      {"a key typed after the box went", 1, {{"a", 300}, {"b", 5000}}, 300, 1},
      {"typed ahead, then later", 1, {{"abc", 0}, {"d", 300}}, 0, 1},
      {"a key during the second", 0, {{"a", 500}}, 1000, 1},
      {"a key typed before the box", 0, {{"a", 0}}, 1000, 1},
      {"no key", 0, {}, 1000, 0},
  };
  for (const KeyConsumption& c : cases) {
    SCOPED_TRACE(c.what);
    // A new device starts its clock at 0, so the expected times need no offset from the case
    // before.
    HeadlessDevice fresh;
    StartConsole(fresh);
    for (const TimedKeys& keys : c.keys) fresh.AddKeys(keys.bytes, keys.at);
    EXPECT_EQ(MessageBox("message", c.wait), 1);
    EXPECT_EQ(fresh.clockMilliseconds, c.shownUntil);
    EXPECT_EQ(fresh.KeysLeft(), c.keysLeft);
  }
}

// A click of the left button takes the box away as a key does, with all typed and clicked ahead;
// the wheel does not, nor does a click while asking Y or N.
TEST_F(MessageBoxes, AClickTakesAWaitingBoxAwayButTheWheelDoesNot) {
  // The wheel is readable at once, yet the box stands until the click at 300 ms. The a and the
  // second click are readable by then and go with it; b comes later and remains.
  device.AddMouse(WheelDownAt(40, 10));
  device.AddMouse(ClickAt(1, 1), 300);
  device.AddKeys("a", 300);
  device.AddMouse(ClickAt(2, 2), 300);
  device.AddKeys("b", 5000);
  EXPECT_EQ(MessageBox("message", 1), 1);
  EXPECT_EQ(device.clockMilliseconds, 300);
  EXPECT_EQ(device.KeysLeft(), 1u);

  // The b left over from the first box is read here first and passed over, then the click, and n
  // gives the answer.
  device.AddMouse(ClickAt(40, 10), 5000);
  device.AddKeys("n", 5000);
  EXPECT_EQ(AskYesNo("question"), 'N');
}

struct Answer {
  const char* what;
  std::string keys;
  std::int16_t answer;
  std::size_t keysLeft;
};

// The result is the upper-case letter's code, 89 for Y and 78 for N. An extended key arrives as
// two codes, and its second must not be taken for a letter: 78 would otherwise answer N before the
// y is read. Unlike a waiting box, the question leaves keys typed after the answer in the queue.
TEST_F(MessageBoxes, AskYesNoTakesLatinYOrNInEitherCaseAndEchoesItInUpperCase) {
  const Answer answers[] = {
      {"y", "y", 89, 0},
      {"Y", "Y", 89, 0},
      {"n", "n", 78, 0},
      {"N", "N", 78, 0},
      {"other keys first", std::string("a1\r\x1b ") + cp866<"Нн"> + KeyLeft + "n", 78, 0},
      {"an extended key whose scan code is N", ExtendedKey(78) + "y", 89, 0},
      {"an extended key whose scan code is y", ExtendedKey('y') + "n", 78, 0},
      {"the keys after the answer", "yn", 89, 1},
  };
  const std::string question = cp866<"Сохранить?">;  // 10 characters: box from column 32, text from 36
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.what);
    RecordingDevice fresh;
    StartConsole(fresh);
    FillBackdrop();
    SetAttribute(0x2A);
    const Snapshot before = TakeSnapshot();
    // The delay of 50 ms ensures a recorded screen of the question before its answer; with the 100
    // ms that the echo stands, the clock ends at 150.
    fresh.AddKeys(a.keys, 50);
    EXPECT_EQ(AskYesNo(question.c_str()), a.answer);
    EXPECT_EQ(fresh.KeysLeft(), a.keysLeft);

    ASSERT_GE(fresh.shown.size(), 2u);
    EXPECT_EQ(fresh.shown.front().cursorColumn, 46) << "the cursor stands after the question";
    EXPECT_EQ(fresh.shown.front().cursorRow, 10);
    EXPECT_EQ(TextAt(fresh.shown.back(), {.row = 10, .first = 36, .last = 47}),
              Shown(question) + (a.answer == 89 ? "Y " : "N "));
    EXPECT_EQ(fresh.clockMilliseconds, 150) << "the answer stands for 100 ms";
    EXPECT_EQ(ChangesSince(before).count, 0);
    EXPECT_EQ(QueryConsole().attribute, 0x2A);
  }
}

TEST_F(MessageBoxes, NoSaveBufferMeansNothingDrawnAndNoKeyTaken) {
  FillBackdrop();
  SetAttribute(0x2A);
  const Snapshot before = TakeSnapshot();
  device.AddKeys("y");
  // Makes the very first request for a save buffer fail, and those of the later calls too.
  FailScreenSavesAfter(0);
  EXPECT_EQ(MessageBox(cp866<"Не хватает памяти.">, 1), 0);
  EXPECT_EQ(MessageBox(cp866<"Установки сохранены.">, 0), 0);
  EXPECT_EQ(AskYesNo("?"), 0);
  EXPECT_EQ(ChangesSince(before).count, 0);
  EXPECT_EQ(device.KeysLeft(), 1u);
  // The timed box must not wait out its second when it could not be drawn.
  EXPECT_EQ(device.clockMilliseconds, 0);
  EXPECT_EQ(QueryConsole().attribute, 0x2A);
}

}  // namespace
