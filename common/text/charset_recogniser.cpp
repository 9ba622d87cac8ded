#include "common/text/charset_recogniser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace common {

namespace {

// The single-byte sets in the order they are weighed.
std::vector<Charset> WeighedSets() {
  std::vector<const CharsetRow*> rows;
  for (const CharsetRow& row : CharsetTable())
    if (row.weighingPlace > 0) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(), [](const CharsetRow* a, const CharsetRow* b) { return a->weighingPlace < b->weighingPlace; });
  std::vector<Charset> sets;
  for (const CharsetRow* row : rows) sets.push_back(row->charset);
  return sets;
}
const std::vector<Charset> SingleByteSets = WeighedSets();
constexpr std::size_t SetCount = 5;  // the sets whose weighingPlace is above 0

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

// A character's traits in five bits, for the table of pair weights.
constexpr std::size_t TraitCodes = 32;

unsigned TraitCode(const Traits& traits) {
  return static_cast<unsigned>(traits.kind) | (traits.vowel ? 8u : 0u) | (traits.sign ? 16u : 0u);
}

struct PairTraitsWeight {
  signed char weight = 0;
  bool outOfPlace = false;
};

struct SetTables {
  std::array<char32_t, 128> characters;
  std::array<signed char, 128> weights, runWeights, loneWeights;
  std::array<bool, 128> outOfPlace, letters, boxes;
  std::array<unsigned char, PairRows> traitCodes;  // the row of ASCII: a space
};

struct Tables {
  std::array<SetTables, SetCount> sets;
  // What a pair weighs by the traits of its two characters, before and after. Where both are one
  // box-drawing character, which in a single-byte set is one byte, the line counts besides.
  std::array<PairTraitsWeight, TraitCodes * TraitCodes> pairs;
};

// Made at every start of the programs: each character's traits are found once, and pairs are
// weighed by traits, of which there are far fewer than pairs of bytes.
const Tables& WeightTables() {
  static const Tables tables = [] {
    Tables all{};
    for (std::size_t set = 0; set < SetCount; ++set) {
      SetTables& t = all.sets[set];
      for (std::size_t byte = 0; byte < 128; ++byte) {
        const char32_t c = SingleByteCharacter(SingleByteSets[set], static_cast<unsigned char>(byte + 0x80));
        const Traits traits = TraitsOf(c);
        t.characters[byte] = c;
        t.weights[byte] = static_cast<signed char>(RussianTextWeight(c));
        t.runWeights[byte] = static_cast<signed char>(RussianRunWeight(c));
        t.loneWeights[byte] = static_cast<signed char>(RussianLoneWeight(c));
        t.outOfPlace[byte] = OutOfPlace(c);
        t.letters[byte] = IsLetter(traits.kind);
        t.boxes[byte] = traits.kind == Kind::Box;
        t.traitCodes[byte] = static_cast<unsigned char>(TraitCode(traits));
      }
      t.traitCodes[AsciiRow] = static_cast<unsigned char>(TraitCode(TraitsOf(U' ')));
    }
    for (unsigned before = 0; before < TraitCodes; ++before)
      for (unsigned after = 0; after < TraitCodes; ++after) {
        const auto traits = [](unsigned code) {
          return Traits{static_cast<Kind>(code & 7), (code & 8) != 0, (code & 16) != 0};
        };
        const Traits b = traits(before), a = traits(after);
        all.pairs[before * TraitCodes + after] = {static_cast<signed char>(PairWeight(b, a, false)),
                                                  PairOutOfPlace(b.kind, a.kind)};
      }
    return all;
  }();
  return tables;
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

// What bytes of a feed tell of UTF-8 whatever came before them: the strays they make at least,
// and the sequences they can begin (their lead bytes). Sure strays: a byte no sequence has; a
// continuation byte where none is awaited, after ASCII or such a byte, or after another
// continuation byte after ASCII; a byte after a lead byte that is no continuation byte.
struct Utf8Bounds {
  std::uint32_t strays = 0, leads = 0;
};

// Whether UTF-8 can still win once the file is read, given what is sure of some bytes ahead: at
// best the sequence being read ends well, each of their lead bytes begins one more, and every two
// of the bytes still to come after them make one more, with no other stray.
bool Utf8CanWin(const CharsetRecogniser& r, const Utf8Bounds& ahead, std::size_t bytesToCome) {
  const std::uint64_t bestSequences = std::uint64_t{r.utf8Sequences} + 1 + ahead.leads + bytesToCome / 2;
  return (std::uint64_t{r.utf8Strays} + ahead.strays) * 20 < bestSequences;
}

// The bytes expected after the one at position in the file.
std::size_t BytesAfter(const CharsetRecogniser& r, std::size_t position) {
  const std::size_t end = std::min(r.bytesExpected, RecognitionBytes);
  return end > position + 1 ? end - position - 1 : 0;
}

// Follows UTF-8 over the bytes of a feed, given up at a stray after which UTF-8 cannot win.
void FollowUtf8Exactly(CharsetRecogniser& r, const unsigned char* bytes, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    if (r.utf8Needed == 0) {
      // ASCII, eight bytes at once where it can, and two-byte sequences whole in the block, as
      // every Russian letter is: the most of a UTF-8 question file, which changes no state.
      std::uint32_t sequences = 0;
      while (i < size) {
        if (std::uint64_t eight;
            size - i >= 8 && (std::memcpy(&eight, bytes + i, 8), eight & 0x8080808080808080u) == 0) {
          i += 8;
        } else if (bytes[i] < 0x80) {
          ++i;
        } else if (bytes[i] - 0xC2u <= 0xDFu - 0xC2u && size - i >= 2 && (bytes[i + 1] & 0xC0) == 0x80) {
          ++sequences;
          i += 2;
        } else {
          break;
        }
      }
      r.utf8Sequences += sequences;
      if (i == size) return;
    }
    const std::uint32_t strays = r.utf8Strays;
    TakeUtf8Byte(r, bytes[i]);
    if (r.utf8Strays != strays && !Utf8CanWin(r, {}, BytesAfter(r, r.bytesSeen + i))) {
      r.utf8Possible = false;
      return;
    }
    ++i;
  }
}

