#include "common/files/file_replacement.h"

#include <gtest/gtest.h>

#include <cstdio>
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
