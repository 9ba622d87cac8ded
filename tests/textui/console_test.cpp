/*
 * Tests the console through a headless device: output is checked in TextMemory, input through keys
 * and mouse events scripted on a virtual clock. The ConsoleTest cases set window, attribute and
 * cursor, write, and read the cells back with the screen reader helpers, whose positions are
 * absolute while the cursor's are relative to the window. A wait runs the clock on to the next
 * scripted input, or throws KeyScriptExhausted when none is left. The last two tests stand apart:
 * one fills an InputQueue directly, the other uses the console after StopConsole.
 */
#include "textui/console/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "textui/console/headless_device.h"
#include "textui/console/input_queue.h"

using namespace console;
using namespace test_support;

namespace {

class ConsoleTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    // ClearWindow blanks in the current attribute, so 0x07 has to be set first; later checks rely
    // on untouched cells being blanks in 0x07.
    SetAttribute(0x07);
    ClearWindow();
  }
};

}  // namespace

TEST_F(ConsoleTest, CellsAreLaidOutAsPcTextMemory) {
  SetAttribute(0x1E);
  MoveCursor(3, 2);
  WriteChar('A');
  // Row 2, column 3 lies at byte 160 + 4 = 164, and its attribute in the byte after it.
  EXPECT_EQ(TextMemory[(2 - 1) * 160 + (3 - 1) * 2], 'A');
  EXPECT_EQ(TextMemory[(2 - 1) * 160 + (3 - 1) * 2 + 1], 0x1E);
  EXPECT_EQ(CursorColumn(), 4);
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ConsoleTest, WindowPositionsAreRelativeAndMovesOutsideAreIgnored) {
  SetWindow(10, 5, 20, 8);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  MoveCursor(2, 3);
  WriteChar('x');
  // Column 2, row 3 of the window is column 10 + 2 - 1 = 11, row 5 + 3 - 1 = 7 of the screen.
  EXPECT_EQ(CharAt({.column = 11, .row = 7}), 'x');
  MoveCursor(12, 1);  // the window is 11 wide
  // The cursor is at 3 because writing 'x' at column 2 moved it one on; the refused moves below
  // must leave it there.
  EXPECT_EQ(CursorColumn(), 3);
  MoveCursor(1, 5);  // and 4 high
  EXPECT_EQ(CursorRow(), 3);
  MoveCursor(0, 1);
  EXPECT_EQ(CursorColumn(), 3);
}

TEST_F(ConsoleTest, SetWindowIgnoresRectanglesNotWithinTheScreen) {
  SetWindow(10, 5, 20, 8);
  // In turn: left of the screen, past column 80, below row 25, right before left, and bottom above
  // top. Each must leave the earlier window in force.
  for (const ConsoleWindow bad : {ConsoleWindow{0, 1, 10, 10}, ConsoleWindow{1, 1, 81, 10}, ConsoleWindow{1, 1, 10, 26},
                                  ConsoleWindow{5, 5, 4, 6}, ConsoleWindow{5, 5, 6, 4}}) {
    SetWindow(bad.left, bad.top, bad.right, bad.bottom);
    const ConsoleWindow w = QueryConsole().window;
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.top, 5);
    EXPECT_EQ(w.right, 20);
    EXPECT_EQ(w.bottom, 8);
  }
}

TEST_F(ConsoleTest, WritingWrapsAtTheWindowsRightEdge) {
  SetWindow(10, 5, 14, 8);
  WriteString("abcdefg");
  EXPECT_EQ(TextAt({.row = 5, .first = 10, .last = 14}), "abcde");
  EXPECT_EQ(TextAt({.row = 6, .first = 10, .last = 11}), "fg");
  EXPECT_EQ(CharAt({.column = 15, .row = 5}), ' ');
  // Five letters fill the first row, and 'f' and 'g' take columns 1 and 2 of the second, so the
  // cursor rests at 3.
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ConsoleTest, WritingPastTheBottomScrollsOnlyTheWindow) {
  MoveCursor(1, 1);
  WriteString("outside");
  SetWindow(10, 5, 13, 6);
  SetAttribute(0x4F);
  WriteString("abcdefgh");  // fills both rows; the last write scrolls
  // The eighth letter fills the last cell and the window scrolls at once, without waiting for a
  // ninth. "efgh" moves up, and the new bottom row is blank in the current attribute.
  EXPECT_EQ(TextAt({.row = 5, .first = 10, .last = 13}), "efgh");
  EXPECT_EQ(TextAt({.row = 6, .first = 10, .last = 13}), "    ");
  EXPECT_EQ(AttributeAt({.column = 10, .row = 6}), 0x4F);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(TextAt({.row = 1, .first = 1, .last = 7}), "outside");
  EXPECT_EQ(CharAt({.column = 14, .row = 5}), ' ');
  EXPECT_EQ(AttributeAt({.column = 14, .row = 5}), 0x07);
}

