/*
 * Reads characters and attributes from three sources: a captured ScreenImage, a Snapshot and the
 * live console::TextMemory. The last two hold two bytes a cell, the character and then the
 * attribute, and share Offset to find a cell; an image is indexed by row and column. Positions are
 * 1-based and are not checked against the screen. To see what some code drew, take a snapshot, run
 * the code, then call ChangesSince.
 */
#include "tests/support/screen_reader.h"

#include <algorithm>
#include <cstring>

#include "common/text/cp866.h"

namespace test_support {
namespace {

// With 80 columns a row takes 160 bytes, so column 3 of row 2 starts at 160 + 4 = 164.
std::size_t Offset(Cell cell) {
  return static_cast<std::size_t>((cell.row - 1) * console::ScreenColumns * 2 + (cell.column - 1) * 2);
}

const std::uint8_t* MemoryCell(Cell cell) { return console::TextMemory + Offset(cell); }

}  // namespace

Span SpanFrom(Cell start, int count) {
  // From column 78 a count of 5 would end at 82 and is cut to 80; a count of 0 puts last before
  // first, which reads as an empty span.
  return {.row = start.row, .first = start.column, .last = std::min(start.column + count - 1, console::ScreenColumns)};
}

std::string TextAt(const ScreenImage& screen, Span span) {
  std::string text;
  for (int column = span.first; column <= span.last; ++column)
    common::AppendUtf8(text, screen.glyphs[span.row - 1][column - 1]);
  return text;
}

std::string TrimmedTextAt(const ScreenImage& screen, Span span) {
  const std::string text = TextAt(screen, span);
  // For a span of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string TextAt(Span span) { return common::Cp866ToUtf8(BytesAt(TakeSnapshot(), span)); }

int AttributeAt(const ScreenImage& screen, Cell cell) { return screen.attributes[cell.row - 1][cell.column - 1]; }

int AttributeAt(Cell cell) { return MemoryCell(cell)[1]; }

char CharAt(Cell cell) { return static_cast<char>(MemoryCell(cell)[0]); }

bool HasAttribute(const ScreenImage& screen, Span span, int attribute) {
  for (int column = span.first; column <= span.last; ++column)
    if (AttributeAt(screen, {.column = column, .row = span.row}) != attribute) return false;
  return true;
}

std::string Shown(std::string_view cp866Text) { return common::Cp866ToUtf8(cp866Text); }

Snapshot TakeSnapshot() {
  Snapshot snapshot;
  std::memcpy(snapshot.data(), console::TextMemory, snapshot.size());
  return snapshot;
}

char CharAt(const Snapshot& cells, Cell cell) { return static_cast<char>(cells[Offset(cell)]); }

int AttributeAt(const Snapshot& cells, Cell cell) { return cells[Offset(cell) + 1]; }

std::string BytesAt(const Snapshot& cells, Span span) {
  std::string bytes;
  for (int column = span.first; column <= span.last; ++column)
    bytes += CharAt(cells, {.column = column, .row = span.row});
  return bytes;
}

Changes ChangesSince(const Snapshot& before) {
  Changes changes;
  for (int row = 1; row <= console::ScreenRows; ++row)
    for (int column = 1; column <= console::ScreenColumns; ++column) {
      const Cell cell{.column = column, .row = row};
      // CharAt returns char, which may be signed; without the cast a byte such as 0xC4 would be
      // -60 on one side and 196 on the other.
      if (CharAt(before, cell) == static_cast<char>(MemoryCell(cell)[0]) &&
          AttributeAt(before, cell) == MemoryCell(cell)[1])
        continue;
      if (changes.count++ == 0) {
        // The first difference replaces the zeroed rectangle, because a minimum taken against 0
        // would stay 0.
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

void FillBackdrop() {
  for (int cell = 0; cell < console::ScreenColumns * console::ScreenRows; ++cell) {
    console::TextMemory[cell * 2] = '.';
    console::TextMemory[cell * 2 + 1] = 0x75;
  }
}

}  // namespace test_support
