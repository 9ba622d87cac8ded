#pragma once
// Text files as DOS text mode has them, on every system: on reading every byte 13 is dropped and a
// byte 26 ends the file; on writing "\n" becomes the two bytes 13, 10.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace common {

struct DosTextReader {
  std::FILE* stream = nullptr;
  bool ended = false;   // end of file or a byte 26 reached
  bool failed = false;  // a read error: what was read before it stands
};

// False when the file cannot be opened for reading.
bool OpenDosTextReader(DosTextReader& reader, const char* path);

// Reads as the C library's fgets with this limit reads a line: at most limit - 1 characters, up
// to and including a line end, then a terminating zero. A longer line comes in pieces. False, with
// the buffer untouched, when nothing could be read (the end of the file, or a read error).
bool ReadDosLine(DosTextReader& reader, char* buffer, int limit);

void CloseDosTextReader(DosTextReader& reader);

// Reads the next block of the file's raw bytes into block, cut short before a byte 26 (which
// ends the file) and marking the reader ended or failed as ReadDosLine does. 0 when nothing is left.
std::size_t ReadDosBlock(DosTextReader& reader, char* block, std::size_t size);

// Where a scan of the pieces stands between two blocks: the characters of the current piece seen
// so far, 0 before its first one.
struct DosPieceCursor {
  int length = 0;
};

// Goes through block as ReadDosLine with this limit would cut it into pieces, without copying a
// piece: calls onPieceStart with the first character of every piece that begins in block, in
// order, and stops where it returns false. False then, true when the block is used up. Bytes 13
// are dropped as on reading; block holds no byte 26 (ReadDosBlock cuts there). limit is at least 2.
template <typename OnPieceStart>
bool ScanDosPieces(DosPieceCursor& cursor, const char* block, std::size_t size, int limit,
                   OnPieceStart&& onPieceStart) {
  const auto room = static_cast<std::size_t>(limit - 1);
  const char* position = block;
  const char* const end = block + size;
  while (position < end) {
    if (cursor.length == 0) {
      if (*position == 13) {
        ++position;
        continue;
      }
      if (!onPieceStart(*position)) return false;
    }
    // Within the room left, a line end closes the piece however many bytes 13 came before it;
    // without one, the piece grows by the bytes that are not 13.
    const std::size_t span = std::min(room - static_cast<std::size_t>(cursor.length),
                                      static_cast<std::size_t>(end - position));
    if (const void* lineEnd = std::memchr(position, '\n', span)) {
      position = static_cast<const char*>(lineEnd) + 1;
      cursor.length = 0;
      continue;
    }
    std::size_t characters = span;
    for (const char* byte = position; byte < position + span; ++byte) characters -= *byte == 13;
    position += span;
    cursor.length += static_cast<int>(characters);
    if (static_cast<std::size_t>(cursor.length) == room) cursor.length = 0;
  }
  return true;
}

// Writes text with every "\n" as 13, 10. False when the stream reports an error.
bool WriteDosText(std::FILE* stream, std::string_view text);

}  // namespace common
