#include "common/text/charset_recogniser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/common/text/charset_corpus.h"

#ifdef HAVE_UCHARDET
#include <uchardet/uchardet.h>
#endif

using namespace common;

namespace {

#ifdef HAVE_UCHARDET
// uchardet's answer among the four sets, plain ASCII counted as code page 866; nothing when it
// names another set or none.
std::optional<Charset> UchardetAnswer(const std::string& bytes) {
  uchardet_t detector = uchardet_new();
  uchardet_handle_data(detector, bytes.data(), bytes.size());
  uchardet_data_end(detector);
  const std::string name = uchardet_get_charset(detector);
  uchardet_delete(detector);
  if (name == "UTF-8") return Charset::Utf8;
  if (name == "WINDOWS-1251") return Charset::Windows1251;
  if (name == "KOI8-R") return Charset::Koi8r;
  if (name == "IBM866" || name == "ASCII") return Charset::Cp866;
  return std::nullopt;
}
#endif

// The recogniser fed the bytes a few at a time, so that sequences are cut between two feeds.
Charset RecognisedInPieces(const std::string& bytes, std::size_t piece, std::size_t expected = RecognitionBytes) {
  CharsetRecogniser recogniser;
  recogniser.bytesExpected = expected;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    FeedCharsetRecogniser(recogniser, std::string_view(bytes).substr(at, piece));
  return RecognisedCharset(recogniser);
}

// The recogniser's rule taken byte by byte over the text itself: each character's weight summed in
// every set, and UTF-8 sequences decoded one after another to the end of the window.
Charset RecognisedByteByByte(std::string_view bytes) {
  bytes = bytes.substr(0, RecognitionBytes);
  if (bytes.substr(0, 3) == Utf8ByteOrderMark) return Charset::Utf8;
  const Charset sets[3] = {Charset::Windows1251, Charset::Koi8r, Charset::Cp866};
  std::int64_t scores[3] = {0, 0, 0};
  bool high = false;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) continue;
    high = true;
    for (int set = 0; set < 3; ++set) scores[set] += RussianTextWeight(SingleByteCharacter(sets[set], byte));
  }
  if (!high) return Charset::Cp866;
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
  if (sequences > 0 && strays * 20 < sequences) return Charset::Utf8;
  int best = 2;
  for (int set = 0; set < 2; ++set)
    if (scores[set] > scores[best] && scores[set] > 0) best = set;
  return sets[best];
}

}  // namespace

TEST(CharsetRecogniser, CountsAndWeighsAsTheRuleTakenByteByByte) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) files.emplace_back(file.what, file.bytes);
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
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const Charset expected = RecognisedByteByByte(bytes);
    EXPECT_EQ(RecogniseCharset(bytes), expected);
    EXPECT_EQ(RecognisedInPieces(bytes, 5), expected);
    EXPECT_EQ(RecognisedInPieces(bytes, 4096, bytes.size()), expected);
  }
}

TEST(CharsetRecogniser, NamesTheSetEveryFileOfTheCorpusWasWrittenIn) {
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) {
    SCOPED_TRACE(file.what);
    EXPECT_EQ(RecogniseCharset(file.bytes), file.charset);
    EXPECT_EQ(RecognisedInPieces(file.bytes, 1), file.charset);
    EXPECT_EQ(RecognisedInPieces(file.bytes, 7), file.charset);
  }
}

#ifdef HAVE_UCHARDET
TEST(CharsetRecogniser, AgreesWithUchardetOverTheCorpus) {
  int compared = 0;
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) {
    const std::optional<Charset> answer = UchardetAnswer(file.bytes);
    if (!answer) continue;
    SCOPED_TRACE(file.what);
    EXPECT_EQ(RecogniseCharset(file.bytes), *answer);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}
#endif

TEST(CharsetRecogniser, PlainAsciiNothingAtAllAndNoTextCountAsCodePage866) {
  EXPECT_EQ(RecogniseCharset(""), Charset::Cp866);
  std::string everyByte;
  for (int i = 0; i < 4096; ++i) everyByte += static_cast<char>(i * 167 % 256);
  EXPECT_EQ(RecogniseCharset(everyByte), Charset::Cp866);
  EXPECT_EQ(RecogniseCharset("$1. What is ATP?\r\n 1) a molecule\r\n&\r\n"), Charset::Cp866);
  EXPECT_EQ(RecogniseCharset(std::string(Utf8ByteOrderMark) + "$1. ATP\r\n"), Charset::Utf8);
}

TEST(CharsetRecogniser, LooksAtTheFirstMebibyteAlone) {
  const std::string letters = "Мембрана клетки\r\n";
  EXPECT_EQ(RecogniseCharset(std::string(RecognitionBytes, 'x') + letters), Charset::Cp866);
  EXPECT_EQ(RecogniseCharset(std::string(RecognitionBytes - 6, 'x') + letters), Charset::Utf8);
}
