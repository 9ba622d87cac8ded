#include "common/text/charset_recogniser.h"

#include <algorithm>
#include <vector>

#include "common/text/ascii_case.h"

namespace common {

namespace {

// Twice the binary logarithm of each letter's share, in thousandths, of Russian text, а to я;
// ё, which print mostly spells е, is a few in a thousand where it is written at all.
constexpr int LetterWeights[32] = {13, 8,  11, 8, 10, 13, 6, 8, 12, 7, 10, 11, 10, 12, 14, 10,
                                   11, 12, 12, 9, 3,  7,  5, 8, 6,  4, -3, 8,  8,  3,  5,  9};
constexpr int RareLetterWeight = 3;
constexpr int ForeignLetterWeight = -8;  // the Cyrillic letters of other languages
constexpr int TypographyWeight = 3;      // quotation marks, dashes, the ellipsis
constexpr int BoxWeight = -2;            // box drawing, which only a table has
constexpr int StrangeWeight = -20;       // symbols, bytes the set lacks
// A capital right after a small letter is a slip of the keyboard, or another set's letters.
constexpr int CaseSlipWeight = -20;
constexpr int MisplacedSignWeight = -8;  // ь, ъ or ы at the start of a word or after a vowel
constexpr int BoxBesideLetterWeight = -6;
constexpr int BoxLineWeight = 10;  // ──── or ════
constexpr int LetterRunWeight = -12;
// Between spaces or signs: a dash often; a capital seldom (a word of one capital letter), and a
// small letter only where it is a word of its own (в, к, с, у, а, и, о, я).
constexpr int LoneLetterWeight = -10;
constexpr int LoneDashWeight = 10;
constexpr int BoxRunWeight = 8;
constexpr int MinimumMargin = 10;

enum class Kind { Ascii, Small, Capital, Foreign, Typography, Box, Strange };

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

Kind KindOf(char32_t c) {
  if (c < 0x80) return Kind::Ascii;
  if ((c >= 0x0430 && c <= 0x044F) || c == 0x0451) return Kind::Small;
  if ((c >= 0x0410 && c <= 0x042F) || c == 0x0401) return Kind::Capital;
  if (c >= 0x0400 && c <= 0x04FF) return Kind::Foreign;
  if (IsTypography(c)) return Kind::Typography;
  if (c >= 0x2500 && c <= 0x25A0) return Kind::Box;
  return Kind::Strange;
}

bool IsLetter(Kind kind) { return kind == Kind::Small || kind == Kind::Capital; }

// The small letter of a Russian letter.
char32_t Small(char32_t c) {
  if (c == 0x0401) return 0x0451;
  return c >= 0x0410 && c <= 0x042F ? c + 0x20 : c;
}

bool IsVowel(char32_t c) {
  switch (Small(c)) {
    case U'а':
    case U'е':
    case U'ё':
    case U'и':
    case U'о':
    case U'у':
    case U'ы':
    case U'э':
    case U'ю':
    case U'я':
      return true;
    default:
      return false;
  }
}

bool IsSign(char32_t c) {
  const char32_t small = Small(c);
  return small == U'ь' || small == U'ъ' || small == U'ы';
}

// What the weighing of a pair looks at in each of its characters.
struct Traits {
  Kind kind;
  bool vowel, sign;
};

Traits TraitsOf(char32_t c) { return {KindOf(c), IsVowel(c), IsSign(c)}; }

int PairWeight(const Traits& before, const Traits& c, bool same) {
  int weight = 0;
  if (before.kind == Kind::Small && c.kind == Kind::Capital) weight += CaseSlipWeight;
  if (IsLetter(c.kind) && c.sign && (!IsLetter(before.kind) || before.vowel)) weight += MisplacedSignWeight;
  if ((before.kind == Kind::Box && IsLetter(c.kind)) || (IsLetter(before.kind) && c.kind == Kind::Box))
    weight += BoxBesideLetterWeight;
  if (c.kind == Kind::Box && same) weight += BoxLineWeight;
  return weight;
}

bool PairOutOfPlace(Kind before, Kind c) {
  return (before == Kind::Box && IsLetter(c)) || (IsLetter(before) && c == Kind::Box);
}

// What a set reads in each byte of the upper half, found once for all files.
struct SetReading {
  Charset charset;
  std::array<char32_t, 128> characters;
  std::array<Traits, 128> traits;
  std::array<int, 128> weights, runWeights, loneWeights;
  std::array<bool, 128> outOfPlace;
};

// The single-byte sets in the order they are weighed.
const std::vector<SetReading>& SetReadings() {
  static const std::vector<SetReading> readings = [] {
    std::vector<const CharsetRow*> rows;
    for (const CharsetRow& row : CharsetTable())
      if (row.weighingPlace > 0) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const CharsetRow* a, const CharsetRow* b) { return a->weighingPlace < b->weighingPlace; });
    std::vector<SetReading> sets;
    for (const CharsetRow* row : rows) {
      SetReading set{row->charset, {}, {}, {}, {}, {}, {}};
      for (std::size_t byte = 0; byte < 128; ++byte) {
        const char32_t c = SingleByteCharacter(row->charset, static_cast<unsigned char>(byte + 0x80));
        set.characters[byte] = c;
        set.traits[byte] = TraitsOf(c);
        set.weights[byte] = RussianTextWeight(c);
        set.runWeights[byte] = RussianRunWeight(c);
        set.loneWeights[byte] = RussianLoneWeight(c);
        set.outOfPlace[byte] = OutOfPlace(c);
      }
      sets.push_back(set);
    }
    return sets;
  }();
  return readings;
}

