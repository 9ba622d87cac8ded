#pragma once
// Which of code page 866, UTF-8, Windows-1251 and KOI8-R a question file is written in, told from
// its bytes as they are read: a byte-order mark, or well-formed UTF-8 with hardly a stray byte,
// makes UTF-8; plain ASCII counts as code page 866; otherwise each single-byte set is read as
// Russian text and the one whose letters look most like Russian wins (code page 866 on a tie, and
// when no set reads as Russian at all).
//
// Reading only counts: each byte value into a table, and UTF-8 sequences for as long as UTF-8 can
// still win. The sets are weighed once, from the counts, when the answer is asked for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text/charset.h"

namespace common {

// The file is judged by its first mebibyte: a question file is far shorter, and a larger one
// has long shown its set by then.
inline constexpr std::size_t RecognitionBytes = 1024 * 1024;

struct CharsetRecogniser {
  // The bytes the file holds, where the caller knows it: UTF-8 is then given up as soon as the
  // bytes still to come could not make it win. A file that turns out longer than said is judged
  // as if UTF-8 had lost at that point.
  std::size_t bytesExpected = RecognitionBytes;
  std::size_t bytesSeen = 0;
  std::array<std::uint32_t, 256> byteCounts{};
  unsigned char first[3] = {0, 0, 0};  // the first bytes, for the byte-order mark
  // UTF-8: whether it can still win; the continuation bytes the sequence being read still needs,
  // and the range its next byte must lie in.
  bool utf8Possible = true;
  int utf8Needed = 0;
  Utf8ByteRange utf8Next;
  std::uint32_t utf8Sequences = 0;  // well-formed sequences of more than one byte
  std::uint32_t utf8Strays = 0;     // bytes that belong to no well-formed sequence
};

// Takes the next bytes of the file, in order; bytes past the first mebibyte are not looked at.
void FeedCharsetRecogniser(CharsetRecogniser& recogniser, std::string_view bytes);

// The set of the bytes fed so far.
Charset RecognisedCharset(const CharsetRecogniser& recogniser);

// The set of a whole text at once.
Charset RecogniseCharset(std::string_view bytes);

// How much a character read in a single-byte set speaks for that set as Russian text: positive
// for the common small letters, negative for rare and foreign letters, capitals and symbols.
int RussianTextWeight(char32_t character);

}  // namespace common
