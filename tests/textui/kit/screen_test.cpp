/*
 * Checks the drawing primitives of the kit against the text memory and against the screens the
 * device was shown. A test usually fills the screen with a backdrop, takes a snapshot, draws, and
 * then compares the changed cells, so that a cell written by mistake counts as much as one left
 * out; larger pictures are compared with golden screens. The attribute, the window and the cursor
 * belong to the console and last from one call to the next, so a loop over cases sets again what
 * it relies on.
 */
#include "textui/kit/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/text/cp866.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace test_support;

namespace {

using ScreenPrimitives = ConsoleFixture;

// Lies outside the range of a 16-bit number, so it cannot meet a real field width, which may be 0,
// -4 or 32767.
constexpr int PutStringWidth = -100000;  // not a field: the row is written by PutString

struct DirectWrite {
  std::int16_t x, y;
  int width;
  const char* text;
  int firstColumn;    // where the written cells begin
  const char* shown;  // what they show; empty when nothing is written
};

// Cells off the screen are dropped, not moved: "abcd" at column -1 would take columns -1 to 2, so
// only "cd" shows, in 1 and 2. A field is cut or padded to its width before that: "abcdef" at -1
// with width 4 gives "cd" as well. A width of 0 or below writes nothing. The extreme numbers check
// the arithmetic: a field of 32767 cells from column -32768 ends at column -2, still left of the
// screen.
const DirectWrite DirectWrites[] = {
    {10, 3, PutStringWidth, "abc", 10, "abc"},
    {75, 3, PutStringWidth, "0123456789", 75, "012345"},
    {5, 3, PutStringWidth, "", 0, ""},
    {-1, 3, PutStringWidth, "abcd", 1, "cd"},
    {1, 0, PutStringWidth, "abc", 0, ""},
    {1, 26, PutStringWidth, "abc", 0, ""},
    {81, 1, PutStringWidth, "abc", 0, ""},
    {-32768, 1, PutStringWidth, "abc", 0, ""},
    {32767, 25, PutStringWidth, "abc", 0, ""},
    {10, 3, 5, "ab", 10, "ab   "},
    {10, 3, 5, "abcdefg", 10, "abcde"},
    {78, 3, 5, "abcdef", 78, "abc"},
    {10, 3, 0, "ab", 0, ""},
    {10, 3, -4, "ab", 0, ""},
    {-1, 3, 4, "abcdef", 1, "cd"},
    {1, 25, 32767, "a", 1, "a                                                                               "},
    {-32768, 25, 32767, "a", 0, ""},
};

TEST_F(ScreenPrimitives, DirectWritesTouchOnlyTheirCellsOnTheScreenInTheCurrentAttribute) {
  for (const DirectWrite& write : DirectWrites) {
    SCOPED_TRACE(std::string(write.width == PutStringWidth ? "PutString"
                                                           : "PutField width " + std::to_string(write.width)) +
                 " at " + std::to_string(write.x) + ", " + std::to_string(write.y) + " of \"" + write.text + "\"");
    // The backdrop has the attribute 0x75 and the text goes out in 0x1E, so a written cell differs
    // even where it holds a blank, and the count includes the padding of a field.
    FillBackdrop();
    SetAttribute(0x1E);
    // The position is checked again at the end of the loop: these writes must leave the cursor
    // where it was.
    MoveCursor(7, 7);
    const Snapshot before = TakeSnapshot();
    const std::int16_t result = write.width == PutStringWidth
                                    ? PutString(write.x, write.y, write.text)
                                    : PutField(write.x, write.y, static_cast<std::int16_t>(write.width), write.text);
    // The result is 1 also in the cases that write nothing.
    EXPECT_EQ(result, 1);
    const int length = static_cast<int>(std::strlen(write.shown));
    const Changes changes = ChangesSince(before);
    EXPECT_EQ(changes.count, length);
    // With nothing written there is no row or column to compare, and the count of 0 has settled
    // the case.
    if (length > 0) {
      EXPECT_EQ(changes.top, changes.bottom);
      EXPECT_EQ(changes.top, write.y);
      EXPECT_EQ(TextAt({.row = write.y, .first = write.firstColumn, .last = write.firstColumn + length - 1}),
                write.shown);
      for (int column = write.firstColumn; column < write.firstColumn + length; ++column)
        EXPECT_EQ(AttributeAt({.column = column, .row = write.y}), 0x1E);
    }
    EXPECT_EQ(CursorColumn(), 7);
    EXPECT_EQ(CursorRow(), 7);
  }
}

TEST_F(ScreenPrimitives, CellAddressFollowsTheTextMemoryLayoutAndRefusesCellsOffTheScreen) {
  EXPECT_EQ(CellAddress(1, 1), TextMemory);
  // A row takes 80 cells of two bytes, the character and its attribute. Column 3 of row 2 is
  // therefore one row of 160 bytes and two cells of 2 bytes after the start.
  EXPECT_EQ(CellAddress(3, 2), TextMemory + 160 + 4);
  EXPECT_EQ(CellAddress(80, 25), TextMemory + TextMemoryBytes - 2);
  EXPECT_EQ(CellAddressFrom(MenuScreenBase, 80, 25), CellAddress(80, 25));
  // The first four lie one step past each edge, the last far outside. The answer must be null, not
  // an address in the neighbouring row or outside the text memory.
  for (const auto& [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-32768, -32768}})
    EXPECT_EQ(CellAddress(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)), nullptr) << x << ", " << y;
}

