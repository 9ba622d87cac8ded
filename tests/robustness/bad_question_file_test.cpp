// Question files as they come from old disks: binary bytes, NULs, Ctrl-Z, endless lines, files of
// tens of megabytes and names taken by what is no file. Each is counted through CountQuestions and
// must give the count stated with it.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "setup/question_count.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/permission_checks.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace setup;
using namespace test_support;

namespace {

using namespace std::string_literals;

class DamagedQuestionFileTest : public CourseFolderFixture {};

struct DamagedFile {
  const char* what;
  std::string bytes;
  int count;
};

std::string Repeated(const std::string& line, int times) {
  std::string text;
  text.reserve(line.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

std::string EveryByteButCtrlZ() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte)
    if (byte != 26) bytes += static_cast<char>(byte);
  return bytes;
}

// A line of 5000 characters read in pieces of 79, each piece beginning with "$".
std::string DollarAtEveryPieceStart() {
  std::string line(5000, 'x');
  for (std::size_t at = 0; at < line.size(); at += 79) line[at] = '$';
  return line + "\r\n";
}

TEST_F(DamagedQuestionFileTest, CountsTheQuestionLinesWhateverElseTheFileHolds) {
  std::string blanksWithAnAmpersand(10000, ' ');
  blanksWithAnAmpersand[100] = '&';  // inside a piece, not at its start
  const std::vector<DamagedFile> cases = {
      {"a NUL does not end a line", "$\0\n$\n"s, 2},
      {"a line that begins with a NUL is no question", "\0$\n$\n"s, 1},
      {"an ampersand after a NUL does not begin a line", "$a\0&\n$b\n"s, 2},
      {"lines that begin with bytes above 127", "\xff$\r\n\x80&\r\n$\r\n", 1},
      {"Ctrl-Z in the middle of a question ends the file", "$abc\x1a$def\r\n", 1},
      {"every byte value but Ctrl-Z, then a question", EveryByteButCtrlZ() + "\n$x\r\n", 1},
      {"CR alone as the line end: the file is one line", "$a\r$b\r$c\r", 1},
      {"a line of 5000 characters with a dollar sign at each piece's start", DollarAtEveryPieceStart(), 64},
      {"a line of 10000 blanks with an ampersand inside a piece", blanksWithAnAmpersand + "\r\n$q\r\n", 1},
      {"70000 questions are counted as they are", Repeated("$\n", 70000), 70000},
  };
  for (const DamagedFile& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("1.txt", c.bytes);
    EXPECT_EQ(CountQuestions(0), c.count);
  }
}

TEST_F(DamagedQuestionFileTest, AFileOfTensOfMegabytesIsReadToItsEnd) {
  WriteFile("2.txt", Repeated(std::string(78, 't') + "\r\n", 24 * 1024 * 1024 / 80) + "$a\r\n$b\r\n$c\r\n&\r\n$d\r\n");
  EXPECT_EQ(CountQuestions(1), 3);
}

TEST_F(DamagedQuestionFileTest, AFileThatMayNotBeReadHasNoCount) {
  if (!FileModesHold()) GTEST_SKIP() << "files have no modes here";
  WriteFile("3.txt", "$a\r\n$b\r\n");
  ASSERT_EQ(::chmod("3.txt", 0), 0);
  PermissionChecksEnforced enforced;
  ASSERT_TRUE(enforced.Enforced());
  EXPECT_EQ(CountQuestions(2), -1);
}

}  // namespace
