#include "encode/file_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/encode/test_files.h"

using namespace encode;

namespace {

std::string NegateChunkOf(const std::string& bytes) {
  std::string out(bytes.size(), '\x55');
  NegateChunk(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
              bytes.size());
  return out;
}

// A stream over bytes, read back whole after the copy.
std::FILE* StreamOf(const std::string& bytes) {
  std::FILE* stream = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::rewind(stream);
  return stream;
}

std::string ContentOf(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string bytes;
  for (int c; (c = std::fgetc(stream)) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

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

TEST(NegateChunk, GivesTheBytesTheTestProgramDecodes) {
  const struct {
    std::string plain, encoded;
  } cases[] = {
      {"\r\n", "\xF3\xF6"},            // a DOS line end
      {"$", "\xDC"},                   // the question marker
      {"&", "\xDA"},                   // the end marker
      {"abc", "\x9F\x9E\x9D"},
      {std::string("\0", 1), std::string("\0", 1)},
      {"\x80", "\x80"},
      {"\x01\xFF\x7F\x81", "\xFF\x01\x81\x7F"},
      {std::string("a\0b", 3), std::string("\x9F\0\x9E", 3)},  // bytes after a zero are negated too
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.plain));
    EXPECT_EQ(NegateChunkOf(c.plain), c.encoded);
    EXPECT_EQ(NegateChunkOf(c.encoded), c.plain);
  }
}

TEST(NegateChunk, EveryByteValueSumsWithItsCodeToZeroAndComesBack) {
  const std::string all = EveryByteValue(256);
  const std::string encoded = NegateChunkOf(all);
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ((static_cast<unsigned char>(all[i]) + static_cast<unsigned char>(encoded[i])) % 256, 0) << i;
  EXPECT_EQ(NegateChunkOf(encoded), all);
}

TEST(EncodeFile, CopiesEveryLengthWholeAroundChunksAndBlocks) {
  // Around the chunk and around the blocks of 100 chunks that the copy reads and writes.
  for (const std::size_t length : {0u, 1u, 79u, 80u, 81u, 160u, 161u, 7'999u, 8'000u, 8'001u, 8'080u, 100'003u}) {
    SCOPED_TRACE(length);
    const std::string plain = EveryByteValue(length);
    std::FILE* input = StreamOf(plain);
    std::FILE* output = std::tmpfile();
    EXPECT_EQ(EncodeFile(output, input), EncodeOutcome::Complete);
    EXPECT_EQ(ContentOf(output), Negated(plain));
    std::fclose(input);
    std::fclose(output);
  }
}

TEST(EncodeFile, CopiesTheRestOfAnInputAlreadyReadInto) {
  std::FILE* input = StreamOf("skip:$question\r\n&");
  std::FILE* output = std::tmpfile();
  std::fseek(input, 5, SEEK_SET);
  EXPECT_EQ(EncodeFile(output, input), EncodeOutcome::Complete);
  EXPECT_EQ(ContentOf(output), Negated("$question\r\n&"));
  std::fclose(input);
  std::fclose(output);
}

TEST(EncodeFile, AReadThatFailsEndsTheCopyAtOnce) {
  for (const std::size_t before : {0u, 100u}) {
    SCOPED_TRACE(before);
    FailingSource source{before};
    std::FILE* input = ::fopencookie(&source, "rb", cookie_io_functions_t{ReadThenFail, nullptr, nullptr, nullptr});
    ASSERT_NE(input, nullptr);
    std::FILE* output = std::tmpfile();
    errno = 0;
    EXPECT_EQ(EncodeFile(output, input), EncodeOutcome::ReadFailed);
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
  EXPECT_EQ(EncodeFile(output, input), EncodeOutcome::WriteFailed);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_LT(std::ftell(input), static_cast<long>(length));
  std::fclose(input);
  std::fclose(output);
}
