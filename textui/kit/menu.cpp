/*
 * Draws a vertical menu and moves a highlight bar over it. DrawMenuItems writes the text, while
 * RunMenu only repaints attributes, so the items must already be on the screen when it runs. Both
 * measure the items into the shared BarState, from which PaintBar takes its width and MoveBar its
 * two colours.
 */
#include "textui/kit/menu.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "textui/console/console.h"
#include "textui/kit/key_or_click.h"
#include "textui/kit/screen.h"

namespace kit {

using namespace console;

BarStateRecord BarState{};

namespace {

constexpr int Int16Max = std::numeric_limits<std::int16_t>::max();

std::int16_t Row(std::int16_t y, int item) { return static_cast<std::int16_t>(y + item); }

// Sets itemWidth to the length of the longest item; gives the number of items.
int MeasureItems(const char* const* items) {
  const int count = CountItems(items);
  std::size_t widest = 0;
  for (int i = 0; i < count; ++i) widest = std::max(widest, std::strlen(items[i]));
  BarState.itemWidth = static_cast<std::int16_t>(std::min<std::size_t>(widest, Int16Max));
  return count;
}

}  // namespace

void ResetBarState() { BarState = BarStateRecord{}; }

std::int16_t CountItems(const char* const* items) {
  int count = 0;
  while (count < Int16Max && items[count] != nullptr) ++count;
  return static_cast<std::int16_t>(count);
}

// Changes only the attribute byte of each cell, leaving the text alone. With x 75 and itemWidth 10
// it paints columns 75 to 80 and stops.
void PaintBar(std::int16_t x, std::int16_t y, std::int16_t attribute) {
  for (int i = 0; i < BarState.itemWidth && x + i <= ScreenColumns; ++i)
    if (std::uint8_t* cell = CellAddressFrom(MenuScreenBase, static_cast<std::int16_t>(x + i), y))
      cell[1] = static_cast<std::uint8_t>(attribute & 0xFF);
}

void MoveBar(std::int16_t oldX, std::int16_t oldY, std::int16_t newX, std::int16_t newY) {
  PaintBar(oldX, oldY, BarState.normalAttribute);
  PaintBar(newX, newY, BarState.highlightAttribute);
}

void DrawMenuItems(std::int16_t x, std::int16_t y, const char* const* items) {
  const int count = MeasureItems(items);
  for (int i = 0; i < count; ++i) {
    MoveCursor(x, Row(y, i));
    // Blanking the full width first clears what lay to the right of items shorter than the widest.
    for (int cell = 0; cell < BarState.itemWidth; ++cell) WriteChar(' ');
    MoveCursor(x, Row(y, i));
    WriteString(items[i]);
  }
}

void RunMenu(std::int16_t x, std::int16_t y, std::int16_t normalAttribute, std::int16_t highlightAttribute,
             const char* const* items, std::int16_t& choice) {
  const std::uint8_t entryAttribute = QueryConsole().attribute;
  SetAttribute(normalAttribute);
  BarState.normalAttribute = normalAttribute;
  BarState.highlightAttribute = highlightAttribute;
  // The width must be measured before the first MoveBar, as PaintBar reads it from BarState.
  const int count = MeasureItems(items);
  HideCursor();
  if (count == 0) {
    choice = 0;
    SetAttribute(entryAttribute);
    return;
  }

  // A start item that is not in the menu starts the bar on the first.
  int current = choice >= 1 && choice <= count ? choice - 1 : 0;
  // Old and new rows are the same here; the highlight is painted second, so it stays.
  MoveBar(x, Row(y, current), x, Row(y, current));
  std::int16_t code = 0;
  while (code != KeyEnter && code != KeyEsc) {
    const KeyOrClick input = ReadKeyOrClick();
    const int previous = current;
    if (input.isClick) {
      // A click on an item chooses it; one elsewhere does nothing.
      const int item = input.row - y;
      // The item range is half-open: with y 5 and three items, rows 5 to 7 count. A miss leaves
      // code at 0, so the loop goes on.
      if (item < 0 || item >= count || input.column < x || input.column >= x + BarState.itemWidth) continue;
      current = item;
      code = KeyEnter;
    } else if (IsExtendedKey(input, ScanUp)) {
      // Up from the first item wraps to the last: with three items, 0 becomes 2.
      current = current == 0 ? count - 1 : current - 1;
    } else if (IsExtendedKey(input, ScanDown)) {
      current = current == count - 1 ? 0 : current + 1;
    } else {
      // Enter or Esc ends the loop through this code; other keys, including extended ones with
      // code 0, leave the bar where it is.
      code = input.code;
      continue;
    }
    MoveBar(x, Row(y, previous), x, Row(y, current));
  }
  // Takes the highlight off, so the menu is left in its normal colours whether Enter or Esc ended
  // it.
  PaintBar(x, Row(y, current), BarState.normalAttribute);
  // Adding 1 turns the 0-based row into the caller's item number, which keeps 0 free for Esc.
  choice = code == KeyEnter ? static_cast<std::int16_t>(current + 1) : 0;
  SetAttribute(entryAttribute);
}

}  // namespace kit
