// What both programs say besides their screens: names shown harmlessly, the system's reasons in
// Russian, --help in the output's language, and no output lost without a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using test_support::ProgramRun;
using test_support::RunIn;

// Bytes a terminal obeys: every C0 control but the new-line that ends a line, DEL, and the C1
// controls in their UTF-8 form.
bool HoldsControls(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}

TEST(ShownNames, AFolderNameReachesTheTerminalHarmlesslyAndWhole) {
  const struct {
    std::string folder, shown;
  } cases[] = {
      {"k\x1B]2;X\x07", "k\\e]2;X\\a"},
      {"k\x1B[31m\x1B[2J", "k\\e[31m\\e[2J"},
      {"two\nlines", "two\\nlines"},
      {"\xCA\xF3\xF0\xF1", "\\xCA\\xF3\\xF0\\xF1"},  // Курс in Windows-1251
      {"Kurs\xFF", "Kurs\\xFF"},
      {"csi\xC2\x9B"
       "2J",
       "csi\\u009B2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    test_support::ScratchDirectory scratch;
    const std::filesystem::path folder = scratch / c.folder;
    std::filesystem::create_directory(folder);
    const ProgramRun check = RunIn(folder.string(), TESTSETUP_PATH, {"--check"});
    EXPECT_FALSE(HoldsControls(check.out + check.errors)) << check.out;
    EXPECT_NE(check.out.find(c.shown + "\n"), std::string::npos) << check.out;
    const ProgramRun encode = RunIn(folder.string(), TESTENCODE_PATH, {});
    EXPECT_EQ(encode.status, 1);
    EXPECT_FALSE(HoldsControls(encode.out + encode.errors)) << encode.errors;
    // The empty folder's line names the folder, whole, on one line, and the advice follows.
    EXPECT_EQ(std::count(encode.errors.begin(), encode.errors.end(), '\n'), 2) << encode.errors;
    EXPECT_NE(encode.errors.find("\n  запустите testencode в папке курса\n"), std::string::npos) << encode.errors;
    EXPECT_NE(encode.errors.find(c.shown + ": "), std::string::npos) << encode.errors;
  }
}

// The reasons a teacher meets are Russian whatever the locale's language, and the same in both.
TEST(SystemReasons, ALinkThatLeadsToItselfIsToldInRussianByBothPrograms) {
  test_support::ScratchDirectory course;
  course.Write("test.ini", "0 0 0\r\n$1$1$30\r\n&&&&&&&&&&");
  std::filesystem::create_symlink("1.txt", course / "1.txt");
  const std::vector<std::string> english = {"LANG=C.UTF-8", "LC_ALL=", "LC_MESSAGES=C"};
  const ProgramRun encode = RunIn(course.Path(), TESTENCODE_PATH, {}, std::chrono::seconds(10), english);
  EXPECT_EQ(encode.status, 1);
  EXPECT_NE(encode.errors.find("testencode: 1.txt: не удалось открыть: ссылка ведёт сама на себя\n"), std::string::npos)
      << encode.errors;
  const ProgramRun check = RunIn(course.Path(), TESTSETUP_PATH, {"--check"}, std::chrono::seconds(10), english);
  EXPECT_NE(check.out.find("  тема 1: 1.txt не читается: ссылка ведёт сама на себя\n"), std::string::npos) << check.out;
}

// Every output is checked as the program ends: a lost one is said, in the language of the
// locale, and the status tells it where standard error is lost too.
TEST(LostOutput, AnOutputOntoAFullDiskIsSaidAndTheStatusTellsIt) {
  const struct {
    const char* what;
    const char* program;
    const char* arguments;
    const char* redirection;
    std::vector<std::string> locale;
    int status;
    const char* errors;  // "" for none at all
  } cases[] = {
      {"the report of --check",
       TESTSETUP_PATH,
       "--check",
       ">/dev/full",
       {},
       2,
       "testsetup: вывод не записан: диск заполнен\n"},
      {"testencode's progress",
       TESTENCODE_PATH,
       "",
       ">/dev/full",
       {},
       1,
       "testencode: закодирован 1 файл\ntestencode: вывод не записан: диск заполнен\n"},
      {"--help", TESTENCODE_PATH, "--help", ">/dev/full", {}, 2, "testencode: вывод не записан: диск заполнен\n"},
      {"--version", TESTSETUP_PATH, "--version", ">/dev/full", {}, 2, "testsetup: вывод не записан: диск заполнен\n"},
      {"in a locale without Cyrillic",
       TESTSETUP_PATH,
       "--check",
       ">/dev/full",
       {"LC_ALL=C"},
       2,
       "testsetup: output lost: No space left on device\n"},
      {"standard error lost as well", TESTSETUP_PATH, "--check", ">/dev/full 2>/dev/full", {}, 2, ""},
  };
  test_support::ScratchDirectory course;
  course.Write("1.txt", "$1\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string("exec \"$0\" ") + c.arguments + " " + c.redirection;
    const ProgramRun run = RunIn(course.Path(), "sh", {"-c", script, c.program}, std::chrono::seconds(10), c.locale);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.errors);
  }
}

}  // namespace
