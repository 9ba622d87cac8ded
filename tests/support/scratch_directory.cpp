#include "tests/support/scratch_directory.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tests/support/scratch_files.h"

namespace test_support {

ScratchDirectory::ScratchDirectory() : path_(MakeScratchFolder("scratch_").string()) {}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream(*this / name, std::ios::binary) << bytes;
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDirectory::Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }

void ScratchDirectory::CopyFrom(const std::string& folder) const {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), *this / entry.path().filename().string());
}

std::vector<std::string> ScratchDirectory::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test_support
