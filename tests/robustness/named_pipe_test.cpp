// A named pipe where a file is looked for: opening it must not wait for a writer that never
// comes, and a pipe without one reads as an empty file.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "encode/encode_all_topics.h"
#include "setup/question_count.h"
#include "setup/settings_file.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/scratch_files.h"

using namespace setup;
using namespace encode;
using namespace test_support;

namespace {

// Runs work in a child process that the alarm ends after three seconds; true when it returned
// by itself.
bool FinishesWithinSeconds(const std::function<void()>& work) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(3);
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class NameTakenByAFifoTest : public CourseFolderFixture {};

TEST_F(NameTakenByAFifoTest, TheStartDoesNotHang) {
  ASSERT_EQ(::mkfifo("test.ini", 0644), 0);
  EXPECT_TRUE(FinishesWithinSeconds([] { LoadSettings(); })) << "still waiting after three seconds";
}

TEST_F(NameTakenByAFifoTest, TheQuestionCountDoesNotHang) {
  ASSERT_EQ(::mkfifo("1.txt", 0644), 0);
  EXPECT_TRUE(FinishesWithinSeconds([] { ::_exit(CountQuestions(0) == 0 ? 0 : 1); })) << "still waiting, or not an empty count";
}

// What a stream of the child holds, read back through the parent's copy of it.
std::string Written(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  std::fclose(stream);
  return text;
}

TEST_F(NameTakenByAFifoTest, TheEncoderDoesNotHangAndEncodesItAsAnEmptyFile) {
  ASSERT_EQ(::mkfifo("1.txt", 0644), 0);
  WriteFile("2.txt", "$q");
  const EncoderOutput output{.progress = ScratchStream(), .errors = ScratchStream()};
  EXPECT_TRUE(FinishesWithinSeconds([&output] {
    const bool encoded = EncodeAllTopics(output);
    std::fflush(output.progress);
    std::fflush(output.errors);
    ::_exit(encoded ? 0 : 1);
  })) << "still waiting after three seconds, or a topic was not encoded";
  EXPECT_EQ(ReadFile("1.tst"), "");
  EXPECT_EQ(ReadFile("2.tst"), (std::string{static_cast<char>(256 - '$'), static_cast<char>(256 - 'q')}));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"1.tst", "1.txt", "2.tst", "2.txt"}));
  EXPECT_EQ(Written(output.progress), "\nКодирование файлов для программы \"ТЕСТ\"\n1.txt\n2.txt\n");
  EXPECT_EQ(Written(output.errors), "");
}

}  // namespace
