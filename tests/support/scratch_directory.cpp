/*
 * Keeps one temporary folder per object: the constructor makes it, the other methods reach the
 * files in it through operator/, and the destructor removes the whole tree.
 */
#include "tests/support/scratch_directory.h"

#include <system_error>

#include "tests/support/file_bytes.h"
#include "tests/support/scratch_files.h"

namespace test_support {

ScratchDirectory::ScratchDirectory() : path_(MakeScratchFolder("scratch_").string()) {}

ScratchDirectory::~ScratchDirectory() {
  // Taking an error code keeps a failed removal from throwing out of the destructor, which would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, std::string_view bytes) const {
  WriteFileBytes(*this / name, bytes);
}

std::string ScratchDirectory::Read(const std::string& name) const { return FileBytes(*this / name); }

bool ScratchDirectory::Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }

void ScratchDirectory::CopyFrom(const std::string& folder) const {
  // Subfolders are passed over, and copy_file throws when the name is already taken here.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), *this / entry.path().filename().string());
}

std::vector<std::string> ScratchDirectory::Names() const { return SortedNames(path_); }

}  // namespace test_support
