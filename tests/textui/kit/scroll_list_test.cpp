/*
 * Runs the scrolling list over the topic catalogue with scripted keys and mouse events, and checks
 * the position, the chosen item, the marks and the screens shown. The position lives in BarState
 * as the first item on the page and the bar's row; the list starts from it and leaves it there for
 * the next call. The marks come from TestSettings. The device keeps a screen each time the list
 * waits, so the first one shows the list before the first key and the next one what that key did.
 * A script therefore ends with Enter or Esc, which ends the list.
 */
#include "textui/kit/scroll_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/record/test_settings.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen.h"
#include "textui/kit/screen_save.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace setup;
using namespace test_support;

namespace {

// The topic list as the program shows it: a page of 22 rows at column 6, row 2, 74 cells wide,
// with the mark column at column 5.
constexpr int ListX = 6, ListY = 2, ListWidth = 74, PageHeight = 22;
// Column 5 holds the mark and columns 6 to 79 the title, which leaves column 80 to the frame.
constexpr int MarkColumn = ListX - 1, LastColumn = ListX + ListWidth - 1;
// The two must differ, since the bar is found by its attribute alone.
constexpr std::int16_t Normal = 0x1F, Highlight = 0x71;
// Neither an item index, nor a key, nor the -1 that an empty list reports, so a value still equal
// to it was never written.
constexpr std::int16_t Untouched = -7;
// The tests with fixed rows need this to be 41: a page from item 21 then shows 21 titles and one
// blank row.
constexpr int LastItem = TopicCount - 1;

// Global because the function given to the list is a free one and cannot reach the fixture. It
// outlives a test, so SetUp empties it.
std::vector<std::int16_t> insCalls;

// Stands in for the caller's Ins function: it notes the index and then really toggles the mark, so
// a second call with the same index undoes the first.
std::int16_t RecordAndToggle(std::int16_t index) {
  insCalls.push_back(index);
  return ToggleTopicMark(index);
}

class ScrollingList : public ConsoleFixture {
 protected:
  // The base class goes first, as the drawing needs its console. The frame takes rows 1 and 24,
  // and the page the 22 rows between them.
  void SetUp() override {
    ConsoleFixture::SetUp();
    insCalls.clear();
    FillBackdrop();
    FramedWindow(1, 1, 80, 24, 0x1E);
  }

  // Runs the topic list from the position given; keys are read one after the other, each a
  // millisecond after the one before, so the screen is shown before every key.
  void Run(std::int16_t top, std::int16_t row, const std::vector<std::string>& keys) {
    // The position goes in through BarState, as the list has no parameter for it. The values are
    // taken as they are, so a test can also hand in a position that does not fit.
    BarState.listTop = top;
    BarState.listCursorRow = row;
    // Even the first key comes a millisecond late, so the list has to wait, and show itself,
    // before it.
    long long after = 1;
    for (const std::string& key : keys) device.KeysAfter(after++, key);
    SetAttribute(Normal);
    RunScrollList(ListX, ListY, ListWidth, PageHeight, Normal, Highlight, TopicCatalogue.titles, chosen, lastKey,
                  RecordAndToggle);
  }