TEST_F(ScreenPrimitives, ExpandedTextTurnsTabsIntoEightBlanksAndStopsAtTheFirstLineFeed) {
  FillBackdrop();
  SetAttribute(0x1F);
  MoveCursor(3, 4);
  PutTextExpanded("a\tb\nnot written");
  // A tab is eight blanks wherever it stands, not a move to a tab stop: "a" is in column 3, the
  // blanks in 4 to 11 and "b" in 12.
  EXPECT_EQ(TextAt({.row = 4, .first = 2, .last = 14}), ".a        b..");
  EXPECT_EQ(AttributeAt({.column = 3, .row = 4}), 0x1F);
  EXPECT_EQ(AttributeAt({.column = 12, .row = 4}), 0x1F);
  EXPECT_EQ(TextAt({.row = 5, .first = 1, .last = 11}), "...........");
  // The line feed ends the writing but still takes the cursor to the start of the next row.
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 5);

  // On the last row of the window there is no next row: the cursor stays after the text.
  MoveCursor(1, 25);
  PutTextExpanded("x\ny");
  EXPECT_EQ(TextAt({.row = 25, .first = 1, .last = 3}), "x..");
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(CursorRow(), 25);

  MoveCursor(1, 10);
  PutTextExpanded("no line feed");
  EXPECT_EQ(CursorColumn(), 13);
  EXPECT_EQ(CursorRow(), 10);
}

TEST_F(ScreenPrimitives, HiddenCursorStandsBelowTheScreenUntilItIsMoved) {
  MoveCursor(10, 10);
  HideCursor();
  EXPECT_EQ(QueryConsole().cursorColumn, 1);
  EXPECT_EQ(QueryConsole().cursorRow, 26);
  PresentConsole();
  // A hidden cursor comes out as column 0 in a shown screen, although the console itself holds
  // column 1, row 26.
  EXPECT_EQ(device.shown.back().cursorColumn, 0) << "the terminal would show the cursor";
  MoveCursor(4, 5);
  PresentConsole();
  EXPECT_EQ(device.shown.back().cursorColumn, 4);
  EXPECT_EQ(device.shown.back().cursorRow, 5);
}

TEST_F(ScreenPrimitives, FramesWindowsAndBars) {
  FillBackdrop();
  FramedWindow(3, 2, 30, 8, 0x1E);
  SetAttribute(0x1E);
  PutString(5, 2, cp866<" Тематика ">);
  FillBar(34, 2, 50, 6, 0x2F);
  // The bare frames are drawn with a smaller window set. The first is two cells each way, so it
  // consists of its four corners with no side between them.
  SetWindow(52, 10, 79, 20);
  SetAttribute(0x5E);
  EXPECT_EQ(DrawDoubleFrame(1, 1, 2, 2), 1);
  EXPECT_EQ(DrawSingleFrame(4, 1, 20, 5), 1);
  SetWindow(1, 1, 80, 25);
  EXPECT_TRUE(MatchesGolden("kit_frames", CaptureConsole()));
}

TEST_F(ScreenPrimitives, ShadowIsOneCellBelowAndRightKeepingTheCharactersUnderIt) {
  FillBackdrop();
  SetAttribute(0x1E);
  EXPECT_EQ(ShadowBox(10, 5, 20, 8, 0x4F), 1);
  // The box covers columns 10 to 20 and rows 5 to 8. Its shadow is moved by one cell both ways, so
  // the cell under the lower left corner and the one right of the upper right corner keep the
  // backdrop.
  EXPECT_EQ(AttributeAt({.column = 10, .row = 9}), 0x75);
  EXPECT_EQ(AttributeAt({.column = 21, .row = 5}), 0x75);
  EXPECT_EQ(QueryConsole().attribute, 0x1E);
  EXPECT_TRUE(MatchesGolden("kit_shadow_box", CaptureConsole()));
}

