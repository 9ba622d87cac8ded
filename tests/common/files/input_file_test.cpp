#include "common/files/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_directory.h"

using namespace common;

// The size the open found tells where the file ends, so that a file smaller than the buffer is
// read in one read; a file that grows or shrinks after the open is read to its end all the same.
TEST(InputFile, EndsAtTheLastBytesWithoutAReadThatFindsNothing) {
  const struct {
    std::size_t opened;  // bytes at the open
    std::size_t now;     // bytes when read
    int reads;           // until the end is known
  } cases[] = {
      {0, 0, 1},       {20, 20, 1}, {4095, 4095, 1}, {4096, 4096, 2}, {4097, 4097, 2},
      {8192, 8192, 3}, {10, 20, 1}, {10, 5000, 2},   {5000, 10, 2},
  };
  test_support::ScratchDirectory directory;
  const std::string path = (directory / "1.txt").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.opened) + " bytes, then " + std::to_string(c.now));
    directory.Write("1.txt", std::string(c.opened, 'a'));
    InputFile input;
    ASSERT_TRUE(OpenInputFile(path.c_str(), input));
    EXPECT_EQ(input.size, c.opened);
    if (c.now > c.opened) std::ofstream(path, std::ios::binary | std::ios::app) << std::string(c.now - c.opened, 'b');
    else if (c.now < c.opened) std::filesystem::resize_file(path, c.now);
    std::string read;
    int reads = 0;
    char bytes[4096];
    while (!input.ended && reads < 10) {
      const long long count = ReadInputFile(input, bytes, sizeof bytes);
      ASSERT_GE(count, 0);
      read.append(bytes, static_cast<std::size_t>(count));
      ++reads;
    }
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(read, std::string(c.opened < c.now ? c.opened : c.now, 'a') +
                        std::string(c.now > c.opened ? c.now - c.opened : 0, 'b'));
    EXPECT_EQ(ReadInputFile(input, bytes, sizeof bytes), 0);
    ASSERT_TRUE(RewindInputFile(input));
    EXPECT_EQ(ReadInputFile(input, bytes, sizeof bytes), static_cast<long long>(c.now < 4096 ? c.now : 4096));
    CloseInputFile(input);
  }
}
