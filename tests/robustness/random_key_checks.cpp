/*
 * Checks the set-up program from outside while random keys drive it: at each place it waits, the
 * settings, screen and test.ini must match what the earlier keys should have left. The At and In
 * methods take the key about to be handled and judge the state before it acts. A key that opens
 * something leaves a record with a snapshot, mainAction_ for the main menu or listReturn_ for the
 * topic list. The methods for dialogs and boxes add to that record, and the next visit to the menu
 * or list settles it. Steps after a Fail use what it tested, so they count on Fail not returning.
 */
#include <cstdio>
#include <cstring>

#include "common/int16.h"
#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "tests/robustness/random_key_session.h"
#include "tests/support/settings_description.h"
#include "textui/console/console.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen_save.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace setup;
using namespace test_support;

namespace random_keys {

// Holds wherever the program waits for a key, so it looks at global state alone and needs no
// record of earlier keys.
void RandomKeyRun::CheckInvariants() {
  for (int topic = 0; topic < TopicCount; ++topic)
    if (TestSettings.selected[topic] != 0 && TestSettings.selected[topic] != 1)
      Fail("topic " + std::to_string(topic) + " has the selection flag " +
           std::to_string(TestSettings.selected[topic]));
  // The top and the cursor row must each be in range, and their sum must also name a topic: with
  // the top on the last topic, row 0 is right and row 1 already fails.
  const BarStateRecord bar = BarState;
  if (bar.listTop < 0 || bar.listTop >= TopicCount || bar.listCursorRow < 0 || bar.listCursorRow >= ListRows ||
      bar.listTop + bar.listCursorRow >= TopicCount)
    Fail("the list position is top " + std::to_string(bar.listTop) + ", row " + std::to_string(bar.listCursorRow));
  // The two colours must come from the same menu or list, so a normal colour of one with the bar
  // of another fails. Both zero also passes.
  const bool knownColours = (bar.normalAttribute == 0 && bar.highlightAttribute == 0) ||
                            (bar.normalAttribute == MenuItem && bar.highlightAttribute == MenuBar) ||
                            (bar.normalAttribute == ListItem && bar.highlightAttribute == ListBar) ||
                            (bar.normalAttribute == ChoiceItem && bar.highlightAttribute == ChoiceBar);
  if (!knownColours)
    Fail("the bar colours are " + std::to_string(bar.normalAttribute) + " and " +
         std::to_string(bar.highlightAttribute));
  const ConsoleWindow window = QueryConsole().window;
  if (window.left != 1 || window.top != 1 || window.right != ScreenColumns || window.bottom != ScreenRows)
    Fail("the console window is not the whole screen while the program waits for a key");
  // settingsFile_ is renewed in Sleep once a save has been checked, so a difference here means a
  // write that no save accounted for.
  if (!(IdentityOf("test.ini") == settingsFile_)) Fail("test.ini changed without a save");
}

// Settles the action begun at the previous visit, then records the one this key begins.
void RandomKeyRun::AtMainMenu(const std::string& key) {
  Cells screen = ScreenNow();
  const int barRow = BarRow(screen, MenuColumn, MenuFirstRow, MenuItemCount, MenuWidth, MenuBar);
  if (barRow < 0) Fail("the main menu shows no single bar");
  // With the bar painted back to the item colours, the screen compares equal whichever item the
  // bar stands on. The first visit supplies the picture that later ones are held to.
  TakeBarOff(screen, MenuColumn, barRow, MenuWidth, MenuItem);
  if (!mainScreen_) mainScreen_ = screen;
  if (const std::string difference = FirstDifference(*mainScreen_, screen); !difference.empty())
    Fail("the main screen is not as it was drawn: " + difference);
  const int barItem = barRow - MenuFirstRow + 1;

  // Once per start: the bar must be on item 1, and the settings must equal what the last checked
  // save would read back as. Without such a save there is nothing to compare.
  if (firstMenuKey_) {
    firstMenuKey_ = false;
    if (barItem != 1) Fail("the main menu starts on item " + std::to_string(barItem));
    if (expectedAtStart_ && !SameSettings(TestSettings, *expectedAtStart_))
      Fail("the settings read at start are " + DescribeSettings(TestSettings) + " where the last save held " +
           DescribeSettings(*expectedAtStart_));
  }
  // Must come before the key is looked at, because Enter below replaces mainAction_ with a new
  // record.
  if (mainAction_) FinishMainAction(barItem);

  if (key == "\r") {
    if (barItem == MainItemLeave) endAsked_ = true;
    else mainAction_ = MainAction{barItem, TestSettings, {}, 0, {}, false};
  } else if (key == "\x1b") {
    endAsked_ = true;
  }
}

// Builds the settings the finished action should have left, starting from those before it, and
// compares all of them, so a dialog that touches a setting not its own is caught too.
void RandomKeyRun::FinishMainAction(int barItem) {
  const MainAction action = *mainAction_;
  mainAction_.reset();
  ++figures_.dialogsChecked;
  // The menu moves on by one after an action, so item 2 leaves the bar on item 3; after a failed
  // save it stays where it was.
  if (barItem != action.item + (action.saveFailed ? 0 : 1))
    Fail("after item " + std::to_string(action.item) + " the bar stands on item " + std::to_string(barItem));
  TestSettingsRecord expected = action.before;
  const bool entered = action.closedWith == "\r";
  // The topic list and the save are exempt because they record no closing key in closedWith.
  if (action.item != MainItemTopics && action.item != MainItemSave && !entered && action.closedWith != "\x1b")
    Fail("the dialog of item " + std::to_string(action.item) + " closed on neither Enter nor Esc");
  // Esc leaves the expected value as it was before; Enter takes the choice, whose number counts
  // from 1.
  if (action.item == MainItemOrder) {
    if (entered) expected.order = static_cast<QuestionOrder>(action.chosen);
  } else if (action.item == MainItemTopics) {
    // AtTopicList has already checked selections and ranges key by key, so the current ones are
    // accepted here. Order, mode and duration must still be unchanged.
    std::memcpy(expected.selected, TestSettings.selected, sizeof expected.selected);
    std::memcpy(expected.range, TestSettings.range, sizeof expected.range);
  } else if (action.item == MainItemMode) {
    if (entered) expected.mode = static_cast<TestMode>(action.chosen);
  } else if (action.item == MainItemDuration) {
    if (entered) expected.duration = DecimalToInt16(action.fieldText.c_str());
  } else if (action.item == MainItemSave && !action.saveSeen) {
    // A save that was seen adds nothing to the expected settings: saving must not alter them.
    Fail("\"Сохранить изменения\" neither saved nor said that it could not");
  }
  if (!SameSettings(TestSettings, expected))
    Fail("item " + std::to_string(action.item) + " left the settings " + DescribeSettings(TestSettings) +
         " where they should be " + DescribeSettings(expected));
}

void RandomKeyRun::CheckOutside(const Cells& expected, const Rect& area, const char* what) {
  if (const std::string difference = FirstDifference(expected, ScreenNow(), &area); !difference.empty())
    Fail(std::string(what) + " drew outside its rectangle: " + difference);
}

// AtMainMenu fills mainScreen_ before it sets mainAction_, so the first test covers both. That
// picture has no bar, so a menu row beside the dialog must not show one either.
void RandomKeyRun::InChoiceDialog(const std::string& key, const Rect& area, int firstRow, int items, int width) {
  if (!mainAction_) Fail("a choice dialog is open without the main menu having opened it");
  CheckOutside(*mainScreen_, area, "a choice dialog");
  if (key == "\r") {
    // The bar is read only when Enter comes, since its row at that moment is the choice: a bar one
    // row below firstRow gives 2.
    const int barRow = BarRow(ScreenNow(), layout::ChoiceColumn, firstRow, items, width, ChoiceBar);
    if (barRow < 0) Fail("the choice dialog shows no single bar");
    mainAction_->closedWith = key;
    mainAction_->chosen = barRow - firstRow + 1;
  } else if (key == "\x1b") {
    mainAction_->closedWith = key;
  }
}

void RandomKeyRun::InDurationField(const std::string& key) {
  if (!mainAction_ || mainAction_->item != MainItemDuration)
    Fail("the duration field is open without the main menu having opened it");
  CheckOutside(*mainScreen_, DurationArea, "the duration dialog");
  const ConsoleState console = QueryConsole();
  // The field is three cells wide, so the cursor may stand at offsets 0 to 2.
  if (console.cursorRow != layout::DurationFieldRow || console.cursorColumn < layout::DurationFieldColumn ||
      console.cursorColumn > layout::DurationFieldColumn + 2)
    Fail("the cursor of the duration field stands outside it");
  const Cell field{.column = layout::DurationFieldColumn, .row = layout::DurationFieldRow};
  // The text is taken from the screen before Enter is handled, while the dialog still shows it.
  // FinishMainAction later turns it into the expected duration.
  if (key == "\r") mainAction_->fieldText = BytesAt(ScreenNow(), SpanFrom(field, 3));
  if (key == "\r" || key == "\x1b") mainAction_->closedWith = key;
}

void RandomKeyRun::InSaveFailedBox() {
  if (!readOnly_) Fail("a save into a writable directory failed");
  if (!mainAction_ || mainAction_->item != MainItemSave)
    Fail("a save failed without the main menu having asked for one");
  // The folder takes no new file, and a test.ini there may only be read.
  const char* const message = settingsFile_.exists ? cp866<"Установки не сохранены: test.ini только для чтения.">
                                                   : cp866<"Установки не сохранены: не удалось записать test.ini.">;
  if (!RowHolds(ScreenNow(), 10, message)) Fail("the box of a failed save does not say so");
  // In CP866 a character is one byte, so strlen gives the width in cells. The read-only message
  // has 51, which makes half 26 and the box, shadow included, columns 11 to 70.
  const int half = (static_cast<int>(std::strlen(message)) + 1) / 2;
  CheckOutside(*mainScreen_, Rect{37 - half, 9, 44 + half, 13}, "the box of a failed save");
  // This may run for several keys while one box stands; saveSeen makes it count as one refused
  // save.
  if (!mainAction_->saveSeen) ++figures_.refusedSaves;
  mainAction_->saveSeen = true;
  mainAction_->saveFailed = true;
}

// Advances the run's own clock instead of waiting. The pause is also where a successful save is
// caught, while its message is on the screen; any other pause returns early.
void RandomKeyRun::Sleep(int milliseconds) {
  clock_ += milliseconds;
  if (ScreenSavesInUse() != 1 || BarState.itemWidth != MenuWidth ||
      !RowHolds(ScreenNow(), 10, cp866<"Установки сохранены.">))
    return;
  if (readOnly_) Fail("a save into the read-only directory said it saved");
  if (!mainAction_ || mainAction_->item != MainItemSave) Fail("a save happened without the main menu asking for one");
  const std::string written = ReadWholeFile("test.ini");
  const std::string expected = SettingsFileBytes(TestSettings);
  // The file must match byte for byte what the current settings produce.
  if (written != expected) Fail("test.ini holds\n" + written + "\nwhere the settings make\n" + expected);
  // Without this the next CheckInvariants would take the save just checked for an unexpected
  // write. The line after it sets what the next start must read.
  settingsFile_ = IdentityOf("test.ini");
  expectedAtStart_ = AsReadBack(TestSettings);
  mainAction_->saveSeen = true;
  ++figures_.saves;
}

// Compares each visible row with the catalogue and the selection flags; barRow is a screen row,
// not an offset into the list.
void RandomKeyRun::CheckListPage(const Cells& cells, int barRow) {
  const int top = BarState.listTop;
  for (int row = 0; row < ListRows; ++row) {
    const int y = ListFirstRow + row;
    const int topic = top + row;
    // Rows past the last topic must be blank, with an empty title and a space for the mark.
    const char* title = topic < TopicCount ? TopicCatalogue.titles[topic] : "";
    const std::uint8_t mark = topic < TopicCount && TestSettings.selected[topic] == 1 ? 0x07 : ' ';
    if (!ShowsField(cells, ListColumn, y, title, ListWidth))
      Fail("row " + std::to_string(y) + " of the topic list does not show topic " + std::to_string(topic));
    if (CharAt(cells, {.column = MarkColumn, .row = y}) != mark)
      Fail("the mark of topic " + std::to_string(topic) + " does not show its selection flag");
    // The bar's own row is left out, as BarRow has already found it in the bar colours.
    if (y != barRow && AttributeAt(cells, {.column = ListColumn, .row = y}) != ListItem)
      Fail("a list row off the bar is not in its colours");
  }
  if (barRow - ListFirstRow + top >= TopicCount) Fail("the bar of the topic list stands on a blank row");
}

void RandomKeyRun::AtTopicList(const std::string& key) {
  const Cells screen = ScreenNow();
  const int barRow = BarRow(screen, ListColumn, ListFirstRow, ListRows, ListWidth, ListBar);
  if (barRow < 0) Fail("the topic list shows no single bar");
  CheckListPage(screen, barRow);
  // The frame, the caption and the status line stay as the list first drew them.
  const Rect page{MarkColumn, ListFirstRow, ScreenColumns - 1, ListFirstRow + ListRows - 1};
  // Only the page of titles and marks may differ from the first picture, since scrolling and
  // marking change it.
  if (!listFrame_) listFrame_ = screen;
  if (const std::string difference = FirstDifference(*listFrame_, screen, &page); !difference.empty())
    Fail("the frame of the topic list changed: " + difference);

  // Settles the key given at the previous visit. The record is cleared first, so it is checked
  // once.
  if (listReturn_) {
    const ListReturn done = *listReturn_;
    listReturn_.reset();
    TestSettingsRecord expected = done.before;
    if (done.action == ListAction::Mark) {
      // Ins flips the flag: 0 becomes 1 and 1 becomes 0. The screen is not compared in this case,
      // because the mark on it changes.
      expected.selected[done.topic] = static_cast<std::int16_t>(1 - done.before.selected[done.topic]);
    } else {
      ++figures_.dialogsChecked;
      // The stored picture includes the bar, so a closed box or dialog must also bring the bar
      // back to the same row.
      if (const std::string difference = FirstDifference(done.screen, screen); !difference.empty())
        Fail(std::string(done.action == ListAction::Total ? "the total box" : "the question range dialog") +
             " did not give the list back as it was: " + difference);
      if (done.action == ListAction::RangeDialog) expected.range[done.topic] = done.expectedRange;
    }
    if (!SameSettings(TestSettings, expected))
      Fail("the topic list left the settings " + DescribeSettings(TestSettings) + " where they should be " +
           DescribeSettings(expected));
  }

  const int topic = BarState.listTop + barRow - ListFirstRow;
  if (key == "\r") {
    // The expected range starts as the present one, so a field left without Enter keeps its value.
    listReturn_ = ListReturn{ListAction::RangeDialog, screen, barRow, TestSettings, topic, TestSettings.range[topic]};
  } else if (IsExtended(key, ScanF1)) {
    listReturn_ = ListReturn{ListAction::Total, screen, barRow, TestSettings, topic, {}};
  } else if (IsExtended(key, ScanIns)) {
    listReturn_ = ListReturn{ListAction::Mark, screen, barRow, TestSettings, topic, {}};
  }
}

void RandomKeyRun::InTotalBox() {
  if (!listReturn_ || listReturn_->action != ListAction::Total) Fail("a total box shows without F1 in the list");
  char text[48];
  // The total is a 16-bit number of at most six characters, so the text needs no more than 27
  // bytes and the final zero.
  std::snprintf(text, sizeof text, cp866<" Выбрано вопросов : %d ">, SelectedTotal(TestSettings));
  const Cells screen = ScreenNow();
  if (!RowHolds(screen, 10, text))
    Fail("the total box does not show the total " + std::to_string(SelectedTotal(TestSettings)));
  // A two-digit total makes 23 characters, so half is 12 and the area spans columns 25 to 56.
  const int half = (static_cast<int>(std::strlen(text)) + 1) / 2;
  CheckOutside(listReturn_->screen, Rect{37 - half, 9, 44 + half, 13}, "the total box");
}

// Runs for each key in the dialog and collects in listReturn_ the range that AtTopicList will
// expect.
void RandomKeyRun::InRangeField(const std::string& key) {
  if (!listReturn_ || listReturn_->action != ListAction::RangeDialog)
    Fail("a question range field is open without Enter in the list");
  ListReturn& open = *listReturn_;
  Cells under = open.screen;
  // The list shows no bar while the dialog is open, so it is taken off the copy; open.screen keeps
  // its bar for the check after closing.
  TakeBarOff(under, ListColumn, open.barRow, ListWidth, ListItem);
  CheckOutside(under, RangeArea, "the question range dialog");

  const Cells screen = ScreenNow();
  // The caption is checked only when the count for this topic is known. A count of -1 calls for 40
  // blank cells in its place.
  const std::optional<int> count = topicFiles_[static_cast<std::size_t>(open.topic)].count;
  if (count) {
    char caption[48];
    std::snprintf(caption, sizeof caption, cp866<"в данной теме : %d.">, *count);
    const Cell start{.column = layout::RangeTextColumn, .row = layout::RangeCountCaptionRow};
    if (*count == -1 ? BytesAt(screen, SpanFrom(start, 40)) != std::string(40, ' ')
                     : BytesAt(screen, SpanFrom(start, static_cast<int>(std::strlen(caption)))) != caption)
      Fail("the question range dialog of topic " + std::to_string(open.topic) + " does not show the count " +
           std::to_string(*count));
  }
  // Sequential order asks for the first and the last question, random order for the count alone.
  const ConsoleState console = QueryConsole();
  const bool sequential = TestSettings.order == OrderSequential;
  const bool firstField = console.cursorRow == FirstFieldRow;
  const bool secondField = sequential && console.cursorRow == SecondFieldRow;
  // With an order that is neither sequential nor random no field should be open, so any cursor
  // position fails.
  const bool fieldsAsked = sequential || TestSettings.order == OrderRandom;
  if (!fieldsAsked || !(firstField || secondField) || console.cursorColumn < RangeFieldColumn ||
      console.cursorColumn > RangeFieldColumn + 2)
    Fail("the cursor of the question range dialog stands outside its fields");
  if (key != "\r") return;
  const std::string typed = BytesAt(screen, SpanFrom({.column = RangeFieldColumn, .row = console.cursorRow}, 3));
  // Questions are typed from 1 and stored from 0: a field that reads as 5 is stored as 4, and 0 as
  // -1.
  const auto stored = Wrapped(DecimalToInt16(typed.c_str()) - 1);
  // In random order the single field stands on the first row but sets the last question, so the
  // row alone does not decide. Each Enter is stored at once, and a later Esc does not undo it.
  if (sequential && firstField) open.expectedRange.first = stored;
  else open.expectedRange.last = stored;
}

}  // namespace random_keys
