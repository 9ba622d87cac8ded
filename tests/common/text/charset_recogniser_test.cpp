#include "common/text/charset_recogniser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text/ascii_case.h"
#include "common/text/charset_conversion.h"
#include "tests/common/text/charset_corpus.h"

using namespace common;

namespace {

// The recogniser fed the bytes a few at a time, so that sequences are cut between two feeds.
CharsetRecognition RecognisedInPieces(const std::string& bytes, std::size_t piece,
                                      std::size_t expected = RecognitionBytes) {
  // The piece must be at least 1, or the loop would not move on. The expected size is set before
  // the first feed, and substr shortens the last piece to what is left.
  CharsetRecogniser recogniser;
  recogniser.bytesExpected = expected;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    FeedCharsetRecogniser(recogniser, std::string_view(bytes).substr(at, piece));
  return RecognisedCharset(recogniser);
}

// The recogniser's rule taken byte by byte over the text itself: each character, each pair of
// neighbours and each run weighed in every single-byte set, UTF-16 told by the bytes at even and
// odd places, and UTF-8 sequences decoded one after another to the end of the window; uncertain
// where no set reads well, or another set that gives another text reads nearly as well.
CharsetRecognition RecognisedByteByByte(std::string_view bytes) {
  bytes = bytes.substr(0, RecognitionBytes);
  if (bytes.substr(0, 3) == Utf8ByteOrderMark) return {Charset::Utf8};
  std::uint64_t places[2] = {0, 0}, zeros[2] = {0, 0}, letters[2] = {0, 0}, signs[2] = {0, 0};
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    ++places[at % 2];
    zeros[at % 2] += bytes[at] == '\0';
    letters[at % 2] += bytes[at] == '\0' || bytes[at] == '\x04';
    signs[at % 2] += bytes[at] >= '\x20' && bytes[at] <= '\x25';
  }
  const auto utf16 = [&](int high) {
    return places[high] >= 1 && zeros[high] * 20 >= places[high] && letters[high] * 2 > places[high] &&
           (letters[high] + signs[high]) * 20 >= places[high] * 19 && zeros[1 - high] * 4 < places[1 - high];
  };
  if (bytes.substr(0, 2) == "\xFF\xFE" || utf16(1)) return {Charset::Utf16Le};
  if (bytes.substr(0, 2) == "\xFE\xFF" || utf16(0)) return {Charset::Utf16Be};
  bool high = false;
  for (const char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
  if (!high) return {Charset::Cp866};
  std::uint64_t sequences = 0, strays = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t size = Utf8SequenceSize(lead);
    if (size == 1) {
      ++at;
      continue;
    }
    // The continuation bytes that follow as they should, up to the sequence's size.
    std::size_t good = 0;
    for (Utf8ByteRange range = Utf8SecondByteRange(lead); good + 1 < size && at + good + 1 < bytes.size(); ++good) {
      const auto next = static_cast<unsigned char>(bytes[at + good + 1]);
      if (next < range.low || next > range.high) break;
      range = {};
    }
    if (good + 1 == size) {
      ++sequences;
      at += size;
    } else {
      ++strays;
      at += 1 + good;
    }
  }
  if (sequences > 0 && strays * 20 < sequences) return {Charset::Utf8};
  const Charset sets[] = {Charset::Cp866, Charset::Windows1251, Charset::Koi8r, Charset::Iso88595,
                          Charset::MacCyrillic};
  std::int64_t scores[std::size(sets)], readLetters[std::size(sets)], outOfPlace[std::size(sets)],
      besideLatin[std::size(sets)];
  for (std::size_t set = 0; set < std::size(sets); ++set) {
    const auto character = [&](unsigned char byte) {
      return byte < 0x80 ? U' ' : SingleByteCharacter(sets[set], byte);
    };
    std::int64_t score = 0;
    const auto letter = [&](unsigned char byte) {
      const char32_t c = character(byte);
      return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
    };
    readLetters[set] = outOfPlace[set] = besideLatin[set] = 0;
    unsigned char before = ' ', previous = ' ';
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      if (byte >= 0x80) {
        const char32_t c = character(byte);
        readLetters[set] += letter(byte);
        besideLatin[set] += letter(byte) && IsAsciiLetter(static_cast<char>(previous));
        outOfPlace[set] += OutOfPlace(c);
        score += RussianTextWeight(c);
        if (at >= 2 && byte == previous && byte == before) score += RussianRunWeight(character(byte));
      }
      if (byte >= 0x80 || previous >= 0x80) {
        score += RussianPairWeight(character(previous), character(byte));
        outOfPlace[set] += OutOfPlace(character(previous), character(byte));
      }
      besideLatin[set] += byte < 0x80 && IsAsciiLetter(static_cast<char>(byte)) && letter(previous);
      if (at >= 1 && byte < 0x80 && previous >= 0x80 && (at == 1 || before < 0x80))
        score += RussianLoneWeight(character(previous));
      before = previous;
      previous = byte;
    }
    scores[set] = score;
  }
  std::size_t best = 0;
  for (std::size_t set = 1; set < std::size(sets); ++set)
    if (scores[set] > scores[best]) best = set;
  // No set's text, or letters amid Latin words: taken as the file says.
  if (scores[best] <= 0 || outOfPlace[best] * 33 > readLetters[best] + 66 || besideLatin[best] * 4 > readLetters[best])
    return {Charset::Cp866, false};
  for (std::size_t set = 0; set < std::size(sets); ++set) {
    std::int64_t different = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      different += byte >= 0x80 && SingleByteCharacter(sets[set], byte) != SingleByteCharacter(sets[best], byte);
    }
    const std::int64_t margin = scores[best] - scores[set];
    if (set != best && different != 0 && (margin < 10 || margin * 3 < different * 2)) return {sets[best], false};
  }
  return {sets[best]};
}

