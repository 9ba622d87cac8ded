/*
 * Runs the order, mode and duration dialogs over the main screen with queued keys or mouse events,
 * then checks the stored setting and the screen. The fixture draws and snapshots the main screen
 * once per test; each dialog has to restore it, since the next case in the same test starts on top
 * of what the last one left. Run keeps the first screen a dialog showed in opening, and the tables
 * of cases compare marks, bars and fields against it. The dialogs read and write the global
 * TestSettings, so a case puts its stored value there before the dialog opens.
 */
#include "setup/choice_dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "setup/dialog_area.h"
#include "setup/program_flow.h"
#include "setup/record/test_settings.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace console;
using namespace setup;
using namespace test_support;

namespace {

// Each dialog runs over the main screen, as the main menu opens it.
class ChoiceDialogTest : public CourseFolderFixture {
 protected:
  void SetUp() override {
    CourseFolderFixture::SetUp();
    DrawMainScreen();
    mainScreen = TakeSnapshot();
  }

 public:
  // Runs a dialog with one moment of keys each; the screen it showed first is opening.
  void Run(std::int16_t (*dialog)(), const std::vector<std::string>& moments) {
    // The keys are queued first because dialog() returns only after it has been closed. The
    // returned number identifies the first moment, and the screen before it is the dialog as it
    // opened, with no key taken yet.
    const int first = device.PressEach(moments);
    EXPECT_EQ(dialog(), 0);
    opening = device.ScreenBefore(first);
    // A key left over means the dialog closed earlier than the case intended.
    EXPECT_EQ(device.KeysLeft(), 0u);
    EXPECT_TRUE(TakeSnapshot() == mainScreen) << "the screen under the dialog did not come back";
  }

  // Public, like Run and opening, because RunChoiceCases is a free function that works on the
  // fixture from outside.
  std::array<std::uint8_t, TextMemoryBytes> mainScreen{};
  ScreenImage opening;
};

// The rows of the screen whose cell in column shows the glyph.
std::vector<int> RowsWithGlyph(const ScreenImage& screen, int column, char32_t glyph) {
  // Rows and columns count from 1 as on the screen, the arrays from 0. All matching rows are
  // returned, so a comparison with a one-row list also fails on a second mark.
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row)
    if (screen.glyphs[row - 1][column - 1] == glyph) rows.push_back(row);
  return rows;
}
// The rows inside the box whose cell in column has the attribute.
std::vector<int> RowsWithAttribute(const ScreenImage& screen, int column, int attribute, ScreenRect box) {
  std::vector<int> rows;
  // The top and bottom rows of the box are left out: for a box from row 10 to 15, rows 11 to 14
  // are searched.
  for (int row = box.top + 1; row < box.bottom; ++row)
    if (AttributeAt(screen, {.column = column, .row = row}) == attribute) rows.push_back(row);
  return rows;
}

// Nothing outside the rectangle differs from the main screen.
void ExpectOnlyInside(const ScreenImage& screen, const std::array<std::uint8_t, TextMemoryBytes>& mainScreen,
                      ScreenRect rect) {
  // The raw snapshot is turned into the same glyph and attribute form as screen, so that the two
  // compare cell by cell.
  const ScreenImage main = CaptureScreen(mainScreen.data(), 0, 0);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const bool inside = column >= rect.left && column <= rect.right && row >= rect.top && row <= rect.bottom;
      if (inside) continue;
      EXPECT_EQ(screen.glyphs[row - 1][column - 1], main.glyphs[row - 1][column - 1]) << column << ", " << row;
      EXPECT_EQ(screen.attributes[row - 1][column - 1], main.attributes[row - 1][column - 1]) << column << ", " << row;
    }
}

TEST_F(ChoiceDialogTest, ScreensOfTheThreeDialogs) {
  Run(OrderDialog, {Esc});
  EXPECT_TRUE(MatchesGolden("setup_order_dialog", opening));
  Run(ModeDialog, {Esc});
  EXPECT_TRUE(MatchesGolden("setup_mode_dialog", opening));
  Run(DurationDialog, {Esc});
  EXPECT_TRUE(MatchesGolden("setup_duration_dialog", opening));
}

// One opening of a dialog: the value stored beforehand, the keys, the rows where the mark and the
// bar must stand before the first key, and the value stored afterwards. The rows are screen rows,
// so order 1 is row 12 and mode 1 is row 11.
struct ChoiceCase {
  int stored;
  std::vector<std::string> moments;
  int markRow;  // 0: no mark
  int barRow;
  int result;
};

