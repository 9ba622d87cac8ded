#pragma once
// The encoded twin N.tst of a question file N.txt, the file the test program reads: every byte b
// of the question file becomes (256 - b) mod 256 there, so that it cannot be read as plain text.

#include <cstddef>
#include <string>

namespace common {

// The twin's name beside the question file questionFileName (N.txt, its letters in any case):
// the letters of the extension become "tst" in the same case, so 1.TXT has 1.TST, 1.Txt 1.Tst.
std::string EncodedTwinName(const std::string& questionFileName);

// Encodes count bytes in place.
void EncodeTwinBytes(char* bytes, std::size_t count);

// Decodes count bytes of a twin in place: the encoding is its own inverse.
inline void DecodeTwinBytes(char* bytes, std::size_t count) { EncodeTwinBytes(bytes, count); }

}  // namespace common
