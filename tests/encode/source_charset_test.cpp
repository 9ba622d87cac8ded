// testencode and the character sets of question files: by default every file is encoded as it is
// and one in another set than code page 866 is named; with --from each is converted first.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/cp866.h"
#include "encode/encode_all_topics.h"
#include "tests/common/text/charset_corpus.h"
#include "tests/encode/test_files.h"
#include "tests/support/file_bytes.h"

using namespace common;
using namespace encode;

namespace {

class SourceCharsetTest : public EncoderFixture {
 protected:
  // What the stream holds since the last look, in UTF-8.
  static std::string Take(std::FILE* stream) {
    // The order matters: the text is read first, then the position goes back to 0, then the file
    // is cut. Cutting without rewinding would let the next run write at the old offset and leave a
    // gap of zero bytes before its text. Emptying the stream lets several runs in one test be
    // checked one by one.
    std::string text = test_support::StreamBytes(stream);
    std::rewind(stream);
    (void)!::ftruncate(::fileno(stream), 0);
    return text;
  }
  // The sample course written in charset, each file under its own name.
  void WriteSampleCourseIn(Charset charset) {
    // Iconv takes the target set before the source set. The course is held in code page 866, and
    // every other copy is made from those bytes.
    for (const auto& [name, bytes] : corpus::SampleCourse())
      directory.Write(name, corpus::Iconv(bytes, corpus::IconvName(charset), "CP866"));
  }
  // A name that does not parse marks the test as failed, but the source is still returned and the
  // run goes on.
  static SourceCharset From(const char* name) {
    SourceCharset source;
    EXPECT_TRUE(ParseSourceCharset(name, source)) << name;
    return source;
  }
};

// Two lines, the fact and then the advice. The set is written as CharsetName gives it, not as the
// option spells it.
std::string Warning(const std::string& name, const char* set) {
  return "testencode: " + name + ": файл, похоже, в кодировке " + set +
         ", а не в кодовой странице 866; программа \"ТЕСТ\" покажет его неверно\n"
         "  перекодируйте: testencode --from=auto\n";
}

// The last line of a run of the sample course.
const std::string SixEncoded = "testencode: закодировано 6 файлов\n";
// The Russian words agree with the number, so one file needs a wording of its own. Neither closing
// line has a part in brackets, which appears only when files were converted.
const std::string OneEncoded = "testencode: закодирован 1 файл\n";

}  // namespace

TEST_F(SourceCharsetTest, ByDefaultEveryFileIsEncodedAsItIsAndOneInAnotherSetIsNamed) {
  // Each sample goes through the same 7.txt, so every pass after the first also replaces the twin
  // left by the pass before.
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus()) {
    SCOPED_TRACE(file.what);
    directory.Write("7.txt", file.bytes);
    EXPECT_TRUE(EncodeAllTopics(output));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files of unreadable
    // bytes.
    EXPECT_TRUE(directory.Read("7.tst") == Negated(file.bytes));
    const std::string errors = Take(output.errors);
    if (file.charset == Charset::Cp866) {
      EXPECT_EQ(errors, OneEncoded);
    } else {
      EXPECT_EQ(errors, Warning("7.txt", CharsetName(file.charset)) + OneEncoded);
    }
    // The name stands without a "(из ...)" note, because a warning alone converts nothing.
    EXPECT_EQ(Take(output.progress), "\nКодирование файлов для программы \"ТЕСТ\"\n7.txt\n");
  }
}

