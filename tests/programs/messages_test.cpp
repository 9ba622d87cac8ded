// What both programs say besides their screens: names shown harmlessly, the system's reasons in
// Russian, --help in the output's language, and no output lost without a word.

#include <gtest/gtest.h>
#include <iconv.h>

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

// The columns of a line of UTF-8 text in Cyrillic and ASCII: one a character.
std::size_t Columns(const std::string& line) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end = 0; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// UTF-8 text in KOI8-R; "" where iconv lacks it or a character.
std::string InKoi8r(const std::string& utf8) {
  const iconv_t conversion = ::iconv_open("KOI8-R", "UTF-8");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in = utf8, out(utf8.size(), '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t fromLeft = in.size(), toLeft = out.size();
  const bool whole = ::iconv(conversion, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(conversion);
  return whole ? out.substr(0, out.size() - toLeft) : "";
}

// A KOI8-R locale made for the test from the system's sources; its directory, for LOCPATH, or ""
// where this system cannot make one.
std::string MakeKoi8rLocale(const test_support::ScratchDirectory& directory) {
  const std::string locales = directory.Path() + "/locales";
  std::filesystem::create_directory(locales);
  const ProgramRun made = RunIn(directory.Path(), "localedef",
                                {"-c", "-f", "KOI8-R", "-i", "ru_RU", locales + "/ru_RU.KOI8-R"},
                                std::chrono::seconds(60));
  return made.status == 0 && std::filesystem::exists(locales + "/ru_RU.KOI8-R") ? locales : "";
}

// --help is Russian wherever the output can show Cyrillic, in the output's character set, and
// English where it cannot; every line of it within 80 columns.
TEST(Help, IsRussianWhereTheOutputCanShowCyrillicAndEnglishElsewhere) {
  test_support::ScratchDirectory scratch;
  const std::string koi8rLocales = MakeKoi8rLocale(scratch);
  for (const auto& [program, name] :
       {std::pair{TESTSETUP_PATH, "testsetup"}, std::pair{TESTENCODE_PATH, "testencode"}}) {
    SCOPED_TRACE(name);
    const ProgramRun russian = RunIn(scratch.Path(), program, {"--help"}, std::chrono::seconds(10), {"LC_ALL=C.UTF-8"});
    const ProgramRun english = RunIn(scratch.Path(), program, {"--help"}, std::chrono::seconds(10), {"LC_ALL=C"});
    EXPECT_EQ(russian.status, 0);
    EXPECT_EQ(english.status, 0);
    EXPECT_EQ(russian.out.rfind(std::string("Запуск: ") + name + " [ПАРАМЕТР]", 0), 0u) << russian.out;
    EXPECT_NE(russian.out.find(std::string("\nПодробнее: man ") + name + "\n"), std::string::npos) << russian.out;
    EXPECT_EQ(english.out.rfind(std::string("Usage: ") + name + " [OPTION]", 0), 0u) << english.out;
    EXPECT_NE(english.out.find("  --help     show this help and exit\n"), std::string::npos) << english.out;
    EXPECT_TRUE(std::all_of(english.out.begin(), english.out.end(), [](char c) { return (c & 0x80) == 0; }))
        << english.out;
    for (const std::string& line : Lines(russian.out + english.out)) EXPECT_LE(Columns(line), 80u) << line;
    if (koi8rLocales.empty()) continue;
    const ProgramRun koi8r = RunIn(scratch.Path(), program, {"--help"}, std::chrono::seconds(10),
                                   {"LOCPATH=" + koi8rLocales, "LC_ALL=ru_RU.KOI8-R"});
    EXPECT_EQ(koi8r.status, 0);
    EXPECT_EQ(koi8r.out, InKoi8r(russian.out));
  }
  if (koi8rLocales.empty()) GTEST_SKIP() << "no KOI8-R locale can be made here";
}

// The argument errors of both programs, their own and the shared ones, in the output's language.
TEST(ArgumentErrors, AreRussianWhereTheOutputCanShowCyrillic) {
  test_support::ScratchDirectory course;
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    const char* errors;
  } cases[] = {
      {TESTENCODE_PATH, {"--bogus"}, "testencode: неизвестный аргумент '--bogus' (справка: testencode --help)\n"},
      {TESTENCODE_PATH,
       {"--from=latin-1"},
       "testencode: неизвестная кодировка 'latin-1' (справка: testencode --help)\n"},
      {TESTENCODE_PATH, {"--to="}, "testencode: не указана папка: '--to=' (справка: testencode --help)\n"},
      {TESTSETUP_PATH, {"--check", "a", "b"}, "testsetup: лишний аргумент 'b' (справка: testsetup --help)\n"},
      {TESTSETUP_PATH, {"a"}, "testsetup: папка указывается только с --check: 'a' (справка: testsetup --help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errors);
    const ProgramRun run = RunIn(course.Path(), c.program, c.arguments, std::chrono::seconds(10), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, c.errors);
  }
  const ProgramRun english = RunIn(course.Path(), TESTSETUP_PATH, {"a"}, std::chrono::seconds(10), {"LC_ALL=C"});
  EXPECT_EQ(english.errors, "testsetup: a folder is taken only with --check: 'a' (try 'testsetup --help')\n");
}

}  // namespace