// Shared by the order and mode tests; setting is a member pointer that picks the field the dialog
// edits. The box limits the search for the bar, while savedArea is the larger rectangle in which
// the dialog may change the screen, two columns wider and one row taller than the box.
void RunChoiceCases(ChoiceDialogTest& test, std::int16_t (*dialog)(), std::int16_t TestSettingsRecord::*setting,
                    const std::vector<ChoiceCase>& cases, ScreenRect box, ScreenRect savedArea) {
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", " + std::to_string(c.moments.size()) + " moments");
    TestSettings.*setting = static_cast<std::int16_t>(c.stored);
    // Copied after the stored value is in place, so expected differs from the starting record in
    // this one field at most. The whole-record comparison below then catches a dialog that writes
    // to a neighbouring setting.
    TestSettingsRecord expected = TestSettings;
    expected.*setting = static_cast<std::int16_t>(c.result);
    test.Run(dialog, c.moments);
    EXPECT_EQ(TestSettings.*setting, c.result);
    EXPECT_EQ(std::memcmp(&expected, &TestSettings, sizeof expected), 0) << "another setting changed";
    EXPECT_EQ(RowsWithGlyph(test.opening, 34, U'•'), c.markRow == 0 ? std::vector<int>{} : std::vector<int>{c.markRow});
    // Column 35 with attribute 0x75 is where the bar shows. The list must hold exactly one row,
    // even where markRow is 0 and no item is marked.
    EXPECT_EQ(RowsWithAttribute(test.opening, 35, 0x75, box), std::vector<int>{c.barRow});
    ExpectOnlyInside(test.opening, test.mainScreen, savedArea);
  }
}

// The bar wraps: from order 1, three Downs go 2, 1, 2, and Enter stores 2. Enter stores the item
// under the bar even if it was not moved, so -7 becomes 1, while Esc leaves an out-of-range value
// as it was.
TEST_F(ChoiceDialogTest, OrderDialogMarksTheStoredOrderAndStoresTheChoice) {
  RunChoiceCases(*this, OrderDialog, &TestSettingsRecord::order,
                 {
                     {2, {Enter}, 13, 13, 2},
                     {2, {KeyUp + Enter}, 13, 13, 1},
                     {1, {KeyDown + KeyDown + KeyDown + Enter}, 12, 12, 2},
                     {1, {KeyDown + Esc}, 12, 12, 1},
                     {2, {"x" + KeyF1 + ExtendedKey(ScanLeft) + Enter}, 13, 13, 2},
                     // a hand-edited test.ini: below 1 shows as sequential, above 2 as nothing
                     {0, {Esc}, 12, 12, 0},
                     {-7, {Enter}, 12, 12, 1},
                     {3, {Esc}, 0, 12, 3},
                     {32767, {KeyDown + Enter}, 0, 12, 2},
                 },
                 ScreenRect{30, 10, 58, 15}, ScreenRect{30, 10, 60, 16});
}

// With three items, Down from mode 3 wraps to 1. A stored value that names no mode puts the bar on
// the first item without a mark, so -1 followed by Down and Enter stores 2. Unlike the order
// dialog, a stored 0 gets no mark here.
TEST_F(ChoiceDialogTest, ModeDialogMarksTheStoredModeAndStoresTheChoice) {
  RunChoiceCases(*this, ModeDialog, &TestSettingsRecord::mode,
                 {
                     {2, {Enter}, 12, 12, 2},
                     {2, {KeyDown + Enter}, 12, 12, 3},
                     {3, {KeyDown + Enter}, 13, 13, 1},
                     {1, {KeyUp + Esc}, 11, 11, 1},
                     // a hand-edited test.ini: a mode that names no item
                     {0, {Esc}, 0, 11, 0},
                     {4, {Esc}, 0, 11, 4},
                     {-1, {KeyDown + Enter}, 0, 11, 2},
                 },
                 ScreenRect{30, 9, 64, 15}, ScreenRect{30, 9, 66, 16});
}

struct DurationCase {
  const char* what;
  int stored;
  std::vector<std::string> moments;
  const char* shown;  // the field as the dialog opens
  int result;
};

