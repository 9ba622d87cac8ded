/*
 * Checks where the menu's bar goes, which choice comes back and that the screen is left as drawn.
 * DrawMenu lays down backdrop, frame and items; RunMenu then moves a bar over them until Enter,
 * Esc or a click on an item, taking the start item from choice and writing the outcome there. The
 * bar is gone once RunMenu returns, so tests delay a key to make the program wait and look at the
 * screen recorded then. The bar's width lives in BarState.itemWidth, which the scrolling list
 * changes too.
 */
#include "textui/kit/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "textui/kit/screen.h"
#include "textui/kit/scroll_list.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace test_support;

namespace {

// The null pointer ends the list; the menu is given no count.
const char* const MainItems[] = {
    cp866<"Порядок вопросов">,    cp866<"Тематика">, cp866<"Режим">, cp866<"Время тестирования">,
    cp866<"Сохранить изменения">, cp866<"ВЫХОД">,    nullptr};
const char* const OneItem[] = {cp866<"Единственный">, nullptr};

constexpr int MenuX = 31, MenuY = 9;
constexpr int MainWidth = 19;  // "Сохранить изменения"

class VerticalMenu : public ConsoleFixture {
 protected:
  // The frame is sized for MainItems whatever items are passed: columns 29 to 51 and rows 8 to 15
  // around the items' columns 31 to 49 and rows 9 to 14.
  void DrawMenu(const char* const* items) {
    FillBackdrop();
    FramedWindow(MenuX - 2, MenuY - 1, MenuX + MainWidth + 1, MenuY + 6, 0x1E);
    SetAttribute(0x1F);
    DrawMenuItems(MenuX, MenuY, items);
  }
};

// The 1-based items whose row carries the bar over the whole menu width.
std::vector<int> ItemsUnderTheBar(const ScreenImage& screen, int count, int width) {
  std::vector<int> items;
  // A row counts only if 0x71 covers its whole width. All such rows are returned, so comparing
  // with a list of one item also catches a missing bar or a second one left behind.
  for (int item = 1; item <= count; ++item)
    if (HasAttribute(screen, {.row = MenuY + item - 1, .first = MenuX, .last = MenuX + width - 1}, 0x71))
      items.push_back(item);
  return items;
}

// The moves are readable at once and the end key a moment later; barBeforeEnd is the item under
// the bar in between, and choice is what RunMenu hands back, 0 after Esc.
struct MenuRun {
  const char* what;
  const char* const* items;
  std::int16_t start;
  std::string moves;
  std::string end;
  int barBeforeEnd;
  std::int16_t choice;
};

const std::string DoNothing = KeyLeft + KeyRight + KeyPgUp + KeyPgDn + KeyF1 + KeyHome + KeyEnd + KeyDel + KeyIns +
                              "a\t\b " + cp866<"Ж">;

TEST_F(VerticalMenu, BarMovesWithWrapAroundAndEnterOrEscEndsTheMenu) {
  // From item 1, three Downs and an Up go 2, 3, 4, 3. A start outside 1 to 6 counts as item 1, not
  // as the nearest item: 7 starts on 1, and -32768 followed by Up wraps from 1 to 6.
  const MenuRun runs[] = {
      {"Up on the first item", MainItems, 1, KeyUp, "\r", 6, 6},
      {"Down on the last item", MainItems, 6, KeyDown, "\r", 1, 1},
      {"Enter on the third item", MainItems, 3, "", "\r", 3, 3},
      {"several moves", MainItems, 1, KeyDown + KeyDown + KeyDown + KeyUp, "\r", 3, 3},
      {"Esc", MainItems, 3, KeyDown, "\x1b", 4, 0},
      {"keys the menu does not handle", MainItems, 2, DoNothing, "\r", 2, 2},
      {"a one-item menu", OneItem, 1, KeyUp + KeyDown + KeyDown, "\r", 1, 1},
      {"a start item of 0", MainItems, 0, "", "\r", 1, 1},
      {"a start item past the last", MainItems, 7, "", "\r", 1, 1},
      {"a negative start item", MainItems, -32768, KeyUp, "\r", 6, 6},
  };
  for (const MenuRun& run : runs) {
    SCOPED_TRACE(run.what);
    device.shown.clear();
    DrawMenu(run.items);
    const int count = CountItems(run.items);
    // Read after DrawMenu, which has left the width of these items there; the one-item menu is
    // narrower than MainWidth.
    const int width = BarState.itemWidth;
    // Taken with the items drawn but no bar yet, so an equal screen afterwards means that RunMenu
    // repainted the bar's last row in the normal attribute.
    const Snapshot drawn = TakeSnapshot();
    device.AddKeys(run.moves);
    // The 1 ms delay makes the menu wait exactly once, after all moves, which gives the single
    // recorded screen.
    device.KeysAfter(1, run.end);
    // Differs from both attributes passed to RunMenu, so the check below shows that the caller's
    // current attribute comes back.
    SetAttribute(0x2A);

    std::int16_t choice = run.start;
    RunMenu(MenuX, MenuY, 0x1F, 0x71, run.items, choice);

    EXPECT_EQ(choice, run.choice);
    ASSERT_EQ(device.shown.size(), 1u);
    EXPECT_EQ(ItemsUnderTheBar(device.shown[0], count, width), std::vector<int>{run.barBeforeEnd});
    EXPECT_EQ(device.shown[0].cursorColumn, 0) << "the cursor is parked while the menu runs";
    EXPECT_EQ(ChangesSince(drawn).count, 0) << "the menu left a bar or rewrote a text";
    EXPECT_EQ(QueryConsole().attribute, 0x2A);
    EXPECT_EQ(device.KeysLeft(), 0u);
  }
}

// A click on an item, anywhere on its bar, chooses it as Enter does; the wheel moves the bar as Up
// and Down do; a click off the items does nothing.
TEST_F(VerticalMenu, AClickOnAnItemChoosesItAndTheWheelMovesTheBar) {
  // Item n is on row MenuY + n - 1, so a click at MenuY + 3 chooses item 4. The wheel works
  // wherever the pointer is, even at 1, 1, and wraps as the keys do: two steps up from item 1
  // reach 6 and then 5.
  const struct {
    const char* what;
    std::int16_t start;
    std::vector<MouseEvent> mice;
    std::string end;  // keys after the mouse
    std::int16_t choice;
  } runs[] = {
      {"a click on the fourth item", 1, {ClickAt(MenuX, MenuY + 3)}, "", 4},
      {"a click on the last cell of a bar", 5, {ClickAt(MenuX + MainWidth - 1, MenuY + 1)}, "", 2},
      {"a click on the item under the bar", 6, {ClickAt(MenuX + 3, MenuY + 5)}, "", 6},
      {"clicks beside, above and below the items, on the frame and off the screen",
       3,
       {ClickAt(MenuX + MainWidth, MenuY), ClickAt(MenuX - 1, MenuY), ClickAt(MenuX, MenuY - 1),
        ClickAt(MenuX, MenuY + 6), ClickAt(MenuX - 2, MenuY + 2), ClickAt(81, MenuY), ClickAt(1, 1)},
       "\r",
       3},
      {"the wheel down on the last item", 6, {WheelDownAt(1, 1)}, "\r", 1},
      {"the wheel up twice", 1, {WheelUpAt(MenuX, MenuY), WheelUpAt(MenuX, MenuY)}, "\r", 5},
      {"the wheel, then a click", 1, {WheelDownAt(MenuX, MenuY), ClickAt(MenuX, MenuY + 2)}, "", 3},
      {"Esc after the wheel", 2, {WheelDownAt(MenuX, MenuY)}, "\x1b", 0},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    DrawMenu(MainItems);
    const Snapshot drawn = TakeSnapshot();
    for (const MouseEvent& mouse : run.mice) device.AddMouse(mouse);
    device.AddKeys(run.end);
    std::int16_t choice = run.start;
    RunMenu(MenuX, MenuY, 0x1F, 0x71, MainItems, choice);
    EXPECT_EQ(choice, run.choice);
    EXPECT_EQ(ChangesSince(drawn).count, 0) << "the menu left a bar or rewrote a text";
    EXPECT_EQ(device.KeysLeft(), 0u);
  }
}

TEST_F(VerticalMenu, ItemsAreBlankedToTheLongestAndTheBarIsAnEvenBlock) {
  DrawMenu(MainItems);
  device.KeysAfter(1, "\r");
  std::int16_t choice = 3;
  RunMenu(MenuX, MenuY, 0x1F, 0x71, MainItems, choice);
  ASSERT_EQ(device.shown.size(), 1u);
  EXPECT_TRUE(MatchesGolden("kit_menu", device.shown[0]));
}

TEST_F(VerticalMenu, MenuAfterTheScrollingListPaintsABarOfItsOwnWidth) {
  DrawMenu(MainItems);
  std::int16_t chosen = 0, lastKey = 0;
  SetAttribute(0x1F);
  device.AddKeys("\x1b");
  // The list runs between drawing the menu and running it, and so replaces the width that DrawMenu
  // left with its own 25.
  RunScrollList(54, 3, 25, 5, 0x1F, 0x71, TopicCatalogue.titles, chosen, lastKey, nullptr);
  ASSERT_EQ(BarState.itemWidth, 25);

  device.shown.clear();
  // Two delayed keys give two screens; the second has the bar on item 2, after it has been
  // painted, removed and painted again. At the list's width it would reach column 55, past the
  // frame's right edge at 51.
  device.KeysAfter(1, KeyDown);
  device.KeysAfter(2, "\r");
  std::int16_t choice = 1;
  RunMenu(MenuX, MenuY, 0x1F, 0x71, MainItems, choice);
  EXPECT_EQ(choice, 2);
  ASSERT_EQ(device.shown.size(), 2u);
  EXPECT_TRUE(MatchesGolden("kit_menu_after_list", device.shown[1]));
}

// The start item 1 is replaced by 0, the same answer as Esc, and the waiting Enter is left for
// whoever reads next.
TEST_F(VerticalMenu, EmptyMenuEndsAtOnceWithNoChoice) {
  const char* const none[] = {nullptr};
  FillBackdrop();
  const Snapshot before = TakeSnapshot();
  device.AddKeys("\r");
  std::int16_t choice = 1;
  RunMenu(MenuX, MenuY, 0x1F, 0x71, none, choice);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(device.KeysLeft(), 1u);
  EXPECT_EQ(ChangesSince(before).count, 0);
}

TEST_F(VerticalMenu, BarPaintsOnlyAttributeBytesOfCellsOnTheScreen) {
  struct Paint {
    std::int16_t x, y, width;
    int firstColumn, cells;
  };
  // The bar is cut to columns 1 to 80: ten cells from 75 leave six, and five from -2 leave columns
  // 1 and 2. At the extremes x plus width does not fit 16 bits, as with 32767 and 5, and still
  // nothing may be painted.
  for (const Paint paint : {Paint{10, 3, 5, 10, 5}, Paint{75, 3, 10, 75, 6}, Paint{-2, 3, 5, 1, 2},
                            Paint{1, 0, 5, 0, 0}, Paint{1, 26, 5, 0, 0}, Paint{1, 3, 0, 0, 0}, Paint{1, 3, -1, 0, 0},
                            Paint{32767, 3, 5, 0, 0}, Paint{-32768, 3, 32767, 0, 0}}) {
    SCOPED_TRACE("x " + std::to_string(paint.x) + " y " + std::to_string(paint.y) + " width " +
                 std::to_string(paint.width));
    FillBackdrop();
    const Snapshot before = TakeSnapshot();
    // PaintBar takes no width argument; it reads this shared field, so the test sets it directly.
    BarState.itemWidth = paint.width;
    PaintBar(paint.x, paint.y, 0x14F);
    const Changes changes = ChangesSince(before);
    EXPECT_EQ(changes.count, paint.cells);
    // With no changed cell the rectangle is all zeros and has no position to compare.
    if (paint.cells == 0) continue;
    EXPECT_EQ(changes.left, paint.firstColumn);
    EXPECT_EQ(changes.top, paint.y);
    EXPECT_EQ(changes.bottom, paint.y);
    EXPECT_EQ(AttributeAt({.column = paint.firstColumn, .row = paint.y}), 0x4F)
        << "the low byte of the attribute counts";
    EXPECT_EQ(TextAt({.row = paint.y, .first = 1, .last = 80}), std::string(80, '.'));
  }
}

}  // namespace
