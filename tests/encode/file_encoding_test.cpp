#include "encode/file_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/charset_conversion.h"
#include "tests/encode/test_files.h"

using namespace common;
using namespace encode;

namespace {

// A question file of a scratch folder opened as the encoder opens it, and its twin begun as the
// encoder begins it.
class FileEncodingTest : public ::testing::Test {
 protected:
  void Open(const std::string& bytes) {
    directory.Write("1.txt", bytes);
    ASSERT_TRUE(OpenInputFile((directory / "1.txt").string().c_str(), input));
    ReplacementOptions options;
    options.blockWrites = true;
    ASSERT_TRUE(BeginFileReplacement(output, (directory / "1.tst").string(), options));
  }
  // The twin as written, once the copy ended as outcome says.
  std::string Twin(EncodeOutcome outcome) {
    CloseInputFile(input);
    if (outcome != EncodeOutcome::Complete) AbandonFileReplacement(output);
    else EXPECT_TRUE(FinishFileReplacement(output));
    return directory.Read("1.tst");
  }

  test_support::ScratchDirectory directory;
  InputFile input;
  FileReplacement output;
};

}  // namespace

TEST_F(FileEncodingTest, CopiesEveryLengthWholeAroundTheBuffer) {
  const CopyBuffer buffer = MakeCopyBuffer(8'000);
  for (const std::size_t length : {0u, 1u, 7'999u, 8'000u, 8'001u, 16'000u, 16'001u, 100'003u}) {
    SCOPED_TRACE(length);
    const std::string plain = EveryByteValue(length);
    Open(plain);
    const EncodeOutcome outcome = EncodeFile(output, input, buffer);
    EXPECT_EQ(outcome, EncodeOutcome::Complete);
    EXPECT_EQ(Twin(outcome), Negated(plain));
  }
}

TEST_F(FileEncodingTest, CopiesTheRestOfAnInputAlreadyReadInto) {
  Open("skip:$question\r\n&");
  char skipped[5];
  ASSERT_EQ(ReadInputFile(input, skipped, sizeof skipped), 5);
  const EncodeOutcome outcome = EncodeFile(output, input, MakeCopyBuffer(64));
  EXPECT_EQ(outcome, EncodeOutcome::Complete);
  EXPECT_EQ(Twin(outcome), Negated("$question\r\n&"));
}

// The converted text is the same whatever the buffer cuts: a character split between two reads
// is finished by the second.
TEST_F(FileEncodingTest, GivesTheWholeFilesConversionWhateverTheBufferCuts) {
  const std::string utf8 = "\xEF\xBB\xBF$1. Потенциал «покоя» — это…\r\n 1) калия\r\n&\r\n";
  const std::string expected = Negated(ConvertToCp866(utf8, Charset::Utf8).bytes);
  for (const std::size_t size : {1u, 2u, 3u, 5u, 7u, 64u, 4096u}) {
    SCOPED_TRACE(size);
    Open(utf8);
    Cp866Converter converter;
    converter.from = Charset::Utf8;
    const EncodeOutcome outcome = EncodeConvertedFile(output, input, MakeCopyBuffer(size), converter);
    EXPECT_EQ(outcome, EncodeOutcome::Complete);
    EXPECT_EQ(Twin(outcome), expected);
  }
}

TEST_F(FileEncodingTest, ATextThatLosesACharacterIsLossyAndItsNotesSayWhere) {
  Open("$1. ok\r\n$2. \xE4\xB8\xAD\r\n");  // a Chinese character on line 2
  Cp866Converter converter;
  converter.from = Charset::Utf8;
  const EncodeOutcome outcome = EncodeConvertedFile(output, input, MakeCopyBuffer(4), converter);
  EXPECT_EQ(outcome, EncodeOutcome::Lossy);
  ASSERT_EQ(converter.notes.size(), 1u);
  EXPECT_EQ(converter.notes[0].kind, ConversionNote::Kind::Missing);
  EXPECT_EQ(converter.notes[0].line, 2u);
  EXPECT_EQ(Twin(outcome), "");
}

// --from=auto looks at the start of the file, then converts the whole of it from the start.
TEST_F(FileEncodingTest, TheFileRecognisedIsThenReadFromItsStart) {
  const std::string utf8 = "$1. Потенциал покоя создают ионы калия\r\n 1) да\r\n&\r\n";
  Open(utf8);
  const CopyBuffer buffer = MakeCopyBuffer(16);
  CharsetRecogniser recogniser;
  ASSERT_TRUE(RecogniseInput(input, buffer, recogniser));
  EXPECT_EQ(recogniser.bytesSeen, utf8.size());
  Cp866Converter converter;
  converter.from = Charset::Utf8;
  const EncodeOutcome outcome = EncodeConvertedFile(output, input, buffer, converter);
  EXPECT_EQ(outcome, EncodeOutcome::Complete);
  EXPECT_EQ(Twin(outcome), Negated(ConvertToCp866(utf8, Charset::Utf8).bytes));
}
