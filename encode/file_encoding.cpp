#include "encode/file_encoding.h"

#include "common/files/encoded_twin.h"

namespace encode {

CopyBuffer MakeCopyBuffer(std::size_t size) {
  // new char[] without a value: the memory is not cleared, so no page is touched before a read.
  return CopyBuffer{std::unique_ptr<char[]>(new char[size]), size};
}

EncodeOutcome EncodeFile(std::FILE* output, std::FILE* input, const CopyBuffer& buffer,
                         common::CharsetRecogniser* recogniser) {
  for (;;) {
    // fread gives fewer bytes than asked only at the end of the input or at a read error.
    const std::size_t count = std::fread(buffer.bytes.get(), 1, buffer.size, input);
    if (recogniser != nullptr) FeedCharsetRecogniser(*recogniser, {buffer.bytes.get(), count});
    common::EncodeTwinBytes(buffer.bytes.get(), count);
    if (std::fwrite(buffer.bytes.get(), 1, count, output) != count) return EncodeOutcome::WriteFailed;
    if (count < buffer.size) break;
  }
  if (std::ferror(input)) return EncodeOutcome::ReadFailed;
  return std::fflush(output) == 0 ? EncodeOutcome::Complete : EncodeOutcome::WriteFailed;
}

EncodeOutcome EncodeConvertedFile(std::FILE* output, std::FILE* input, const CopyBuffer& buffer,
                                  common::Cp866Converter& converter) {
  std::string text;
  bool ended = false;
  while (!ended) {
    const std::size_t count = std::fread(buffer.bytes.get(), 1, buffer.size, input);
    ended = count < buffer.size;
    text.clear();
    common::ConvertBlockToCp866(converter, {buffer.bytes.get(), count}, text);
    if (ended) common::FinishCp866Conversion(converter, text);
    // A text already lost is not written on: the twin will not be kept anyway.
    if (!converter.complete) break;
    common::EncodeTwinBytes(text.data(), text.size());
    if (std::fwrite(text.data(), 1, text.size(), output) != text.size()) return EncodeOutcome::WriteFailed;
  }
  if (std::ferror(input)) return EncodeOutcome::ReadFailed;
  if (!converter.complete) return EncodeOutcome::Lossy;
  return std::fflush(output) == 0 ? EncodeOutcome::Complete : EncodeOutcome::WriteFailed;
}

bool RecogniseInput(std::FILE* input, const CopyBuffer& buffer, common::CharsetRecogniser& recogniser) {
  while (recogniser.bytesSeen < common::RecognitionBytes) {
    const std::size_t count = std::fread(buffer.bytes.get(), 1, buffer.size, input);
    common::FeedCharsetRecogniser(recogniser, {buffer.bytes.get(), count});
    if (count < buffer.size) break;
  }
  return !std::ferror(input) && std::fseek(input, 0, SEEK_SET) == 0;
}

}  // namespace encode
