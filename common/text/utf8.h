#pragma once
// UTF-8, the character set of the sources, of today's terminals and of many question files.

#include <cstddef>
#include <string_view>

namespace common {

// The bytes of the UTF-8 sequence that lead begins: 1 below 0x80, 2 to 4 for a lead byte, 0 for a
// byte that begins none.
constexpr std::size_t Utf8SequenceSize(unsigned char lead) {
  return lead < 0x80                    ? 1
         : lead >= 0xC2 && lead <= 0xDF ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

// The range the byte after lead must lie in: narrower than 0x80 to 0xBF where the sequence would
// otherwise be an overlong form, a surrogate or a code point past U+10FFFF.
struct Utf8ByteRange {
  unsigned char low = 0x80, high = 0xBF;
};
constexpr Utf8ByteRange Utf8SecondByteRange(unsigned char lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {};
  }
}

// One well-formed UTF-8 sequence at text[position]: its character, with length its bytes; or 0
// with length 0 when the bytes there are no such sequence (a stray continuation byte, an overlong
// form, a surrogate, past U+10FFFF, or cut short by the end of text).
constexpr char32_t DecodeUtf8Sequence(std::string_view text, std::size_t position, std::size_t& length) {
  length = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[position + k]); };
  const unsigned char lead = byte(0);
  const std::size_t size = Utf8SequenceSize(lead);
  if (size == 0 || position + size > text.size()) return 0;
  if (size == 1) {
    length = 1;
    return lead;
  }
  const Utf8ByteRange second = Utf8SecondByteRange(lead);
  if (byte(1) < second.low || byte(1) > second.high) return 0;
  char32_t code = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(k) & 0x3F);
  }
  length = size;
  return code;
}

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// A character a terminal draws as itself: no control (C1 controls among them, which a terminal
// would obey), no mark that joins the character before it, no invisible format character (zero
// widths, direction marks, line and paragraph separators), no surrogate, private or non-character.
constexpr bool IsVisibleCharacter(char32_t code) {
  return code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) && code != 0xAD &&
         !(code >= 0x0300 && code <= 0x036F) && !(code >= 0x200B && code <= 0x200F) &&
         !(code >= 0x2028 && code <= 0x202E) && !(code >= 0x2060 && code <= 0x206F) &&
         !(code >= 0xD800 && code <= 0xF8FF) && !(code >= 0xFE00 && code <= 0xFE0F) && code != 0xFEFF &&
         (code & 0xFFFE) != 0xFFFE && code <= 0x10FFFF && !(code >= 0xFFF9 && code <= 0xFFFB);
}

// One UTF-8 sequence from text at position, advanced past it; U+FFFD, one byte on, where the bytes
// there are no well-formed sequence.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& position) {
  std::size_t length = 0;
  const char32_t code = DecodeUtf8Sequence(text, position, length);
  position += length == 0 ? 1 : length;
  return length == 0 ? U'\uFFFD' : code;
}

}  // namespace common
