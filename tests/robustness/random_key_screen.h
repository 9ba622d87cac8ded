#pragma once
// Snapshots of the screen as the random-key run compares them: what a span of cells shows, where
// a bar stands, and the first cell in which two screens differ.

#include <cstdint>
#include <string>

#include "tests/support/screen_reader.h"

namespace random_keys {

using Cells = test_support::Snapshot;

struct Rect {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Text memory as it is now.
Cells ScreenNow();
// Whether the count cells from (x, y) show text, filled up with blanks.
bool ShowsField(const Cells& cells, int x, int y, const char* text, int count);
bool RowHolds(const Cells& cells, int y, const std::string& text);
// The one row of rows first to first + count - 1 whose width cells from x all carry the
// highlight; -1 when no row or more than one does.
int BarRow(const Cells& cells, int x, int first, int count, int width, std::uint8_t highlight);
void TakeBarOff(Cells& cells, int x, int y, int width, std::uint8_t normal);
// The first cell outside skip where the screens differ, described; empty when none does.
std::string FirstDifference(const Cells& expected, const Cells& actual, const Rect* skip = nullptr);
std::string WholeScreen(const Cells& cells);

}  // namespace random_keys
