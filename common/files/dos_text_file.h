#pragma once
// Text files as DOS text mode has them, on every system: on reading every byte 13 is dropped and a
// byte 26 ends the file; on writing "\n" becomes the two bytes 13, 10.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte 10 or 13 from position on, or end: one pass finds both, sixteen bytes at a time
// where the processor can compare them so.
inline const char* FindLineEndOrReturn(const char* position, const char* end) {
#if defined(__SSE2__)
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  const __m128i returns = _mm_set1_epi8(13);
  for (; end - position >= 16; position += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, returns)));
    if (found != 0) return position + __builtin_ctz(static_cast<unsigned>(found));
  }
#endif
  for (; position < end; ++position)
    if (*position == '\n' || *position == 13) return position;
  return end;
}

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
  // Between two bytes 10 or 13 lie characters only, and pieces start at every room-th of them,
  // counted from the start of the current piece: a line costs one search, however many pieces it
  // has. A byte 13 right before the line end, as DOS ends its lines, is dropped on the way.
  while (position < end) {
    const char* const found = FindLineEndOrReturn(position, end);
    const bool dosLineEnd = end - found > 1 && *found == 13 && found[1] == '\n';
    const bool endsLine = dosLineEnd || (found < end && *found == '\n');
    const auto text = static_cast<std::size_t>(found - position);
    const std::size_t characters = text + (endsLine ? 1 : 0);
    const auto length = static_cast<std::size_t>(cursor.length);
    for (std::size_t start = length == 0 ? 0 : room - length; start < characters; start += room)
      if (!onPieceStart(start < text ? position[start] : '\n')) return false;
    cursor.length = endsLine ? 0 : static_cast<int>((length + characters) % room);
    position = found + (dosLineEnd ? 2 : found < end ? 1 : 0);
  }
  return true;
}

// Writes text with every "\n" as 13, 10. False when the stream reports an error.
bool WriteDosText(std::FILE* stream, std::string_view text);

}  // namespace common
