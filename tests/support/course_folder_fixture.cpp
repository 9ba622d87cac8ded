/*
 * Moves the process into a scratch folder for the length of one test, so the file helpers take
 * names relative to it.
 */
#include "tests/support/course_folder_fixture.h"

#include <fstream>

#include "tests/support/file_bytes.h"

namespace test_support {

void CourseFolderFixture::SetUp() {
  previousDirectory_ = std::filesystem::current_path();
  // The folder is entered before the base set-up, which therefore already runs inside it.
  std::filesystem::current_path(folder_.emplace().Path());
  ConsoleFixture::SetUp();
}

void CourseFolderFixture::TearDown() {
  ConsoleFixture::TearDown();
  // Leave the folder first: reset() destroys the ScratchDirectory.
  std::filesystem::current_path(previousDirectory_);
  folder_.reset();
}

void CourseFolderFixture::WriteFile(const std::string& name, std::string_view bytes) { WriteFileBytes(name, bytes); }

std::string CourseFolderFixture::ReadFile(const std::string& name) { return FileBytes(name); }

bool CourseFolderFixture::Exists(const std::string& name) { return std::filesystem::exists(name); }

std::vector<std::string> CourseFolderFixture::DirectoryEntries() { return SortedNames("."); }

bool FolderTellsCaseApart(const std::filesystem::path& folder) {
  // Creates a lower-case name and looks for it in upper case.
  std::ofstream(folder / "case_probe") << "";
  const bool apart = !std::filesystem::exists(folder / "CASE_PROBE");
  std::filesystem::remove(folder / "case_probe");
  return apart;
}

}  // namespace test_support
