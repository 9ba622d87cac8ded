#include "setup/question_count.h"

#include <string>
#include <vector>

#include "common/text/charset_recogniser.h"
#include "common/topic_catalogue.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace setup;
using namespace test_support;

namespace {

class QuestionCountTest : public CourseFolderFixture {};

// The text may be longer than one byte: a dollar sign and 39 times я take 79 bytes in UTF-8 but 40
// characters, so a dollar sign after them would start a piece only if bytes were counted.
std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

struct CountCase {
  const char* what;
  std::string file;
  int count;
};

// A line of length characters with "$" at the start of each of its pieces, then a line end.
std::string DollarAtEachPieceStart(std::size_t length) {
  std::string line(length, 'x');
  // Dollar signs go to offsets 0, 79, 158 and so on, so the count is the length divided by 79,
  // rounded up: 1300000 characters give 16456.
  for (std::size_t at = 0; at < length; at += 79) line[at] = '$';
  return line + "\r\n";
}

TEST_F(QuestionCountTest, CountsTheLinesThatBeginWithADollarSign) {
  const std::string line100 = "$" + std::string(78, 'x') + "$" + std::string(20, 'y') + "\n";
  // Longer than the first mebibyte and the blocks after it, whose edges fall inside pieces.
  constexpr std::size_t LongLine = 1300000;
  std::vector<CountCase> cases = {
      {"an empty file", "", 0},
      {"no question line", "text\r\nmore text\r\n", 0},
      {"the end marker first", "&\r\n$one\r\n", 0},
      {"a question after the end marker", "$a\r\n$b\r\n&\r\n$c\r\n", 2},
      {"a blank before the dollar sign, an empty line", " $a\r\n\r\n$b\r\n", 1},
      {"LF line ends and no last line end", "$a\n$b\n$c", 3},
      {"Ctrl-Z ends the file", "$a\r\n\x1a$b\r\n", 1},
      {"a line of 100 characters with $ first and 80th", line100, 2},
      {"the 80th character alone", "x" + line100.substr(1), 1},
      {"an end marker as the 80th character", std::string(79, 'x') + "&\r\n$a\r\n", 0},
      {"a CR does not take a place of the 79", std::string(78, '\r') + std::string(79, 'x') + "$\r\n", 1},
      {"a line longer than the blocks it is read in", DollarAtEachPieceStart(LongLine), (LongLine + 78) / 79},
      {"$ as the 79th, 81st and 158th characters", std::string(78, 'x') + "$x$" + std::string(76, 'x') + "$\r\n", 0},
      {"$ as the 159th character, the third piece's first",
       std::string(158, 'x') + "$" + std::string(100, 'x') + "\r\n", 1},
      {"CRs inside a long line take no place either",
       std::string(40, 'x') + std::string(100, '\r') + std::string(39, 'x') + "$\r" + std::string(78, 'x') + "$\r\n",
       2},
      {"a piece of the line end alone, then & as the 2nd and the 80th characters",
       std::string(79, 'x') + "\r\n$a\r\nx&" + std::string(77, 'x') + "&\r\n$b\r\n", 1},
      {"a count past 16 bits is true", Repeat("$\n", 65536 + 2), 65536 + 2},
      {"a count past 32767 is true", Repeat("$\n", 32768), 32768},
      {"UTF-8 with a byte-order mark: the first line is a question", "\xEF\xBB\xBF$1\r\n$2\r\n", 2},
      // 40 letters are 80 bytes in UTF-8 but 40 characters in code page 866: no second piece.
      {"UTF-8: the pieces of the converted text", "$" + Repeat("я", 39) + "$1\r\n$2\r\n", 2},
  };
  // A line end just before, across and just after the edge of the first block read.
  for (const std::size_t shift : {0u, 1u, 2u}) {
    const std::string file = std::string(common::RecognitionBytes - 3 + shift, 'x') + "\r\n$a\r\n";
    cases.push_back({"a line end at the edge of the first block", file, 1});
  }
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("1.txt", c.file);
    EXPECT_EQ(CountQuestions(0), c.count);
    EXPECT_EQ(CountQuestionsIn(c.file), c.count) << "the count of the bytes in memory";
  }
}

TEST_F(QuestionCountTest, FileNameIsTheTopicNumber) {
  WriteFile("9.txt", "$a\n");
  WriteFile("10.txt", "$a\n$b\n");
  WriteFile(std::to_string(common::TopicCount) + ".txt", "$a\n$b\n$c\n");
  EXPECT_EQ(CountQuestions(8), 1);
  EXPECT_EQ(CountQuestions(9), 2);
  EXPECT_EQ(CountQuestions(common::TopicCount - 1), 3);
  EXPECT_EQ(CountQuestions(0), -1);  // no 1.txt
}

TEST_F(QuestionCountTest, ADirectoryNamedLikeTheFileHasNoCount) {
  // On Linux a directory can be opened for reading and only the read fails, so this has to end as
  // -1, like a missing file, and not as 0 questions.
  std::filesystem::create_directory("1.txt");
  EXPECT_EQ(CountQuestions(0), -1);
}

// Kept outside the function because the callback takes no argument; a test has to set it to 0
// first.
int asked = 0;
bool StopAtOnce() {
  ++asked;
  return false;
}

}  // namespace

// Between blocks the count asks whether to go on; a file of one block is counted without asking.
TEST_F(QuestionCountTest, ACountToldToStopBetweenBlocksGivesNoCount) {
  WriteFile("1.txt", "$a\r\n$b\r\n");
  std::string lines;
  while (lines.size() < (1u << 20)) lines += "text\r\n";
  // 174763 lines of 6 bytes make 1048578 bytes, so the only question lies past the first mebibyte
  // and the count must ask before it gets there.
  WriteFile("2.txt", lines + "$a\r\n");
  asked = 0;
  EXPECT_EQ(CountQuestions(0, StopAtOnce), 2);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(CountQuestions(1, StopAtOnce), std::nullopt);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(CountQuestions(1), 1);
}

// A file whose set is not told surely is counted on its own bytes, as the default run of
// testencode encodes it, not in the likeliest set, which would make "…" three characters and
// move the "$" below to the start of the line's second piece.
TEST_F(QuestionCountTest, AFileOfNoSureSetIsCountedOnItsOwnBytes) {
  const std::string text = "$1. Основным компонентом плазматической мембраны клетки является:\r\n 1) слой\r\n";
  // The text in a single-byte set, each character by its byte there.
  const auto writtenIn = [&](common::Charset charset) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
      const char32_t c = common::DecodeUtf8(text, at);
      int byte = c < 0x80 ? static_cast<int>(c) : 0x80;
      while (byte < 0x100 && common::SingleByteCharacter(charset, static_cast<unsigned char>(byte)) != c) ++byte;
      bytes += static_cast<char>(byte);
    }
    return bytes;
  };
  const std::string file = writtenIn(common::Charset::Windows1251) + writtenIn(common::Charset::Koi8r) + "\x85" +
                           std::string(76, 'x') + "$\r\n";
  const common::CharsetRecognition recognition = common::RecogniseCharset(file);
  ASSERT_FALSE(recognition.certain);
  ASSERT_NE(recognition.charset, common::Charset::Cp866) << "the likeliest set would convert it";
  WriteFile("1.txt", file);
  EXPECT_EQ(CountQuestions(0), 2);
  EXPECT_EQ(CountQuestionsIn(file), 2);
}
