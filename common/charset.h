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

// One well-formed UTF-8 sequence at text[position]: its character, with length its bytes; or 0
// with length 0 when the bytes there are no such sequence (a stray continuation byte, an overlong
// form, a surrogate, past U+10FFFF, or cut short by the end of text).
char32_t DecodeUtf8Sequence(std::string_view text, std::size_t position, std::size_t& length);

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace common