Utf8Bounds& operator+=(Utf8Bounds& a, const Utf8Bounds& b) {
  a.strays += b.strays;
  a.leads += b.leads;
  return a;
}

bool IsLead(unsigned byte) { return byte - 0xC2u <= 0xF4u - 0xC2u; }
bool IsContinuation(unsigned byte) { return byte - 0x80u <= 0x3Fu; }
bool InNoSequence(unsigned byte) { return byte - 0xC0u <= 1 || byte >= 0xF5; }

// Over bytes[from, to) of a feed; the patterns of a byte with those before it count only where
// they are in the feed.
Utf8Bounds BoundsOfUtf8(const unsigned char* bytes, std::size_t from, std::size_t to) {
  Utf8Bounds bounds;
  const auto look = [&](std::size_t i) {
    const unsigned byte = bytes[i];
    const int previous = i >= 1 ? bytes[i - 1] : -1, before = i >= 2 ? bytes[i - 2] : -1;
    const bool awaitsNone = previous >= 0 && (previous < 0x80 || InNoSequence(static_cast<unsigned>(previous)));
    const bool strayBefore = previous >= 0 && IsContinuation(static_cast<unsigned>(previous)) && before >= 0 &&
                             before < 0x80;
    const bool afterLead = previous >= 0 && IsLead(static_cast<unsigned>(previous));
    bounds.strays += InNoSequence(byte) || (IsContinuation(byte) && (awaitsNone || strayBefore)) ||
                     (afterLead && !IsContinuation(byte));
    bounds.leads += IsLead(byte);
  };
  std::size_t i = from;
  for (; i < to && i < 2; ++i) look(i);
#if defined(__SSE2__)
  // Sixteen bytes a step, each lane counting up to 255 steps before they are summed. Bytes as
  // signed: ASCII from 0 up, continuation bytes below -64.
  const __m128i zero = _mm_setzero_si128(), minusOne = _mm_set1_epi8(-1), continuation = _mm_set1_epi8(-64),
                firstLead = _mm_set1_epi8(static_cast<char>(0xC2)), leadSpan = _mm_set1_epi8(0xF4 - 0xC2);
  const auto leads = [&](__m128i v) {
    const __m128i fromFirst = _mm_sub_epi8(v, firstLead);
    return _mm_cmpeq_epi8(_mm_min_epu8(fromFirst, leadSpan), fromFirst);
  };
  while (to - i >= 16) {
    __m128i strayCounts = zero, leadCounts = zero;
    for (int step = 0; step < 255 && to - i >= 16; ++step, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 1));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 2));
      const __m128i continuing = _mm_cmplt_epi8(v, continuation), lead = leads(v),
                    inNone = _mm_andnot_si128(_mm_or_si128(_mm_or_si128(_mm_cmpgt_epi8(v, minusOne), continuing), lead),
                                              minusOne);
      const __m128i previousContinuing = _mm_cmplt_epi8(previous, continuation), previousLead = leads(previous);
      // Before the byte nothing is awaited: ASCII or a byte in no sequence.
      const __m128i awaitsNone = _mm_andnot_si128(_mm_or_si128(previousContinuing, previousLead), minusOne);
      const __m128i strayBefore = _mm_and_si128(previousContinuing, _mm_cmpgt_epi8(before, minusOne));
      const __m128i stray = _mm_or_si128(_mm_or_si128(inNone,
                                                      _mm_and_si128(continuing, _mm_or_si128(awaitsNone, strayBefore))),
                                         _mm_andnot_si128(continuing, previousLead));
      strayCounts = _mm_sub_epi8(strayCounts, stray);
      leadCounts = _mm_sub_epi8(leadCounts, lead);
    }
    const auto sum = [&](__m128i counts) {
      const __m128i total = _mm_sad_epu8(counts, zero);
      return static_cast<std::uint32_t>(_mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4));
    };
    bounds.strays += sum(strayCounts);
    bounds.leads += sum(leadCounts);
  }
