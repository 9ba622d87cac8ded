#include "common/files/dos_file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

using namespace common;

namespace {

// Each test runs in a directory of its own, which is the current directory meanwhile.
class DosFileNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
  }
  void TearDown() override { std::filesystem::current_path(previous); }
  // Names ending in "/" are made directories, names with "->" symbolic links, the rest files.
  static void Make(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      if (entry.back() == '/') {
        std::filesystem::create_directory(entry.substr(0, entry.size() - 1));
      } else if (const auto arrow = entry.find("->"); arrow != std::string::npos) {
        std::filesystem::create_symlink(entry.substr(arrow + 2), entry.substr(0, arrow));
      } else {
        std::ofstream(entry) << entry;
      }
    }
  }

  std::filesystem::path previous;
  test_support::ScratchDirectory scratch;
};

}  // namespace

TEST_F(DosFileNameTest, TheExactNameWinsThenAnyCaseThenTheNameAsWanted) {
  const struct {
    std::vector<std::string> entries;
    const char* wanted;
    const char* found;
  } cases[] = {
      {{}, "test.ini", "test.ini"},
      {{"test.ini"}, "test.ini", "test.ini"},
      {{"TEST.INI"}, "test.ini", "TEST.INI"},
      {{"1.TXT", "10.TXT", "11.txt"}, "1.txt", "1.TXT"},
      {{"TEST.INI", "test.ini", "Test.Ini"}, "test.ini", "test.ini"},
      {{"Test.Ini", "TEST.INI", "test.INI"}, "test.ini", "TEST.INI"},  // the first in byte order
      {{"test.ini~", "TEST.IN", "XTEST.INI", "test_ini"}, "test.ini", "test.ini"},
      {{"TEST.INI/", "Test.ini"}, "test.ini", "Test.ini"},  // a directory is no settings file
      {{"TEST.INI/"}, "test.ini", "test.ini"},
      {{"1.TXT", "1.txt/"}, "1.txt", "1.txt"},  // an entry of the exact name stands
      {{"real", "TEST.INI->real"}, "test.ini", "TEST.INI"},
      {{"A.INI->missing", "a.Ini"}, "a.ini", "a.Ini"},  // a dangling link is no file
  };
  for (const auto& test : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    Make(test.entries);
    EXPECT_EQ(FindDosFileName(test.wanted), test.found) << test.wanted << " among " << test.entries.size();
    // Found and identified together, the name is the same, and so is what it leads to.
    const std::vector<FoundDosFile> found = FindIdentifiedDosFiles({test.wanted});
    ASSERT_EQ(found.size(), 1u);
    FileIdentity identity;
    const bool identified = IdentifyFile(test.found, identity);
    EXPECT_EQ(found[0].identified, identified) << test.wanted;
    EXPECT_EQ(found[0].file.name, test.found);
    if (identified) {
      EXPECT_EQ(found[0].file.identity, identity) << test.wanted;
    }
  }
}

// Names found at once, some under their own name and some in another case from one read of the
// folder, each with what it leads to, in the order asked.
TEST_F(DosFileNameTest, ManyNamesFoundAtOnceAreEachTheNameFoundAlone) {
  Make({"1.TXT", "2.txt", "3.Txt", "3.TXT", "4.txt->missing", "5.TXT/", "7.tXt", "test.ini"});
  const std::vector<std::string> wanted = {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "6.txt", "7.txt", "test.ini"};
  const std::vector<FoundDosFile> found = FindIdentifiedDosFiles(wanted);
  ASSERT_EQ(found.size(), wanted.size());
  const std::vector<std::string> names = {"1.TXT", "2.txt", "3.TXT", "4.txt", "5.txt", "6.txt", "7.tXt", "test.ini"};
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    SCOPED_TRACE(wanted[i]);
    EXPECT_EQ(found[i].file.name, names[i]);
    EXPECT_EQ(FindDosFileName(wanted[i]), names[i]);
    FileIdentity identity;
    EXPECT_EQ(found[i].identified, IdentifyFile(names[i], identity));
    if (found[i].identified) {
      EXPECT_EQ(found[i].file.identity, identity);
    }
  }
}

TEST(DosFileName, TheNewNameTakesTheCaseOfTheNameReadLetterByLetter) {
  const struct {
    const char* model;
    const char* wanted;
    const char* name;
  } cases[] = {
      {"1.txt", "1.tst", "1.tst"},    {"1.TXT", "1.tst", "1.TST"}, {"1.Txt", "1.tst", "1.Tst"},
      {"42.tXt", "42.tst", "42.tSt"}, {"1.TXT", "1.TST", "1.TST"}, {"1.txt", "1.TST", "1.tst"},
      {"1.T", "1.tst", "1.Tst"},      {"A.TXT", "1_tst", "1_TST"},
  };
  for (const auto& test : cases) EXPECT_EQ(NameInCaseOf(test.model, test.wanted), test.name) << test.model;
}
