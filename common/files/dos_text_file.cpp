/*
 * Reads DOS text by line or by block and writes it with two-byte line ends. Both ways of reading
 * share the stream's position and the ended and failed flags, which stay set until the reader is
 * opened again.
 */
#include "common/files/dos_text_file.h"

#include "common/files/input_file.h"

#include <cstring>

namespace common {

bool OpenDosTextReader(DosTextReader& reader, const char* path) {
  reader = DosTextReader{};
  reader.stream = OpenInputFile(path);
  return reader.stream != nullptr;
}

bool ReadDosLine(DosTextReader& reader, char* buffer, int limit) {
  if (reader.stream == nullptr || reader.ended || reader.failed || limit < 2) return false;
  int length = 0;
  while (length < limit - 1) {
    const int byte = std::getc(reader.stream);
    if (byte == EOF) {
      if (std::ferror(reader.stream)) reader.failed = true;
      else reader.ended = true;
      break;
    }
    // A dropped byte takes no room: with limit 4, the bytes a, 13, b, 10 still come as one line.
    if (byte == 13) continue;
    if (byte == 26) {
      reader.ended = true;
      break;
    }
    buffer[length++] = static_cast<char>(byte);
    if (byte == '\n') break;
  }
  // Characters read before the end or an error are still returned; the next call gives false.
  if (length == 0) return false;
  buffer[length] = '\0';
  return true;
}

std::size_t ReadDosBlock(DosTextReader& reader, char* block, std::size_t size) {
  if (reader.stream == nullptr || reader.ended || reader.failed) return 0;
  std::size_t filled = std::fread(block, 1, size, reader.stream);
  if (filled < size) {
    if (std::ferror(reader.stream)) reader.failed = true;
    else reader.ended = true;
  }
  // The stream may already stand past the byte 26, so ended is what keeps later calls from
  // returning what follows it. Bytes 13 stay in the block, unlike in ReadDosLine.
  if (const void* endOfText = std::memchr(block, 26, filled)) {
    filled = static_cast<std::size_t>(static_cast<const char*>(endOfText) - block);
    reader.ended = true;
  }
  return filled;
}

void CloseDosTextReader(DosTextReader& reader) {
  if (reader.stream != nullptr) std::fclose(reader.stream);
  reader.stream = nullptr;
}

bool WriteDosText(std::FILE* stream, std::string_view text) {
  for (const char c : text) {
    // Text that already holds 13, 10 comes out as 13, 13, 10.
    if (c == '\n' && std::fputc(13, stream) == EOF) return false;
    if (std::fputc(static_cast<unsigned char>(c), stream) == EOF) return false;
  }
  return std::ferror(stream) == 0;
}

}  // namespace common
