// A question file in a language of a Latin script reads as Russian in no character set: both
// programs doubt it, neither converts it, and no advice names a set to convert it from. Russian
// with a few Latin words is still recognised and converted.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/text/charset_corpus.h"
#include "tests/support/file_bytes.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using test_support::FileBytes;
using test_support::ProgramRun;
using test_support::RunIn;

bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string Negated(std::string bytes) {
  for (char& byte : bytes) byte = static_cast<char>(-static_cast<unsigned char>(byte));
  return bytes;
}

TEST(ForeignText, IsDoubtedByBothProgramsAndConvertedByNeither) {
  for (const corpus::CorpusFile& file : corpus::ForeignTextCorpus()) {
    SCOPED_TRACE(file.what);
    test_support::ScratchDirectory course;
    test_support::WriteFileBytes(course / "1.txt", file.bytes);

    const ProgramRun converting = RunIn(course.Path(), TESTENCODE_PATH, {"--from=auto"});
    EXPECT_EQ(converting.status, 1);
    EXPECT_FALSE(std::filesystem::exists(course / "1.tst"));
    EXPECT_TRUE(Holds(converting.errors, "1.txt: кодировка не распознана уверенно")) << converting.errors;
    EXPECT_FALSE(Holds(converting.errors, "--from=")) << converting.errors;

    const ProgramRun check = RunIn(course.Path(), TESTSETUP_PATH, {"--check"});
    EXPECT_TRUE(Holds(check.out, "(не уверенно)")) << check.out;
    EXPECT_FALSE(Holds(check.out, "--from=")) << check.out;

    const ProgramRun asItIs = RunIn(course.Path(), TESTENCODE_PATH, {});
    EXPECT_EQ(asItIs.status, 0);
    EXPECT_EQ(FileBytes(course / "1.tst"), Negated(file.bytes));
    EXPECT_TRUE(Holds(asItIs.errors, "файл закодирован как есть")) << asItIs.errors;
    EXPECT_FALSE(Holds(asItIs.errors, "--from=")) << asItIs.errors;
  }
}

TEST(ForeignText, RussianWithAFewLatinWordsIsStillConverted) {
  for (const auto& [name, cp866] : corpus::SampleCourse()) {
    SCOPED_TRACE(name);
    // A Latin term on every fourth line, as a physiology course has them.
    std::string text;
    int line = 0;
    for (const char byte : cp866) {
      if (byte == '\n' && ++line % 4 == 0) text += " (ATP, Na+, pH)";
      text += byte;
    }
    test_support::ScratchDirectory course;
    test_support::WriteFileBytes(course / "1.txt", corpus::Iconv(text, "CP1251", "CP866"));
    const ProgramRun converting = RunIn(course.Path(), TESTENCODE_PATH, {"--from=auto"});
    EXPECT_EQ(converting.status, 0) << converting.errors;
    EXPECT_TRUE(Holds(converting.out, "(из Windows-1251)")) << converting.out;
    EXPECT_EQ(FileBytes(course / "1.tst"), Negated(text));
  }
}

}  // namespace