#endif
  for (; i < to; ++i) look(i);
  return bounds;
}

// UTF-8 given up where the bytes of the feed show it cannot win: glances first, each as long as
// all before it, since a file in a single-byte set shows it within a few KiB, or some tens where
// much of the file is still to come; then, where the bytes read like UTF-8 or ASCII, followed.
void FollowUtf8(CharsetRecogniser& r, std::string_view text) {
  constexpr std::size_t Glance = 4096;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const std::size_t afterFeed = size == 0 ? 0 : BytesAfter(r, r.bytesSeen + size - 1);
  Utf8Bounds seen;
  for (std::size_t end = 0, glance = Glance; end < size; glance = end) {
    const std::size_t next = std::min(size, end + glance);
    seen += BoundsOfUtf8(bytes, end, next);
    end = next;
    if (!Utf8CanWin(r, seen, size - end + afterFeed)) {
      r.utf8Possible = false;
      return;
    }
    if (std::uint64_t{seen.strays} * 20 <= seen.leads) break;
  }
  FollowUtf8Exactly(r, bytes, size);
}

// The marks of UTF-16 among bytes at places of one parity and of the other, counted lane by lane.
struct Utf16Marks {
  std::uint32_t zeros[2] = {0, 0}, fours[2] = {0, 0}, signs[2] = {0, 0};  // [place & 1]
};

void CountUtf16MarksOneByOne(Utf16Marks& marks, const unsigned char* bytes, std::size_t size, std::size_t place) {
  for (std::size_t i = 0; i < size; ++i, place ^= 1) {
    const unsigned byte = bytes[i];
    marks.zeros[place] += byte == 0;
    marks.fours[place] += byte == 4;
    marks.signs[place] += byte - 0x20u <= 5;
  }
}

