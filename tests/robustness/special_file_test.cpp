// Names taken by what is no regular file, each kind of tests/support/special_files.h. Each reader
// of both programs must take such a name as a file it cannot read, decide so before its first read
// and answer at once. Every case runs in a child that an alarm ends, so a reader that hangs fails
// the case instead of the suite.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "common/text/cp866.h"
#include "encode/encode_all_topics.h"
#include "setup/question_count.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/settings_description.h"
#include "tests/support/special_files.h"

using namespace common;
using namespace setup;
using namespace encode;
using namespace test_support;

namespace {

constexpr int Hung = -1;

// What check returned in a child that is ended after three seconds; Hung when it was.
int InABoundedChild(const std::function<int()>& check) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(3);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : Hung;
}

class SpecialFileTest : public CourseFolderFixture {
 protected:
  // Makes name into each kind of special file in turn; check must return expected each time.
  void ForEachKind(const std::string& name, const std::function<int()>& check, int expected = 0) {
    const std::string notMade = ForEachSpecialFile(name, [&](const SpecialFile&) {
      EXPECT_EQ(InABoundedChild(check), expected) << "(" << Hung << ": it hung)";
    });
    if (!notMade.empty()) GTEST_SKIP() << "the other kinds were checked; not made here: " << notMade;
  }
};

// The encoder's output, for a check in the child.
struct CapturedEncoderOutput {
  EncoderOutput output;
  CapturedEncoderOutput() {
    output.progress = std::tmpfile();
    output.errors = std::tmpfile();
  }
  std::string Errors() const { return StreamBytes(output.errors); }
};

// A pipe that no writer holds: opening it must not wait for one.
TEST_F(SpecialFileTest, APipeWithoutAWriterIsNoFileToReadEither) {
  ASSERT_EQ(::mkfifo("test.ini", 0644), 0);
  ASSERT_EQ(::mkfifo("1.txt", 0644), 0);
  EXPECT_EQ(InABoundedChild([] {
              LoadSettings();
              return DescribeSettings(TestSettings) == DescribeSettings(ExpectedSettings({})) ? 0 : 1;
            }),
            0);
  EXPECT_EQ(InABoundedChild([] { return CountQuestions(0) == -1 ? 0 : 1; }), 0);
  EXPECT_EQ(InABoundedChild([] {
              CapturedEncoderOutput captured;
              return !EncodeAllTopics(captured.output) && captured.Errors().find("1.txt") != std::string::npos ? 0 : 1;
            }),
            0);
}

TEST_F(SpecialFileTest, AQuestionFileThatIsNoRegularFileHasNoCount) {
  WriteFile("2.txt", "$a\r\n$b\r\n");
  ForEachKind("1.txt", [] { return CountQuestions(0) == -1 && CountQuestions(1) == 2 ? 0 : 1; });
}

TEST_F(SpecialFileTest, ASettingsFileThatIsNoRegularFileLeavesTheDefaults) {
  ForEachKind("test.ini", [] {
    LoadSettings();
    return DescribeSettings(TestSettings) == DescribeSettings(ExpectedSettings({})) ? 0 : 1;
  });
}

// Each is said on its own line, and the other topics are still encoded.
TEST_F(SpecialFileTest, TheEncoderSaysSoAndEncodesTheOtherTopics) {
  WriteFile("3.txt", "$three");
  ForEachKind("1.txt", [] {
    CapturedEncoderOutput captured;
    const bool allEncoded = EncodeAllTopics(captured.output);
    const bool said = captured.Errors() ==
                      "testencode: 1.txt: " +
                          Cp866ToUtf8(cp866<"не удалось открыть: это не файл, а папка (или устройство)">) +
                          "\ntestencode: " + Cp866ToUtf8(cp866<"закодирован 1 файл, не закодирован 1">) + "\n";
    const bool othersDone = std::filesystem::exists("3.tst") && !std::filesystem::exists("1.tst");
    return !allEncoded && said && othersDone ? 0 : 1;
  });
}

}  // namespace
