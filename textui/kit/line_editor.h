#pragma once

#include <cstdint>

// Edits buffer in a field of width cells at the cursor, in the current attribute, with insert and
// overwrite. Enter writes the field back blank-filled to width characters and returns 13; Esc
// returns 27 with the buffer untouched. buffer holds at least width + 1 bytes.
std::int16_t EditLine(char* buffer, std::int16_t width);
