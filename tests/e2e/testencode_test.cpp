// testencode on a terminal: the banner and the names it shows there, its exit status and the
// bytes of the files it writes.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/topic_catalogue.h"
#include "tests/e2e/terminal_run.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace {

const std::string Testencode = TESTENCODE_PATH;
const std::string Course = std::string(EXAMPLES_DIR) + "/course";
const char* const Banner = "Кодирование файлов для программы \"ТЕСТ\"";

std::string Negated(const std::string& bytes) {
  std::string out = bytes;
  for (char& byte : out) byte = static_cast<char>(-static_cast<unsigned char>(byte));
  return out;
}

// The text of the cursor's row each time the output returns the cursor to column 1 on row: the
// names as they stood before the next one overwrote them.
std::vector<std::string> LinesBeforeEachReturn(const std::string& output, int row) {
  EmulatedScreen replay;
  std::vector<std::string> lines;
  for (const char byte : output) {
    if (byte == '\r') {
      const ScreenImage screen = replay.Image();
      if (screen.cursorRow == row && !TrimmedTextAt(screen, {.row = row}).empty())
        lines.push_back(TrimmedTextAt(screen, {.row = row}));
    }
    replay.Feed(std::string_view(&byte, 1));
  }
  return lines;
}

class TestencodeOnTerminal : public ::testing::TestWithParam<TerminalProfile> {};

TEST_P(TestencodeOnTerminal, EncodesTheCourseShowingEachNameOnOneLine) {
  ScratchDirectory directory;
  directory.CopyFrom(Course);
  std::vector<std::string> names = directory.Names();
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Launch({Testencode}, directory.Path()));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_EQ(Describe(run.Status()), "exit status 0");

  const ScreenImage screen = run.Screen();
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 1}), "");
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 2}), Banner);
  // The progress line is blank at the end, and the line of what the run did takes it.
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 3}), "testencode: закодировано 6 файлов");
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(TrimmedTextAt(screen, {.row = row}), "") << "row " << row;
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.cursorRow, 4);
  EXPECT_EQ(LinesBeforeEachReturn(run.Output(), 3),
            (std::vector<std::string>{"1.txt", "4.txt", "9.txt", "11.txt", "18.txt", "25.txt",
                                      "testencode: закодировано 6 файлов"}));

  for (const char* stem : {"1", "4", "9", "11", "18", "25"}) {
    const std::string plain = directory.Read(std::string(stem) + ".txt");
    ASSERT_FALSE(plain.empty()) << stem;
    EXPECT_EQ(directory.Read(std::string(stem) + ".tst"), Negated(plain)) << stem;
    names.push_back(std::string(stem) + ".tst");
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(directory.Names(), names);
}

TEST_P(TestencodeOnTerminal, WithoutQuestionFilesSaysSoNamingTheFolderAndFails) {
  ScratchDirectory directory;
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Launch({Testencode}, directory.Path()));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_EQ(Describe(run.Status()), "exit status 1");
  const ScreenImage screen = run.Screen();
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 2}), Banner);
  // The fact may be longer than the terminal is wide and go on on the next rows, broken between
  // words; the advice follows on a row of its own.
  int advice = 25;
  while (advice > 3 && TrimmedTextAt(screen, {.row = advice}).empty()) --advice;
  std::string said;
  for (int row = 3; row < advice; ++row) {
    const std::string line = TrimmedTextAt(screen, {.row = row});
    said += said.empty() ? line : " " + line.substr(line.find_first_not_of(' '));
  }
  EXPECT_EQ(said, "testencode: " + std::filesystem::canonical(directory.Path()).string() +
                      ": нет ни одного файла вопросов (от 1.txt до " + std::to_string(common::TopicCount) + ".txt)");
  EXPECT_EQ(TrimmedTextAt(screen, {.row = advice}), "  запустите testencode в папке курса");
  EXPECT_TRUE(directory.Names().empty());
}

// A topic that cannot be written says so on a line of its own, which the next names do not
// overwrite; the others are still encoded.
TEST_P(TestencodeOnTerminal, AFailedTopicKeepsItsLineAndTheRestGoOn) {
  ScratchDirectory directory;
  directory.CopyFrom(Course);
  std::filesystem::create_directory(directory.Path() + "/4.tst");
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.Launch({Testencode}, directory.Path()));
  ASSERT_TRUE(run.AwaitExit());
  EXPECT_EQ(Describe(run.Status()), "exit status 1");
  const ScreenImage screen = run.Screen();
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 2}), Banner);
  EXPECT_TRUE(TrimmedTextAt(screen, {.row = 3}).starts_with("testencode: 4.tst: "))
      << TrimmedTextAt(screen, {.row = 3});
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 4}), "testencode: закодировано 5 файлов, не закодирован 1");
  EXPECT_EQ(TrimmedTextAt(screen, {.row = 5}), "");
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(LinesBeforeEachReturn(run.Output(), 4),
            (std::vector<std::string>{"9.txt", "11.txt", "18.txt", "25.txt",
                                      "testencode: закодировано 5 файлов, не закодирован 1"}));
  EXPECT_TRUE(std::filesystem::is_directory(directory.Path() + "/4.tst"));
  EXPECT_EQ(directory.Read("25.tst"), Negated(directory.Read("25.txt")));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TestencodeOnTerminal, ::testing::ValuesIn(TerminalProfiles()),
                         [](const auto& info) { return ProfileTestName(info.param); });

}  // namespace