TEST_F(ConsoleTest, ControlCodes) {
  SetWindow(10, 5, 20, 6);
  WriteString("ab");
  WriteChar(7);
  EXPECT_EQ(device.bells, 1);
  EXPECT_EQ(TextAt({.row = 5, .first = 10, .last = 12}), "ab ");
  // The bell wrote nothing and left the cursor at column 3, so one backspace gives 2, and of the
  // next two the second has no effect.
  WriteChar(8);
  EXPECT_EQ(CursorColumn(), 2);
  WriteChar(8);
  WriteChar(8);
  EXPECT_EQ(CursorColumn(), 1);  // not past the edge
  WriteString("xy");
  // Code 10 moves down and keeps the column; returning to column 1 is left to code 13.
  WriteChar(10);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 2);
  WriteChar(13);
  EXPECT_EQ(CursorColumn(), 1);
  WriteChar(10);  // down from the last row scrolls
  EXPECT_EQ(CursorRow(), 2);
  // The row with "xy" has scrolled out of the window, and the blank second row has taken its
  // place.
  EXPECT_EQ(TextAt({.row = 5, .first = 10, .last = 11}), "  ");
}

TEST_F(ConsoleTest, ClearWindowBlanksInTheCurrentAttributeAndHomesTheCursor) {
  WriteString("keep");
  SetWindow(3, 3, 5, 4);
  SetAttribute(0x5E);
  WriteString("zz");
  ClearWindow();
  EXPECT_EQ(TextAt({.row = 3, .first = 3, .last = 5}), "   ");
  EXPECT_EQ(AttributeAt({.column = 5, .row = 4}), 0x5E);
  // Column 6 is just outside the window and must keep the attribute from SetUp.
  EXPECT_EQ(AttributeAt({.column = 6, .row = 4}), 0x07);
  EXPECT_EQ(TextAt({.row = 1, .first = 1, .last = 4}), "keep");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleTest, WriteFormattedPrintsLongTextsWhole) {
  WriteFormatted("%3d|%s", 45, std::string(300, 'q').c_str());
  EXPECT_EQ(TextAt({.row = 1, .first = 1, .last = 4}), " 45|");
  EXPECT_EQ(CharAt({.column = 64, .row = 4}), 'q');  // 304 characters end on row 4, column 64
  EXPECT_EQ(CharAt({.column = 65, .row = 4}), ' ');
}

TEST_F(ConsoleTest, SaveAndRestoreCopyTwoBytesACellRowByRow) {
  SetAttribute(0x1F);
  MoveCursor(79, 23);
  WriteString("ab");
  WriteString("cd");  // wraps to row 24
  MoveCursor(79, 24);
  // This "cd" is the one within the saved rectangle; the first went to columns 1 and 2 of the row.
  WriteString("cd");
  // Two columns by two rows at two bytes a cell make 8 bytes. The 0xEE filling would show in a
  // byte that SaveRect left unwritten.
  std::vector<std::uint8_t> buffer(2 * 2 * 2, 0xEE);
  ASSERT_EQ(SaveRect(79, 23, 80, 24, buffer.data()), 1);
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{'a', 0x1F, 'b', 0x1F, 'c', 0x1F, 'd', 0x1F}));
  SetAttribute(0x07);
  ClearWindow();
  ASSERT_EQ(RestoreRect(79, 23, 80, 24, buffer.data()), 1);
  EXPECT_EQ(TextAt({.row = 23, .first = 79, .last = 80}), "ab");
  EXPECT_EQ(TextAt({.row = 24, .first = 79, .last = 80}), "cd");
  EXPECT_EQ(AttributeAt({.column = 80, .row = 24}), 0x1F);
  EXPECT_EQ(AttributeAt({.column = 80, .row = 25}), 0x07);
}

TEST_F(ConsoleTest, RectanglesNotWithinTheScreenCopyNothing) {
  // 80 x 25 cells at two bytes each make 4000, which the full-screen save at the end needs.
  std::vector<std::uint8_t> buffer(4000, 0xEE);
  EXPECT_EQ(SaveRect(0, 1, 2, 2, buffer.data()), 0);
  EXPECT_EQ(SaveRect(79, 24, 81, 25, buffer.data()), 0);
  EXPECT_EQ(SaveRect(1, 25, 2, 26, buffer.data()), 0);
  EXPECT_EQ(SaveRect(5, 5, 4, 5, buffer.data()), 0);
  EXPECT_EQ(buffer[0], 0xEE);
  const std::vector<std::uint8_t> before(TextMemory, TextMemory + 4000);
  EXPECT_EQ(RestoreRect(-1, 1, 2, 2, buffer.data()), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(TextMemory, TextMemory + 4000), before);
  EXPECT_EQ(SaveRect(1, 1, 80, 25, buffer.data()), 1);
}