// Whether UTF-8 can still win once the file is read, at a stray at position: at best the sequence
// being read ends well and every two of the bytes still to come make one more, with no other stray.
bool Utf8CanWin(const CharsetRecogniser& r, std::size_t position) {
  const std::size_t end = std::min(r.bytesExpected, RecognitionBytes);
  const std::size_t toCome = end > position + 1 ? end - position - 1 : 0;
  return std::uint64_t{r.utf8Strays} * 20 < std::uint64_t{r.utf8Sequences} + 1 + toCome / 2;
}

// Follows UTF-8 over the bytes of a feed, and gives it up at a stray after which it cannot win.
void FollowUtf8(CharsetRecogniser& r, const unsigned char* bytes, std::size_t size) {
  int needed = r.utf8Needed;
  Utf8ByteRange next = r.utf8Next;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = bytes[i];
    if (needed == 0 && byte < 0x80) continue;
    if (needed != 0 && byte >= next.low && byte <= next.high) {
      next = {};
      r.utf8Sequences += --needed == 0;
      continue;
    }
    // A byte that begins a sequence, or ends one that is broken: its bytes so far are strays.
    bool stray = needed != 0;
    needed = 0;
    if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceSize(byte);
      stray = stray || length == 0;
      if (length != 0) {
        needed = static_cast<int>(length) - 1;
        next = Utf8SecondByteRange(byte);
      }
    }
    if (stray) {
      ++r.utf8Strays;
      if (!Utf8CanWin(r, r.bytesSeen + i)) {
        r.utf8Possible = false;
        return;
      }
    }
  }
  r.utf8Needed = needed;
  r.utf8Next = next;
}

// The marks of UTF-16 among bytes[from, to) of a feed.
void CountUtf16Marks(CharsetRecogniser& r, const unsigned char* bytes, std::size_t from, std::size_t to) {
  std::uint32_t zeros[2] = {0, 0}, fours[2] = {0, 0}, signs[2] = {0, 0};
  for (std::size_t i = from; i < to; ++i) {
    const std::size_t place = i & 1;
    zeros[place] += bytes[i] == 0;
    fours[place] += bytes[i] == 4;
    signs[place] += bytes[i] >= 0x20 && bytes[i] <= 0x25;
  }
  const std::size_t flip = r.bytesSeen & 1;
  for (std::size_t place = 0; place < 2; ++place) {
    r.zeros[place ^ flip] += zeros[place];
    r.fours[place ^ flip] += fours[place];
    r.signs[place ^ flip] += signs[place];
  }
}

// The places of a parity among the first bytes of a file.
std::uint64_t PlacesOfParity(std::size_t bytes, std::size_t place) { return (bytes + 1 - place) / 2; }

// Whether UTF-16 can still be once the file is read, seen bytes into it: at the places of one
// parity, others than the marks of UTF-16 are at most a twentieth of all the file has.
bool Utf16CanBe(const CharsetRecogniser& r, std::size_t seen) {
  const std::size_t end = std::max(seen, std::min(r.bytesExpected, RecognitionBytes));
  for (std::size_t place = 0; place < 2; ++place) {
    const std::uint64_t others = PlacesOfParity(seen, place) - r.zeros[place] - r.fours[place] - r.signs[place];
    if (others * 20 <= PlacesOfParity(end, place)) return true;
  }
  return false;
}

