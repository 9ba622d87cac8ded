#include "encode/file_encoding.h"

#include <algorithm>

namespace encode {

namespace {

// Chunks are taken from and negated into blocks of 100 chunks, about 8 KB, which stay in the
// processor's nearest caches: each stream is called once a block, since a call into it costs more
// than the negation of a chunk. A block is refilled only when used up, and fread gives a short
// block only at the end of the file or at an error, so no chunk straddles two blocks.
constexpr std::size_t BlockBytes = 100 * ChunkBytes;

struct ChunkSource {
  std::FILE* stream = nullptr;
  common::CharsetRecogniser* recogniser = nullptr;
  std::size_t filled = 0;
  std::size_t position = 0;
  bool ended = false;  // the stream reported its end or an error
  unsigned char block[BlockBytes];
};

struct ChunkSink {
  std::FILE* stream = nullptr;
  std::size_t filled = 0;
  unsigned char block[BlockBytes];
};

// The next chunk of the input where it stands in the block: up to ChunkBytes bytes, fewer only at
// the end of the input or at a read error.
std::size_t NextChunk(ChunkSource& source, const unsigned char*& chunk) {
  if (source.position == source.filled && !source.ended) {
    source.filled = std::fread(source.block, 1, BlockBytes, source.stream);
    source.position = 0;
    source.ended = source.filled < BlockBytes;
    if (source.recogniser != nullptr)
      FeedCharsetRecogniser(*source.recogniser, {reinterpret_cast<const char*>(source.block), source.filled});
  }
  chunk = source.block + source.position;
  const std::size_t count = std::min(ChunkBytes, source.filled - source.position);
  source.position += count;
  return count;
}

bool FlushChunks(ChunkSink& sink) {
  const bool written = std::fwrite(sink.block, 1, sink.filled, sink.stream) == sink.filled;
  sink.filled = 0;
  return written;
}

// Room for count bytes of output in the block, the block written out first when it is full;
// nullptr when that write fails.
unsigned char* ChunkRoom(ChunkSink& sink, std::size_t count) {
  if (sink.filled + count > BlockBytes && !FlushChunks(sink)) return nullptr;
  unsigned char* room = sink.block + sink.filled;
  sink.filled += count;
  return room;
}

}  // namespace

void NegateChunk(unsigned char* output, const unsigned char* chunk, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) output[i] = static_cast<unsigned char>(0u - chunk[i]);
}

EncodeOutcome EncodeFile(std::FILE* output, std::FILE* input, common::CharsetRecogniser* recogniser) {
  ChunkSource source;
  source.stream = input;
  source.recogniser = recogniser;
  ChunkSink sink;
  sink.stream = output;
  for (;;) {
    const unsigned char* chunk = nullptr;
    const std::size_t count = NextChunk(source, chunk);
    unsigned char* negated = ChunkRoom(sink, count);
    if (negated == nullptr) return EncodeOutcome::WriteFailed;
    NegateChunk(negated, chunk, count);
    if (count < ChunkBytes) break;
  }
  if (std::ferror(input)) return EncodeOutcome::ReadFailed;
  return FlushChunks(sink) ? EncodeOutcome::Complete : EncodeOutcome::WriteFailed;
}

EncodeOutcome EncodeBytes(std::FILE* output, std::string_view bytes) {
  ChunkSink sink;
  sink.stream = output;
  for (std::size_t position = 0; position < bytes.size(); position += ChunkBytes) {
    const std::size_t count = std::min(ChunkBytes, bytes.size() - position);
    unsigned char* negated = ChunkRoom(sink, count);
    if (negated == nullptr) return EncodeOutcome::WriteFailed;
    NegateChunk(negated, reinterpret_cast<const unsigned char*>(bytes.data() + position), count);
  }
  return FlushChunks(sink) ? EncodeOutcome::Complete : EncodeOutcome::WriteFailed;
}

}  // namespace encode