// Whether the file was taken for its own set, or for one that gives the same text.
bool RightlyRead(const corpus::CorpusFile& file, Charset answer) {
  // The bytes are converted only when the names differ. Text of ASCII alone, for one, comes out
  // the same from several sets, and then any of them is right.
  return answer == file.charset ||
         ConvertToCp866(file.bytes, answer).bytes == ConvertToCp866(file.bytes, file.charset).bytes;
}

}  // namespace

TEST(CharsetRecogniser, CountsAndWeighsAsTheRuleTakenByteByByte) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) files.emplace_back(file.what, file.bytes);
  for (const corpus::CorpusFile& file : corpus::RussianTextCorpus())
    if (file.bytes.size() < 20000) files.emplace_back(file.what, file.bytes);
  for (const corpus::CorpusFile& file : corpus::ForeignTextCorpus()) files.emplace_back(file.what, file.bytes);
  // Where the last bytes decide between UTF-8 and a single-byte set.
  std::string utf8Letters;
  for (int i = 0; i < 21; ++i) utf8Letters += "\xD0\xB0";
  const std::string word1251 = "\xEA\xEB\xE5\xF2\xEA\xE0 ";
  files.emplace_back("a stray byte, then 21 UTF-8 letters", "\xFF" + utf8Letters);
  files.emplace_back("a stray byte, then 20 UTF-8 letters", "\xFF" + utf8Letters.substr(2));
  files.emplace_back("two stray bytes, then 21 UTF-8 letters", "\xFF\xFF" + utf8Letters);
  files.emplace_back("a Windows-1251 word, then UTF-8", word1251 + utf8Letters + utf8Letters + utf8Letters);
  files.emplace_back("a UTF-8 sequence cut by the end", utf8Letters + "\xD0");
  files.emplace_back("a stray byte at the end of the window",
                     std::string(RecognitionBytes - 100, 'x') + utf8Letters + "\xFF" + utf8Letters);
  files.emplace_back("runs of a letter and of a line", "\xC0\xC0\xC0\xC4\xC4\xC4\xC4 \xC4\xC4");
  // Long enough for every glance, piece and flush: UTF-8 that strays just too seldom or just too
  // often to lose, and UTF-8 after a head that looks like code page 866.
  std::string cp866, utf8;
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) {
    if (file.charset == Charset::Cp866) cp866 += file.bytes;
    if (file.charset == Charset::Utf8) utf8 += file.bytes;
  }
  // A stray byte before every so many sequences.
  const auto strayingEvery = [&](std::size_t sequences) {
    std::string text;
    for (std::size_t at = 0, seen = 0; text.size() < 150000; at = (at + 1) % utf8.size()) {
      if ((utf8[at] & 0xC0) == 0xC0 && ++seen % sequences == 0) text += '\xFF';
      text += utf8[at];
    }
    return text;
  };
  const std::string seldom = strayingEvery(21), often = strayingEvery(19);
  files.emplace_back("UTF-8 with a stray byte every 21 sequences", seldom);
  files.emplace_back("UTF-8 with a stray byte every 19 sequences", often);
  std::string longUtf8;
  while (longUtf8.size() < 200000) longUtf8 += utf8;
  const std::string afterHead = cp866.substr(0, 3000) + longUtf8;
  files.emplace_back("3 KiB of code page 866, then UTF-8", afterHead);
  EXPECT_EQ(RecogniseCharset(seldom).charset, Charset::Utf8);
  EXPECT_NE(RecogniseCharset(often).charset, Charset::Utf8);
  EXPECT_EQ(RecogniseCharset(afterHead).charset, Charset::Utf8);
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const CharsetRecognition expected = RecognisedByteByByte(bytes);
    for (const CharsetRecognition answer :
         {RecogniseCharset(bytes), RecognisedInPieces(bytes, 5), RecognisedInPieces(bytes, 4096, bytes.size())}) {
      EXPECT_EQ(answer.charset, expected.charset);
      EXPECT_EQ(answer.certain, expected.certain);
    }
  }
}

