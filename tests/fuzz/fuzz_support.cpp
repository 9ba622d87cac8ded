/*
 * Gives a fuzz target a scratch directory of its own, files written and read there by names
 * relative to it, and an abort with a message when something fails.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

std::filesystem::path scratch;

void RemoveScratch() {
  std::error_code ignored;
  // Leaves the directory before deleting it, and drops errors because the process is already
  // ending.
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

void EnterScratchDirectory(const char* name) {
  if (!scratch.empty()) return;
  std::error_code error;
  for (const std::filesystem::path& base :
       {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path(error)}) {
    std::string pattern = (base / (std::string(name) + "_XXXXXX")).string();
    // mkdtemp writes the name it chose into pattern itself; on failure the next base is tried.
    if (::mkdtemp(pattern.data()) == nullptr) continue;
    scratch = pattern;
    std::filesystem::current_path(scratch);
    std::atexit(RemoveScratch);
    return;
  }
  std::perror("no scratch directory could be made");
  std::abort();
}

void WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  // Buffered bytes can still fail to be written when fclose flushes them, so its result counts
  // too.
  if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
    std::perror(name);
    std::abort();
  }
}

std::string ReadScratchFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FuzzCheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}
