#include "textui/kit/scroll_list.h"

#include <algorithm>
#include <cstdio>

#include "common/text/cp866.h"
// The list marks topics in the settings record itself; the record has no screen and links only common.
#include "setup/record/test_settings.h"
#include "textui/console/console.h"
#include "textui/kit/key_or_click.h"
#include "textui/kit/menu.h"
#include "textui/kit/message_box.h"
#include "textui/kit/screen.h"

namespace kit {

using namespace common;
using namespace console;
using namespace setup;

namespace {

// Written straight into text memory, the byte 7 shows as the font's small bullet.
constexpr char Mark[] = "\x07";
constexpr char NoMark[] = " ";

std::int16_t Row(std::int16_t y, int pageRow) { return static_cast<std::int16_t>(y + pageRow); }

// The mark's cell, and the blanks left of it up to whatever stands there (the frame of a window):
// a click there marks the title of its row.
bool OnMark(std::int16_t column, std::int16_t x, std::int16_t row) {
  if (column < 1 || column >= x) return false;
  for (int blank = column; blank < x - 1; ++blank) {
    const std::uint8_t* cell = CellAddressFrom(MenuScreenBase, static_cast<std::int16_t>(blank), row);
    if (cell == nullptr || cell[0] != ' ') return false;
  }
  return true;
}

bool Selected(int index) { return index >= 0 && index < TopicCount && TestSettings.selected[index] == 1; }

void ShowSelectedTotal() {
  char text[48];
  std::snprintf(text, sizeof text, cp866<" Выбрано вопросов : %d ">, CountSelectedQuestions());
  MessageBox(text, 1);
}

// A stored position that does not fit this list is brought to the nearest one that does.
void FitPosition(int count, int height) {
  const int top = std::clamp<int>(BarState.listTop, 0, count - 1);
  const int lastRow = std::min(height, count - top) - 1;
  BarState.listTop = static_cast<std::int16_t>(top);
  BarState.listCursorRow = static_cast<std::int16_t>(std::clamp<int>(BarState.listCursorRow, 0, lastRow));
}

void FillPage(const char** page, const char* const* items, int count, int height) {
  int row = 0;
  for (; row < height && BarState.listTop + row < count; ++row) page[row] = items[BarState.listTop + row];
  page[row] = nullptr;
}

// A bar row handed back from just outside the page comes back onto its edge row, and onto the
// last item when the list ends within the page.
void BringBarIntoPage(int count, int height) {
  int row = std::clamp<int>(BarState.listCursorRow, 0, height - 1);
  if (BarState.listTop + row >= count) row = count - BarState.listTop - 1;
  BarState.listCursorRow = static_cast<std::int16_t>(row);
}

// Moves the list position by the key; false when the page keeps the items it shows.
bool Scroll(std::int16_t key, int count, int height) {
  int top = BarState.listTop;
  int row = BarState.listCursorRow;
  bool scrolled = false;
  switch (key) {
    case ScanUp:
      scrolled = top > 0;
      if (scrolled) --top;
      break;
    case ScanDown:
      scrolled = top + row < count - 1;
      if (scrolled) ++top;
      break;
    case ScanPgUp:
      if (top >= height) {
        top -= height - 1;
        scrolled = true;
      } else if (top == 0) {
        row = 0;
      } else {
        row = std::max(0, top + row - (height - 1));
        top = 0;
        scrolled = true;
      }
      break;
    case ScanPgDn:
      if (top <= count - height) {
        top += height - 1;
        row = std::min(row, count - top - 1);
        scrolled = true;
      } else {
        row = count - top - 1;
      }
      break;
    default:
      break;
  }
  BarState.listTop = static_cast<std::int16_t>(top);
  BarState.listCursorRow = static_cast<std::int16_t>(row);
  return scrolled;
}

}  // namespace

void DrawListPage(std::int16_t x, std::int16_t y, const char* const* page, std::int16_t first, std::int16_t height) {
  const auto markColumn = static_cast<std::int16_t>(x - 1);
  int row = 0;
  for (; page[row] != nullptr; ++row) {
    PutField(x, Row(y, row), BarState.itemWidth, page[row]);
    PutField(markColumn, Row(y, row), 1, Selected(first + row) ? Mark : NoMark);
  }
  for (; row < height; ++row) {
    PutField(x, Row(y, row), BarState.itemWidth, "");
    PutField(markColumn, Row(y, row), 1, NoMark);
  }
}

void RunListPage(std::int16_t x, std::int16_t y, std::int16_t normalAttribute, std::int16_t highlightAttribute,
                 const char* const* page, std::int16_t& barRow, std::int16_t& lastKey) {
  const int count = CountItems(page);
  if (count == 0) return;
  const std::uint8_t entryAttribute = QueryConsole().attribute;
  SetAttribute(normalAttribute);
  BarState.normalAttribute = normalAttribute;
  BarState.highlightAttribute = highlightAttribute;
  HideCursor();

  int current = std::clamp<int>(barRow, 0, count - 1);
  int previous = current;
  MoveBar(x, Row(y, current), x, Row(y, current));
  std::int16_t key;
  for (;;) {
    const KeyOrClick input = ReadKeyOrClick();
    if (input.isClick) {
      // A click on a title puts the bar there, and on the title under the bar opens it; a click on
      // the mark left of a title marks it as Ins does.
      const int row = input.row - y;
      if (row < 0 || row >= count) continue;
      const bool onMark = OnMark(input.column, x, input.row);
      if (!onMark && (input.column < x || input.column >= x + BarState.itemWidth)) continue;
      if (!onMark && row == current) {
        key = KeyEnter;
        break;
      }
      MoveBar(x, Row(y, current), x, Row(y, row));
      previous = current = row;
      if (onMark) {
        key = ScanIns;
        break;
      }
      continue;
    }
    if (input.code == KeyEnter || input.code == KeyEsc) {
      key = input.code;
      break;
    }
    if (input.code != 0) continue;
    key = input.scan;
    if (key == ScanUp || key == ScanDown) {
      previous = current;
      current += key == ScanUp ? -1 : 1;
      if (current < 0 || current >= count) break;
      MoveBar(x, Row(y, previous), x, Row(y, current));
    } else if (key == ScanF1) {
      ShowSelectedTotal();
      MoveBar(x, Row(y, previous), x, Row(y, current));
    } else if (key == ScanPgUp || key == ScanPgDn || key == ScanIns) {
      break;
    }
  }
  barRow = static_cast<std::int16_t>(current);
  lastKey = key;
  // A bar that ran off the page keeps its highlight: the page is drawn again or the bar comes back.
  if (current >= 0 && current < count) PaintBar(x, Row(y, current), BarState.normalAttribute);
  SetAttribute(entryAttribute);
}

void RunScrollList(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                   std::int16_t normalAttribute, std::int16_t highlightAttribute, const char* const* items,
                   std::int16_t& chosen, std::int16_t& lastKey, InsFunction ins) {
  BarState.itemWidth = width;
  const int count = CountItems(items);
  if (count == 0 || height < 1) {
    lastKey = -1;
    return;
  }
  const int pageHeight = std::min<int>(height, MaxListPage);
  FitPosition(count, pageHeight);
  const char* page[MaxListPage + 1];
  FillPage(page, items, count, pageHeight);

  bool draw = true;
  std::int16_t key = KeyEsc;
  for (;;) {
    if (draw) DrawListPage(x, y, page, BarState.listTop, static_cast<std::int16_t>(pageHeight));
    draw = true;
    RunListPage(x, y, normalAttribute, highlightAttribute, page, BarState.listCursorRow, key);
    if (key == KeyEnter || key == KeyEsc) break;
    if (key == ScanIns) {
      if (ins != nullptr) ins(static_cast<std::int16_t>(BarState.listTop + BarState.listCursorRow));
      continue;
    }
    BringBarIntoPage(count, pageHeight);
    draw = Scroll(key, count, pageHeight);
    FillPage(page, items, count, pageHeight);
  }
  if (key == KeyEnter) chosen = static_cast<std::int16_t>(BarState.listTop + BarState.listCursorRow);
  lastKey = key;
}

}  // namespace kit
