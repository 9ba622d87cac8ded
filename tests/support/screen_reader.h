#pragma once
// Reading text and attributes off a screen: a screen image, or text memory as it is now. Places
// are named: a Cell is one column of a row, a Span the cells first..last of a row (inclusive,
// 1-based), so that a call says which number is which.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/golden_screen.h"
#include "textui/console/console.h"

namespace test_support {

struct Cell {
  int column = 1;
  int row = 1;
};

struct Span {
  int row = 1;
  int first = 1;
  int last = 80;
};

// count cells from start on, cut at the right edge of the screen.
Span SpanFrom(Cell start, int count);

// The glyphs of a span in UTF-8.
std::string TextAt(const ScreenImage& screen, Span span);
std::string TextAt(Span span);  // of text memory
// The glyphs of a span without its trailing blanks.
std::string TrimmedTextAt(const ScreenImage& screen, Span span);
int AttributeAt(const ScreenImage& screen, Cell cell);
int AttributeAt(Cell cell);  // of text memory
// The character byte of a cell of text memory, in code page 866.
char CharAt(Cell cell);
// True when every cell of the span has the attribute.
bool HasAttribute(const ScreenImage& screen, Span span, int attribute);

// A text in code page 866 as the screen shows it, for comparing with TextAt.
std::string Shown(std::string_view cp866Text);

// Text memory as it is now, for an exact comparison later.
using Snapshot = std::array<std::uint8_t, console::TextMemoryBytes>;
Snapshot TakeSnapshot();

// Of a snapshot: the character byte of a cell, its attribute, and the bytes of a span, all in
// code page 866.
char CharAt(const Snapshot& cells, Cell cell);
int AttributeAt(const Snapshot& cells, Cell cell);
std::string BytesAt(const Snapshot& cells, Span span);

// The cells whose character or attribute differ from a snapshot: how many, and the smallest
// rectangle that holds them (all zero when none differ).
struct Changes {
  int count = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};
Changes ChangesSince(const Snapshot& before);

// Every cell a '.' in 0x75, so that what a test draws stands out in both layers.
void FillBackdrop();

}  // namespace test_support