#if defined(__SSE2__)
// The bytes of the even and of the odd lanes of counts, each lane counting below 256.
void AddLanes(std::uint32_t (&total)[2], __m128i counts, std::size_t place) {
  const __m128i none = _mm_setzero_si128(), evenLanes = _mm_set1_epi16(0x00FF);
  const __m128i even = _mm_sad_epu8(_mm_and_si128(counts, evenLanes), none);
  const __m128i odd = _mm_sad_epu8(_mm_andnot_si128(evenLanes, counts), none);
  total[place] += static_cast<std::uint32_t>(_mm_cvtsi128_si32(even) + _mm_extract_epi16(even, 4));
  total[place ^ 1] += static_cast<std::uint32_t>(_mm_cvtsi128_si32(odd) + _mm_extract_epi16(odd, 4));
}
#endif

// place: the parity of the first byte's place in the file.
void CountUtf16Marks(CharsetRecogniser& r, const unsigned char* bytes, std::size_t size, std::size_t place) {
  Utf16Marks marks;
  std::size_t done = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step, each lane counting its matches up to 255 steps before they are summed.
  const __m128i zero = _mm_setzero_si128(), four = _mm_set1_epi8(4), space = _mm_set1_epi8(0x20),
                lastSign = _mm_set1_epi8(5);
  while (size - done >= 16) {
    __m128i zeros = zero, fours = zero, signs = zero;
    for (int step = 0; step < 255 && size - done >= 16; ++step, done += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done));
      const __m128i fromSpace = _mm_sub_epi8(v, space);
      zeros = _mm_sub_epi8(zeros, _mm_cmpeq_epi8(v, zero));
      fours = _mm_sub_epi8(fours, _mm_cmpeq_epi8(v, four));
      signs = _mm_sub_epi8(signs, _mm_cmpeq_epi8(_mm_min_epu8(fromSpace, lastSign), fromSpace));
    }
    AddLanes(marks.zeros, zeros, place);
    AddLanes(marks.fours, fours, place);
    AddLanes(marks.signs, signs, place);
  }
#endif
  CountUtf16MarksOneByOne(marks, bytes + done, size - done, place ^ (done & 1));
  for (std::size_t p = 0; p < 2; ++p) {
    r.zeros[p] += marks.zeros[p];
    r.fours[p] += marks.fours[p];
    r.signs[p] += marks.signs[p];
  }
}

// Whether UTF-16 can still be once the file is read, seen bytes into it: at the places of one
// parity, others than the marks of UTF-16 are at most a twentieth of all the file has.
// The places of a parity among the first bytes of a file.
std::uint64_t PlacesOfParity(std::size_t bytes, std::size_t place) { return (bytes + 1 - place) / 2; }

bool Utf16CanBe(const CharsetRecogniser& r, std::size_t seen) {
  const std::size_t end = std::max(seen, std::min(r.bytesExpected, RecognitionBytes));
  for (std::size_t place = 0; place < 2; ++place) {
    const std::uint64_t others = PlacesOfParity(seen, place) - r.zeros[place] - r.fours[place] - r.signs[place];
    if (others * 20 <= PlacesOfParity(end, place)) return true;
  }
  return false;
}

// The cell of a byte, given the two before it (-1 before the file): its pair with the byte
// before, or its run; for ASCII, the lone byte before it, or a spare cell.
std::size_t CellOf(int byte, int previous, int before, std::size_t spare) {
  if (byte >= 0x80) {
    const std::size_t column = static_cast<std::size_t>(byte) - 0x80;
    if (byte == previous && byte == before) return RunRow * PairColumns + column;
    return (previous >= 0x80 ? static_cast<std::size_t>(previous) - 0x80 : AsciiRow) * PairColumns + column;
  }
  if (previous >= 0x80 && before < 0x80) return LoneRow * PairColumns + static_cast<std::size_t>(previous) - 0x80;
  return spare;
}

