/*
 * Wraps the system's one read with the running byte count and the end mark.
 */
#include "common/files/input_file.h"

namespace common {

long long ReadInputFile(InputFile& input, char* bytes, std::size_t count) {
  if (input.ended) return 0;
  const long long read = ReadDescriptor(input.descriptor, bytes, count);
  if (read < 0) return -1;
  input.bytesRead += static_cast<unsigned long long>(read);
  // With size 0, only a read of nothing marks the end.
  input.ended = read == 0 ||
                (static_cast<std::size_t>(read) < count && input.size > 0 && input.bytesRead >= input.size);
  return read;
}

}  // namespace common
