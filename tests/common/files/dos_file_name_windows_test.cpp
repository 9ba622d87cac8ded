// Windows finds a name whatever the case of its letters; the name found is the folder's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files/dos_file_name.h"
#include "tests/support/course_folder_fixture.h"

using namespace common;
using namespace test_support;

namespace {

class DosFileNameTest : public CourseFolderFixture {};

TEST_F(DosFileNameTest, TheNameFoundIsTheOneTheFolderHoldsWhateverItsCase) {
  // No row holds two names that differ only in case, since a Windows folder normally cannot hold
  // both.
  const struct {
    std::vector<std::string> entries;  // names ending in "/" are folders
    const char* wanted;
    const char* found;
  } cases[] = {
      {{}, "test.ini", "test.ini"},
      {{"test.ini"}, "test.ini", "test.ini"},
      {{"TEST.INI"}, "test.ini", "TEST.INI"},
      {{"Test.Ini"}, "test.ini", "Test.Ini"},
      {{"1.TXT", "10.TXT", "11.txt"}, "1.txt", "1.TXT"},
      {{"test.ini~", "TEST.IN", "XTEST.INI", "test_ini"}, "test.ini", "test.ini"},
      {{"TEST.INI/"}, "test.ini", "test.ini"},  // a folder is no settings file
  };
  for (const auto& test : cases) {
    // Each row starts from an empty folder. This deletes everything in the current directory, so
    // the fixture must have made that the test's own.
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    for (const std::string& entry : test.entries) {
      if (entry.back() == '/') std::filesystem::create_directory(entry.substr(0, entry.size() - 1));
      else WriteFile(entry, entry);
    }
    // Only a whole name counts: "1.txt" finds 1.TXT but not 10.TXT. With no match the wanted name
    // comes back as it was given.
    EXPECT_EQ(FindDosFileName(test.wanted), test.found) << test.wanted << " among " << test.entries.size();
  }
}

TEST_F(DosFileNameTest, NamesAreFoundInAFolderNamedInCyrillic) {
  const std::filesystem::path course = u8"Тест по физиологии";
  std::filesystem::create_directory(course);
  // The names asked for have no folder part, so the search runs in this folder.
  std::filesystem::current_path(course);
  WriteFile("1.TXT", "$a\r\n");
  EXPECT_EQ(FindDosFileName("1.txt"), "1.TXT");
  EXPECT_EQ(FindDosFileName("2.txt"), "2.txt");
  // The folder cannot be removed while it is the current directory.
  std::filesystem::current_path("..");
}

}  // namespace
