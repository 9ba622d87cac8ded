// testsetup --check as a user starts it: on a folder named on the command line, and short of memory.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/address_space_limit.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using test_support::ProgramRun;
using test_support::RunIn;

// The sample course as the test reads it, carried to a folder of its own: test.ini and twins.
TEST(CourseCheckProgram, ChecksTheFolderNamedAfterTheOption) {
  test_support::ScratchDirectory course;
  course.CopyFrom(EXAMPLES_DIR "/course");
  course.Write("test.ini", "0 0 5\r\n3 0 3\r\n$1$2$45\r\n&&&&&&&&&&");
  ASSERT_EQ(RunIn(course.Path(), TESTENCODE_PATH, {}).status, 0);
  test_support::ScratchDirectory stick;
  for (const std::string& name : course.Names())
    if (name.ends_with(".tst") || name == "test.ini") stick.Write(name, course.Read(name));

  const ProgramRun run = RunIn(course.Path(), TESTSETUP_PATH, {"--check", stick.Path()});
  EXPECT_EQ(run.status, 0) << run.out << run.errors;
  EXPECT_NE(run.out.find("  тема 4: 4.tst, 4 вопроса (без 4.txt)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nКурс готов к тесту.\n"), std::string::npos) << run.out;

  const ProgramRun missing = RunIn(course.Path(), TESTSETUP_PATH, {"--check", stick.Path() + "/none"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.errors.rfind("testsetup: не удалось прочитать папку курса ", 0), 0u) << missing.errors;
}

// Both programs say the same of a file that two sets read about as well: neither takes the
// likeliest for sure, and the set both name is the same.
TEST(CourseCheckProgram, AgreesWithTheEncoderOnADoubtfulFile) {
  test_support::ScratchDirectory course;
  // The same Russian line in Windows-1251 and in KOI8-R.
  course.Write("1.txt",
               "$1. \xCE\xF1\xED\xEE\xE2\xED\xFB\xEC \xEA\xEE\xEC\xEF\xEE\xED\xE5\xED\xF2\xEE\xEC "
               "\xEA\xEB\xE5\xF2\xEA\xE8\r\n"
               "$2. \xEF\xD3\xCE\xCF\xD7\xCE\xD9\xCD \xCB\xCF\xCD\xD0\xCF\xCE\xC5\xCE\xD4\xCF\xCD "
               "\xCB\xCC\xC5\xD4\xCB\xC9\r\n");
  course.Write("test.ini", "0 0 1\r\n$1$1$30\r\n&&&&&&&&&&");
  const ProgramRun encode = RunIn(course.Path(), TESTENCODE_PATH, {});
  EXPECT_EQ(encode.status, 0) << encode.errors;
  const std::string doubt = "testencode: 1.txt: кодировка не распознана уверенно, вероятнее всего ";
  ASSERT_EQ(encode.errors.rfind(doubt, 0), 0u) << encode.errors;
  const std::string likeliest = encode.errors.substr(doubt.size(), encode.errors.find("; файл закодирован как есть\n") -
                                                                       doubt.size());
  const ProgramRun check = RunIn(course.Path(), TESTSETUP_PATH, {"--check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("  тема 1: 1.txt, 2 вопроса, " + likeliest + " (не уверенно); 1.tst закодирован как есть\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("  тема 1: кодировка 1.txt не распознана уверенно; если он в " + likeliest + ", "),
            std::string::npos)
      << check.out;
}

// Under every limit of its address space at which it starts, --check either reports in full,
// with a file that memory is short for said so, or says that memory is short: it never calls a
// file unreadable for it, and never ends on an uncaught failure.
TEST(CourseCheckProgram, MemoryShortForAFileIsSaidSo) {
  if (!test_support::AddressSpaceCanBeLimited)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
  test_support::ScratchDirectory course;
  course.CopyFrom(EXAMPLES_DIR "/course");
  course.Write("test.ini", "0 0 5\r\n$1$2$45\r\n&&&&&&&&&&");
  int saidForAFile = 0, started = 0;
  for (int kib = 2048; kib <= 32768; kib += 256) {
    const auto limited = [&](const char* option) {
      return RunIn(course.Path(), "sh",
                   {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" " + option, TESTSETUP_PATH});
    };
    // Below some limit the program's libraries cannot be loaded, or its runtime not set up.
    if (limited("--help").status != 0) continue;
    const ProgramRun run = limited("--check");
    SCOPED_TRACE(std::to_string(kib) + " KiB: " + run.out + run.errors);
    ++started;
    EXPECT_EQ(run.out.find("не читается"), std::string::npos);
    if (run.status == 2) {
      EXPECT_EQ(run.errors, "testsetup: Не хватает памяти.\n  закройте другие программы и запустите проверку снова\n");
      continue;
    }
    EXPECT_TRUE(run.status == 0 || run.status == 1);
    EXPECT_NE(run.out.find("\nКурс "), std::string::npos);
    if (run.out.find("  тема 1: не хватает памяти, чтобы прочитать 1.txt") != std::string::npos) ++saidForAFile;
  }
  EXPECT_GT(started, 0);
  EXPECT_GT(saidForAFile, 0) << "no limit left memory short for a file alone";
}

}  // namespace