TEST_F(ScreenPrimitives, RectanglesGiveBackTheWindowAndAttributeTheyFound) {
  struct Operation {
    const char* name;
    // The three functions take left, top, right, bottom and attribute in the same order, which
    // lets one loop run them all.
    std::int16_t (*draw)(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t);
  };
  for (const Operation& operation :
       {Operation{"FramedWindow", FramedWindow}, Operation{"FillBar", FillBar}, Operation{"ShadowBox", ShadowBox}}) {
    SCOPED_TRACE(operation.name);
    // Counted from this window's corner, column 10 and row 5 would be cell 14, 8. The check of
    // cell 10, 5 below tells the two readings apart.
    SetWindow(5, 4, 60, 20);
    SetAttribute(0x2A);
    EXPECT_EQ(operation.draw(10, 5, 20, 8, 0x4F), 1);
    const ConsoleState after = QueryConsole();
    EXPECT_EQ(after.window.left, 5);
    EXPECT_EQ(after.window.top, 4);
    EXPECT_EQ(after.window.right, 60);
    EXPECT_EQ(after.window.bottom, 20);
    EXPECT_EQ(after.attribute, 0x2A);
    EXPECT_EQ(AttributeAt({.column = 10, .row = 5}), 0x4F) << "drawn at absolute positions, whatever the window";
    SetWindow(1, 1, 80, 25);
  }
}

TEST_F(ScreenPrimitives, FramedWindowOfTheTopTwentyFourRowsLeavesRowTwentyFiveAlone) {
  FillBackdrop();
  const Snapshot before = TakeSnapshot();
  FramedWindow(1, 1, 80, 24, 0x1E);
  EXPECT_EQ(TextAt({.row = 1, .first = 1, .last = 3}), "╔══");
  EXPECT_EQ(TextAt({.row = 1, .first = 79, .last = 80}), "═╗");
  EXPECT_EQ(TextAt({.row = 12, .first = 79, .last = 80}), " ║");
  EXPECT_EQ(TextAt({.row = 24, .first = 1, .last = 2}), "╚═");
  EXPECT_EQ(TextAt({.row = 24, .first = 79, .last = 80}), "═╝");
  const Changes changes = ChangesSince(before);
  EXPECT_EQ(changes.bottom, 24) << "the screen scrolled or row 25 was written";
  // The blank inside counts too, as its attribute differs from the backdrop's.
  EXPECT_EQ(changes.count, 80 * 24);
}

struct ClippedRectangle {
  const char* operation;
  std::int16_t left, top, right, bottom;
  // Describes the part on the screen; all zeros mean that no cell may change.
  Changes expected;
};

// The count is the area left after cutting: columns -5 to 3 and rows -5 to 2 leave 3 by 2 cells, 6
// in all, and columns 70 to 100 with rows 20 to 30 leave 11 by 6, 66 in all. A right edge left of
// the left one draws nothing. The shadow of a box that ends at 80, 25 falls wholly off the screen,
// so it adds no cells.
const ClippedRectangle ClippedRectangles[] = {
    {"FillBar", -5, -5, 3, 2, {6, 1, 1, 3, 2}},
    {"FillBar", 70, 20, 100, 30, {66, 70, 20, 80, 25}},
    {"FillBar", 81, 1, 90, 5, {}},
    {"FillBar", 10, 10, 9, 12, {}},
    {"FillBar", -32768, -32768, 32767, 32767, {2000, 1, 1, 80, 25}},
    {"ShadeRect", -3, 24, 2, 40, {4, 1, 24, 2, 25}},
    {"ShadeRect", 1, 26, 80, 30, {}},
    {"ShadowBox", 70, 20, 80, 25, {66, 70, 20, 80, 25}},
    {"ShadowBox", 32767, 32767, 32767, 32767, {}},
    {"FramedWindow", -5, 3, 10, 8, {60, 1, 3, 10, 8}},
    {"FramedWindow", 70, 20, 100, 30, {66, 70, 20, 80, 25}},  // its last corner does not scroll the screen
};

