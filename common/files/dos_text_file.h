#pragma once
// Text files as DOS text mode has them, on every system: on reading every byte 13 is dropped and a
// byte 26 ends the file; on writing "\n" becomes the two bytes 13, 10.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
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

namespace dos_piece_detail {

inline constexpr std::size_t ChunkBytes = 64;

// Bit k of each mask stands for byte k of a chunk of at most ChunkBytes bytes.
struct ChunkMasks {
  std::uint64_t marks = 0;
  std::uint64_t ends = 0;  // bytes 26
  std::uint64_t lineFeeds = 0;
  std::uint64_t returns = 0;
};

template <char... Marks>
ChunkMasks ClassifyBytes(const char* bytes, std::size_t size) {
  ChunkMasks masks;
  for (std::size_t k = 0; k < size; ++k) {
    const std::uint64_t bit = std::uint64_t{1} << k;
    if (((bytes[k] == Marks) || ...)) masks.marks |= bit;
    if (bytes[k] == 26) masks.ends |= bit;
    if (bytes[k] == '\n') masks.lineFeeds |= bit;
    if (bytes[k] == 13) masks.returns |= bit;
  }
  return masks;
}

#if defined(__SSE2__)
inline __m128i Load16(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

inline std::uint64_t MaskOf(__m128i found) { return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(found))}; }

template <char... Marks>
__m128i MarksIn16(__m128i sixteen) {
  constexpr char marks[] = {Marks...};
  // Two marks that differ in one bit alone, as "$" and "&" do, are found by one compare.
  if constexpr (sizeof marks == 2 && std::has_single_bit(static_cast<unsigned char>(marks[0] ^ marks[1]))) {
    const __m128i either = _mm_or_si128(sixteen, _mm_set1_epi8(static_cast<char>(marks[0] ^ marks[1])));
    return _mm_cmpeq_epi8(either, _mm_set1_epi8(static_cast<char>(marks[0] | marks[1])));
  } else {
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(Marks)))), ...);
    return found;
  }
}

template <char... Marks>
__m128i StopsIn16(const char* bytes) {
  const __m128i sixteen = Load16(bytes);
  return _mm_or_si128(MarksIn16<Marks...>(sixteen), _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(26)));
}
#endif

#if defined(__SSE2__)
// Bit k is set where byte k of the chunk at bytes is byte.
inline std::uint64_t ChunkMask(const char* bytes, char byte) {
  std::uint64_t mask = 0;
  for (unsigned part = 0; part < ChunkBytes / 16; ++part)
    mask |= MaskOf(_mm_cmpeq_epi8(Load16(bytes + 16 * part), _mm_set1_epi8(byte))) << (16 * part);
  return mask;
}
#endif

// The same of a whole chunk, sixteen bytes a compare where the processor can compare them so.
template <char... Marks>
ChunkMasks ClassifyChunk(const char* bytes) {
#if defined(__SSE2__)
  ChunkMasks masks;
  for (unsigned part = 0; part < ChunkBytes / 16; ++part)
    masks.marks |= MaskOf(MarksIn16<Marks...>(Load16(bytes + 16 * part))) << (16 * part);
  masks.ends = ChunkMask(bytes, 26);
  masks.lineFeeds = ChunkMask(bytes, '\n');
  masks.returns = ChunkMask(bytes, 13);
  return masks;
#else
  return ClassifyBytes<Marks...>(bytes, ChunkBytes);
#endif
}

// The first chunk from at on that may hold a mark or a byte 26: where the processor can compare
// sixteen bytes at once, the first that holds one, or where less than a chunk is left.
template <char... Marks>
std::size_t SkipToStops([[maybe_unused]] const char* block, std::size_t at, [[maybe_unused]] std::size_t size) {
#if defined(__SSE2__)
  for (; at < size && size - at >= ChunkBytes; at += ChunkBytes) {
    const char* const chunk = block + at;
    const __m128i found = _mm_or_si128(_mm_or_si128(StopsIn16<Marks...>(chunk), StopsIn16<Marks...>(chunk + 16)),
                                       _mm_or_si128(StopsIn16<Marks...>(chunk + 32), StopsIn16<Marks...>(chunk + 48)));
    if (_mm_movemask_epi8(found) != 0) break;
  }
#endif
  return at;
}

// Where the line of the bytes of a block before known began (before the block for a line that
// began in an earlier block), and its bytes 13, which are dropped and take no place.
struct LineSoFar {
  std::ptrdiff_t start = 0;
  std::ptrdiff_t dropped = 0;
  std::size_t known = 0;
};

// Brings line on from line.known to position, over bytes no chunk has looked at: back to the last
// byte 10 among them, then the bytes 13 after it, which are rare inside a line.
inline void FollowLine(LineSoFar& line, const char* block, std::size_t position) {
  std::size_t from = position;
#if defined(__SSE2__)
  while (from - line.known >= ChunkBytes && ChunkMask(block + from - ChunkBytes, '\n') == 0) from -= ChunkBytes;
  for (; from - line.known >= 16; from -= 16) {
    const auto found = static_cast<unsigned>(MaskOf(_mm_cmpeq_epi8(Load16(block + from - 16), _mm_set1_epi8('\n'))));
    if (found != 0) {
      from -= static_cast<std::size_t>(std::countl_zero(found) - 16);
      break;
    }
  }
#endif
  while (from > line.known && block[from - 1] != '\n') --from;
  if (from > line.known) {
    line.start = static_cast<std::ptrdiff_t>(from);
    line.dropped = 0;
  }
  std::size_t at = from;
#if defined(__SSE2__)
  for (; position - at >= ChunkBytes; at += ChunkBytes) line.dropped += std::popcount(ChunkMask(block + at, 13));
#endif
  for (; at < position; ++at) line.dropped += block[at] == 13 ? 1 : 0;
  line.known = position;
}