// Counts every byte in its cell, no more than the cells of 16 bits can take before the next
// flush. Sixteen bytes a step, and a step of ASCII after ASCII at once: every byte of the step is
// counted, as a condition on the byte would be wrong at nearly every word of Russian text.
void CountCells(CharsetRecogniser& r, const unsigned char* bytes, std::size_t size) {
  std::uint16_t* const cells = r.pairCounts.data();
  const auto at = [&](std::size_t i, std::size_t back) -> int {
    return i >= back ? bytes[i - back] : r.lastBytes[back - i - 1];
  };
  const auto count = [&](std::size_t i) { ++cells[CellOf(bytes[i], at(i, 1), at(i, 2), PairCells)]; };
  std::size_t i = 0;
  for (; i < size && i < 2; ++i) count(i);
#if defined(__SSE2__) && defined(__x86_64__)
  static_assert(RunRow > AsciiRow && LoneRow + 1 == PairCells / PairColumns, "the rows as the steps find them");
  // The row and the column of each byte's cell found for sixteen at once, then joined into
  // 16-bit cells: the high byte the row's upper bits, the low byte the column and the row's
  // lowest bit.
  const __m128i zero = _mm_setzero_si128(), sign = _mm_set1_epi8(static_cast<char>(0x80)), low = _mm_set1_epi8(0x7F),
                asciiRow = _mm_set1_epi8(static_cast<char>(AsciiRow)),
                runRow = _mm_set1_epi8(static_cast<char>(RunRow)),
                spareRow = _mm_set1_epi8(static_cast<char>(PairCells / PairColumns)),
                places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const auto select = [](__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  };
  // Out through general registers, four cells at a time: read back from memory, lanes stored
  // as a whole would wait on the store.
  const auto countFour = [&](std::uint64_t four) {
    ++cells[four & 0xFFFF];
    ++cells[(four >> 16) & 0xFFFF];
    ++cells[(four >> 32) & 0xFFFF];
    ++cells[four >> 48];
  };
  const auto countEight = [&](__m128i eight) {
    countFour(static_cast<std::uint64_t>(_mm_cvtsi128_si64(eight)));
    countFour(static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(eight, eight))));
  };
  for (; size - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 1));
    if (_mm_movemask_epi8(_mm_or_si128(v, previous)) == 0) continue;
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 2));
    const __m128i upper = _mm_cmplt_epi8(v, zero);
    const __m128i runs = _mm_and_si128(upper, _mm_and_si128(_mm_cmpeq_epi8(v, previous), _mm_cmpeq_epi8(v, before)));
    const __m128i lones = _mm_andnot_si128(_mm_or_si128(upper, _mm_cmplt_epi8(before, zero)),
                                           _mm_cmplt_epi8(previous, zero));
    // Rows: the byte before's low bits, or that of ASCII, which all ASCII reaches flipped;
    // that of runs above both; for ASCII, that of lone bytes just below the spare row.
    const __m128i pairRow = _mm_min_epu8(_mm_xor_si128(previous, sign), asciiRow);
    const __m128i row = select(upper, _mm_max_epu8(pairRow, _mm_and_si128(runs, runRow)),
                               _mm_add_epi8(spareRow, lones));
    const __m128i column = select(upper, _mm_and_si128(v, low), select(lones, _mm_and_si128(previous, low), places));
    const __m128i lowBytes = _mm_or_si128(column, _mm_and_si128(_mm_slli_epi16(row, 7), sign));
    const __m128i highBytes = _mm_and_si128(_mm_srli_epi16(row, 1), low);
    countEight(_mm_unpacklo_epi8(lowBytes, highBytes));
    countEight(_mm_unpackhi_epi8(lowBytes, highBytes));
  }
#endif
  for (; i < size; ++i) count(i);
  if (size >= 1) r.lastBytes[1] = size >= 2 ? bytes[size - 2] : r.lastBytes[0];
  if (size >= 1) r.lastBytes[0] = bytes[size - 1];
}

// Row by row, and only the rows with a count: a text has few of the bytes of the upper half.
void FlushPairCounts(CharsetRecogniser& r) {
  if (r.widePairCounts.empty()) r.widePairCounts.assign(PairCells, 0);
  for (std::size_t row = 0; row < PairRows; ++row) {
    std::uint16_t* const cells = r.pairCounts.data() + row * PairColumns;
    std::uint16_t any = 0;
    for (std::size_t column = 0; column < PairColumns; ++column) any = static_cast<std::uint16_t>(any | cells[column]);
    if (any == 0) continue;
    std::uint32_t* const wide = r.widePairCounts.data() + row * PairColumns;
    for (std::size_t column = 0; column < PairColumns; ++column) wide[column] += cells[column];
    std::fill(cells, cells + PairColumns, 0);
  }
  std::fill(r.pairCounts.begin() + PairCells, r.pairCounts.end(), 0);
  r.bytesSinceFlush = 0;
}

