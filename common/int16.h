#pragma once
// Numbers as the 16-bit C library of the old system read them: every value wraps into a signed
// 16-bit int the way that library's arithmetic did, and no input is undefined behaviour.

#include <cstdint>
#include <span>

namespace common {

// Text-to-integer conversion: leading white space, an optional sign, then decimal digits up to
// the first other character; no digits give 0. 70000 gives 4464.
std::int16_t DecimalToInt16(const char* text);

// A scan of text by a format that holds only "%d" conversions, white space (which skips any white
// space of the text) and literal characters (which must match). Stops at the first mismatch, or at
// a "%d" with no place left for its value; the values converted before are stored through places,
// in order. Returns how many were stored.
int ScanInt16(const char* text, const char* format, std::span<std::int16_t* const> places);

}  // namespace common
