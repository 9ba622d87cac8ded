#pragma once
// The encoding of a question file: every byte b becomes (256 - b) mod 256, so that the encoded
// file cannot be read as plain text. The encoding is its own inverse.

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "common/text/charset_recogniser.h"

namespace encode {

constexpr std::size_t ChunkBytes = 80;

enum class EncodeOutcome {
  Complete,     // the input was read to its end and every byte written
  ReadFailed,   // errno tells why; the copy stopped there
  WriteFailed,  // errno tells why; the copy stopped there
};

// Puts the negation of each of the count bytes of chunk into output at the same position.
void NegateChunk(unsigned char* output, const unsigned char* chunk, std::size_t count);

// Copies the rest of input to output negated, ChunkBytes at a time, and shows the recogniser,
// where there is one, every byte read. Closes nothing.
EncodeOutcome EncodeFile(std::FILE* output, std::FILE* input, common::CharsetRecogniser* recogniser = nullptr);

// Writes bytes to output negated, ChunkBytes at a time: Complete or WriteFailed.
EncodeOutcome EncodeBytes(std::FILE* output, std::string_view bytes);

}  // namespace encode
