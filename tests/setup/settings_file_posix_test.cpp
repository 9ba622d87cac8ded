// Saves that Unix alone can refuse or take: read-only and shared folders, links to what is no
// regular file.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/setup/settings_file_fixture.h"
#include "tests/support/special_files.h"

using namespace settings_file_test;

namespace {

// A test.ini the teacher may write in a folder that takes no new file (a file shared into a locked
// folder) is written in place, a longer old file cut to the new settings.
TEST_F(SettingsFileTest, IntoAReadOnlyFolderAFileThatMayBeWrittenIsWrittenInPlace) {
  WriteFile("test.ini", "0 0 9\r\n5 1 1\r\n7 2 2\r\n$1$1$30\r\n" + Terminator + "\r\nmore old bytes");
  SetTopic(1, 2, 3);
  ASSERT_EQ(::chmod(".", 0555), 0);
  {
    PermissionChecksEnforced enforced;
    ASSERT_TRUE(enforced.Enforced());
    SaveSettings();
  }
  ASSERT_EQ(::chmod(".", 0755), 0);
  EXPECT_EQ(TextAt(device.LastScreen(), SpanFrom({.column = 31, .row = 10}, 20)), "Установки сохранены.");
  EXPECT_EQ(ReadFile("test.ini"), "1 2 3\r\n$2$2$45\r\n" + Terminator);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

// In a staff-room share with the sticky bit a teacher of the group saves a colleague's test.ini,
// which the folder lets be written but not renamed over: it is written in place, still the
// colleague's. Saved in a child that becomes that teacher.
TEST_F(SettingsFileTest, InAStickyFolderAColleaguesFileIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can play two users of one group";
  constexpr gid_t Staff = 3000;
  WriteFile("test.ini", "0 0 9\r\n$1$1$30\r\n" + Terminator);
  ASSERT_EQ(::chown("test.ini", 1001, Staff), 0);
  ASSERT_EQ(::chmod("test.ini", 0664), 0);
  ASSERT_EQ(::chown(".", 0, Staff), 0);
  ASSERT_EQ(::chmod(".", 03775), 0);
  SetTopic(1, 2, 3);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(1, &Staff) != 0 || ::setgid(1002) != 0 || ::setuid(1002) != 0) ::_exit(2);
    SaveSettings();
    ::_exit(TextAt(device.LastScreen(), SpanFrom({.column = 31, .row = 10}, 20)) == "Установки сохранены." ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(::chmod(".", 0755), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not said done";
  EXPECT_EQ(ReadFile("test.ini"), "1 2 3\r\n$2$2$45\r\n" + Terminator);
  struct stat saved {};
  ASSERT_EQ(::stat("test.ini", &saved), 0);
  EXPECT_EQ(saved.st_uid, 1001u);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

// The settings file may not be, nor lead to, a question file: the save would put the settings
// over the teacher's questions.
TEST_F(FailedSaveTest, WhenTheNameIsAQuestionFile) {
  const std::string questions = "$1. Question\r\n&\r\n";
  WriteFile("3.txt", questions);
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
    std::filesystem::remove("test.ini");
    if (hard) std::filesystem::create_hard_link("3.txt", "test.ini");
    else std::filesystem::create_symlink("3.txt", "test.ini");
    SaveAndExpectTheFailureSaid();
    EXPECT_EQ(ReadFile("3.txt"), questions);
  }
}

TEST_F(FailedSaveTest, IntoAReadOnlyFolderNoFileAppears) {
  SaveAndExpectTheFailureSaid(".");
  EXPECT_TRUE(DirectoryEntries().empty());
}

// A save through a link to a device would put a plain file in the device node's place.
TEST_F(FailedSaveTest, WhenTheNameLinksToWhatIsNoRegularFile) {
  const std::string notMade = ForEachSpecialFile("node", [&](const SpecialFile&) {
    std::filesystem::create_symlink("node", "test.ini");
    const auto kind = std::filesystem::status("node").type();
    SaveAndExpectTheFailureSaid();
    EXPECT_EQ(std::filesystem::status("node").type(), kind);
    EXPECT_TRUE(std::filesystem::is_symlink("test.ini"));
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"node", "test.ini"}));
    std::filesystem::remove("test.ini");
  });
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
