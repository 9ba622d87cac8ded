#include "common/text/charset_recogniser.h"

#include <algorithm>

namespace common {

namespace {

constexpr Charset SingleByteSets[3] = {Charset::Windows1251, Charset::Koi8r, Charset::Cp866};

// Twice the binary logarithm of each small letter's share, in thousandths, of Russian text, а to
// я; ё, which print mostly spells е, is as rare as ъ.
constexpr int LetterWeights[32] = {13, 8,  11, 8, 10, 13, 6, 8, 12, 7, 10, 11, 10, 12, 14, 10,
                                   11, 12, 12, 9, 3,  7,  5, 8, 6,  4, -3, 8,  8,  3,  5,  9};
constexpr int RareLetterWeight = -3;
constexpr int CapitalPenalty = 6;        // capitals are a few letters in a hundred
constexpr int ForeignLetterWeight = -8;  // the Cyrillic letters of other languages
constexpr int StrangeWeight = -20;       // box drawing, symbols, bytes the set lacks

bool IsTypography(char32_t c) {
  switch (c) {
    case 0x00A0:
    case 0x00AB:
    case 0x00BB:
    case 0x00B0:
    case 0x00B7:
    case 0x2013:
    case 0x2014:
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2022:
    case 0x2026:
    case 0x2116:
      return true;
    default:
      return false;
  }
}

using WeightTable = std::array<std::array<signed char, 128>, 3>;

const WeightTable& Weights() {
  static const WeightTable weights = [] {
    WeightTable table{};
    for (std::size_t set = 0; set < 3; ++set)
      for (std::size_t byte = 0x80; byte < 0x100; ++byte)
        table[set][byte - 0x80] = static_cast<signed char>(
            RussianTextWeight(SingleByteCharacter(SingleByteSets[set], static_cast<unsigned char>(byte))));
    return table;
  }();
  return weights;
}

void StartUtf8Sequence(CharsetRecogniser& r, unsigned char lead) {
  if (lead < 0x80) return;
  const std::size_t size = Utf8SequenceSize(lead);
  if (size == 0) {
    ++r.utf8Strays;
    return;
  }
  r.utf8Needed = static_cast<int>(size) - 1;
  r.utf8Next = Utf8SecondByteRange(lead);
}

void TakeUtf8Byte(CharsetRecogniser& r, unsigned char byte) {
  if (r.utf8Needed == 0) {
    StartUtf8Sequence(r, byte);
    return;
  }
  if (byte < r.utf8Next.low || byte > r.utf8Next.high) {
    // The sequence is broken: its bytes so far are strays, and this byte may begin a new one.
    r.utf8Needed = 0;
    ++r.utf8Strays;
    StartUtf8Sequence(r, byte);
    return;
  }
  r.utf8Next = {};
  if (--r.utf8Needed == 0) ++r.utf8Sequences;
}

// Whether UTF-8 can still win once the file is read: at best the sequence being read ends well
// and every two of the bytes still to come make one more sequence, with no stray among them.
bool Utf8CanWin(const CharsetRecogniser& r, std::size_t bytesToCome) {
  const std::uint64_t bestSequences = std::uint64_t{r.utf8Sequences} + 1 + bytesToCome / 2;
  return std::uint64_t{r.utf8Strays} * 20 < bestSequences;
}

// The bytes expected after the one at position in the file.
std::size_t BytesAfter(const CharsetRecogniser& r, std::size_t position) {
  const std::size_t end = std::min(r.bytesExpected, RecognitionBytes);
  return end > position + 1 ? end - position - 1 : 0;
}

void FollowUtf8(CharsetRecogniser& r, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (r.utf8Needed == 0) {
      if (byte < 0x80) continue;
      // A two-byte sequence whole in the block, as every Russian letter is, taken at once.
      if (byte >= 0xC2 && byte <= 0xDF && i + 1 < bytes.size() &&
          (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
        ++r.utf8Sequences;
        ++i;
        continue;
      }
    }
    const std::uint32_t strays = r.utf8Strays;
    TakeUtf8Byte(r, byte);
    if (r.utf8Strays != strays && !Utf8CanWin(r, BytesAfter(r, r.bytesSeen + i))) {
      r.utf8Possible = false;
      return;
    }
  }
}

}  // namespace

int RussianTextWeight(char32_t c) {
  if (c >= 0x0430 && c <= 0x044F) return LetterWeights[c - 0x0430];
  if (c >= 0x0410 && c <= 0x042F) return LetterWeights[c - 0x0410] - CapitalPenalty;
  if (c == 0x0451) return RareLetterWeight;
  if (c == 0x0401) return RareLetterWeight - CapitalPenalty;
  if (c >= 0x0400 && c <= 0x04FF) return ForeignLetterWeight;
  if (IsTypography(c)) return 0;
  return StrangeWeight;
}

void FeedCharsetRecogniser(CharsetRecogniser& r, std::string_view bytes) {
  bytes = bytes.substr(0, RecognitionBytes - r.bytesSeen);
  for (std::size_t i = 0; i < bytes.size() && r.bytesSeen + i < 3; ++i)
    r.first[r.bytesSeen + i] = static_cast<unsigned char>(bytes[i]);
  for (const char byte : bytes) ++r.byteCounts[static_cast<unsigned char>(byte)];
  if (r.utf8Possible) FollowUtf8(r, bytes);
  r.bytesSeen += bytes.size();
}

Charset RecognisedCharset(const CharsetRecogniser& r) {
  if (r.bytesSeen >= 3 && std::string_view(reinterpret_cast<const char*>(r.first), 3) == Utf8ByteOrderMark)
    return Charset::Utf8;
  const WeightTable& weights = Weights();
  bool highByteSeen = false;
  std::int64_t scores[3] = {0, 0, 0};
  for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
    const std::uint32_t count = r.byteCounts[byte];
    if (count == 0) continue;
    highByteSeen = true;
    for (std::size_t set = 0; set < 3; ++set) scores[set] += std::int64_t{count} * weights[set][byte - 0x80];
  }
  if (!highByteSeen) return Charset::Cp866;
  // A sequence cut off by the end of the file counts as stray bytes.
  const std::uint32_t strays = r.utf8Strays + (r.utf8Needed != 0 ? 1 : 0);
  // Text in a single-byte set makes a well-formed sequence now and then by chance, but strays
  // far more often; a UTF-8 file damaged in a place or two still reads as UTF-8.
  if (r.utf8Possible && r.utf8Sequences > 0 && std::uint64_t{strays} * 20 < r.utf8Sequences) return Charset::Utf8;
  // Code page 866 unless another set reads better, and as Russian at all: bytes that are no text
  // in any set (a file of every byte value) are taken as the file says it is.
  std::size_t best = 2;
  for (std::size_t set = 0; set < 2; ++set)
    if (scores[set] > scores[best] && scores[set] > 0) best = set;
  return SingleByteSets[best];
}

Charset RecogniseCharset(std::string_view bytes) {
  CharsetRecogniser recogniser;
  recogniser.bytesExpected = bytes.size();
  FeedCharsetRecogniser(recogniser, bytes);
  return RecognisedCharset(recogniser);
}

}  // namespace common
