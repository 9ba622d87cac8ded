#pragma once
// The character sets a question file turns up in: code page 866, which the test program reads,
// and those of today's editors and of old archives. Each maps its bytes to Unicode characters.

#include <cstddef>
#include <string_view>

namespace common {

enum class Charset { Cp866, Utf8, Windows1251, Koi8r };

// The name a teacher knows the set by, in code page 866: "UTF-8", "Windows-1251", "KOI8-R",
// "кодовая страница 866".
const char* CharsetName(Charset charset);

// The character of a byte 0x80 to 0xFF in a single-byte set (the bytes below stand for
// themselves in every set); 0 for a byte the set does not have.
char32_t SingleByteCharacter(Charset charset, unsigned char byte);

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
char32_t DecodeUtf8Sequence(std::string_view text, std::size_t position, std::size_t& length);

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace common
