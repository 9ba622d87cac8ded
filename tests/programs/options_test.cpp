// Both programs take the command line before anything else: --help and --version answer on
// standard output and touch nothing; any other argument is refused in one line on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/address_space_limit.h"
#include "tests/support/launched_program.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using test_support::ProgramRun;
using test_support::RunIn;

// One command line and the answer it must get. The testName becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores. The program is the path to run,
// while name is what a refusal line must start with.
struct OptionCase {
  const char* testName;
  const char* program;
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* outStart;  // what standard output begins with; "" for nothing at all
  bool refusalLine;      // standard error holds exactly one line naming the program
};

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptions, AnswerOrRefuseWithoutTouchingTheFolder) {
  const OptionCase& c = GetParam();
  test_support::ScratchDirectory course;
  // A question file lies ready, so a run that went on to encode would leave a second name in the
  // folder and fail the last check.
  course.Write("1.txt", "$q\r\n&\r\n");
  const ProgramRun run = RunIn(course.Path(), c.program, c.arguments);
  EXPECT_EQ(run.status, c.status);
  // substr stops at the end of a shorter output, so this cannot throw. With an empty outStart it
  // compares nothing, hence the separate check below that the output is empty.
  EXPECT_EQ(run.out.substr(0, std::string(c.outStart).size()), c.outStart);
  if (*c.outStart == '\0') {
    EXPECT_EQ(run.out, "");
  }
  if (c.refusalLine) {
    EXPECT_EQ(run.errors.rfind(std::string(c.name) + ": ", 0), 0u) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  } else {
    EXPECT_EQ(run.errors, "");
  }
  EXPECT_EQ(course.Names(), std::vector<std::string>{"1.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptions,
    ::testing::Values(
        OptionCase{"TestsetupHelp", TESTSETUP_PATH, "testsetup", {"--help"}, 0, "Запуск: testsetup", false},
        OptionCase{"TestsetupVersion", TESTSETUP_PATH, "testsetup", {"--version"}, 0, "testsetup (physiotest) ", false},
        OptionCase{"TestsetupShortOption", TESTSETUP_PATH, "testsetup", {"-x"}, 2, "", true},
        OptionCase{"TestsetupFileName", TESTSETUP_PATH, "testsetup", {"test.ini"}, 2, "", true},
        OptionCase{"TestsetupCheckWithAValue", TESTSETUP_PATH, "testsetup", {"--check=yes"}, 2, "", true},
        OptionCase{"TestsetupCheckOfTwoFolders", TESTSETUP_PATH, "testsetup", {"--check", ".", "."}, 2, "", true},
        OptionCase{"TestsetupNoMouseWithAValue", TESTSETUP_PATH, "testsetup", {"--no-mouse=no"}, 2, "", true},
        OptionCase{"TestencodeHelp", TESTENCODE_PATH, "testencode", {"--help"}, 0, "Запуск: testencode", false},
        OptionCase{
            "TestencodeVersion", TESTENCODE_PATH, "testencode", {"--version"}, 0, "testencode (physiotest) ", false},
        OptionCase{"TestencodeUnknownOption", TESTENCODE_PATH, "testencode", {"--bogus"}, 2, "", true},
        OptionCase{"TestencodeFileName", TESTENCODE_PATH, "testencode", {"1.txt"}, 2, "", true},
        OptionCase{"TestencodeUnknownCharset", TESTENCODE_PATH, "testencode", {"--from=latin-1"}, 2, "", true},
        OptionCase{"TestencodeFromWithoutAValue", TESTENCODE_PATH, "testencode", {"--from"}, 2, "", true}),
    [](const auto& info) { return std::string(info.param.testName); });

TEST(ProgramOptions, TestsetupWithoutATerminalSaysSoAndWhatToDo) {
  test_support::ScratchDirectory course;
  const ProgramRun run = RunIn(course.Path(), TESTSETUP_PATH, {});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.errors,
            "testsetup: нужен терминал\n  запустите программу в окне терминала, не перенаправляя ввод и вывод\n");
  EXPECT_TRUE(course.Names().empty());
}

// The sample course, encoded, with topics 1 and 4 saved with all their questions: ready for the
// test until a question file is edited without being encoded again.
TEST(CourseCheck, TheEncodedSampleCourseIsReadyAndAnEditedQuestionFileIsNamed) {
  test_support::ScratchDirectory course;
  course.CopyFrom(EXAMPLES_DIR "/course");
  course.Write("test.ini", "0 0 5\r\n3 0 3\r\n$1$2$45\r\n&&&&&&&&&&");
  ASSERT_EQ(RunIn(course.Path(), TESTENCODE_PATH, {}).status, 0);

  const ProgramRun ready = RunIn(course.Path(), TESTSETUP_PATH, {"--check"});
  EXPECT_EQ(ready.status, 0) << ready.out << ready.errors;
  EXPECT_NE(ready.out.find("\nКурс готов к тесту.\n"), std::string::npos) << ready.out;

  std::ofstream(course / "4.txt", std::ios::binary | std::ios::app) << "\r\n";
  const ProgramRun edited = RunIn(course.Path(), TESTSETUP_PATH, {"--check"});
  EXPECT_EQ(edited.status, 1);
  EXPECT_NE(edited.out.find("  тема 4: 4.tst не совпадает с 4.txt (4.txt изменён после кодирования?); закодируйте "
                            "заново: testencode\n"),
            std::string::npos)
      << edited.out;
  EXPECT_EQ(edited.errors, "");
}

// The sample course as it stands on a student's PC: test.ini and the encoded twins, no question
// file. Each marked topic is checked against the questions of its twin.
TEST(CourseCheck, TheEncodedSampleCourseWithoutItsQuestionFilesIsReadyWhereTheRangesFit) {
  test_support::ScratchDirectory course;
  course.CopyFrom(EXAMPLES_DIR "/course");
  course.Write("test.ini", "0 0 5\r\n3 0 3\r\n$1$2$45\r\n&&&&&&&&&&");
  ASSERT_EQ(RunIn(course.Path(), TESTENCODE_PATH, {}).status, 0);
  for (const std::string& name : course.Names())
    if (name.ends_with(".txt")) std::filesystem::remove(course / name);

  const ProgramRun ready = RunIn(course.Path(), TESTSETUP_PATH, {"--check"});
  EXPECT_EQ(ready.status, 0) << ready.out << ready.errors;
  EXPECT_NE(ready.out.find("  тема 4: 4.tst, 4 вопроса (без 4.txt)\n"), std::string::npos) << ready.out;
  EXPECT_NE(ready.out.find("\nКурс готов к тесту.\n"), std::string::npos) << ready.out;

  course.Write("test.ini", "0 0 5\r\n3 0 4\r\n$1$2$45\r\n&&&&&&&&&&");
  const ProgramRun past = RunIn(course.Path(), TESTSETUP_PATH, {"--check"});
  EXPECT_EQ(past.status, 1);
  EXPECT_NE(past.out.find("Что помешает тесту:\n  тема 4: последний вопрос 5, а в 4.tst всего 4 вопроса; "),
            std::string::npos)
      << past.out;
}

// Question files larger than the memory the program may take: testsetup --check reads them in
// blocks to their last question and reports on them as on any other. The limit is a few times
// what the program needs to start, so that files of three times the limit take seconds, not
// minutes.
TEST(CourseCheck, FilesLargerThanTheAddressSpaceAreCheckedToTheirEnd) {
  if (!test_support::AddressSpaceCanBeLimited)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
  constexpr std::uintmax_t addressSpaceKiB = 64 * 1024;
  test_support::ScratchDirectory course;
  course.Write("test.ini", "0 0 9\r\n1 0 1\r\n$1$1$30\r\n&&&&&&&&&&");
  course.Write("2.txt", "$a\r\n$b\r\n");
  // Zero bytes, which encode as themselves, then the one question, plain in 1.txt and encoded in 1.tst.
  std::string question = "\r\n$z\r\n";
  for (const char* name : {"1.txt", "1.tst"}) {
    course.Write(name, "");
    std::filesystem::resize_file(course / name, 3 * addressSpaceKiB * 1024);
    std::ofstream(course / name, std::ios::binary | std::ios::app) << question;
    for (char& byte : question) byte = static_cast<char>(0u - static_cast<unsigned char>(byte));
  }
  const std::string limited = "ulimit -v " + std::to_string(addressSpaceKiB) + " && exec \"$0\" --check";
  const ProgramRun run = RunIn(course.Path(), "sh", {"-c", limited, TESTSETUP_PATH}, std::chrono::seconds(30));
  EXPECT_EQ(run.status, 1) << run.out << run.errors;
  EXPECT_NE(run.out.find("  тема 1: 1.txt, 1 вопрос, кодовая страница 866; 1.tst актуален\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  тема 1: последний вопрос 10, а в 1.txt всего 1 вопрос; "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  тема 2: 2.txt, 2 вопроса"), std::string::npos) << run.out;
  EXPECT_EQ(run.errors, "");
}

}  // namespace