// UTF-16 by the high bytes of its units, at the odd places of little-endian and the even of
// big-endian: in Russian and ASCII text most of them 0x00 or 0x04 (Cyrillic), with zeros among
// them, nearly all the rest 0x20 to 0x25 (punctuation, signs, box drawing); and hardly any zero
// among the low bytes.
bool LooksLikeUtf16(const CharsetRecogniser& r, std::size_t highPlace) {
  const std::size_t lowPlace = highPlace ^ 1;
  const std::uint64_t highTotal = PlacesOfParity(r.bytesSeen, highPlace),
                      lowTotal = PlacesOfParity(r.bytesSeen, lowPlace);
  const std::uint64_t zeros = r.zeros[highPlace], letters = zeros + r.fours[highPlace];
  return highTotal >= 1 && zeros * 20 >= highTotal && letters * 2 > highTotal &&
         (letters + r.signs[highPlace]) * 20 >= highTotal * 19 && std::uint64_t{r.zeros[lowPlace]} * 4 < lowTotal;
}

// A count of pairs that is not zero.
struct PairCount {
  std::size_t row, column;
  std::uint32_t count;
};

struct Reading {
  std::int64_t score = 0;
  std::uint64_t letters = 0, outOfPlace = 0;
  std::uint64_t besideLatin = 0;  // letters beside an ASCII letter, once for each side
};

// A set's reading of the file: each byte of the upper half by itself and with the byte before it,
// the third of each run and each byte alone between ASCII.
Reading Weigh(const CharsetRecogniser& r, const SetReading& set, const std::vector<PairCount>& pairs) {
  static const Traits ascii = TraitsOf(U' ');
  Reading reading;
  for (const PairCount& pair : pairs) {
    const Traits& before = pair.row == AsciiRow ? ascii : set.traits[pair.row];
    const Traits& c = set.traits[pair.column];
    const std::int64_t count = pair.count;
    reading.score += count * (set.weights[pair.column] + PairWeight(before, c, pair.row == pair.column));
    reading.letters += IsLetter(c.kind) ? count : 0;
    reading.outOfPlace += count * (set.outOfPlace[pair.column] + PairOutOfPlace(before.kind, c.kind));
  }
  for (std::size_t byte = 0; byte < 128; ++byte) {
    reading.score += std::int64_t{r.runs[byte]} * set.runWeights[byte] +
                     std::int64_t{r.lones[byte]} * set.loneWeights[byte];
    reading.besideLatin += IsLetter(set.traits[byte].kind) ? r.besideLatin[byte] : 0;
  }
  return reading;
}

// The bytes of the file that two sets read as different characters.
std::int64_t DifferentlyRead(const SetReading& a, const SetReading& b, const std::array<std::uint64_t, 128>& counts) {
  std::int64_t bytes = 0;
  for (std::size_t byte = 0; byte < 128; ++byte)
    if (a.characters[byte] != b.characters[byte]) bytes += static_cast<std::int64_t>(counts[byte]);
  return bytes;
}

}  // namespace

int RussianTextWeight(char32_t c) {
  switch (KindOf(c)) {
    case Kind::Small:
    case Kind::Capital:
      // Capitals weigh as small letters: text typed with Caps Lock is text all the same; the
      // pairs tell where they stand.
      return Small(c) == U'ё' ? RareLetterWeight : LetterWeights[Small(c) - 0x0430];
    case Kind::Foreign:
      return ForeignLetterWeight;
    case Kind::Box:
      return BoxWeight;
    case Kind::Typography:
      return TypographyWeight;
    case Kind::Ascii:
      return 0;
    case Kind::Strange:
      break;
  }
  return StrangeWeight;
}

int RussianPairWeight(char32_t before, char32_t c) { return PairWeight(TraitsOf(before), TraitsOf(c), before == c); }

int RussianRunWeight(char32_t c) {
  const Kind kind = KindOf(c);
  return IsLetter(kind) ? LetterRunWeight : kind == Kind::Box ? BoxRunWeight : 0;
}

int RussianLoneWeight(char32_t c) {
  if (KindOf(c) == Kind::Capital) return LoneLetterWeight;
  if (KindOf(c) == Kind::Small) {
    switch (c) {
      case U'а':
      case U'в':
      case U'и':
      case U'к':
      case U'о':
      case U'с':
      case U'у':
      case U'я':
        return 0;
      default:
        return LoneLetterWeight;
    }
  }
  return c == 0x2013 || c == 0x2014 ? LoneDashWeight : 0;
}

bool OutOfPlace(char32_t c) {
  const Kind kind = KindOf(c);
  return kind == Kind::Strange || kind == Kind::Foreign;
}

bool OutOfPlace(char32_t before, char32_t c) { return PairOutOfPlace(KindOf(before), KindOf(c)); }

