#include "encode/file_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/text/charset_conversion.h"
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

// The converted text is the same whatever the buffer cuts: a character split between two reads
// is finished by the second.
TEST(EncodeConvertedFile, GivesTheWholeFilesConversionWhateverTheBufferCuts) {
  const std::string utf8 = "\xEF\xBB\xBF$1. Потенциал «покоя» — это…\r\n 1) калия\r\n&\r\n";
  const std::string expected = Negated(common::ConvertToCp866(utf8, common::Charset::Utf8).bytes);
  for (const std::size_t size : {1u, 2u, 3u, 5u, 7u, 64u, 4096u}) {
    SCOPED_TRACE(size);
    std::FILE* input = StreamOf(utf8);
    std::FILE* output = test_support::ScratchStream();
    common::Cp866Converter converter;
    converter.from = common::Charset::Utf8;
    EXPECT_EQ(EncodeConvertedFile(output, input, MakeCopyBuffer(size), converter), EncodeOutcome::Complete);
    EXPECT_EQ(test_support::StreamBytes(output), expected);
    std::fclose(input);
    std::fclose(output);
  }
}

TEST(EncodeConvertedFile, ATextThatLosesACharacterIsLossyAndItsNotesSayWhere) {
  std::FILE* input = StreamOf("$1. ok\r\n$2. \xE4\xB8\xAD\r\n");  // a Chinese character on line 2
  std::FILE* output = test_support::ScratchStream();
  common::Cp866Converter converter;
  converter.from = common::Charset::Utf8;
  EXPECT_EQ(EncodeConvertedFile(output, input, MakeCopyBuffer(4), converter), EncodeOutcome::Lossy);
  ASSERT_EQ(converter.notes.size(), 1u);
  EXPECT_EQ(converter.notes[0].kind, common::ConversionNote::Kind::Missing);
  EXPECT_EQ(converter.notes[0].line, 2u);
  std::fclose(input);
  std::fclose(output);
}