TEST_F(ConsoleTest, VideoServiceFunctionTwoParksTheCursorBelowTheScreen) {
  // The row in the registers counts from 0: 0x19 is 25, which is row 26 for the console, one below
  // the last. The 0 after it is column 1.
  VideoRegisters parked{2, 0, 0, 0, 0, 0, 0x19, 0};
  VideoService(parked);
  device.AddKeys("k", 10);  // not yet waiting, so the read presents the screen first
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_EQ(device.cursorRow, 26);
  EXPECT_EQ(device.cursorColumn, 1);
  // With 3 in place of 2 in the first field the call must not move the cursor, although the last
  // two fields hold a position.
  VideoRegisters other{3, 0, 0, 0, 0, 0, 5, 5};
  VideoService(other);
  EXPECT_EQ(CursorRow(), 26);
  MoveCursor(4, 4);
  EXPECT_EQ(CursorRow(), 4);
}

TEST_F(ConsoleTest, KeysAreReadInScriptOrderAndExtendedKeysAsTwoCodes) {
  // ExtendedKey adds two bytes, so this script takes four reads to empty.
  device.AddKeys("a" + ExtendedKey(ScanF1) + "\r");
  EXPECT_EQ(KeyWaiting(), 1);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), ScanF1);
  EXPECT_EQ(KeyWaiting(), 1);  // consumes nothing
  EXPECT_EQ(ReadKey(), KeyEnter);
}

