/*
 * Checks that a replaced file changes all at once or not at all. A begin call gives a stream, the
 * test writes to it, and a finish or an abandon call settles whether the new or the old bytes
 * stand under the target name. The fixture makes a directory for each test and holds the target
 * path. Counting the entries of that directory afterwards shows whether a temporary was left
 * behind.
 */
#include "common/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace common;

namespace {

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time apart, and the test name keeps the tests of one
    // run apart.
    directory = std::filesystem::temp_directory_path() /
                ("replacement_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory);
    target = (directory / "test.ini").string();
  }
  void TearDown() override {
    // One test takes the write permission from the directory, and without it remove_all could not
    // delete the entries inside.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(directory);
  }
  std::string Content() {
    std::ifstream in(target, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int Entries() { return static_cast<int>(std::distance(std::filesystem::directory_iterator(directory), {})); }

  std::filesystem::path directory;
  std::string target;
};

}  // namespace

TEST_F(FileReplacementTest, FinishedReplacementHoldsTheNewBytesAndLeavesNoTemporary) {
  std::ofstream(target, std::ios::binary) << "old";
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new content", replacement.stream);
  // Until the finish, the target name must still lead to the old bytes, whatever has been written
  // to the stream.
  EXPECT_EQ(Content(), "old");
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "new content");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, AbandonedReplacementKeepsTheOldFile) {
  std::ofstream(target, std::ios::binary) << "old";
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("half", replacement.stream);
  AbandonFileReplacement(replacement);
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, RenameOverADirectoryFailsAndCleansUp) {
  std::filesystem::create_directory(target);
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("x", replacement.stream);
  // A file cannot be renamed over a directory, so the failure shows only here, after a begin that
  // succeeded. The one entry left is the directory itself.
  EXPECT_FALSE(FinishFileReplacement(replacement));
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, ReadOnlyDirectoryRefusesToBegin) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  std::ofstream(target, std::ios::binary) << "old";
  // Read and execute still let the test open test.ini and compare its bytes, but no new entry can
  // be made.
  std::filesystem::permissions(directory, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  FileReplacement replacement;
  EXPECT_FALSE(BeginFileReplacement(replacement, target));
  EXPECT_EQ(Content(), "old");
}

TEST_F(FileReplacementTest, FullDiskFailsTheFinishAndKeepsTheOldFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::ofstream(target, std::ios::binary) << "old";
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  // Every write to /dev/full fails for want of space. A text this short may wait in the stream's
  // buffer with fputs reporting success, so the finish has to notice the error when the buffer is
  // flushed.
  std::FILE* full = std::freopen("/dev/full", "wb", replacement.stream);
  ASSERT_NE(full, nullptr);
  replacement.stream = full;
  std::fputs("does not fit", replacement.stream);
  EXPECT_FALSE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, TheOldFilesModeIsKept) {
  std::ofstream(target, std::ios::binary) << "old";
  ::chmod(target.c_str(), 0640);
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  ASSERT_TRUE(FinishFileReplacement(replacement));
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  // The mask drops the file type, which st_mode carries beside the permission bits.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(FileReplacementTest, ALinkStaysAndTheFileItNamesIsReplaced) {
  std::filesystem::create_directory(directory / "shared");
  const std::string shared = (directory / "shared" / "test.ini").string();
  std::ofstream(shared, std::ios::binary) << "old";
  // A relative link is resolved from the directory that holds it, so this one leads to
  // shared/test.ini under the test's directory, whatever the current directory is.
  std::filesystem::create_symlink("shared/test.ini", target);
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_TRUE(std::filesystem::is_symlink(target));
  EXPECT_EQ(Content(), "new");
  // Entries() does not look into subdirectories, so a temporary left beside the real file would be
  // seen only by counting here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory / "shared"), {}), 1);
}