// The byte of a chunk that holds its character number `characters` (from 0), the bytes 13 skipped;
// ChunkBytes or more when it lies beyond the chunk.
inline std::size_t ByteOfCharacter(std::uint64_t returns, std::size_t characters) {
  std::size_t byte = characters;
  for (std::uint64_t counted = 0; byte < ChunkBytes;) {
    const std::uint64_t upTo = returns & (~std::uint64_t{0} >> (ChunkBytes - 1 - byte));
    if (upTo == counted) break;
    byte += static_cast<std::size_t>(std::popcount(upTo ^ counted));
    counted = upTo;
  }
  return byte;
}

// The first character of every line that begins in a chunk.
inline std::uint64_t LineStarts(const ChunkMasks& masks) {
  std::uint64_t starts = masks.lineFeeds << 1;
  while (const std::uint64_t onReturns = starts & masks.returns) starts ^= onReturns ^ (onReturns << 1);
  return starts;
}

// Where the line that a chunk begins inside, with `before` characters before the chunk, begins a
// piece in the chunk, if it does: a chunk is shorter than a piece, so in one place at most.
inline std::uint64_t CarriedStart(const ChunkMasks& masks, std::ptrdiff_t before, std::ptrdiff_t room) {
  const auto characters = static_cast<std::size_t>((room - before % room) % room);
  const auto lineEnd = static_cast<std::size_t>(std::countr_zero(masks.lineFeeds));
  if (characters > lineEnd) return 0;
  const std::size_t byte = ByteOfCharacter(masks.returns, characters);
  return byte <= lineEnd && byte < ChunkBytes ? std::uint64_t{1} << byte : 0;
}

// The line after a chunk of size bytes at at that ChunkMasks describes.
inline void PassChunk(LineSoFar& line, const ChunkMasks& masks, std::size_t at, std::size_t size) {
  if (masks.lineFeeds != 0) {
    const int lastFeed = 63 - std::countl_zero(masks.lineFeeds);
    line.start = static_cast<std::ptrdiff_t>(at) + lastFeed + 1;
    line.dropped = std::popcount(masks.returns >> lastFeed >> 1);
  } else {
    line.dropped += std::popcount(masks.returns);
  }
  line.known = at + size;
}

}  // namespace dos_piece_detail

// Goes through block as ReadDosLine with this limit would cut it into pieces, without copying a
// piece: calls onPieceStart with the first character of every piece that begins in block with one
// of Marks, in order, and stops where it returns false or at a byte 26, which ends the text. False
// then, true when the block is used up. Bytes 13 are dropped as on reading. limit is more than
// ChunkBytes, so that a chunk holds the start of no more than one piece of a line but its first.
template <char... Marks, typename OnPieceStart>
bool ScanDosPieces(DosPieceCursor& cursor, const char* block, std::size_t size, int limit,
                   OnPieceStart&& onPieceStart) {
  static_assert(sizeof...(Marks) > 0 && ((Marks != 13 && Marks != 26) && ...),
                "a byte 13 is dropped and a byte 26 ends the text");
  using namespace dos_piece_detail;
  const auto room = static_cast<std::ptrdiff_t>(limit - 1);
  // Marks and bytes 26 are rare in most text: the chunks without one are passed over, and the
  // line they leave is found, back to its last byte 10, only for a chunk that holds a mark before
  // its first line end or none. A chunk with marks tells where its pieces begin, however many
  // marks it holds.
  LineSoFar line;
  line.start = -cursor.length;
  for (std::size_t at = SkipToStops<Marks...>(block, 0, size); at < size;
       at = SkipToStops<Marks...>(block, at + ChunkBytes, size)) {
    const std::size_t bytes = std::min(ChunkBytes, size - at);
    const ChunkMasks masks = bytes == ChunkBytes ? ClassifyChunk<Marks...>(block + at)
                                                 : ClassifyBytes<Marks...>(block + at, bytes);
    const std::uint64_t marks = masks.marks & (masks.ends == 0 ? ~std::uint64_t{0} : (masks.ends & -masks.ends) - 1);
    const std::uint64_t throughFirstLineEnd = masks.lineFeeds ^ (masks.lineFeeds - 1);
    std::uint64_t starts = LineStarts(masks);
    if (masks.lineFeeds == 0 || (marks & throughFirstLineEnd) != 0) {
      FollowLine(line, block, at);
      starts |= CarriedStart(masks, static_cast<std::ptrdiff_t>(at) - line.start - line.dropped, room);
    }
    for (std::uint64_t found = marks & starts; found != 0; found &= found - 1)
      if (!onPieceStart(block[at + static_cast<unsigned>(std::countr_zero(found))])) return false;
    if (masks.ends != 0) return false;
    PassChunk(line, masks, at, bytes);
  }
  FollowLine(line, block, size);
  cursor.length = static_cast<int>((static_cast<std::ptrdiff_t>(size) - line.start - line.dropped) % room);
  return true;
}

// Writes text with every "\n" as 13, 10. False when the stream reports an error.
bool WriteDosText(std::FILE* stream, std::string_view text);

}  // namespace common
