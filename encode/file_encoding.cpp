/*
 * Moves a question file through one reusable buffer into a replacement file, encoding it on the
 * way, converting it first, or leaving it as it is. Each loop reads a block, transforms it and
 * writes it before reading the next, and stops at the first failure. The caller opens both files
 * and decides from the outcome whether the replacement is kept.
 */
#include "encode/file_encoding.h"

#include <string>

#include "common/files/encoded_twin.h"

namespace encode {

using namespace common;

CopyBuffer MakeCopyBuffer(std::size_t size) {
  // new char[] without a value: the memory is not cleared, so no page is touched before a read.
  return CopyBuffer{std::unique_ptr<char[]>(new char[size]), size};
}

namespace {

// The body runs at least once, so an empty input is still read, writes nothing and ends Complete.
EncodeOutcome Copy(FileReplacement& output, InputFile& input, const CopyBuffer& buffer, CharsetRecogniser* recogniser,
                   bool encoded) {
  do {
    const long long read = ReadInputFile(input, buffer.bytes.get(), buffer.size);
    if (read < 0) return EncodeOutcome::ReadFailed;
    const auto count = static_cast<std::size_t>(read);
    // The recogniser must come before EncodeTwinBytes, which overwrites the same buffer:
    // afterwards the original bytes are gone.
    if (recogniser != nullptr) FeedCharsetRecogniser(*recogniser, {buffer.bytes.get(), count});
    if (encoded) EncodeTwinBytes(buffer.bytes.get(), count);
    if (!WriteReplacement(output, buffer.bytes.get(), count)) return EncodeOutcome::WriteFailed;
  } while (!input.ended);
  return EncodeOutcome::Complete;
}

}  // namespace

EncodeOutcome EncodeFile(FileReplacement& output, InputFile& input, const CopyBuffer& buffer,
                         CharsetRecogniser* recogniser) {
  return Copy(output, input, buffer, recogniser, true);
}

EncodeOutcome CopyFile(FileReplacement& output, InputFile& input, const CopyBuffer& buffer) {
  return Copy(output, input, buffer, nullptr, false);
}

EncodeOutcome EncodeConvertedFile(FileReplacement& output, InputFile& input, const CopyBuffer& buffer,
                                  Cp866Converter& converter) {
  std::string text;
  do {
    const long long read = ReadInputFile(input, buffer.bytes.get(), buffer.size);
    if (read < 0) return EncodeOutcome::ReadFailed;
    text.clear();
    ConvertBlockToCp866(converter, {buffer.bytes.get(), static_cast<std::size_t>(read)}, text);
    // Finishing belongs to the last block and comes before the check of complete, so whatever it
    // adds or finds lost still counts.
    if (input.ended) FinishCp866Conversion(converter, text);
    // A text already lost is not written on: the twin will not be kept anyway.
    if (!converter.complete) return EncodeOutcome::Lossy;
    EncodeTwinBytes(text.data(), text.size());
    if (!WriteReplacement(output, text.data(), text.size())) return EncodeOutcome::WriteFailed;
  } while (!input.ended);
  return EncodeOutcome::Complete;
}

// Expects input at its start. Whole buffers are read, so it may go past RecognitionBytes; a
// shorter file ends the loop by input.ended. Without the rewind, a following copy would miss the
// bytes read here.
bool RecogniseInput(InputFile& input, const CopyBuffer& buffer, CharsetRecogniser& recogniser) {
  while (recogniser.bytesSeen < RecognitionBytes && !input.ended) {
    const long long read = ReadInputFile(input, buffer.bytes.get(), buffer.size);
    if (read < 0) return false;
    FeedCharsetRecogniser(recogniser, {buffer.bytes.get(), static_cast<std::size_t>(read)});
  }
  return RewindInputFile(input);
}

}  // namespace encode
