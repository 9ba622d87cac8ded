/*
 * Reads and compares 80-column text-memory snapshots, in which a row takes 160 bytes and each cell
 * holds its character byte followed by its attribute byte. Columns and rows count from 1
 * throughout. A caller can find a bar by its highlight, paint it back to the normal attribute and
 * then compare screens regardless of where the bar stood.
 */
#include "tests/robustness/random_key_screen.h"

#include <cstdio>
#include <cstring>

#include "common/text/cp866.h"
#include "textui/console/console.h"
#include "textui/console/headless_device.h"

using namespace common;
using namespace console;
using namespace test_support;

namespace random_keys {
namespace {

// Cell (3, 2) has its attribute at 1 * 160 + 2 * 2 + 1 = byte 165.
void SetAttributeAt(Cells& cells, int x, int y, std::uint8_t attribute) {
  cells[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2 + 1)] = attribute;
}

std::string CellText(const Cells& cells, int x, int y) {
  char attribute[8];
  std::snprintf(attribute, sizeof attribute, "0x%02X", AttributeAt(cells, {.column = x, .row = y}));
  return "'" + Cp866ToUtf8(std::string(1, CharAt(cells, {.column = x, .row = y}))) + "' in " + attribute;
}

}  // namespace

Cells ScreenNow() { return TakeSnapshot(); }

bool ShowsField(const Cells& cells, int x, int y, const char* text, int count) {
  const std::uint8_t* cell = cells.data() + (y - 1) * 160 + (x - 1) * 2;
  bool ended = false;
  for (int i = 0; i < count; ++i, cell += 2) {
    // Once the terminator is met, ended stays true and text is not read again, so "5" with count 3
    // matches "5  ".
    ended = ended || text[i] == '\0';
    if (*cell != (ended ? ' ' : static_cast<std::uint8_t>(text[i]))) return false;
  }
  return true;
}

bool RowHolds(const Cells& cells, int y, const std::string& text) {
  return BytesAt(cells, SpanFrom({.column = 1, .row = y}, ScreenColumns)).find(text) != std::string::npos;
}

int BarRow(const Cells& cells, int x, int first, int count, int width, std::uint8_t highlight) {
  int found = -1;
  for (int y = first; y < first + count; ++y) {
    bool bar = true;
    for (int column = x; column < x + width && bar; ++column)
      bar = AttributeAt(cells, {.column = column, .row = y}) == highlight;
    if (!bar) continue;
    // A second highlighted row makes the bar's place ambiguous, so it counts as not found.
    if (found != -1) return -1;
    found = y;
  }
  return found;
}

void TakeBarOff(Cells& cells, int x, int y, int width, std::uint8_t normal) {
  for (int column = x; column < x + width; ++column) SetAttributeAt(cells, column, y, normal);
}

std::string FirstDifference(const Cells& expected, const Cells& actual, const Rect* skip) {
  if (skip == nullptr && expected == actual) return {};
  for (int y = 1; y <= ScreenRows; ++y) {
    const std::size_t row = static_cast<std::size_t>(y - 1) * 160;
    // Equal rows are passed over whole; a row that differs just inside skip still goes through the
    // cell loop and reports nothing.
    if (std::memcmp(expected.data() + row, actual.data() + row, 160) == 0) continue;
    for (int x = 1; x <= ScreenColumns; ++x) {
      if (skip != nullptr && skip->Contains(x, y)) continue;
      const Cell cell{.column = x, .row = y};
      if (CharAt(expected, cell) == CharAt(actual, cell) && AttributeAt(expected, cell) == AttributeAt(actual, cell))
        continue;
      return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + CellText(actual, x, y) +
             " where it showed " + CellText(expected, x, y);
    }
  }
  return {};
}

std::string WholeScreen(const Cells& cells) { return ScreenDump(cells.data()); }

}  // namespace random_keys
