#include <process.h>

#include <atomic>
#include <stdexcept>

#include "tests/support/scratch_files.h"

namespace test_support {

namespace {

// A name no other test program running at the same time makes.
std::wstring UniqueName(const std::string& prefix) {
  static std::atomic<unsigned> made{0};
  return std::filesystem::path(prefix).wstring() + std::to_wstring(::_getpid()) + L"_" + std::to_wstring(made++);
}

}  // namespace

std::FILE* ScratchStream() {
  // "D": the C runtime deletes the file when the stream is closed.
  return ::_wfopen((std::filesystem::temp_directory_path() / (UniqueName("stream_") + L".tmp")).c_str(), L"w+bD");
}

std::filesystem::path MakeScratchFolder(const std::string& prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / UniqueName(prefix);
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("no scratch folder " + prefix);
}

}  // namespace test_support
