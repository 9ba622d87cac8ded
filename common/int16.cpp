/*
 * Reads decimal numbers with 16-bit wraparound, singly or by a format. Both entry points skip
 * white space and then share one number reader, which moves the text pointer only on success.
 */
#include "common/int16.h"

namespace common {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpace(const char*& text) {
  while (IsSpace(*text)) ++text;
}

// Sign and digits at text; false, with text unmoved, when no digit follows the optional sign.
bool TakeNumber(const char*& text, std::int16_t& value) {
  const char* cursor = text;
  bool negative = false;
  if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
  if (!IsDigit(*cursor)) return false;
  // Unsigned arithmetic keeps the value modulo 65536 without signed overflow: "-32769" gives
  // 32769, negated to 32767.
  std::uint16_t magnitude = 0;
  while (IsDigit(*cursor))
    magnitude = static_cast<std::uint16_t>(magnitude * 10u + static_cast<unsigned>(*cursor++ - '0'));
  if (negative) magnitude = static_cast<std::uint16_t>(0u - magnitude);
  value = static_cast<std::int16_t>(magnitude);
  text = cursor;
  return true;
}

}  // namespace

std::int16_t DecimalToInt16(const char* text) {
  SkipSpace(text);
  std::int16_t value = 0;
  return TakeNumber(text, value) ? value : std::int16_t{0};
}

int ScanInt16(const char* text, const char* format, std::span<std::int16_t* const> places) {
  int stored = 0;
  while (*format != '\0') {
    if (format[0] == '%' && format[1] == 'd') {
      // Checked before the text is touched, since stored is also the index of the next place.
      if (static_cast<std::size_t>(stored) == places.size()) return stored;
      SkipSpace(text);
      // A failed conversion leaves its place unwritten.
      if (!TakeNumber(text, *places[static_cast<std::size_t>(stored)])) return stored;
      ++stored;
      format += 2;
    } else if (IsSpace(*format)) {
      SkipSpace(text);
      ++format;
    } else {
      // At the end of text the zero byte matches no literal, so the scan cannot run past it.
      if (*text != *format) return stored;
      ++text;
      ++format;
    }
  }
  return stored;
}

}  // namespace common