TEST_F(ConsoleTest, ScriptedKeysArriveOnTheVirtualClock) {
  device.AddKeys("x", 1500);
  EXPECT_EQ(KeyWaiting(), 0);
  WaitSeconds(1);
  EXPECT_EQ(device.clockMilliseconds, 1000);
  EXPECT_EQ(KeyWaiting(), 0);
  // 1000 is short of 1500, and 500 more reach it exactly, which already counts as arrived.
  WaitMilliseconds(500);
  EXPECT_EQ(KeyWaiting(), 1);
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(ConsoleTest, ReadKeyWaitsForALaterKeyAndPresentsFirst) {
  device.AddKeys("y", 700);
  const int presents = device.presents;
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_EQ(device.clockMilliseconds, 700);
  EXPECT_GT(device.presents, presents);
}

TEST_F(ConsoleTest, WaitingWithAnEmptyScriptThrowsWithTheScreen) {
  MoveCursor(1, 3);
  WriteString("stuck here");
  // FAIL is reached only if ReadKey returns. The text of the exception must contain what stood on
  // the screen, so a stuck test shows where it stopped.
  try {
    ReadKey();
    FAIL() << "ReadKey returned without a key";
  } catch (const KeyScriptExhausted& stuck) {
    EXPECT_NE(std::string(stuck.what()).find("stuck here"), std::string::npos);
  }
}

TEST_F(ConsoleTest, APollingLoopWaitsForAKeyInsteadOfSpinning) {
  int polls = 0;
  EXPECT_THROW(
      {
        while (KeyWaiting() == 0) ++polls;
      },
      KeyScriptExhausted);
  // The first poll returns 0. The second finds the screen unchanged and waits, which throws on the
  // empty script, so the body has run once.
  EXPECT_EQ(polls, 1);
  device.AddKeys("z", 5000);
  // With a key in the script the same kind of wait runs the clock on to the key, and the loop
  // ends.
  while (KeyWaiting() == 0) {
  }
  EXPECT_EQ(device.clockMilliseconds, 5000);
  EXPECT_EQ(ReadKey(), 'z');
}

TEST_F(ConsoleTest, APollingLoopThatChangesTheScreenKeepsPolling) {
  for (int poll = 0; poll < 5; ++poll) {
    // The first cell differs from the one at the poll before, so each poll returns 0 instead of
    // waiting; a wait would throw here, as the script is empty.
    TextMemory[0] = static_cast<std::uint8_t>('0' + poll);  // a clock drawn straight into text memory
    EXPECT_EQ(KeyWaiting(), 0) << "poll " << poll;
  }
}

TEST_F(ConsoleTest, KeysAndMouseEventsComeInTheOrderTheyCameAndKeyReadsLetMouseEventsBy) {
  device.AddKeys("a");
  device.AddMouse(ClickAt(3, 4));
  device.AddKeys(ExtendedKey(ScanUp));
  device.AddMouse(WheelDownAt(80, 25));
  EXPECT_EQ(ReadInput(), KeyByteInput('a'));
  EXPECT_EQ(ReadInput(), MouseInput(ClickAt(3, 4)));
  EXPECT_EQ(ReadInput(), KeyByteInput(0));
  EXPECT_EQ(ReadInput(), KeyByteInput(ScanUp));
  EXPECT_EQ(ReadInput(), MouseInput(WheelDownAt(80, 25)));

  device.AddMouse(ClickAt(1, 1));
  device.AddKeys("b");
  device.AddMouse(ClickAt(2, 2));
  // The click at (1, 1) came before the key and is dropped by the read. The one at (2, 2) came
  // after it and stays until KeyWaiting next looks for a key.
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(device.KeysLeft(), 1u);
  EXPECT_EQ(KeyWaiting(), 0);
  EXPECT_EQ(device.KeysLeft(), 0u);  // the click was let by
}

// The waits of the title screen and the message boxes: a key or a left click ends them, the wheel
// does not, and what counts stays for the next read.
TEST_F(ConsoleTest, KeyOrClickWaitingCountsAClickButNotTheWheel) {
  device.AddMouse(WheelDownAt(5, 5));
  device.AddMouse(ClickAt(6, 7), 2000);
  device.AddKeys("k", 3000);
  while (KeyOrClickWaiting() == 0) {
  }
  // The wheel event at 0 did not end the loop, and the key comes only at 3000, so it was the click
  // at 2000.
  EXPECT_EQ(device.clockMilliseconds, 2000);
  // Asking again takes nothing from the queue, so ReadInput still gets the click.
  EXPECT_EQ(KeyOrClickWaiting(), 1);
  EXPECT_EQ(ReadInput(), MouseInput(ClickAt(6, 7)));
  device.AddMouse(WheelDownAt(5, 5), 3000);
  while (KeyWaiting() == 0) {
  }
  EXPECT_EQ(ReadInput(), KeyByteInput('k'));
  // The wheel event behind the key is still queued; the next key read lets it by, finds nothing
  // more and throws.
  EXPECT_EQ(device.KeysLeft(), 1u);
  EXPECT_THROW(ReadKey(), KeyScriptExhausted);
}

// What a device lets into its queue: every click on the 80x25 screen while the window holds it;
// while the window is too small, only Esc.
TEST(InputQueue, ClicksOffTheScreenOrInATooSmallWindowAndKeysButEscThenAreLeftOut) {
  // Columns 1..80 and rows 1..25 pass, both ends included, unless the window is too small, which
  // bars even (10, 10). Column 300 must be compared whole: cut to eight bits it would be 44 and
  // pass.
  const struct {
    MouseEvent mouse;
    bool tooSmall;
    bool queued;
  } clicks[] = {
      {ClickAt(1, 1), false, true},    {ClickAt(80, 25), false, true}, {ClickAt(81, 25), false, false},
      {ClickAt(80, 26), false, false}, {ClickAt(0, 5), false, false},  {ClickAt(5, -1), false, false},
      {ClickAt(300, 2), false, false}, {ClickAt(10, 10), true, false},
  };
  for (const auto& click : clicks) {
    // A new queue for each case, so its size tells about that one click.
    InputQueue queue;
    QueueMouse(queue, click.mouse, click.tooSmall);
    EXPECT_EQ(queue.size(), click.queued ? 1u : 0u) << click.mouse.column << "," << click.mouse.row;
  }
  InputQueue queue;
  // The first flag marks an extended key, queued as 0 and then its scan code; the second a window
  // that is too small, where 'x' and the arrow are dropped and Esc is kept.
  QueueKey(queue, ScanUp, true, false);
  QueueKey(queue, 'x', false, true);
  QueueKey(queue, ScanUp, true, true);
  QueueKey(queue, KeyEsc, false, true);
  EXPECT_EQ(queue, (InputQueue{KeyByteInput(0), KeyByteInput(ScanUp), KeyByteInput(KeyEsc)}));
}

TEST(ConsoleWithoutDevice, EveryWaitForAKeyEnds) {
  HeadlessDevice device;
  // Started and stopped at once, so the calls below have no device to wait on and must come to an
  // end by themselves.
  StartConsole(device);
  StopConsole();
  // The limit of 10 turns a loop that would not end into a failure, since ASSERT_LT leaves the
  // test.
  int polls = 0;
  while (KeyWaiting() == 0) ASSERT_LT(++polls, 10);
  int drained = 0;
  while (KeyWaiting() != 0) {
    EXPECT_EQ(ReadKey(), KeyEsc);
    ASSERT_LT(++drained, 10);
  }
  // One Esc is handed out and then no key waits, so a loop that drains the waiting keys ends as
  // well as one that waits for a key.
  EXPECT_EQ(drained, 1);
  EXPECT_EQ(device.presents, 0);
}
