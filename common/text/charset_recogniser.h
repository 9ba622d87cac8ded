#pragma once
// Which character set a question file is written in, told from its bytes as they are read.
// UTF-16 and UTF-8 are told by their marks and sequences; otherwise each single-byte set is read
// as Russian text and the one that reads most like it wins, code page 866 on a tie. A file that
// no set reads well, text in another language among them, is uncertain.
//
// Reading only counts; the sets are weighed from the counts when the answer is asked for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text/charset.h"

namespace common {

// The file is judged by its first mebibyte: a question file is far shorter, and a larger one
// has long shown its set by then.
inline constexpr std::size_t RecognitionBytes = 1024 * 1024;

// The rows of the count of pairs: one for each byte of the upper half before, by its low seven
// bits, and one for an ASCII byte before (or the start of the file).
inline constexpr std::size_t AsciiRow = 128;
inline constexpr std::size_t PairRows = 129;

struct CharsetRecogniser {
  // The bytes the file holds, where the caller knows it: UTF-8 and UTF-16 are then given up as
  // soon as the bytes still to come could not make them win; in a file that turns out longer
  // than said, they may have been given up too soon.
  std::size_t bytesExpected = RecognitionBytes;
  std::size_t bytesSeen = 0;
  unsigned char first[3] = {0, 0, 0};  // the first bytes, for the byte-order mark
  // At even and at odd places of the file, for UTF-16: zero bytes, bytes 0x04 (the high byte of
  // Cyrillic) and bytes 0x20 to 0x25 (that of punctuation, signs and box drawing).
  std::array<std::uint32_t, 2> zeros{}, fours{}, signs{};
  // Counted only while UTF-16 can still be: nearly every byte at the places of one parity must be
  // one of those.
  bool utf16Possible = true;
  // UTF-8: whether it can still win; the continuation bytes the sequence being read still needs,
  // and the range its next byte must lie in.
  bool utf8Possible = true;
  int utf8Needed = 0;
  Utf8ByteRange utf8Next;
  std::uint32_t utf8Sequences = 0;  // well-formed sequences of more than one byte
  std::uint32_t utf8Strays = 0;     // bytes that belong to no well-formed sequence
  // The last byte and the one before it; before the file, as though it began with spaces.
  unsigned char previous = ' ', before = ' ';
  // Each byte of the upper half, by the byte before it: pairs[row * 128 + the byte's low bits].
  std::array<std::uint32_t, PairRows * 128> pairs{};
  // By the low bits of the byte: the third of a run of it, alone between ASCII bytes, and beside
  // an ASCII letter (once for each side).
  std::array<std::uint32_t, 128> runs{}, lones{}, besideLatin{};
};

// Takes the next bytes of the file, in order; bytes past the first mebibyte are not looked at.
void FeedCharsetRecogniser(CharsetRecogniser& recogniser, std::string_view bytes);

struct CharsetRecognition {
  Charset charset = Charset::Cp866;
  // false when no set reads well, or two that give different texts read about as well: the
  // charset is then only the likeliest.
  bool certain = true;
};

// The set of the bytes fed so far.
CharsetRecognition RecognisedCharset(const CharsetRecogniser& recogniser);

// The set of a whole text at once.
CharsetRecognition RecogniseCharset(std::string_view bytes);

// How much a character read in a single-byte set speaks for that set as Russian text: positive
// for the common letters, negative for rare and foreign letters and for symbols.
int RussianTextWeight(char32_t character);

// The same for two neighbouring characters (any ASCII stands for all of it): a small letter
// followed by a capital, a soft or hard sign or ы where no word has it, box drawing beside a
// letter, and a line of one box-drawing character.
int RussianPairWeight(char32_t before, char32_t character);

// The same for a character that is the third of a run of it: no word has a letter three times.
int RussianRunWeight(char32_t character);

// The same for a character alone between ASCII characters: a dash often, a letter seldom.
int RussianLoneWeight(char32_t character);

// Whether a character or pair read in a set is out of place in Russian text: a strange or
// foreign character, box drawing beside a letter. A reading with many is no set's text. (A
// capital after a small letter is not among them: text typed with Caps Lock has one a sentence.)
bool OutOfPlace(char32_t character);
bool OutOfPlace(char32_t before, char32_t character);

}  // namespace common