TEST_F(SourceCharsetTest, FromAutoGivesTheEncodedFilesOfTheOriginalCourseForEveryCopy) {
  WriteSampleCourseIn(Charset::Cp866);
  ASSERT_TRUE(EncodeAllTopics(output));
  // The twins of the code page 866 course serve as the reference. They are kept in the order of
  // SampleCourse, and the counter i below relies on that same order.
  std::vector<std::string> original;
  for (const auto& [name, bytes] : corpus::SampleCourse())
    original.push_back(directory.Read(name.substr(0, name.size() - 4) + ".tst"));
  // Empties the stream, so that the first pass of the loop sees its own progress and not that of
  // the reference run.
  Take(output.progress);
  EXPECT_EQ(Take(output.errors), SixEncoded);
  for (const Charset charset : corpus::AllCharsets) {
    SCOPED_TRACE(corpus::IconvName(charset));
    WriteSampleCourseIn(charset);
    // The twins of the previous pass are still there, and this run must replace them with the same
    // bytes whatever set the question files are in now.
    EXPECT_TRUE(EncodeAllTopics(output, From("auto")));
    std::size_t i = 0;
    for (const auto& [name, bytes] : corpus::SampleCourse()) {
      EXPECT_TRUE(directory.Read(name.substr(0, name.size() - 4) + ".tst") == original[i++]) << name;
      EXPECT_EQ(directory.Read(name), corpus::Iconv(bytes, corpus::IconvName(charset), "CP866"))
          << "N.txt is left as it was";
    }
    // For the copy in code page 866 recognition finds nothing to convert, so the closing line is
    // the plain one; for any other set all six files count as converted.
    EXPECT_EQ(Take(output.errors),
              charset == Charset::Cp866 ? SixEncoded : "testencode: закодировано 6 файлов (6 с перекодированием)\n");
    const std::string note = charset == Charset::Cp866 ? "" : std::string(" (из ") + CharsetName(charset) + ")";
    EXPECT_EQ(Take(output.progress), "\nКодирование файлов для программы \"ТЕСТ\"\n1.txt" + note + "\n4.txt" + note +
                                         "\n9.txt" + note + "\n11.txt" + note + "\n18.txt" + note + "\n25.txt" + note +
                                         "\n");
  }
}

TEST_F(SourceCharsetTest, ANotepadUnicodeCopyOfTheCourseIsNamedAndConvertedToTheVeryBytesOfTheCourse) {
  WriteSampleCourseIn(Charset::Cp866);
  ASSERT_TRUE(EncodeAllTopics(output));
  std::vector<std::string> original;
  for (const auto& [name, bytes] : corpus::SampleCourse())
    original.push_back(directory.Read(name.substr(0, name.size() - 4) + ".tst"));
  // Iconv to UTF-16LE writes no byte order mark, so the two bytes FF FE that begin such a file are
  // put in front by hand.
  for (const auto& [name, bytes] : corpus::SampleCourse())
    directory.Write(name, "\xFF\xFE" + corpus::Iconv(bytes, "UTF-16LE", "CP866"));
  Take(output.errors);
  // Besides giving the warning, this run overwrites the twins with encoded UTF-16. A match with
  // the original at the end can therefore come only from the --from=auto run that follows.
  EXPECT_TRUE(EncodeAllTopics(output));
  // Position 0 means the output begins with this warning; the lines for the other files are not
  // compared.
  EXPECT_EQ(Take(output.errors).find(Warning("1.txt", "UTF-16 LE")), 0u);
  EXPECT_TRUE(EncodeAllTopics(output, From("auto")));
  EXPECT_EQ(Take(output.errors), "testencode: закодировано 6 файлов (6 с перекодированием)\n");
  std::size_t i = 0;
  for (const auto& [name, bytes] : corpus::SampleCourse())
    EXPECT_TRUE(directory.Read(name.substr(0, name.size() - 4) + ".tst") == original[i++]) << name;
}

