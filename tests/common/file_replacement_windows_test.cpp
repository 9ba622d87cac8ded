// File replacement on Windows: the read-only attribute, a write that fails, a folder in the way,
// file names in UTF-16.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/file_replacement.h"
#include "common/input_file.h"
#include "tests/support/scratch_files.h"

using namespace common;

namespace {

// A fresh folder for each test, with test.ini in it as the target, named in UTF-8 as the programs
// name files.
class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = test_support::MakeScratchFolder("replacement_");
    target = Utf8(directory / "test.ini");
  }
  void TearDown() override {
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(directory);
  }
  // A u8string holds char8_t and does not convert to std::string, so its units are copied one by
  // one and the bytes stay the same. path.string() would go through the code page of the system,
  // which may lack the letters.
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
  }
  // The way back from Utf8: char8_t tells the path that the bytes are UTF-8, where a plain
  // std::string would be read in the system's code page.
  static std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }
  // Binary mode matters on Windows: in text mode each line feed would be written as CR LF, and the
  // comparisons byte for byte would not hold.
  void Write(const std::string& bytes) const { std::ofstream(PathOf(target), std::ios::binary) << bytes; }
  std::string Content() const {
    std::ifstream in(PathOf(target), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int Entries() const { return static_cast<int>(std::distance(std::filesystem::directory_iterator(directory), {})); }

  std::filesystem::path directory;
  std::string target;
};

TEST_F(FileReplacementTest, AFinishedReplacementHoldsTheNewBytesAndAnAbandonedOneTheOld) {
  Write("old");
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("half", replacement.stream);
  AbandonFileReplacement(replacement);
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(Entries(), 1);
  // The same object begins again after the abandon, without being reset by the test.
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new content", replacement.stream);
  EXPECT_EQ(Content(), "old");
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "new content");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, AFolderOfTheNameIsNotReplacedAndNothingIsMade) {
  std::filesystem::create_directory(PathOf(target));
  FileReplacement replacement;
  // Cleared first, so that the value checked below cannot be left over from an earlier call.
  errno = 0;
  // Here the folder is refused at the begin, before a stream is handed out, so there is nothing to
  // finish or abandon.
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
  // TearDown restores permissions on the folder only, and Windows may refuse to delete a read-only
  // file, so the file gets its write permission back here.
  std::filesystem::permissions(PathOf(target), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(Content(), "old\r\n");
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
  // The result of fputs is ignored above, so the finish itself must report the lost bytes.
  EXPECT_FALSE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, ACourseInAFolderNamedInCyrillicIsReadAndReplaced) {
  const std::filesystem::path course = directory / u8"Курс физиологии";
  std::filesystem::create_directory(course);
  // Write and Content follow target, so from here on they work on the file inside the Cyrillic
  // folder.
  target = Utf8(course / "test.ini");
  Write("old");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(course);
  FileReplacement replacement;
  // A name without a folder part is looked up in the current directory, so the Cyrillic letters
  // come from there and not from the argument.
  ASSERT_TRUE(BeginFileReplacement(replacement, "test.ini"));
  std::fputs("by its own name", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("by the whole path", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  // Windows does not remove a folder that is the current directory of a process, so the test
  // leaves it before TearDown.
  std::filesystem::current_path(previous);
  EXPECT_EQ(Content(), "by the whole path");
  std::FILE* input = OpenInputFile(target.c_str());
  ASSERT_NE(input, nullptr);
  char read[32] = {};
  // "by the whole path" has 17 bytes. The buffer takes 32, so a longer file would give a larger
  // count.
  EXPECT_EQ(std::fread(read, 1, sizeof read, input), 17u);
  std::fclose(input);
  // Two replacements, one by each form of the name, must leave test.ini alone in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(course), {}), 1);
}

}  // namespace
