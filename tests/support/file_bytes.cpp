/*
 * Reads and writes whole files in binary mode, so line ends stay as they are, and lists folders in
 * a stable order.
 */
#include "tests/support/file_bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace test_support {

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string StreamBytes(std::FILE* stream) {
  // Pending writes must reach the file before it is read from the start; afterwards the stream
  // stands at its end.
  std::fflush(stream);
  std::rewind(stream);
  std::string bytes;
  // c is an int so that byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(stream)) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

std::vector<std::string> SortedNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test_support
