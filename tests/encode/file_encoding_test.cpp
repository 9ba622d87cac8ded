#include "encode/file_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/encode/test_files.h"
#include "tests/support/file_bytes.h"

using namespace encode;

TEST(EncodeFile, CopiesEveryLengthWholeAroundTheBuffer) {
  const CopyBuffer buffer = MakeCopyBuffer(8'000);
  for (const std::size_t length : {0u, 1u, 7'999u, 8'000u, 8'001u, 16'000u, 16'001u, 100'003u}) {
    SCOPED_TRACE(length);
    const std::string plain = EveryByteValue(length);
    std::FILE* input = StreamOf(plain);
    std::FILE* output = test_support::ScratchStream();
    EXPECT_EQ(EncodeFile(output, input, buffer), EncodeOutcome::Complete);
    EXPECT_EQ(test_support::StreamBytes(output), Negated(plain));
    std::fclose(input);
    std::fclose(output);
  }
}

TEST(EncodeFile, CopiesTheRestOfAnInputAlreadyReadInto) {
  std::FILE* input = StreamOf("skip:$question\r\n&");
  std::FILE* output = test_support::ScratchStream();
  std::fseek(input, 5, SEEK_SET);
  EXPECT_EQ(EncodeFile(output, input, MakeCopyBuffer(64)), EncodeOutcome::Complete);
  EXPECT_EQ(test_support::StreamBytes(output), Negated("$question\r\n&"));
  std::fclose(input);
  std::fclose(output);
}
