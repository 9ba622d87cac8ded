#pragma once
// The character sets a question file turns up in: code page 866, which the test program reads,
// and those of today's editors and of old archives. Each maps its bytes to Unicode characters.

#include "common/text/utf8.h"

namespace common {

enum class Charset { Cp866, Utf8, Windows1251, Koi8r, Utf16Le, Utf16Be, Iso88595, MacCyrillic };

// The name a teacher knows the set by, in code page 866: "UTF-8", "Windows-1251", "KOI8-R",
// "UTF-16 LE", "UTF-16 BE", "ISO-8859-5", "Mac Cyrillic", "кодовая страница 866".
const char* CharsetName(Charset charset);

// The name testencode's --from= takes for the set: "utf-8", "windows-1251", "koi8-r",
// "utf-16le", "utf-16be", "iso-8859-5", "mac-cyrillic", "cp866".
const char* CharsetOptionName(Charset charset);

// Whether each character of the set is one byte.
bool IsSingleByte(Charset charset);

// The character of a byte 0x80 to 0xFF in a single-byte set (the bytes below stand for
// themselves in every set); 0 for a byte the set does not have.
char32_t SingleByteCharacter(Charset charset, unsigned char byte);

}  // namespace common