std::uint32_t CellCount(const CharsetRecogniser& r, std::size_t cell) {
  return r.pairCounts[cell] + (r.widePairCounts.empty() ? 0 : r.widePairCounts[cell]);
}

// The bytes of the upper half: the rows up to that of runs. The table has counted no more than
// PairFlushBytes bytes, so that its columns add up in 16 bits.
std::array<std::uint32_t, 128> UpperHalfCounts(const CharsetRecogniser& r) {
  std::array<std::uint16_t, PairColumns> columns{};
  for (std::size_t row = 0; row <= RunRow; ++row)
    for (std::size_t column = 0; column < PairColumns; ++column)
      columns[column] = static_cast<std::uint16_t>(columns[column] + r.pairCounts[row * PairColumns + column]);
  std::array<std::uint32_t, 128> counts{};
  for (std::size_t column = 0; column < PairColumns; ++column) counts[column] = columns[column];
  if (!r.widePairCounts.empty())
    for (std::size_t row = 0; row <= RunRow; ++row)
      for (std::size_t column = 0; column < PairColumns; ++column)
        counts[column] += r.widePairCounts[row * PairColumns + column];
  return counts;
}

// UTF-16 by its byte-order mark or, without one, by the high bytes of its units, at the odd places
// of little-endian and the even of big-endian: in Russian and ASCII text most of them 0x00 or 0x04
// (Cyrillic), with zeros among them, nearly all the rest 0x20 to 0x25 (punctuation, signs, box
// drawing); and hardly any zero among the low bytes.
bool LooksLikeUtf16(const CharsetRecogniser& r, std::size_t highPlace) {
  const std::size_t lowPlace = highPlace ^ 1;
  const std::uint64_t highTotal = PlacesOfParity(r.bytesSeen, highPlace),
                      lowTotal = PlacesOfParity(r.bytesSeen, lowPlace);
  const std::uint64_t zeros = r.zeros[highPlace], letters = zeros + r.fours[highPlace];
  return highTotal >= 1 && zeros * 20 >= highTotal && letters * 2 > highTotal &&
         (letters + r.signs[highPlace]) * 20 >= highTotal * 19 && std::uint64_t{r.zeros[lowPlace]} * 4 < lowTotal;
}

struct Reading {
  std::int64_t score = 0;
  std::uint64_t letters = 0, outOfPlace = 0;
};

// The bytes of the upper half that occur, then ASCII, and the pairs among them: a question file
// has some seventy such bytes. The counts of their pairs are taken once out of the table, row by
// row, the third of a run with the pair of it and the one before, so that each set reads them in
// order.
struct Present {
  unsigned char bytes[PairRows];
  std::size_t count = 0;                   // of the upper half
  std::unique_ptr<std::uint32_t[]> pairs;  // (count + 1) rows of count
};

Present PresentPairs(const CharsetRecogniser& r, const std::array<std::uint32_t, 128>& counts) {
  Present present;
  for (std::size_t byte = 0; byte < 128; ++byte)
    if (counts[byte] != 0) present.bytes[present.count++] = static_cast<unsigned char>(byte);
  const std::size_t n = present.count;
  present.bytes[n] = AsciiRow;
  present.pairs.reset(new std::uint32_t[(n + 1) * n]);
  const std::uint16_t* const cells = r.pairCounts.data();
  const std::uint32_t* const wide = r.widePairCounts.empty() ? nullptr : r.widePairCounts.data();
  for (std::size_t i = 0; i <= n; ++i) {
    const std::size_t row = present.bytes[i] * PairColumns;
    std::uint32_t* const pairs = present.pairs.get() + i * n;
    for (std::size_t j = 0; j < n; ++j) pairs[j] = cells[row + present.bytes[j]];
    if (wide != nullptr)
      for (std::size_t j = 0; j < n; ++j) pairs[j] += wide[row + present.bytes[j]];
    if (i < n) pairs[i] += CellCount(r, RunRow * PairColumns + present.bytes[i]);
  }
  return present;
}