// The counts every byte goes into are the same whatever the feeds, one byte or many at a time.
TEST(CharsetRecogniser, CountsEveryByteInItsCellHoweverTheBytesCome) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) files.emplace_back(file.what, file.bytes);
  // Runs, lone bytes and lines across the edges of the feeds.
  std::string edges;
  for (int shift = 0; shift < 40; ++shift)
    edges += std::string(static_cast<std::size_t>(shift % 17), 'x') +
             "\xAA\xAA\xAA\xAA \xC4\xC4\xC4 \xE0 \x80\xE0\xE0 - ";
  files.emplace_back("runs, lone bytes and lines at every place of a feed", edges);
  const auto cells = [](const std::string& bytes, std::size_t piece) {
    CharsetRecogniser recogniser;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      FeedCharsetRecogniser(recogniser, std::string_view(bytes).substr(at, piece));
    std::vector<std::uint32_t> all(recogniser.pairs.begin(), recogniser.pairs.end());
    all.insert(all.end(), recogniser.runs.begin(), recogniser.runs.end());
    all.insert(all.end(), recogniser.lones.begin(), recogniser.lones.end());
    return all;
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const std::vector<std::uint32_t> whole = cells(bytes, bytes.size() + 1);
    EXPECT_EQ(cells(bytes, 1), whole);
    EXPECT_EQ(cells(bytes, 2), whole);
    EXPECT_EQ(cells(bytes, 37), whole);
  }
}

// Only the set is checked here, not the certainty. Feeding single bytes cuts every sequence and
// every UTF-16 unit.
TEST(CharsetRecogniser, NamesTheSetEveryFileOfTheCorpusWasWrittenIn) {
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) {
    SCOPED_TRACE(file.what);
    EXPECT_TRUE(RightlyRead(file, RecogniseCharset(file.bytes).charset));
    EXPECT_TRUE(RightlyRead(file, RecognisedInPieces(file.bytes, 1).charset));
    EXPECT_TRUE(RightlyRead(file, RecognisedInPieces(file.bytes, 7).charset));
  }
}

// No file of real Russian text is surely taken for another text; on each set the recogniser is
// surely right at least as often as uchardet and enca are right, which the figures show.
TEST(CharsetRecogniser, ReadsRussianTextOfEverySetAtLeastAsWellAsUchardetAndEnca) {
  struct Tally {
    int files = 0, ours = 0, uchardet = 0, enca = 0;
  };
  std::map<std::string, Tally> tallies;
  for (const corpus::CorpusFile& file : corpus::RussianTextCorpus()) {
    SCOPED_TRACE(file.what);
    const CharsetRecognition answer = RecogniseCharset(file.bytes);
    Tally& tally = tallies[corpus::IconvName(file.charset)];
    ++tally.files;
    // A file taken for another set is at least said to be uncertain: never garbage without a word.
    EXPECT_TRUE(!answer.certain || RightlyRead(file, answer.charset))
        << "taken for " << corpus::IconvName(answer.charset);
    tally.ours += answer.certain && RightlyRead(file, answer.charset);
    if (file.uchardet) tally.uchardet += RightlyRead(file, *file.uchardet);
    if (file.enca) tally.enca += RightlyRead(file, *file.enca);
  }
  std::printf("%-14s %6s %6s %9s %6s\n", "set", "files", "ours", "uchardet", "enca");
  for (const auto& [set, tally] : tallies) {
    std::printf("%-14s %6d %6d %9d %6d\n", set.c_str(), tally.files, tally.ours, tally.uchardet, tally.enca);
    EXPECT_GE(tally.ours, tally.uchardet) << set;
    EXPECT_GE(tally.ours, tally.enca) << set;
  }
  EXPECT_EQ(tallies.size(), std::size(corpus::AllCharsets));
}

