#include "common/text/charset_recogniser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
Charset RecognisedInPieces(const std::string& bytes, std::size_t piece) {
  CharsetRecogniser recogniser;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    FeedCharsetRecogniser(recogniser, std::string_view(bytes).substr(at, piece));
  return RecognisedCharset(recogniser);
}

}  // namespace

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
