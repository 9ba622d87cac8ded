// Saves that Unix alone can refuse: a full disk (a file size limit), read-only folders, links to
// what is no regular file.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/setup/settings_file_fixture.h"
#include "tests/support/file_size_limit.h"

using namespace settings_file_test;

namespace {

TEST_F(FailedSaveTest, WhenTheDiskTakesNoMoreBytes) {
  const std::string old = "0 0 9\r\n$1$1$30\r\n" + Terminator;
  WriteFile("test.ini", old);
  {
    const FileSizeLimit limit(8);  // fewer bytes than the settings take
    ASSERT_TRUE(limit.Applied());
    SaveAndExpectTheFailureSaid();
  }
  EXPECT_EQ(ReadFile("test.ini"), old);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(FailedSaveTest, IntoAReadOnlyFolderTheOldFileStaysWhole) {
  const std::string old = "0 0 9\r\n$1$1$30\r\n" + Terminator;
  WriteFile("test.ini", old);
  SaveAndExpectTheFailureSaid(".");
  EXPECT_EQ(ReadFile("test.ini"), old);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(FailedSaveTest, AReadOnlySettingsFileIsNotReplaced) {
  const std::string old = "$1$1$30\r\n" + Terminator;
  WriteFile("test.ini", old);
  SaveAndExpectTheFailureSaid("test.ini", 0444, 0644);
  EXPECT_EQ(ReadFile("test.ini"), old);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(FailedSaveTest, IntoAReadOnlyFolderNoFileAppears) {
  SaveAndExpectTheFailureSaid(".");
  EXPECT_TRUE(DirectoryEntries().empty());
}

// A save through a link to a device would put a plain file in the device node's place.
TEST_F(FailedSaveTest, WhenTheNameLinksToWhatIsNoRegularFile) {
  struct Node {
    const char* what;
    int (*make)(const char* name);
  };
  const Node nodes[] = {
      {"a character device", [](const char* name) { return ::mknod(name, S_IFCHR | 0666, makedev(1, 3)); }},
      {"a named pipe", [](const char* name) { return ::mkfifo(name, 0644); }},
      {"a directory", [](const char* name) { return ::mkdir(name, 0755); }},
  };
  std::string notMade;
  for (const Node& node : nodes) {
    SCOPED_TRACE(node.what);
    if (node.make("node") != 0) {
      notMade += std::string(node.what) + ": " + std::strerror(errno) + "; ";
      continue;
    }
    std::filesystem::create_symlink("node", "test.ini");
    const auto kind = std::filesystem::status("node").type();
    SaveAndExpectTheFailureSaid();
    EXPECT_EQ(std::filesystem::status("node").type(), kind);
    EXPECT_TRUE(std::filesystem::is_symlink("test.ini"));
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"node", "test.ini"}));
    std::filesystem::remove_all("node");
    std::filesystem::remove("test.ini");
  }
  if (!notMade.empty()) GTEST_SKIP() << "the other nodes were checked; not made here: " << notMade;
}

TEST_F(SettingsFileTest, ALinkThatNamesNoFileYetGetsTheSettings) {
  std::filesystem::create_directory("shared");
  std::filesystem::create_symlink("shared/test.ini", "test.ini");
  SetTopic(1, 2, 3);
  SaveSettings();
  EXPECT_TRUE(std::filesystem::is_symlink("test.ini"));
  EXPECT_EQ(ReadFile("shared/test.ini"), "1 2 3\r\n$2$2$45\r\n" + Terminator);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"shared", "test.ini"}));
}

}  // namespace
