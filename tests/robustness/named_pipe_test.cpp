// A named pipe where a file is looked for: opening it must not wait for a writer that never
// comes, and a pipe without one reads as an empty file.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "encode/encode_all_topics.h"
#include "setup/question_count.h"
#include "setup/settings_file.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/screen_reader.h"

using namespace setup;
using namespace encode;
using namespace test_support;

namespace {

// Runs work in a child process that the alarm ends after three seconds; true when it returned
// by itself.
bool FinishesWithinSeconds(void (*work)()) {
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

TEST_F(NameTakenByAFifoTest, TheEncoderDoesNotHang) {
  ASSERT_EQ(::mkfifo("1.txt", 0644), 0);
  EXPECT_TRUE(FinishesWithinSeconds([] {
    EncoderOutput output;
    output.progress = std::tmpfile();
    output.errors = std::tmpfile();
    EncodeAllTopics(output);
  })) << "still waiting after three seconds";
}

}  // namespace