// French, German or Spanish in Latin-1 or Windows-1252, Polish or Czech in Windows-1250: letters
// amid Latin words, which some set would read as Cyrillic letters; the bytes are taken as they
// are, and not surely, so that nothing converts them into Cyrillic.
TEST(CharsetRecogniser, TextInAnotherLanguageIsRussianInNoSet) {
  const std::vector<corpus::CorpusFile> files = corpus::ForeignTextCorpus();
  for (const corpus::CorpusFile& file : files) {
    SCOPED_TRACE(file.what);
    const CharsetRecognition answer = RecogniseCharset(file.bytes);
    EXPECT_EQ(answer.charset, Charset::Cp866);
    EXPECT_FALSE(answer.certain);
  }
  EXPECT_GE(files.size(), 20u) << "the catalogues of those languages are missing";
}

TEST(CharsetRecogniser, AFileNoSetReadsWellIsUncertain) {
  std::string everyByte;
  // 167 is odd, so its multiples run through all 256 values before they repeat: each byte value
  // comes 16 times, in a mixed order (0, 167, 78 and so on).
  for (int i = 0; i < 4096; ++i) everyByte += static_cast<char>(i * 167 % 256);
  // Written twice in two different sets, it leaves no single set that reads both halves well.
  const std::string text = "$1. Основным компонентом плазматической мембраны клетки является:\r\n 1) слой\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"every byte value", everyByte},
      {"Windows-1251, then KOI8-R", corpus::Iconv(text, "CP1251", "UTF-8") + corpus::Iconv(text, "KOI8-R", "UTF-8")},
      {"code page 866, then ISO-8859-5",
       corpus::Iconv(text, "CP866", "UTF-8") + corpus::Iconv(text, "ISO-8859-5", "UTF-8")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(RecogniseCharset(c.bytes).certain);
  }
}

TEST(CharsetRecogniser, PlainAsciiNothingAtAllAndByteOrderMarks) {
  // The last case has no byte-order mark and is known only by its zeros and 0x04 at odd places. In
  // the empty text there is no high byte, so it counts as plain ASCII.
  const struct {
    std::string bytes;
    Charset charset;
  } cases[] = {
      {"", Charset::Cp866},
      {"$1. What is ATP?\r\n 1) a molecule\r\n&\r\n", Charset::Cp866},
      {std::string(Utf8ByteOrderMark) + "$1. ATP\r\n", Charset::Utf8},
      {"\xFF\xFE$\0"
       "1\0",
       Charset::Utf16Le},
      {std::string("\xFE\xFF\0$\0"
                   "1",
                   6),
       Charset::Utf16Be},
      {std::string("$\0"
                   "1\0.\0 \0\x1A\x04",
                   10),
       Charset::Utf16Le},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(RecogniseCharset(c.bytes).charset, c.charset);
    EXPECT_TRUE(RecogniseCharset(c.bytes).certain);
  }
}

TEST(CharsetRecogniser, LooksAtTheFirstMebibyteAlone) {
  const std::string letters = "Мембрана клетки\r\n";
  // The letters start just past the window, so only ASCII is seen.
  EXPECT_EQ(RecogniseCharset(std::string(RecognitionBytes, 'x') + letters).charset, Charset::Cp866);
  // Six bytes of the letters fall inside the window: three whole sequences and no stray, which is
  // enough for UTF-8.
  EXPECT_EQ(RecogniseCharset(std::string(RecognitionBytes - 6, 'x') + letters).charset, Charset::Utf8);
}

// Apart from one word the high bytes are all box drawing, so the weights of those characters have
// to settle the set, and with certainty.
TEST(CharsetRecogniser, AFileOfTablesIsReadInTheSetWhoseBoxDrawingItIs) {
  std::string tables = "$1. Таблица:\r\n";
  for (int i = 0; i < 5; ++i)
    tables +=
        "╔══════════╦══════════╗\r\n║ Na+      ║ 140      ║\r\n╠══════════╬══════════╣\r\n║ K+       ║ 4,5      ║\r\n"
        "╚══════════╩══════════╝\r\n┌─────┬─────┐\r\n│ pH  │ 7,4 │\r\n└─────┴─────┘\r\n";
  for (const Charset charset : {Charset::Cp866, Charset::Koi8r}) {
    SCOPED_TRACE(corpus::IconvName(charset));
    // The name goes without //TRANSLIT, so Iconv would throw if a set lacked one of the lines
    // rather than quietly put another character in its place.
    const CharsetRecognition answer = RecogniseCharset(corpus::Iconv(tables, corpus::IconvName(charset), "UTF-8"));
    EXPECT_EQ(answer.charset, charset);
    EXPECT_TRUE(answer.certain);
  }
}
