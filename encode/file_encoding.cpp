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

EncodeOutcome EncodeBytes(std::FILE* output, std::string& bytes) {
  common::EncodeTwinBytes(bytes.data(), bytes.size());
  if (std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size()) return EncodeOutcome::WriteFailed;
  return std::fflush(output) == 0 ? EncodeOutcome::Complete : EncodeOutcome::WriteFailed;
}

}  // namespace encode
