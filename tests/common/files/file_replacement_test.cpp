#include "common/files/file_replacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/files/file_identity.h"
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

// Written in blocks, without a stream; the identity told at the start is the replaced file's at the
// end, which is how a run knows the files it has written without looking at them again.
TEST_F(FileReplacementTest, BlocksWrittenWithoutAStreamAreTheFileWhoseIdentityItTold) {
  Write("old");
  FileReplacement replacement;
  ReplacementOptions options;
  options.blockWrites = true;
  ASSERT_TRUE(BeginFileReplacement(replacement, target, options));
  EXPECT_EQ(replacement.stream, nullptr);
  ASSERT_TRUE(WriteReplacement(replacement, "new ", 4));
  ASSERT_TRUE(WriteReplacement(replacement, "content", 7));
  EXPECT_EQ(Content(), "old");
  const FileIdentity written = replacement.identity;
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "new content");
  FileIdentity now;
  ASSERT_TRUE(IdentifyFile(target, now));
  EXPECT_EQ(now, written);
  EXPECT_EQ(Entries(), 1);
}

// A file the program reads is kept: asked with its identity before anything is made, and only
// about a file that is there.
TEST_F(FileReplacementTest, AFileKeptIsNotReplacedAndNothingIsMade) {
  FileIdentity read;
  int asked = 0;
  ReplacementOptions options;
  options.keep = [&](const FileIdentity& identity) {
    ++asked;
    return identity == read;
  };
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target, options));
  AbandonFileReplacement(replacement);
  EXPECT_EQ(asked, 0);
  Write("read");
  ASSERT_TRUE(IdentifyFile(target, read));
  errno = EINVAL;
  EXPECT_FALSE(BeginFileReplacement(replacement, target, options));
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Content(), "read");
  EXPECT_EQ(Entries(), 1);
  read = {};
  ASSERT_TRUE(BeginFileReplacement(replacement, target, options));
  std::fputs("new", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "new");
}
