#include "common/files/file_replacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/files/file_replacement_fixture.h"

using namespace common;

TEST_F(FileReplacementTest, FinishedReplacementHoldsTheNewBytesAndLeavesNoTemporary) {
  std::ofstream(target, std::ios::binary) << "old";
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new content", replacement.stream);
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

// The last step can fail on its own: here the name became a folder while the new content was
// written. The folder stays, and no temporary file is left beside it.
TEST_F(FileReplacementTest, ARenameThatFailsLeavesTheNameAsItWasAndNoTemporary) {
  std::ofstream(PathOf(target), std::ios::binary) << "old";
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new", replacement.stream);
  std::filesystem::remove(PathOf(target));
  std::filesystem::create_directory(PathOf(target));
  std::ofstream(PathOf(target) / "inside", std::ios::binary) << "kept";
  errno = 0;
  EXPECT_FALSE(FinishFileReplacement(replacement));
  EXPECT_NE(errno, 0);
  EXPECT_TRUE(std::filesystem::is_directory(PathOf(target)));
  EXPECT_TRUE(std::filesystem::exists(PathOf(target) / "inside"));
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(replacement.stream, nullptr);
}
