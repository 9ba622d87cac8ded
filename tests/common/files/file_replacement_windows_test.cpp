// File replacement on Windows: the read-only attribute and the others kept, a write that fails, a
// folder in the way, file names in UTF-16.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <windows.h>

#include "common/files/file_replacement.h"
#include "common/files/input_file.h"
#include "tests/common/files/file_replacement_fixture.h"

using namespace common;

TEST_F(FileReplacementTest, AFolderOfTheNameIsNotReplacedAndNothingIsMade) {
  std::filesystem::create_directory(PathOf(target));
  FileReplacement replacement;
  errno = 0;
  EXPECT_FALSE(BeginFileReplacement(replacement, target));
  EXPECT_EQ(errno, NotRegularFile);
  EXPECT_TRUE(std::filesystem::is_directory(PathOf(target)));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, AReadOnlyFileIsNotReplacedAndStaysByteForByte) {
  Write("old\r\n");
  std::filesystem::permissions(PathOf(target), std::filesystem::perms::all & ~std::filesystem::perms::owner_write);
  FileReplacement replacement;
  errno = 0;
  EXPECT_FALSE(BeginFileReplacement(replacement, target));
  EXPECT_EQ(errno, EACCES);
  std::filesystem::permissions(PathOf(target), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(Content(), "old\r\n");
  EXPECT_EQ(Entries(), 1);
}

// A hidden file stays hidden when it is replaced, and no backup of the old file is left beside it.
TEST_F(FileReplacementTest, TheOldFilesAttributesGoWithTheNewContent) {
  Write("old");
  ASSERT_TRUE(::SetFileAttributesW(PathOf(target).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "new");
  EXPECT_EQ(::GetFileAttributesW(PathOf(target).c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, AWriteThatFailsKeepsTheOldFileAndLeavesNoTemporary) {
  Write("old");
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  // The stream now reads a file: whatever is written to it fails, as on a full disk.
  replacement.stream = ::_wfreopen(PathOf(target).c_str(), L"rb", replacement.stream);
  ASSERT_NE(replacement.stream, nullptr);
  std::fputs("does not reach the disk", replacement.stream);
  EXPECT_FALSE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, ACourseInAFolderNamedInCyrillicIsReadAndReplaced) {
  const std::filesystem::path course = directory / u8"Курс физиологии";
  std::filesystem::create_directory(course);
  target = Utf8(course / "test.ini");
  Write("old");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(course);
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, "test.ini"));
  std::fputs("by its own name", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("by the whole path", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  std::filesystem::current_path(previous);
  EXPECT_EQ(Content(), "by the whole path");
  std::FILE* input = OpenInputFile(target.c_str());
  ASSERT_NE(input, nullptr);
  char read[32] = {};
  EXPECT_EQ(std::fread(read, 1, sizeof read, input), 17u);
  std::fclose(input);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(course), {}), 1);
}

// A virus scanner that holds the file for a moment, without sharing it for deletion, makes the
// rename fail until it lets go: the replacement waits that moment out instead of failing.
TEST_F(FileReplacementTest, ARenameRefusedForAMomentIsTriedAgain) {
  Write("old");
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new", replacement.stream);
  const HANDLE scanner = ::CreateFileW(PathOf(target).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
  std::thread letGo([scanner] {
    ::Sleep(300);
    ::CloseHandle(scanner);
  });
  const bool finished = FinishFileReplacement(replacement);
  letGo.join();
  EXPECT_TRUE(finished);
  EXPECT_EQ(Content(), "new");
  EXPECT_EQ(Entries(), 1);
}
