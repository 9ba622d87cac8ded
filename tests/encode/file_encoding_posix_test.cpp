// Copies whose reading or writing fails: a read that would wait, and a write to /dev/full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "encode/file_encoding.h"
#include "tests/encode/test_files.h"

using namespace common;
using namespace encode;

// The read end of a pipe whose writer stays but writes nothing more stands for a file whose reads
// would wait for ever: a question file is read without waiting, and such a read fails at once.
TEST(EncodeFile, AReadThatFailsEndsTheCopyAtOnce) {
  test_support::ScratchDirectory directory;
  for (const std::size_t before : {0u, 100u}) {
    SCOPED_TRACE(before);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_EQ(::write(pipe[1], std::string(before, 'q').data(), before), static_cast<ssize_t>(before));
    InputFile input;
    input.descriptor = pipe[0];
    FileReplacement output;
    ReplacementOptions options;
    options.blockWrites = true;
    ASSERT_TRUE(BeginFileReplacement(output, (directory / "1.tst").string(), options));
    errno = 0;
    EXPECT_EQ(EncodeFile(output, input, MakeCopyBuffer(4096)), EncodeOutcome::ReadFailed);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_FALSE(input.ended);
    EXPECT_EQ(input.bytesRead, before);
    AbandonFileReplacement(output);
    CloseInputFile(input);
    ::close(pipe[1]);
  }
}

TEST(EncodeFile, AWriteThatFailsEndsTheCopyWithoutReadingOn) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  test_support::ScratchDirectory directory;
  const std::size_t length = 1 << 20;
  directory.Write("1.txt", std::string(length, 'x'));
  InputFile input;
  ASSERT_TRUE(OpenInputFile((directory / "1.txt").string().c_str(), input));
  FileReplacement output;
  ReplacementOptions options;
  options.blockWrites = true;
  ASSERT_TRUE(BeginFileReplacement(output, (directory / "1.tst").string(), options));
  ASSERT_GE(::dup2(full, output.descriptor), 0);  // the new file's writes go to a full disk
  errno = 0;
  EXPECT_EQ(EncodeFile(output, input, MakeCopyBuffer(4096)), EncodeOutcome::WriteFailed);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_LT(input.bytesRead, length);
  AbandonFileReplacement(output);
  CloseInputFile(input);
  ::close(full);
  EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.txt"}));
}