// What a set reads in the bytes alone, with their runs, lone bytes and lines of box drawing:
// the most its reading can come to, since any other pair only takes from it.
Reading ReadBytes(const CharsetRecogniser& r, const SetTables& t, const std::array<std::uint32_t, 128>& counts,
                  const Present& present) {
  std::int64_t score = 0;
  std::uint64_t letters = 0, outOfPlace = 0;
  for (std::size_t i = 0; i < present.count; ++i) {
    const std::size_t byte = present.bytes[i];
    score += std::int64_t{counts[byte]} * t.weights[byte] +
             std::int64_t{CellCount(r, RunRow * PairColumns + byte)} * t.runWeights[byte] +
             std::int64_t{CellCount(r, LoneRow * PairColumns + byte)} * t.loneWeights[byte];
    letters += t.letters[byte] ? counts[byte] : 0;
    outOfPlace += t.outOfPlace[byte] ? counts[byte] : 0;
    if (t.boxes[byte]) score += std::int64_t{present.pairs[i * present.count + i]} * BoxLineWeight;
  }
  return {score, letters, outOfPlace};
}

// The rest of the reading: the pairs. A count is at most the bytes of the window, so that each
// row's products add up in 32 bits.
void ReadPairs(Reading& reading, const Tables& tables, const SetTables& t, const Present& present) {
  const std::size_t n = present.count;
  // What each byte weighs after a byte of each trait that begins a row, and whether the pair is
  // out of place, found once for each trait.
  std::int16_t weights[TraitCodes][PairColumns];
  std::uint8_t outOfPlace[TraitCodes][PairColumns];
  bool found[TraitCodes] = {};
  for (std::size_t i = 0; i <= n; ++i) {
    const unsigned code = t.traitCodes[present.bytes[i]];
    if (!found[code]) {
      found[code] = true;
      for (std::size_t j = 0; j < n; ++j) {
        const PairTraitsWeight weight = tables.pairs[code * TraitCodes + t.traitCodes[present.bytes[j]]];
        weights[code][j] = weight.weight;
        outOfPlace[code][j] = weight.outOfPlace ? 1 : 0;
      }
    }
    const std::uint32_t* const pairs = present.pairs.get() + i * n;
    std::int32_t score = 0;
    std::uint32_t misplaced = 0;
    for (std::size_t j = 0; j < n; ++j) {
      score += static_cast<std::int32_t>(pairs[j]) * weights[code][j];
      misplaced += pairs[j] * outOfPlace[code][j];
    }
    reading.score += score;
    reading.outOfPlace += misplaced;
  }
}

// The bytes of the file that two sets read as different characters.
std::int64_t DifferentlyRead(const SetTables& a, const SetTables& b, const std::array<std::uint32_t, 128>& counts) {
  std::int64_t bytes = 0;
  for (std::size_t byte = 0; byte < 128; ++byte)
    if (a.characters[byte] != b.characters[byte]) bytes += counts[byte];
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

void FeedCharsetRecogniser(CharsetRecogniser& r, std::string_view bytes) {
  bytes = bytes.substr(0, RecognitionBytes - r.bytesSeen);
  for (std::size_t i = 0; i < bytes.size() && r.bytesSeen + i < 3; ++i)
    r.first[r.bytesSeen + i] = static_cast<unsigned char>(bytes[i]);
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  // In pieces, so that the marks stop being counted soon in a file that has few.
  constexpr std::size_t Utf16Piece = 4096;
  for (std::size_t at = 0; at < bytes.size() && r.utf16Possible; at += Utf16Piece) {
    const std::size_t piece = std::min(Utf16Piece, bytes.size() - at);
    CountUtf16Marks(r, data + at, piece, (r.bytesSeen + at) & 1);
    r.utf16Possible = Utf16CanBe(r, r.bytesSeen + at + piece);
  }
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = std::min(bytes.size() - at, PairFlushBytes - r.bytesSinceFlush);
    CountCells(r, data + at, piece);
    at += piece;
    r.bytesSinceFlush += piece;
    if (r.bytesSinceFlush == PairFlushBytes) FlushPairCounts(r);
  }
  if (r.utf8Possible) FollowUtf8(r, bytes);
  r.bytesSeen += bytes.size();
}

