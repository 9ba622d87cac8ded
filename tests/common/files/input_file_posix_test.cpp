// Input files on Unix: a read never waits, however the file came to be one that would.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/files/failure_reason.h"
#include "common/files/input_file.h"
#include "tests/support/scratch_directory.h"

using namespace common;

// Some files the system calls regular have reads that wait for ever (the kernel's message log
// in /proc). The descriptor stays non-blocking, so that such a read fails at once, and the
// failure is told as what it is.
TEST(InputFile, OpensNonBlockingAndTellsEagainAsAReadThatWouldWait) {
  test_support::ScratchDirectory scratch;
  const std::string path = scratch.Path() + "/1.txt";
  std::ofstream(path, std::ios::binary) << "$question";
  std::FILE* input = OpenInputFile(path.c_str());
  ASSERT_NE(input, nullptr);
  const int flags = ::fcntl(::fileno(input), F_GETFL);
  EXPECT_NE(flags & O_NONBLOCK, 0);
  char bytes[16] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, input), 9u);
  EXPECT_EQ(std::string(bytes), "$question");
  std::fclose(input);
  EXPECT_STREQ(FailureReason(EAGAIN), "чтение этого файла никогда не закончится");
}
