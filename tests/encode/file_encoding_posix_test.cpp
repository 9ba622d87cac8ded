// Copies whose reading or writing fails, made with streams of the GNU C library: over a function
// that fails its reads, and over /dev/full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "encode/file_encoding.h"
#include "tests/encode/test_files.h"

using namespace encode;

namespace {

// An input that gives some bytes, then fails every read with EIO.
struct FailingSource {
  std::size_t bytesBeforeFailure;
  int reads = 0;
};

ssize_t ReadThenFail(void* cookie, char* buffer, std::size_t size) {
  auto& source = *static_cast<FailingSource*>(cookie);
  ++source.reads;
  if (source.bytesBeforeFailure == 0) {
    errno = EIO;
    return -1;
  }
  const std::size_t count = std::min(size, source.bytesBeforeFailure);
  std::fill(buffer, buffer + count, 'q');
  source.bytesBeforeFailure -= count;
  return static_cast<ssize_t>(count);
}

}  // namespace

TEST(EncodeFile, AReadThatFailsEndsTheCopyAtOnce) {
  for (const std::size_t before : {0u, 100u}) {
    SCOPED_TRACE(before);
    FailingSource source{before};
    std::FILE* input = ::fopencookie(&source, "rb", cookie_io_functions_t{ReadThenFail, nullptr, nullptr, nullptr});
    ASSERT_NE(input, nullptr);
    std::FILE* output = std::tmpfile();
    errno = 0;
    EXPECT_EQ(EncodeFile(output, input, MakeCopyBuffer(4096)), EncodeOutcome::ReadFailed);
    EXPECT_EQ(errno, EIO);
    EXPECT_LE(source.reads, before == 0 ? 1 : 2);  // no reading on after the failure
    std::fclose(input);
    std::fclose(output);
  }
}

TEST(EncodeFile, AWriteThatFailsEndsTheCopyWithoutReadingOn) {
  std::FILE* output = std::fopen("/dev/full", "wb");
  if (output == nullptr) GTEST_SKIP() << "no /dev/full";
  const std::size_t length = 1 << 20;
  std::FILE* input = StreamOf(std::string(length, 'x'));
  errno = 0;
  EXPECT_EQ(EncodeFile(output, input, MakeCopyBuffer(4096)), EncodeOutcome::WriteFailed);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_LT(std::ftell(input), static_cast<long>(length));
  std::fclose(input);
  std::fclose(output);
}
