#include "encode/file_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/encode/test_files.h"
#include "tests/support/file_bytes.h"

using namespace encode;

namespace {

std::string NegateChunkOf(const std::string& bytes) {
  std::string out(bytes.size(), '\x55');
  NegateChunk(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
              bytes.size());
  return out;
}

}  // namespace

TEST(NegateChunk, GivesTheBytesTheTestProgramDecodes) {
  const struct {
    std::string plain, encoded;
  } cases[] = {
      {"\r\n", "\xF3\xF6"},  // a DOS line end
      {"$", "\xDC"},         // the question marker
      {"&", "\xDA"},         // the end marker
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
    std::FILE* output = test_support::ScratchStream();
    EXPECT_EQ(EncodeFile(output, input), EncodeOutcome::Complete);
    EXPECT_EQ(test_support::StreamBytes(output), Negated(plain));
    std::fclose(input);
    std::fclose(output);
  }
}

TEST(EncodeFile, CopiesTheRestOfAnInputAlreadyReadInto) {
  std::FILE* input = StreamOf("skip:$question\r\n&");
  std::FILE* output = test_support::ScratchStream();
  std::fseek(input, 5, SEEK_SET);
  EXPECT_EQ(EncodeFile(output, input), EncodeOutcome::Complete);
  EXPECT_EQ(test_support::StreamBytes(output), Negated("$question\r\n&"));
  std::fclose(input);
  std::fclose(output);
}