// Either way the file is said to be doubtful, and the set to give is named only on the teacher's
// word: --from=auto leaves it, the default run encodes it as it is and says so.
TEST_F(SourceCharsetTest, AFileOfTwoSetsIsNotGuessedButNamedWithTheSetToGive) {
  const std::string text = "$1. Основным компонентом плазматической мембраны клетки является:\r\n 1) слой\r\n";
  // The same sentence twice, first in Windows-1251 and then in KOI8-R. The two sets give the
  // Russian letters different bytes, so neither reads the whole file correctly.
  directory.Write("3.txt", corpus::Iconv(text, "CP1251", "UTF-8") + corpus::Iconv(text, "KOI8-R", "UTF-8"));
  directory.Write("3.tst", "old");
  EXPECT_FALSE(EncodeAllTopics(output, From("auto")));
  EXPECT_EQ(directory.Read("3.tst"), "old");
  const std::string uncertain = "testencode: 3.txt: кодировка не распознана уверенно, вероятнее всего ";
  const std::string refused = Take(output.errors);
  ASSERT_EQ(refused.find(uncertain), 0u) << refused;
  // The test does not fix which set comes out as likeliest. It cuts the name out of the message,
  // between the known opening and the first semicolon, and builds the rest of the expected text
  // from it.
  const std::string likeliest = refused.substr(uncertain.size(), refused.find(';') - uncertain.size());
  // The name must belong to a row of the table; its first option name is the one the advice has to
  // give.
  const CharsetRow* row = nullptr;
  for (const CharsetRow& set : CharsetTable())
    if (likeliest == CharsetName(set.charset)) row = &set;
  ASSERT_NE(row, nullptr) << refused;
  const std::string option = row->optionNames[0];
  EXPECT_EQ(refused, uncertain + likeliest + "; не закодирован, 3.tst не изменён\n  если он в " + likeliest +
                         ", укажите кодировку: testencode --from=" + option +
                         "\ntestencode: закодировано 0 файлов, не закодирован 1\n");
  // The same doubt is no failure here: without --from the file is encoded as it stands and the run
  // succeeds, naming the same set.
  EXPECT_TRUE(EncodeAllTopics(output));
  EXPECT_EQ(Take(output.errors), uncertain + likeliest + "; файл закодирован как есть\n  если он в " + likeliest +
                                     ", перекодируйте: testencode --from=" + option + "\n" + OneEncoded);
}