  // Both keep their values between runs within a test; a test that runs the list again resets what
  // it checks for being untouched.
  std::int16_t chosen = Untouched;
  std::int16_t lastKey = Untouched;
};

// A title as its row shows it: cut or filled with blanks to the item width.
std::string Title(int topic) {
  // The cut is made in code page 866, where a byte is a cell. After the conversion to UTF-8 a
  // Cyrillic letter takes two bytes, and the width would come out wrong.
  std::string cells(TopicCatalogue.titles[topic]);
  cells.resize(ListWidth, ' ');
  return Shown(cells);
}

// The page rows that carry the bar over the whole item width.
std::vector<int> BarRows(const ScreenImage& screen) {
  // Returns all such rows, so a bar left behind on its old row shows up as a second entry. A row
  // highlighted only in part is not counted.
  std::vector<int> rows;
  for (int row = 0; row < PageHeight; ++row)
    if (HasAttribute(screen, {.row = ListY + row, .first = ListX, .last = LastColumn}, Highlight)) rows.push_back(row);
  return rows;
}

// True when the page shows the items from top on, blank rows after the last, and the marks.
::testing::AssertionResult ShowsPage(const ScreenImage& screen, int top) {
  // The marks are compared with TestSettings as it is now, not as it was when the screen was kept.
  // A caller that looks at an older screen must first put the marks back.
  for (int row = 0; row < PageHeight; ++row) {
    const int item = top + row;
    const std::string expected = item < TopicCount ? Title(item) : std::string(ListWidth, ' ');
    const std::string mark = item < TopicCount && TestSettings.selected[item] == 1 ? "•" : " ";
    if (TextAt(screen, {.row = ListY + row, .first = ListX, .last = LastColumn}) != expected)
      return ::testing::AssertionFailure()
             << "row " << row << " shows \"" << TextAt(screen, {.row = ListY + row, .first = ListX, .last = LastColumn})
             << "\" in place of item " << item;
    if (TextAt(screen, {.row = ListY + row, .first = MarkColumn, .last = MarkColumn}) != mark)
      return ::testing::AssertionFailure()
             << "row " << row << " has the mark \""
             << TextAt(screen, {.row = ListY + row, .first = MarkColumn, .last = MarkColumn}) << "\"";
  }
  return ::testing::AssertionSuccess();
}

// One '?' left anywhere is enough, so a page counts as redrawn only when each of its cells was
// written again. A title with a '?' of its own would spoil this test.
bool PageHoldsPoison(const ScreenImage& screen) {
  for (int row = 0; row < PageHeight; ++row)
    if (TextAt(screen, {.row = ListY + row, .first = MarkColumn, .last = LastColumn}).find('?') != std::string::npos)
      return true;
  return false;
}

// Overwrites the characters but not the attributes, so the bar can still be found. A move of the
// bar that only recolours rows leaves the '?' in place, while drawing the page replaces them.
void PoisonPage() {
  for (int row = ListY; row < ListY + PageHeight; ++row)
    for (int column = MarkColumn; column <= LastColumn; ++column) TextMemory[(row - 1) * 160 + (column - 1) * 2] = '?';
}

struct ScrollStep {
  const char* what;
  std::int16_t top, row;
  std::string key;
  int newTop, newRow;
  // True when the key must write the whole page again, false when it may at most move the bar.
  bool redrawn;
};

// PgDn and PgUp move the first item by 21, one less than the height, so one row stays in view.
// From 0 PgDn goes to 21; from there 42 would be past item 41, so the page stays and the bar drops
// to row 20, the last title. From 20 it goes to 41, which then stands alone with the bar on row 0.
// PgUp from 30 goes to 9 and keeps the bar; with fewer than 21 items above, as from 3, both page
// and bar go to the top.
const ScrollStep ScrollSteps[] = {
    {"Up on the first row at item 0", 0, 0, KeyUp, 0, 0, false},
    {"Up on the first row at item 5", 5, 0, KeyUp, 4, 0, true},
    {"Up within the page", 5, 3, KeyUp, 5, 2, false},
    {"Down on the last row at the first page", 0, 21, KeyDown, 1, 21, true},
    {"Down within the page", 0, 3, KeyDown, 0, 4, false},
    {"Down on the last item on the last row", LastItem - 21, 21, KeyDown, LastItem - 21, 21, false},
    {"Down on the last item above blank rows", 21, LastItem - 21, KeyDown, 21, LastItem - 21, false},
    {"PgDn from the first page", 0, 5, KeyPgDn, 21, 5, true},
    {"PgDn when the first item can move no further", 21, 5, KeyPgDn, 21, LastItem - 21, false},
    {"PgDn while the last items fill the page", LastItem - 21, 3, KeyPgDn, LastItem, 0, true},
    {"PgDn on the page of the last item alone", LastItem, 0, KeyPgDn, LastItem, 0, false},
    {"PgUp from 21 with the bar on row 5", 21, 5, KeyPgUp, 0, 5, true},
    {"PgUp from 21 with the bar on row 0", 21, 0, KeyPgUp, 0, 0, true},
    {"PgUp from 30 with the bar on row 3", 30, 3, KeyPgUp, 9, 3, true},
    {"PgUp from 22, the height", 22, 2, KeyPgUp, 1, 2, true},
    {"PgUp from 3 with the bar on row 1", 3, 1, KeyPgUp, 0, 0, true},
    {"PgUp on the first page", 0, 7, KeyPgUp, 0, 0, false},
    {"Left", 3, 4, KeyLeft, 3, 4, false},
    {"Right", 3, 4, KeyRight, 3, 4, false},
    {"Home", 3, 4, KeyHome, 3, 4, false},
    {"End", 3, 4, KeyEnd, 3, 4, false},
    {"Del", 3, 4, KeyDel, 3, 4, false},
    {"an ordinary key", 3, 4, "a", 3, 4, false},
    {"a Cyrillic letter", 3, 4, cp866<"Ж">, 3, 4, false},
    {"Ins", 10, 3, KeyIns, 10, 3, true},
};

TEST_F(ScrollingList, ScrollTable) {
  for (const ScrollStep& step : ScrollSteps) {
    SCOPED_TRACE(step.what);
    device.shown.clear();
    // Acts after the first screen has been kept, so that screen still shows the titles and only
    // what the key does can remove the '?'.
    device.onFirstWait = PoisonPage;
    Run(step.top, step.row, {step.key, "\x1b"});

    EXPECT_EQ(BarState.listTop, step.newTop);
    EXPECT_EQ(BarState.listCursorRow, step.newRow);
    EXPECT_EQ(lastKey, 27);
    EXPECT_EQ(chosen, Untouched);
    // One screen before the key and one before Esc; the checks below index both.
    ASSERT_EQ(device.shown.size(), 2u);
    const ScreenImage& after = device.shown[1];
    EXPECT_EQ(BarRows(after), std::vector<int>{step.newRow});
    EXPECT_EQ(!PageHoldsPoison(after), step.redrawn);
    if (step.redrawn) {
      EXPECT_TRUE(ShowsPage(after, step.newTop));
    }
    // Ins has changed a mark since the first screen was kept. It is toggled back so that the
    // comparison fits that screen and the next step starts without marks.
    for (const std::int16_t topic : insCalls) ToggleTopicMark(topic);
    insCalls.clear();
    EXPECT_TRUE(ShowsPage(device.shown[0], step.top)) << "the page as the list opened";
    EXPECT_EQ(BarRows(device.shown[0]), std::vector<int>{step.row});
  }
}

TEST_F(ScrollingList, FirstPageWithMarks) {
  TestSettings.selected[0] = 1;
  TestSettings.selected[3] = 1;
  Run(0, 0, {"\x1b"});
  ASSERT_EQ(device.shown.size(), 1u);
  EXPECT_TRUE(MatchesGolden("kit_list_first_page", device.shown[0]));
  // The mark's glyph has the code 7, which rings the bell when written as ordinary text, so it has
  // to go straight into the text memory.
  EXPECT_EQ(device.bells, 0) << "a mark went through the console";
}

TEST_F(ScrollingList, LastPageWithABlankRow) {
  TestSettings.selected[LastItem] = 1;
  // PgDn makes 21 the first item. Items 21 to 41 fill 21 rows, and the 22nd is blank.
  Run(0, 5, {KeyPgDn, "\x1b"});
  ASSERT_EQ(device.shown.size(), 2u);
  EXPECT_TRUE(MatchesGolden("kit_list_last_page", device.shown[1]));
}

TEST_F(ScrollingList, InsHandsTheItemUnderTheBarToTheCallersFunctionAndTheMarkShowsAtOnce) {
  Run(10, 3, {KeyIns, KeyIns, "\x1b"});
  // The index is that of the item, the first one on the page plus the bar's row: 10 + 3 = 13.
  EXPECT_EQ(insCalls, (std::vector<std::int16_t>{13, 13}));
  ASSERT_EQ(device.shown.size(), 3u);
  EXPECT_EQ(TextAt(device.shown[0], {.row = ListY + 3, .first = MarkColumn, .last = MarkColumn}), " ");
  EXPECT_EQ(TextAt(device.shown[1], {.row = ListY + 3, .first = MarkColumn, .last = MarkColumn}), "•");
  EXPECT_EQ(TextAt(device.shown[2], {.row = ListY + 3, .first = MarkColumn, .last = MarkColumn}), " ");
  EXPECT_EQ(TestSettings.selected[13], 0);
  EXPECT_EQ(BarRows(device.shown[2]), std::vector<int>{3});
}

// A click on a title puts the bar there, one on the title under the bar (so a double click) opens
// it as Enter, one on the mark or the blanks left of it marks as Ins; the wheel is Up and Down with
// their scroll rules; a click on the frame, right of the titles or on a row with no title does
// nothing. The frame stands in column 1, as the topic list has it.
TEST_F(ScrollingList, ClicksAndTheWheel) {
  // A row on the screen is ListY plus the row in the page, so a click at ListY + 7 with item 10 on
  // top means item 17. With item 30 on top, ListY + 12 would be item 42, which does not exist. The
  // wheel works wherever the pointer is, even at 1, 1.
  const struct {
    const char* what;
    std::int16_t top, row;
    std::vector<MouseEvent> mice;
    int newTop, newRow;
    std::int16_t chosen;
    std::vector<std::int16_t> marked;
  } runs[] = {
      {"a click on a title", 0, 0, {ClickAt(ListX + 10, ListY + 5)}, 0, 5, Untouched, {}},
      {"a double click", 0, 0, {ClickAt(ListX, ListY + 5), ClickAt(ListX, ListY + 5)}, 0, 5, 5, {}},
      {"a click on the title under the bar", 10, 3, {ClickAt(LastColumn, ListY + 3)}, 10, 3, 13, {}},
      {"a click on a mark", 10, 3, {ClickAt(MarkColumn, ListY + 7)}, 10, 7, Untouched, {17}},
      {"clicks on the blanks between the frame and a mark",
       10,
       3,
       {ClickAt(2, ListY + 7), ClickAt(MarkColumn - 1, ListY + 8)},
       10,
       8,
       Untouched,
       {17, 18}},
      {"two clicks on the mark under the bar",
       10,
       3,
       {ClickAt(MarkColumn, ListY + 3), ClickAt(MarkColumn, ListY + 3)},
       10,
       3,
       Untouched,
       {13, 13}},
      {"clicks on the frame, beside the titles and below the last",
       30,
       2,
       {ClickAt(LastColumn + 1, ListY + 4), ClickAt(1, ListY + 4), ClickAt(ListX, ListY - 1),
        ClickAt(ListX, ListY + PageHeight), ClickAt(ListX, ListY + 12), ClickAt(MarkColumn, ListY + 12)},
       30,
       2,
       Untouched,
       {}},
      {"the wheel down on the last row", 0, 21, {WheelDownAt(1, 1)}, 1, 21, Untouched, {}},
      {"the wheel up on the first item", 0, 0, {WheelUpAt(ListX, ListY)}, 0, 0, Untouched, {}},
      {"the wheel down on the last item",
       LastItem - 21,
       21,
       {WheelDownAt(ListX, ListY)},
       LastItem - 21,
       21,
       Untouched,
       {}},
      {"the wheel within the page", 5, 3, {WheelUpAt(ListX, ListY), WheelUpAt(ListX, ListY)}, 5, 1, Untouched, {}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    ResetTestSettings();
    insCalls.clear();
    chosen = Untouched;
    long long after = 1;
    // Redraws the frame's side in column 1, the border between the blanks that mark and the frame
    // that does nothing.
    for (int row = ListY; row < ListY + PageHeight; ++row) PutString(1, static_cast<std::int16_t>(row), "\xBA");
    // The mouse events are put in before Run adds its Esc, which must be read after them.
    for (const MouseEvent& mouse : run.mice) device.AddMouse(mouse, device.clockMilliseconds + after++);
    // Opening an item ends the list by itself. An Esc added then would stay unread and fail the
    // check that no key is left.
    const bool opened = run.chosen != Untouched;
    Run(run.top, run.row, opened ? std::vector<std::string>{} : std::vector<std::string>{"\x1b"});
    EXPECT_EQ(lastKey, opened ? KeyEnter : KeyEsc);
    EXPECT_EQ(chosen, run.chosen);
    EXPECT_EQ(BarState.listTop, run.newTop);
    EXPECT_EQ(BarState.listCursorRow, run.newRow);
    EXPECT_EQ(insCalls, run.marked);
    EXPECT_EQ(device.KeysLeft(), 0u);
  }
}

TEST_F(ScrollingList, F1ShowsTheSelectedTotalUntilAKeyAndTheListGoesOn) {
  struct Total {
    const char* what;
    void (*select)();
    const char* text;
  };
  const Total totals[] = {
      {"no topic selected", [] {}, cp866<" Выбрано вопросов : 0 ">},
      {"two topics under random order",
       [] {
         TestSettings.selected[0] = TestSettings.selected[5] = 1;
         TestSettings.range[0] = {3, 9};
         TestSettings.range[5] = {0, 4};
       },
       cp866<" Выбрано вопросов : 15 ">},
  };
  for (const Total& total : totals) {
    SCOPED_TRACE(total.what);
    ResetTestSettings();
    total.select();
    // F1 opens the box, Enter takes it away and Esc leaves the list, so the second screen is the
    // one with the box.
    device.shown.clear();
    // The Enter that takes the box away must not reach the list.
    Run(2, 6, {KeyF1, "\r", "\x1b"});
    EXPECT_EQ(lastKey, 27);
    EXPECT_EQ(chosen, Untouched);
    ASSERT_GE(device.shown.size(), 3u);
    EXPECT_NE(TextAt(device.shown[1], {.row = 10, .first = 1, .last = 80}).find(Shown(total.text)), std::string::npos)
        << TextAt(device.shown[1], {.row = 10, .first = 1, .last = 80});
    // The page, its marks and the bar must be back as they were under the box.
    const ScreenImage& after = device.shown.back();
    EXPECT_TRUE(ShowsPage(after, 2));
    EXPECT_EQ(BarRows(after), std::vector<int>{6});
    EXPECT_EQ(BarState.listTop, 2);
    EXPECT_EQ(BarState.listCursorRow, 6);
  }
}

TEST_F(ScrollingList, F1WithoutMemoryShowsNothingAndTheListGoesOn) {
  // The box needs a saved copy of the screen under it, and from here on not even the first save
  // succeeds.
  FailScreenSavesAfter(0);
  Run(0, 4, {KeyF1, "\x1b"});
  EXPECT_EQ(lastKey, 27);
  // Only two screens: without a box there is no wait for a key to close it, and Esc reaches the
  // list directly.
  ASSERT_EQ(device.shown.size(), 2u);
  const ScreenImage& before = device.shown[0];
  const ScreenImage& after = device.shown[1];
  EXPECT_EQ(before.glyphs, after.glyphs);
  EXPECT_EQ(before.attributes, after.attributes);
}

TEST_F(ScrollingList, EnterChoosesTheItemUnderTheBarAndThePositionStaysForTheNextCall) {
  Run(17, 4, {"\r"});
  // The item is the first on the page plus the bar's row, 17 + 4.
  EXPECT_EQ(chosen, 21);
  EXPECT_EQ(lastKey, 13);

  device.shown.clear();
  chosen = Untouched;
  // Hands back the position the first run left, as a caller does that opens the list again.
  Run(BarState.listTop, BarState.listCursorRow, {"\x1b"});
  ASSERT_EQ(device.shown.size(), 1u);
  EXPECT_TRUE(ShowsPage(device.shown[0], 17));
  EXPECT_EQ(BarRows(device.shown[0]), std::vector<int>{4});
  EXPECT_EQ(lastKey, 27);
  EXPECT_EQ(chosen, Untouched);
  EXPECT_EQ(BarState.listTop, 17);
  EXPECT_EQ(BarState.listCursorRow, 4);
}

TEST_F(ScrollingList, OnReturnNoRowShowsTheBarAndTheAttributeIsAsOnEntry) {
  for (const char* end : {"\r", "\x1b"}) {
    BarState.listTop = 5;
    BarState.listCursorRow = 2;
    // Does without Run, which would set the attribute to Normal and so hide whether the list
    // restores the caller's.
    device.AddKeys(KeyDown + end);
    SetAttribute(0x2A);
    RunScrollList(ListX, ListY, ListWidth, PageHeight, Normal, Highlight, TopicCatalogue.titles, chosen, lastKey,
                  RecordAndToggle);
    EXPECT_EQ(QueryConsole().attribute, 0x2A);
    EXPECT_EQ(QueryConsole().cursorRow, 26) << "the cursor is parked";
    EXPECT_TRUE(BarRows(CaptureConsole()).empty());
    // Down moved the bar from row 2 to row 3, and that row must be back in the normal attribute.
    EXPECT_EQ(AttributeAt({.column = ListX, .row = ListY + 3}), Normal);
  }
}

TEST_F(ScrollingList, StoredPositionThatDoesNotFitIsBroughtIntoTheList) {
  struct Position {
    std::int16_t top, row;
    int fittedTop, fittedRow;
  };
  // The first item is fitted before the row. 50 becomes 41, and with a single title left the row
  // can only be 0. With 30 on top, row 20 would be item 50, so it becomes 11, the row of item 41.
  // Row 23 is cut to 21, the last of the page.
  for (const Position p :
       {Position{17, 4, 17, 4}, Position{50, 30, LastItem, 0}, Position{-3, -2, 0, 0},
        Position{30, 20, 30, LastItem - 30}, Position{0, 23, 0, 21}, Position{-32768, 32767, 0, 21}}) {
    SCOPED_TRACE(std::to_string(p.top) + ", " + std::to_string(p.row));
    device.shown.clear();
    Run(p.top, p.row, {"\x1b"});
    EXPECT_EQ(BarState.listTop, p.fittedTop);
    EXPECT_EQ(BarState.listCursorRow, p.fittedRow);
    ASSERT_EQ(device.shown.size(), 1u);
    EXPECT_TRUE(ShowsPage(device.shown[0], p.fittedTop));
    EXPECT_EQ(BarRows(device.shown[0]), std::vector<int>{p.fittedRow});
  }
}

TEST_F(ScrollingList, EmptyListOrPageHeightBelowOneEndsAtOnceAndDrawsNothing) {
  const char* const none[] = {nullptr};
  struct Case {
    const char* const* items;
    std::int16_t height;
  };
  for (const Case c : {Case{none, 22}, Case{TopicCatalogue.titles, 0}, Case{TopicCatalogue.titles, -32768}}) {
    const Snapshot before = TakeSnapshot();
    device.AddKeys("\r");
    RunScrollList(ListX, ListY, 40, c.height, Normal, Highlight, c.items, chosen, lastKey, RecordAndToggle);
    // Tells the caller that no key was read, unlike an Esc.
    EXPECT_EQ(lastKey, -1);
    EXPECT_EQ(chosen, Untouched);
    EXPECT_EQ(ChangesSince(before).count, 0);
    EXPECT_EQ(device.KeysLeft(), 1u);
    // The width is stored even when nothing is drawn; 40 differs from the usual 74, so a leftover
    // value would be noticed.
    EXPECT_EQ(BarState.itemWidth, 40);
    // Takes out the unread Enter, so that the next case again counts a single key.
    ReadKey();
  }
}

TEST_F(ScrollingList, PageHeightAboveTwentyFourIsCutToTwentyFour) {
  FillBackdrop();
  const Snapshot before = TakeSnapshot();
  BarState.listTop = 0;
  BarState.listCursorRow = 0;
  device.AddKeys(KeyPgDn + "\x1b");
  RunScrollList(2, 1, 30, 100, Normal, Highlight, TopicCatalogue.titles, chosen, lastKey, nullptr);
  // With 24 rows PgDn moves by 23, which shows that the cut height also rules the paging and not
  // only the drawing.
  EXPECT_EQ(BarState.listTop, 23);
  EXPECT_EQ(ChangesSince(before).bottom, 24);
}

TEST_F(ScrollingList, MarksOfItemsBeyondTheTopicsStayBlank) {
  // Item indices past the topics have no selection flag; the flag array must not be read past.
  TestSettings.selected[LastItem] = 1;
  TestSettings.range[0] = {1, 1};
  const char* const page[] = {"a", "b", "c", "d", nullptr};
  FillBackdrop();
  // The page function has no parameter for the width and takes it from here.
  BarState.itemWidth = 3;
  SetAttribute(Normal);
  // The four titles stand for items 40 to 43. Only 41 is a marked topic; 42 and 43 are past the
  // last one. The height of 6 also blanks the two rows after them.
  DrawListPage(ListX, ListY, page, 40, 6);
  EXPECT_EQ(TextAt({.row = ListY, .first = MarkColumn, .last = ListX + 2}), " a  ");
  EXPECT_EQ(TextAt({.row = ListY + 1, .first = MarkColumn, .last = ListX + 2}), "•b  ");
  EXPECT_EQ(TextAt({.row = ListY + 2, .first = MarkColumn, .last = ListX + 2}), " c  ");
  EXPECT_EQ(TextAt({.row = ListY + 3, .first = MarkColumn, .last = ListX + 2}), " d  ");
  EXPECT_EQ(TextAt({.row = ListY + 5, .first = MarkColumn, .last = ListX + 2}), "    ");
  EXPECT_EQ(TextAt({.row = ListY + 6, .first = MarkColumn, .last = ListX + 2}), "....") << "below the page height";
}

TEST_F(ScrollingList, EmptyPageLeavesBarRowAndLastKeyAlone) {
  const char* const none[] = {nullptr};
  std::int16_t barRow = Untouched, key = Untouched;
  device.AddKeys("\r");
  RunListPage(ListX, ListY, Normal, Highlight, none, barRow, key);
  // Unlike the whole list, which reports -1, a single page without items leaves both results as
  // they were, and it waits for no key.
  EXPECT_EQ(barRow, Untouched);
  EXPECT_EQ(key, Untouched);
  EXPECT_EQ(device.KeysLeft(), 1u);
  ReadKey();
}

}  // namespace