void FeedCharsetRecogniser(CharsetRecogniser& r, std::string_view text) {
  text = text.substr(0, RecognitionBytes - r.bytesSeen);
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size && r.bytesSeen + i < 3; ++i) r.first[r.bytesSeen + i] = bytes[i];
  // In pieces, so that the marks stop being counted soon in a file that has few.
  constexpr std::size_t Utf16Piece = 4096;
  for (std::size_t at = 0; at < size && r.utf16Possible; at += Utf16Piece) {
    const std::size_t end = std::min(size, at + Utf16Piece);
    CountUtf16Marks(r, bytes, at, end);
    r.utf16Possible = Utf16CanBe(r, r.bytesSeen + end);
  }
  if (r.utf8Possible) FollowUtf8(r, bytes, size);
  unsigned char previous = r.previous, before = r.before;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = bytes[i];
    if (byte >= 0x80) {
      const std::size_t row = previous >= 0x80 ? previous - 0x80u : AsciiRow;
      ++r.pairs[row * 128 + byte - 0x80];
      if (byte == previous && byte == before) ++r.runs[byte - 0x80];
      if (IsAsciiLetter(static_cast<char>(previous))) ++r.besideLatin[byte - 0x80];
    } else if (previous >= 0x80) {
      if (before < 0x80) ++r.lones[previous - 0x80];
      if (IsAsciiLetter(static_cast<char>(byte))) ++r.besideLatin[previous - 0x80];
    }
    before = previous;
    previous = byte;
  }
  r.previous = previous;
  r.before = before;
  r.bytesSeen += size;
}

CharsetRecognition RecognisedCharset(const CharsetRecogniser& r) {
  const std::string_view first(reinterpret_cast<const char*>(r.first), std::min<std::size_t>(r.bytesSeen, 3));
  if (first == Utf8ByteOrderMark) return {Charset::Utf8};
  if (first.substr(0, 2) == "\xFF\xFE" || (r.utf16Possible && LooksLikeUtf16(r, 1))) return {Charset::Utf16Le};
  if (first.substr(0, 2) == "\xFE\xFF" || (r.utf16Possible && LooksLikeUtf16(r, 0))) return {Charset::Utf16Be};
  std::vector<PairCount> pairs;
  std::array<std::uint64_t, 128> counts{};  // of each byte of the upper half
  for (std::size_t row = 0; row < PairRows; ++row)
    for (std::size_t column = 0; column < 128; ++column)
      if (const std::uint32_t count = r.pairs[row * 128 + column]; count != 0) {
        pairs.push_back({row, column, count});
        counts[column] += count;
      }
  if (pairs.empty()) return {Charset::Cp866};
  // A sequence cut off by the end of the file counts as stray bytes.
  const std::uint32_t strays = r.utf8Strays + (r.utf8Needed != 0 ? 1 : 0);
  // Text in a single-byte set makes a well-formed sequence now and then by chance, but strays
  // far more often; a UTF-8 file damaged in a place or two still reads as UTF-8.
  if (r.utf8Possible && r.utf8Sequences > 0 && std::uint64_t{strays} * 20 < r.utf8Sequences) return {Charset::Utf8};
  const std::vector<SetReading>& sets = SetReadings();
  std::vector<Reading> readings;
  for (const SetReading& set : sets) readings.push_back(Weigh(r, set, pairs));
  std::size_t best = 0;
  for (std::size_t set = 1; set < sets.size(); ++set)
    if (readings[set].score > readings[best].score) best = set;
  const Reading& reading = readings[best];
  // Bytes that are no text in any set (a file of every byte value, or letters amid Latin words,
  // as French, German or Polish have them) are taken as the file says, but not surely.
  if (reading.score <= 0 || reading.outOfPlace * 33 > reading.letters + 66 || reading.besideLatin * 4 > reading.letters)
    return {Charset::Cp866, false};
  // Another reading that gives another text is as good unless it reads a letter's worth short
  // of the best, and two points short on every three bytes it reads differently.
  for (std::size_t set = 0; set < sets.size(); ++set) {
    const std::int64_t different = DifferentlyRead(sets[set], sets[best], counts);
    const std::int64_t margin = reading.score - readings[set].score;
    const bool nearlyAsGood = margin < MinimumMargin || margin * 3 < different * 2;
    if (set != best && different != 0 && nearlyAsGood) return {sets[best].charset, false};
  }
  return {sets[best].charset};
}

CharsetRecognition RecogniseCharset(std::string_view bytes) {
  CharsetRecogniser recogniser;
  recogniser.bytesExpected = bytes.size();
  FeedCharsetRecogniser(recogniser, bytes);
  return RecognisedCharset(recogniser);
}

}  // namespace common