// Typography and the signs of a physiology text get their near forms, each named on its line with
// the character beside its code, and the file is encoded.
TEST_F(SourceCharsetTest, EachReplacementIsNamedWithItsLineAndTheFileIsEncoded) {
  const struct {
    std::string text;  // UTF-8
    // In code page 866, before the negation that the twin adds.
    std::string encoded;
    std::string errors;
  } cases[] = {
      {"$1. \xC2\xAB\xD0\x94\xD0\xB0\xC2\xBB\r\n \xE2\x80\x94 \xD0\xBD\xD0\xB5\xD1\x82\xE2\x80\xA6\r\n",
       cp866<"$1. \"Да\"\r\n - нет...\r\n">,
       "testencode: 3.txt: строка 1: знак « (U+00AB) заменён на \"\n"
       "testencode: 3.txt: строка 1: знак » (U+00BB) заменён на \"\n"
       "testencode: 3.txt: строка 2: знак — (U+2014) заменён на -\n"
       "testencode: 3.txt: строка 2: знак … (U+2026) заменён на ...\n"},
      {"$1. pH 7,4 \xC2\xB1 0,05; \xE2\x89\xA5 120\xC2\xA0\xD0\xBC\xD0\xBC:\r\n"
       " 1) 5 \xC2\xB5\xD0\xBC \xC3\x97 2 \xD0\xBC\xC2\xB2 \xE2\x80\xA2 \xD1\x96\r\n",
       cp866<"$1. pH 7,4 +- 0,05; >= 120 мм:\r\n 1) 5 мкм x 2 м2 ∙ i\r\n">,
       "testencode: 3.txt: строка 1: знак ± (U+00B1) заменён на +-\n"
       "testencode: 3.txt: строка 1: знак ≥ (U+2265) заменён на >=\n"
       "testencode: 3.txt: строка 1: неразрывный пробел заменён на обычный\n"
       "testencode: 3.txt: строка 2: знак µ (U+00B5) заменён на мк\n"
       "testencode: 3.txt: строка 2: знак × (U+00D7) заменён на x\n"
       "testencode: 3.txt: строка 2: знак ² (U+00B2) заменён на 2\n"
       "testencode: 3.txt: строка 2: знак • (U+2022) заменён на ∙\n"
       "testencode: 3.txt: строка 2: знак і (U+0456) заменён на i\n"},
      {"$1. \xCE\xB2-клетки\r\n", cp866<"$1. бета-клетки\r\n">,
       "testencode: 3.txt: строка 1: знак β (U+03B2) заменён на бета\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errors);
    directory.Write("3.txt", c.text);
    EXPECT_TRUE(EncodeAllTopics(output, From("utf-8")));
    EXPECT_EQ(directory.Read("3.tst"), Negated(c.encoded));
    // Replacements do not make the run fail, and the file still counts as converted.
    EXPECT_EQ(Take(output.errors), c.errors + "testencode: закодирован 1 файл (1 с перекодированием)\n");
  }
}

TEST_F(SourceCharsetTest, AFileThatWouldLoseACharacterIsNotEncodedAndTheOthersAre) {
  directory.Write("2.txt", "$1. x \xE2\x89\x88 y\r\n");  // ≈, which code page 866 has nothing near to
  directory.Write("2.tst", "old");
  // A file after the refused one, to show that the run goes on; its twin must be written although
  // the whole run returns false.
  directory.Write("5.txt", "$1. \xD0\x94\xD0\xB0\r\n");
  EXPECT_FALSE(EncodeAllTopics(output, From("auto")));
  EXPECT_EQ(directory.Read("2.tst"), "old");
  EXPECT_EQ(directory.Read("5.tst"), Negated(cp866<"$1. Да\r\n">));
  EXPECT_EQ(Take(output.errors),
            "testencode: 2.txt: строка 1: знака ≈ (U+2248) нет в кодовой странице 866\n"
            "testencode: 2.txt: не закодирован, 2.tst не изменён\n"
            "  замените эти знаки в 2.txt и запустите снова\n"
            "testencode: закодирован 1 файл (1 с перекодированием), не закодирован 1\n");
  // The refused conversion leaves no temporary file beside the old twin.
  EXPECT_EQ(directory.Names(), (std::vector<std::string>{"2.tst", "2.txt", "5.tst", "5.txt"}));
}

TEST_F(SourceCharsetTest, AFileTakenInTheWrongSetIsNotEncodedAndItsFaultsAreCountedPastTwenty) {
  std::string text;
  // C4 opens a two-byte UTF-8 sequence, but E0 cannot continue it; E0 opens a three-byte one, but
  // a carriage return follows. Both bytes are therefore faults of their own, and 30 lines give 60
  // of them.
  for (int line = 1; line <= 30; ++line) text += "$\xC4\xE0\r\n";  // "Да" in Windows-1251, no UTF-8 at all
  directory.Write("4.txt", text);
  EXPECT_FALSE(EncodeAllTopics(output, From("utf-8")));
  const std::string errors = Take(output.errors);
  const std::string fault = " не может стоять в UTF-8 (файл испорчен или в другой кодировке)\n";
  // A search backwards from position 0 can match only at the very start, so this checks how the
  // output begins.
  EXPECT_EQ(errors.rfind("testencode: 4.txt: строка 1: байт 0xC4" + fault + "testencode: 4.txt: строка 1: байт 0xE0" +
                             fault + "testencode: 4.txt: строка 2: байт 0xC4" + fault,
                         0),
            0u)
      << errors;
  EXPECT_NE(errors.find("testencode: 4.txt: строка 10: байт 0xE0" + fault +
                        "testencode: 4.txt: и ещё 40 таких мест\n"
                        "testencode: 4.txt: не закодирован, 4.tst не изменён\n"
                        "  замените эти знаки в 4.txt и запустите снова\n"),
            std::string::npos)
      << errors;
  EXPECT_FALSE(std::filesystem::exists(directory / "4.tst"));
}

TEST(ParseSourceCharset, KnowsTheNamesOfEverySetInAnyCaseAndNoOthers) {
  // "koi8" and "utf-8x" are a known name cut short and one with a letter too many, so a match on
  // the beginning alone would be caught.
  const struct {
    const char* name;
    bool known;
    bool recognise;
    Charset charset;
  } cases[] = {
      {"auto", true, true, Charset::Cp866},           {"AUTO", true, true, Charset::Cp866},
      {"utf-8", true, false, Charset::Utf8},          {"utf8", true, false, Charset::Utf8},
      {"cp1251", true, false, Charset::Windows1251},  {"Windows-1251", true, false, Charset::Windows1251},
      {"koi8-r", true, false, Charset::Koi8r},        {"cp866", true, false, Charset::Cp866},
      {"utf-16le", true, false, Charset::Utf16Le},    {"UTF-16BE", true, false, Charset::Utf16Be},
      {"iso-8859-5", true, false, Charset::Iso88595}, {"mac-cyrillic", true, false, Charset::MacCyrillic},
      {"cp10007", true, false, Charset::MacCyrillic}, {"", false, false, Charset::Cp866},
      {"koi8", false, false, Charset::Cp866},         {"utf-8x", false, false, Charset::Cp866},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new source for each name, so that the fields checked for an unknown name are the ones it
    // starts with.
    SourceCharset source;
    EXPECT_EQ(ParseSourceCharset(c.name, source), c.known);
    // This flag tells "cp866" from an unknown name, as the charset is Cp866 in both cases.
    EXPECT_EQ(source.convert, c.known);
    EXPECT_EQ(source.recognise, c.recognise);
    EXPECT_EQ(source.charset, c.charset);
  }
}

// A character is shown beside its code only where the output's character set has it, and never
// where a terminal would obey it or draw nothing: a control, a joining mark, a zero width.
TEST_F(SourceCharsetTest, TheCharacterOfANoteIsShownOnlyWhereItCanBeSeen) {
  const struct {
    const char* codeset;
    std::string text;  // UTF-8
    std::string line;  // UTF-8, as the note reads in that character set
  } cases[] = {
      {"UTF-8", "\xC2\xB1", "строка 1: знак ± (U+00B1) заменён на +-"},
      {"KOI8-R", "\xC2\xB1", "строка 1: знак (U+00B1) заменён на +-"},  // KOI8-R has no ±
      {"KOI8-R", "\xE2\x89\xA5", "строка 1: знак ≥ (U+2265) заменён на >="},
      {"UTF-8", "\xC2\x9B", "строка 1: знака (U+009B) нет в кодовой странице 866"},  // a C1 control
      {"UTF-8", "\xCC\x81", "строка 1: знака (U+0301) нет в кодовой странице 866"},  // a joining accent
      {"UTF-8", "\xE2\x80\x8B", "строка 1: знака (U+200B) нет в кодовой странице 866"},
      {"UTF-8", "\xE2\x80\xAE", "строка 1: знака (U+202E) нет в кодовой странице 866"},  // right-to-left override
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    output.codeset = c.codeset;
    directory.Write("8.txt", "$1. x " + c.text + " y\r\n");
    // The result is left unchecked because the cases differ: a sign with a near form is replaced
    // and the file encoded, while one without any is refused.
    EncodeAllTopics(output, From("utf-8"));
    const std::string errors = Take(output.errors);
    // The stream holds bytes of the output's own set, so the expected line is converted to it
    // before comparing. Where the sign cannot be shown, the line goes straight from the word to
    // the code in brackets.
    const std::string expected = corpus::Iconv("testencode: 8.txt: " + c.line + "\n", c.codeset, "UTF-8");
    // Only the first line is compared, since what follows depends on whether the file was encoded.
    EXPECT_EQ(errors.substr(0, expected.size()), expected);
  }
}