TEST_F(ScreenPrimitives, RectanglesReachingPastTheScreenAreCutToIt) {
  for (const ClippedRectangle& r : ClippedRectangles) {
    SCOPED_TRACE(std::string(r.operation) + " " + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
                 std::to_string(r.right) + ", " + std::to_string(r.bottom));
    FillBackdrop();
    SetAttribute(0x07);
    const Snapshot before = TakeSnapshot();
    const std::string operation = r.operation;
    // The last branch takes any name not listed before it, so a new operation in the table needs a
    // branch of its own or FramedWindow is run for it.
    if (operation == "FillBar") FillBar(r.left, r.top, r.right, r.bottom, 0x4F);
    else if (operation == "ShadeRect") ShadeRect(r.left, r.top, r.right, r.bottom, 0x4F);
    else if (operation == "ShadowBox") ShadowBox(r.left, r.top, r.right, r.bottom, 0x4F);
    else FramedWindow(r.left, r.top, r.right, r.bottom, 0x4F);
    const Changes changes = ChangesSince(before);
    EXPECT_EQ(changes.count, r.expected.count);
    EXPECT_EQ(changes.left, r.expected.left);
    EXPECT_EQ(changes.top, r.expected.top);
    EXPECT_EQ(changes.right, r.expected.right);
    EXPECT_EQ(changes.bottom, r.expected.bottom);
  }
  // The changed cells are the same whether or not a side of the frame is missing, so the glyphs
  // have to be looked at as well.
  FillBackdrop();
  FramedWindow(-5, 3, 10, 8, 0x4F);
  EXPECT_EQ(TextAt({.row = 3, .first = 1, .last = 10}), "╔════════╗") << "the frame runs round the part on the screen";
  EXPECT_EQ(TextAt({.row = 8, .first = 1, .last = 10}), "╚════════╝");
}

// A key's button runs from its name in the line to the gap of two blanks after it, or to the
// line's end; a key whose name the line does not show has none, and once anything is drawn over
// the hint it is no button either.
TEST_F(ScreenPrimitives, StatusLineButtonsAreTheHintsOfTheKeysNamedInIt) {
  // F1 has no character code, only a scan code, and appears as 'F' in the string built below. <C>
  // is not in the line, so no 'c' may turn up.
  const StatusKey keys[] = {{"<A>", 'a', 0}, {"<B>", 0, ScanF1}, {"<C>", 'c', 0}, {"<D>", 'd', 0}};
  // Centred from column 25.
  StatusLine("x <A>-one two  <B>-three   <D>", keys);
  std::string buttons;
  for (int x = 1; x <= 80; ++x) {
    const std::optional<StatusKey> key = StatusKeyAt(static_cast<std::int16_t>(x), 25);
    buttons += !key ? '.' : key->code != 0 ? static_cast<char>(key->code) : 'F';
  }
  // The text is 30 characters long and starts in column 25, so "<A>-one two" takes columns 27 to
  // 37: the single blank inside it does not end the button. "<B>-three" takes 40 to 48 and "<D>"
  // 52 to 54.
  EXPECT_EQ(buttons, std::string(26, '.') + std::string(11, 'a') + "..FFFFFFFFF...ddd" + std::string(26, '.'));
  EXPECT_FALSE(StatusKeyAt(30, 24));
  // Column 30 already shows a '-', so no glyph changes, and still the button of <A> is gone while
  // that of <B> stays.
  PutString(30, 25, "-");
  EXPECT_FALSE(StatusKeyAt(27, 25));
  EXPECT_TRUE(StatusKeyAt(41, 25));
}

TEST_F(ScreenPrimitives, StatusLineIsCentredOnRowTwentyFive) {
  FillBackdrop();
  SetAttribute(0x1E);
  StatusLine(cp866<"Выберите раздел и нажмите <Enter>">);
  EXPECT_EQ(QueryConsole().attribute, 0x1E);
  EXPECT_TRUE(MatchesGolden("kit_status_line", CaptureConsole()));

  struct Placement {
    // The first column is (80 - length) / 2 rounded down, but at least 1: length 1 gives 39, 70
    // gives 5, and 79 gives 0, which becomes 1. A text of 100 is cut to the 80 cells of the row.
    // For an empty text the column is not used.
    int length, firstColumn, shownLength;
  };
  for (const Placement placement : {Placement{0, 0, 0}, Placement{1, 39, 1}, Placement{70, 5, 70}, Placement{78, 1, 78},
                                    Placement{79, 1, 79}, Placement{100, 1, 80}}) {
    SCOPED_TRACE("a text of " + std::to_string(placement.length));
    FillBackdrop();
    StatusLine(std::string(static_cast<std::size_t>(placement.length), 'x').c_str());
    ScreenImage screen = CaptureConsole();
    // The line colours its whole row, even for an empty text, and leaves the row above as it was.
    EXPECT_TRUE(HasAttribute(screen, {.row = 25, .first = 1, .last = 80}, 0x5F));
    EXPECT_TRUE(HasAttribute(screen, {.row = 24, .first = 1, .last = 80}, 0x75));
    std::string expected(80, ' ');
    if (placement.shownLength > 0)
      expected.replace(static_cast<std::size_t>(placement.firstColumn - 1),
                       static_cast<std::size_t>(placement.shownLength), static_cast<std::size_t>(placement.shownLength),
                       'x');
    EXPECT_EQ(TextAt({.row = 25, .first = 1, .last = 80}), expected);
  }
}

}  // namespace
