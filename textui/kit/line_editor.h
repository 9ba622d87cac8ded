#pragma once

#include <cstdint>

namespace kit {

// Edits buffer in a field of width cells at the cursor, in the current attribute, with insert and
// overwrite. Enter writes the field back blank-filled to width characters and returns 13; Esc
// returns 27 with the buffer untouched. buffer holds at least width + 1 bytes. A field that
// would pass column 80 ends there, and Enter then hands back only the cells it has; a width below
// 1 returns 27 at once, reading no key.
std::int16_t EditLine(char* buffer, std::int16_t width);

// A field of the screen beside the one edited: its first cell, absolute, and its width.
struct FieldPlace {
  std::int16_t column, row, width;
};

// As EditLine, and a click on the field at other ends the editing as Enter does, with toOther
// set, so that the caller moves there; toOther is false after any other end.
std::int16_t EditLine(char* buffer, std::int16_t width, const FieldPlace& other, bool& toOther);

}  // namespace kit
