#pragma once
// The console fixture in a fresh temporary folder that is the current one meanwhile, as the
// programs work on the files of the current folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_state.h"
#include "tests/support/scratch_directory.h"

namespace test_support {

// False where TEST.INI and test.ini name one file of folder, as on Windows.
bool FolderTellsCaseApart(const std::filesystem::path& folder);

class CourseFolderFixture : public ConsoleFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void WriteFile(const std::string& name, std::string_view bytes);
  static std::string ReadFile(const std::string& name);
  static bool Exists(const std::string& name);
  // The names in the current folder, sorted.
  static std::vector<std::string> DirectoryEntries();

 private:
  std::filesystem::path previousDirectory_;
  std::optional<ScratchDirectory> folder_;
};

}  // namespace test_support