// The field is three cells wide and the cursor starts on its first cell. Typing 1 into " 45" in
// insert mode gives "1 4", which reads as 1. In overwrite mode 90 gives "905", and Del then
// removes the 5. Enter stores what the field shows, so 1000, cut to "100", becomes 100; Esc keeps
// 1000.
TEST_F(ChoiceDialogTest, DurationDialogShowsTheMinutesAndReadsWhatIsTyped) {
  // Del removes the character under the cursor, so three of them from the first cell empty the
  // field.
  const std::string clear = KeyDel + KeyDel + KeyDel;
  const std::vector<DurationCase> cases = {
      {"Enter keeps the value", 45, {Enter}, " 45", 45},
      {"typing in insert mode pushes the last digit out", 45, {"1", Enter}, " 45", 1},
      {"typed over", 45, {KeyIns + "90" + KeyDel, Enter}, " 45", 90},
      {"one digit", 5, {Enter}, "  5", 5},
      {"an emptied field stores 0", 45, {clear + Enter}, " 45", 0},
      {"a minus sign", 45, {clear + "-3", Enter}, " 45", -3},
      {"a letter ends the number", 45, {clear + "12x", Enter}, " 45", 12},
      {"a letter first stores 0", 45, {clear + "x12", Enter}, " 45", 0},
      {"Esc after typing keeps the value", 45, {clear + "7", Esc}, " 45", 45},
      {"four digits show cut to three", 1000, {Enter}, "100", 100},
      {"Esc keeps four digits", 1000, {"9", Esc}, "100", 1000},
      {"a negative value", -32768, {Esc}, "-32", -32768},
      {"a negative value cut", -32768, {Enter}, "-32", -32},
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestSettings.duration = static_cast<std::int16_t>(c.stored);
    Run(DurationDialog, c.moments);
    EXPECT_EQ(TestSettings.duration, c.result);
    EXPECT_EQ(TextAt(opening, SpanFrom({.column = 65, .row = 12}, 3)), c.shown);
    for (int column = 65; column <= 67; ++column) EXPECT_EQ(AttributeAt(opening, {.column = column, .row = 12}), 0x70);
    // The cursor opens on the first cell, not on the first digit: for " 45" it stands on the
    // blank.
    EXPECT_EQ(opening.cursorColumn, 65);
    EXPECT_EQ(opening.cursorRow, 12);
    ExpectOnlyInside(opening, mainScreen, ScreenRect{20, 10, 70, 15});
  }
}

// The dialogs by mouse: a click on a choice stores it, the wheel moves the bar as Up and Down, a
// click beside the choices does nothing; a click on the duration field puts the cursor there.
TEST_F(ChoiceDialogTest, ClicksAndTheWheelInTheDialogs) {
  // The stored values are chosen so that a wrong reaction shows: the stray clicks on row 13 start
  // from order 1, where a click taken as a choice would store 2. The wheel event at (1, 1) lies
  // outside the dialog and still moves the bar. A click on column 67 puts the cursor on the 5 of "
  // 45", so typing 7 gives 47; clicks beside the field leave the cursor at the start, so typing 1
  // gives 1.
  const struct {
    const char* what;
    std::int16_t (*dialog)();
    std::int16_t TestSettingsRecord::*setting;
    int stored;
    std::vector<MouseEvent> mice;
    std::string keys;  // after the mouse
    int result;
  } cases[] = {
      {"a click on the first order", OrderDialog, &TestSettingsRecord::order, 2, {ClickAt(36, 12)}, "", 1},
      {"clicks on the frame and beside the orders",
       OrderDialog,
       &TestSettingsRecord::order,
       1,
       {ClickAt(30, 13), ClickAt(34, 13), ClickAt(51, 13), ClickAt(40, 14)},
       Esc,
       1},
      {"the wheel up on the second order", OrderDialog, &TestSettingsRecord::order, 2, {WheelUpAt(1, 1)}, Enter, 1},
      {"a click on the third mode", ModeDialog, &TestSettingsRecord::mode, 1, {ClickAt(59, 13)}, "", 3},
      {"the wheel down twice from the second mode",
       ModeDialog,
       &TestSettingsRecord::mode,
       2,
       {WheelDownAt(40, 12), WheelDownAt(40, 12)},
       Enter,
       1},
      {"a click on the last cell of the duration",
       DurationDialog,
       &TestSettingsRecord::duration,
       45,
       {ClickAt(67, 12)},
       "7" + Enter,
       47},
      {"clicks beside the duration field",
       DurationDialog,
       &TestSettingsRecord::duration,
       45,
       {ClickAt(64, 12), ClickAt(68, 12), ClickAt(66, 11)},
       "1" + Enter,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTestSettings();
    TestSettings.*c.setting = static_cast<std::int16_t>(c.stored);
    // Mouse events go in before the keys, since the typed digit must land where the click put the
    // cursor.
    for (const MouseEvent& mouse : c.mice) device.Mouse(mouse);
    // Cases that click on a choice have no keys, because the click itself stores the choice and
    // closes the dialog.
    if (!c.keys.empty()) device.Press(c.keys);
    EXPECT_EQ(c.dialog(), 0);
    EXPECT_EQ(TestSettings.*c.setting, c.result);
    EXPECT_EQ(device.KeysLeft(), 0u);
    EXPECT_TRUE(TakeSnapshot() == mainScreen) << "the screen under the dialog did not come back";
  }
}

}  // namespace
