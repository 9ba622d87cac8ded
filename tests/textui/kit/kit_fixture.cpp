/*
 * Supplies the fixture of the kit tests, a device that keeps the screens presented to it, and
 * helpers that read text memory, images and snapshots. SetUp zeroes text memory, starts the
 * console and resets the state that tests share, and TearDown checks that the screen-save buffers
 * were given back. Positions are absolute and 1-based, with two bytes a cell and 160 a row.
 */
#include "tests/textui/kit/kit_fixture.h"

#include <cstring>

#include "common/cp866.h"
#include "setup/record/test_settings.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen_save.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace setup;

void RecordingDevice::Present(const std::uint8_t* cells, int column, int row) {
  HeadlessDevice::Present(cells, column, row);
  shown.push_back(CaptureScreen(cells, column, row));
  // The screen is kept before the call, so onFirstWait already finds it in shown; an empty
  // function is skipped, as calling it would throw.
  if (shown.size() == 1 && onFirstWait) onFirstWait();
}

void KitTest::SetUp() {
  std::memset(TextMemory, 0, sizeof TextMemory);
  StartConsole(device);
  ResetBarState();
  ResetTestSettings();
  FailScreenSavesAfter(-1);
}

void KitTest::TearDown() {
  // Done here as well as in SetUp, so that a value set by a test does not outlast it.
  FailScreenSavesAfter(-1);
  EXPECT_EQ(ScreenSavesInUse(), 0) << "a screen-save buffer was not given back";
}

void FillBackdrop() {
  for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
    TextMemory[cell * 2] = '.';
    TextMemory[cell * 2 + 1] = 0x75;
  }
}

char CharAt(int column, int row) { return static_cast<char>(TextMemory[(row - 1) * 160 + (column - 1) * 2]); }

int AttributeAt(int column, int row) { return TextMemory[(row - 1) * 160 + (column - 1) * 2 + 1]; }

std::string TextAt(int row, int from, int to) {
  std::string bytes;
  for (int column = from; column <= to; ++column) bytes += CharAt(column, row);
  return Cp866ToUtf8(bytes);
}

std::string TextAt(const ScreenImage& image, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) AppendUtf8(text, image.glyphs[row - 1][column - 1]);
  return text;
}

bool RowHasAttribute(const ScreenImage& image, int row, int from, int to, int attribute) {
  for (int column = from; column <= to; ++column)
    if (image.attributes[row - 1][column - 1] != attribute) return false;
  return true;
}

Snapshot TakeSnapshot() {
  Snapshot snapshot;
  std::memcpy(snapshot.data(), TextMemory, snapshot.size());
  return snapshot;
}

Changes ChangesSince(const Snapshot& before) {
  Changes changes;
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) {
      const int offset = (row - 1) * 160 + (column - 1) * 2;
      if (before[offset] == TextMemory[offset] && before[offset + 1] == TextMemory[offset + 1]) continue;
      if (changes.count++ == 0) {
        // The first difference sets all four edges, since the zeros would hold left and top at 0.
        // Changes at column 5, row 3 and column 2, row 4 give left 2, top 3, right 5, bottom 4.
        changes = Changes{1, column, row, column, row};
        continue;
      }
      changes.left = std::min(changes.left, column);
      changes.right = std::max(changes.right, column);
      changes.top = std::min(changes.top, row);
      changes.bottom = std::max(changes.bottom, row);
    }
  return changes;
}

std::string Shown(std::string_view cp866Text) { return Cp866ToUtf8(cp866Text); }
