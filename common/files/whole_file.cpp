/*
 * Gathers a stream into a string block by block.
 */
#include "common/files/whole_file.h"

#include <cerrno>

namespace common {

bool ReadWholeFile(std::FILE* input, std::string& bytes) {
  char block[64 * 1024];
  while (const std::size_t count = std::fread(block, 1, sizeof block, input)) bytes.append(block, count);
  // fread gives 0 at the end and on an error alike; ferror tells them apart.
  return !std::ferror(input);
}

}  // namespace common
