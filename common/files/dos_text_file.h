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
// order, and stops where it returns false or at a byte 26, which ends the text. False then, true
// when the block is used up. Bytes 13 are dropped as on reading, and take no place in a piece.
template <typename OnPieceStart>
bool ScanDosPieces(DosPieceCursor& cursor, const char* block, std::size_t size, int limit,
                   OnPieceStart&& onPieceStart) {
  const auto room = static_cast<std::size_t>(limit - 1);
  auto length = static_cast<std::size_t>(cursor.length);
  const auto next = [](const char* from, const char* to, char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(to - from));
    return found == nullptr ? to : static_cast<const char*>(found);
  };
  const char* const end = next(block, block + size, 26);
  const char* lineEnd = next(block, end, '\n');
  const char* dropped = next(block, end, 13);
  for (const char* at = block; at < end;) {
    // A run of characters that each take a place, then a line end or a byte 13.
    const char* const stop = std::min(lineEnd, dropped);
    while (at < stop) {
      if (length == 0 && !onPieceStart(*at)) return false;
      const std::size_t taken = std::min(static_cast<std::size_t>(stop - at), room - length);
      at += taken;
      length = (length + taken) % room;
    }
    if (stop == end) break;
    if (stop == dropped) {
      dropped = next(++at, end, 13);
      continue;
    }
    if (length == 0 && !onPieceStart('\n')) return false;
    length = 0;
    lineEnd = next(++at, end, '\n');
  }
  cursor.length = static_cast<int>(length);
  return end == block + size;
}

// Writes text with every "\n" as 13, 10. False when the stream reports an error.
bool WriteDosText(std::FILE* stream, std::string_view text);

}  // namespace common