CharsetRecognition RecognisedCharset(const CharsetRecogniser& r) {
  const std::string_view first(reinterpret_cast<const char*>(r.first), std::min<std::size_t>(r.bytesSeen, 3));
  if (first == Utf8ByteOrderMark) return {Charset::Utf8};
  if (first.substr(0, 2) == "\xFF\xFE" || (r.utf16Possible && LooksLikeUtf16(r, 1))) return {Charset::Utf16Le};
  if (first.substr(0, 2) == "\xFE\xFF" || (r.utf16Possible && LooksLikeUtf16(r, 0))) return {Charset::Utf16Be};
  const std::array<std::uint32_t, 128> counts = UpperHalfCounts(r);
  if (std::all_of(counts.begin(), counts.end(), [](std::uint32_t count) { return count == 0; }))
    return {Charset::Cp866};
  // A sequence cut off by the end of the file counts as stray bytes.
  const std::uint32_t strays = r.utf8Strays + (r.utf8Needed != 0 ? 1 : 0);
  // Text in a single-byte set makes a well-formed sequence now and then by chance, but strays
  // far more often; a UTF-8 file damaged in a place or two still reads as UTF-8.
  if (r.utf8Possible && r.utf8Sequences > 0 && std::uint64_t{strays} * 20 < r.utf8Sequences) return {Charset::Utf8};
  const Tables& tables = WeightTables();
  const Present present = PresentPairs(r, counts);
  // The sets' readings of the bytes alone, the most each can come to, and the whole reading only
  // of those that may yet be the best or read nearly as well: the others are told apart by
  // what they come to at most.
  Reading readings[SetCount];
  bool whole[SetCount] = {};
  std::size_t order[SetCount];
  for (std::size_t set = 0; set < SetCount; ++set) {
    readings[set] = ReadBytes(r, tables.sets[set], counts, present);
    order[set] = set;
  }
  std::stable_sort(order, order + SetCount,
                   [&](std::size_t a, std::size_t b) { return readings[a].score > readings[b].score; });
  const auto readWhole = [&](std::size_t set) {
    ReadPairs(readings[set], tables, tables.sets[set], present);
    whole[set] = true;
  };
  // The best: no set whose most falls short of the best whole reading so far can beat it.
  std::size_t best = order[0];
  readWhole(best);
  for (std::size_t i = 1; i < SetCount && readings[order[i]].score >= readings[best].score; ++i) {
    const std::size_t set = order[i];
    readWhole(set);
    if (readings[set].score > readings[best].score || (readings[set].score == readings[best].score && set < best))
      best = set;
  }
  const Reading& reading = readings[best];
  // Bytes that are no text in any set (a file of every byte value) are taken as the file says,
  // but not surely.
  if (reading.score <= 0 || reading.outOfPlace * 33 > reading.letters + 66) return {Charset::Cp866, false};
  // Uncertain, too, when another set giving another text reads nearly as well.
  bool certain = true;
  // Another reading that gives another text is as good unless it reads a letter's worth short
  // of the best, and two points short on every three bytes it reads differently.
  const auto asGood = [&](std::int64_t margin, std::int64_t different) {
    return margin < MinimumMargin || margin * 3 < different * 2;
  };
  for (std::size_t set = 0; set < SetCount && certain; ++set) {
    const std::int64_t different = DifferentlyRead(tables.sets[set], tables.sets[best], counts);
    if (set == best || different == 0) continue;
    if (!whole[set] && asGood(reading.score - readings[set].score, different)) readWhole(set);
    if (asGood(reading.score - readings[set].score, different)) certain = false;
  }
  return {SingleByteSets[best], certain};
}

CharsetRecognition RecogniseCharset(std::string_view bytes) {
  CharsetRecogniser recogniser;
  recogniser.bytesExpected = bytes.size();
  FeedCharsetRecogniser(recogniser, bytes);
  return RecognisedCharset(recogniser);
}

}  // namespace common
