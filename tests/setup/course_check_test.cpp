/*
 * Runs CheckCourse on course folders written to disk and compares its status, report and error
 * text with what each folder must give. Most tests lay down a ready course of question files,
 * encoded twins and a test.ini, then change part of it; Check runs the program's check on two
 * scratch streams and hands back both texts with the status. Status 0 stands for a ready course, 1
 * for one with something in the way of the test, and 2 for a test.ini that cannot be opened. The
 * Russian wording is matched literally, so rewording the report means changing the strings here
 * too.
 */
#include "setup/course_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "common/text/cp866.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_files.h"

using namespace common;
using namespace setup;
using namespace test_support;

namespace {

// Each byte becomes its negative modulo 256: '$' is 0x24 and turns into 0xDC. Negating twice gives
// the byte back, so the same function would also decode. The length stays the same, and the bytes
// 0x00 and 0x80 map to themselves.
std::string Encoded(std::string bytes) {
  for (char& byte : bytes) byte = static_cast<char>(0u - static_cast<unsigned char>(byte));
  return bytes;
}

// Takes the stream over: its bytes are read out first and then it is closed, so the caller must
// not use it afterwards.
std::string Drain(std::FILE* stream) {
  std::string text = StreamBytes(stream);
  std::fclose(stream);
  return text;
}

// Three questions, which is what the range "0 0 2" in Settings covers to its end; one more in the
// range and the course is no longer ready.
const std::string Topic1 = cp866<
    "$1. Где возникает потенциал действия?\r\n 1) в аксоне\r\n$2. Что такое синапс?\r\n 1) контакт\r\n"
    "$3. Что такое рефлекс?\r\n 1) ответ\r\n&\r\n">;
// Two questions, so the range "1 1 1" in Settings picks the last one.
const std::string Topic2 = cp866<"$1. Что такое гормон?\r\n 1) вещество\r\n$2. Где почки?\r\n 1) в пояснице\r\n&\r\n">;
// Must stay the same text as Topic2, character for character: the cases of a converted file write
// this one beside the twin made from Topic2 and expect the two to match.
const std::string Topic2InUtf8 = "$1. Что такое гормон?\r\n 1) вещество\r\n$2. Где почки?\r\n 1) в пояснице\r\n&\r\n";
// Topics 1 and 2 marked, questions 1 to 3 and 2 to 2; sequential order, exam, 30 minutes.
const std::string Settings = "0 0 2\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&";

class CourseCheckTest : public CourseFolderFixture {
 protected:
  // The starting point that the check accepts with status 0: both marked topics have their text in
  // code page 866 and a twin encoded from exactly those bytes. The cases rely on this, so that
  // whatever the report complains of comes from their own change.
  void WriteReadyCourse() {
    WriteFile("1.txt", Topic1);
    WriteFile("1.tst", Encoded(Topic1));
    WriteFile("2.txt", Topic2);
    WriteFile("2.tst", Encoded(Topic2));
    WriteFile("test.ini", Settings);
  }
  struct Outcome {
    int status;
    std::string report, errors;
  };
  // The check must have returned before the streams are drained, hence the status is kept in a
  // variable first. Both streams are closed by Drain, and every call gets a fresh pair, so no
  // output carries over from one check to the next.
  static Outcome Check() {
    std::FILE* report = ScratchStream();
    std::FILE* errors = ScratchStream();
    const int status = CheckCourse({report, errors, "UTF-8"});
    return {status, Drain(report), Drain(errors)};
  }
  // The lines between "Помешает тесту:" and the summary.
  static std::string Problems(const std::string& report) {
    const std::string heading = "Помешает тесту:\n";
    const std::size_t start = report.find(heading);
    // A ready course has no such heading, so the empty string stands for "no problems", the same
    // convention the table of cases uses.
    if (start == std::string::npos) return "";
    const std::size_t end = report.find("Курс не готов", start);
    // Were the summary missing, end would be npos and the length enormous; substr then stops at
    // the end of the report, and the comparison shows everything after the heading.
    return report.substr(start + heading.size(), end - start - heading.size());
  }
};

}  // namespace

TEST_F(CourseCheckTest, AReadyCourseIsReportedInFullWithStatusZero) {
  WriteReadyCourse();
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  // The one place where the whole report is pinned, with the order of its parts; the other tests
  // look for pieces of it. The questions of Settings count from 0 and are shown from 1, so "1 1 1"
  // is reported as topic 2 with questions 2 to 2.
  EXPECT_EQ(outcome.report, "Папка курса: " + std::filesystem::current_path().string() +
                                "\n"
                                "Темы курса:\n"
                                "  тема 1: 1.txt, вопросов 3, кодовая страница 866; 1.tst актуален\n"
                                "  тема 2: 2.txt, вопросов 2, кодовая страница 866; 2.tst актуален\n"
                                "Установки в test.ini:\n"
                                "  порядок вопросов: последовательный\n"
                                "  режим: экзамен\n"
                                "  время: 30 мин.\n"
                                "  тема 1: вопросы с 1 по 3\n"
                                "  тема 2: вопросы с 2 по 2\n"
                                "Курс готов к тесту.\n");
}

TEST_F(CourseCheckTest, EachThingThatWillGoWrongInTheTestIsNamedAndGivesStatusOne) {
  // Each case changes the ready course in one way. The problems are compared in full, so a second
  // complaint that the change brings along fails the case; the topic line only has to occur
  // somewhere in the report.
  const struct {
    const char* what;
    std::function<void()> change;
    std::string topicLine;  // a line the list of topics must hold; "" for none in particular
    std::string problems;   // "" when the course stays ready
  } cases[] = {
      {"a marked topic with its N.tst and no N.txt, as on a student's PC", [] { std::filesystem::remove("2.txt"); },
       "  тема 2: 2.txt нет; 2.tst, вопросов 2\n", ""},
      {"a marked topic with neither file",
       [] {
         // Both files have to go: with the twin alone left, as in the case before, the course
         // still counts as ready.
         std::filesystem::remove("2.txt");
         std::filesystem::remove("2.tst");
       },
       "", "  тема 2: нет ни 2.txt, ни 2.tst\n"},
      {"a folder of twins alone: a range past a twin's questions",
       [] {
         std::filesystem::remove("1.txt");
         std::filesystem::remove("2.txt");
         // The last question is 3 counted from 0, thus the fourth, while the twin of topic 1 holds
         // three. With the text gone the count has to come from the twin, and the message names
         // 1.tst.
         WriteFile("test.ini", "0 0 3\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&");
       },
       "  тема 1: 1.txt нет; 1.tst, вопросов 3\n", "  тема 1: последний вопрос 4, а в 1.tst вопросов 3\n"},
      {"a twin alone that is no regular file",
       [] {
         // The text is removed so that the twin is the only source for the topic, and the old twin
         // so that its name is free for the directory.
         std::filesystem::remove("1.txt");
         std::filesystem::remove("1.tst");
         std::filesystem::create_directory("1.tst");
       },
       "  тема 1: 1.txt нет; 1.tst не читается: не обычный файл\n", "  тема 1: 1.tst не читается\n"},
      {"a marked topic whose N.txt is no regular file",
       [] {
         std::filesystem::remove("1.txt");
         // The good twin stays in place, yet the topic is still a problem: a text that is there
         // but cannot be read is not treated like a text that is absent.
         std::filesystem::create_directory("1.txt");
       },
       "  тема 1: 1.txt не читается: не обычный файл\n", "  тема 1: 1.txt не читается\n"},
      {"a marked topic without N.tst", [] { std::filesystem::remove("1.tst"); },
       "  тема 1: 1.txt, вопросов 3, кодовая страница 866; 1.tst нет\n",
       "  тема 1: нет 1.tst; закодируйте: testencode\n"},
      {"N.txt edited after it was encoded", [] { WriteFile("1.txt", Topic1 + "\r\n"); },
       "  тема 1: 1.txt, вопросов 3, кодовая страница 866; 1.tst устарел\n",
       "  тема 1: 1.tst устарел, 1.txt изменён после кодирования; закодируйте: testencode\n"},
      {"a range past the last question", [] { WriteFile("test.ini", "0 0 3\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 1: последний вопрос 4, а в 1.txt вопросов 3\n"},
      {"a range whose first question comes after its last",
       [] { WriteFile("test.ini", "0 2 1\r\n$1$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 1: первый вопрос 3 после последнего 2\n"},
      {"random order: more questions to draw than the topic has",
       [] { WriteFile("test.ini", "0 0 2\r\n1 0 2\r\n$2$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 2: случайных вопросов 3, а в 2.txt их 2\n"},
      {"a duration of 0", [] { WriteFile("test.ini", "0 0 2\r\n$1$1$0\r\n&&&&&&&&&&"); }, "", "  время теста 0 мин.\n"},
      {"a mode the test does not know", [] { WriteFile("test.ini", "0 0 2\r\n$1$7$30\r\n&&&&&&&&&&"); }, "",
       "  режим 7 тесту неизвестен\n"},
      {"no topic marked", [] { WriteFile("test.ini", "$1$1$30\r\n&&&&&&&&&&"); }, "", "  ни одна тема не отмечена\n"},
      {"a file in UTF-8 encoded as it is",
       [] {
         // Text and twin agree byte for byte here, so the twin is reported as current. The problem
         // is the character set alone, which the test would show as code page 866.
         WriteFile("2.txt", Topic2InUtf8);
         WriteFile("2.tst", Encoded(Topic2InUtf8));
       },
       "  тема 2: 2.txt, вопросов 2, UTF-8; 2.tst актуален\n",
       "  тема 2: 2.txt похож на UTF-8, а не на кодовую страницу 866; тест покажет его неверно. Перекодируйте: "
       "testencode --from=auto\n"},
      {"a file in UTF-8 converted by testencode --from=auto", [] { WriteFile("2.txt", Topic2InUtf8); },
       "  тема 2: 2.txt, вопросов 2, UTF-8; 2.tst актуален, перекодирован\n", ""},
      {"an unmarked N.tst without N.txt", [] { WriteFile("5.tst", Encoded("$1\r\n$2\r\n")); },
       "  тема 5: 5.txt нет; 5.tst, вопросов 2\n", ""},
      {"a file in UTF-8 with a byte-order mark, converted", [] { WriteFile("2.txt", "\xEF\xBB\xBF" + Topic2InUtf8); },
       "  тема 2: 2.txt, вопросов 2, UTF-8; 2.tst актуален, перекодирован\n", ""},
      {"a test.ini without its settings line", [] { WriteFile("test.ini", "0 0 2\r\n1 1 1\r\n&&&&&&&&&&"); },
       "  строки установок $порядок$режим$время нет: тест возьмёт установки по умолчанию\n"
       "  порядок вопросов: случайный (по умолчанию)\n"
       "  режим: обучение с комментариями (по умолчанию)\n"
       "  время: 45 мин. (по умолчанию)\n",
       "  в test.ini нет строки установок $порядок$режим$время\n"},
      {"a test.ini of garbage", [] { WriteFile("test.ini", "garbage\r\n\x01\x02\r\n"); },
       "  строка 1 пропущена: в ней не прочесть ни темы, ни установок\n"
       "  строка 2 пропущена: в ней не прочесть ни темы, ни установок\n",
       "  в test.ini нет строки установок $порядок$режим$время\n  ни одна тема не отмечена\n"},
      {"topic lines passed over, by their line numbers",
       [] { WriteFile("test.ini", "0 0 2\r\n45 0 1\r\nabc\r\n$x\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&"); },
       "  тема 2: вопросы с 2 по 2\n"
       "  строка 2 пропущена: номер темы 45, а темы в файле от 0 до 41\n"
       "  строка 3 пропущена: в ней не прочесть ни темы, ни установок\n"
       "  строка 4 пропущена: в ней не прочесть ни темы, ни установок\n",
       ""},
      {"an unmarked topic without N.tst", [] { WriteFile("7.txt", "$1\r\n"); },
       "  тема 7: 7.txt, вопросов 1, кодовая страница 866; 7.tst нет\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may leave directories or extra topics behind, such as a directory named 1.tst or a
    // stray 5.tst, and these would get into the next report. remove_all takes directories as well
    // as files.
    for (const std::string& name : DirectoryEntries()) std::filesystem::remove_all(name);
    WriteReadyCourse();
    c.change();
    const Outcome outcome = Check();
    // Topic lines about unmarked topics or skipped lines do not affect the status; it is 1 exactly
    // when the case expects a problem.
    EXPECT_EQ(outcome.status, c.problems.empty() ? 0 : 1);
    EXPECT_EQ(Problems(outcome.report), c.problems) << outcome.report;
    // An empty topicLine is found at position 0, so this check passes by itself for the cases that
    // name no line.
    EXPECT_NE(outcome.report.find(c.topicLine), std::string::npos) << outcome.report;
    // Every problem takes one line, so the line breaks give the number the summary must state: the
    // garbage test.ini has two and must end with "помех 2."
    const auto problemCount = std::count(c.problems.begin(), c.problems.end(), '\n');
    const std::string ending = c.problems.empty()
                                   ? "Курс готов к тесту.\n"
                                   : "Курс не готов к тесту: помех " + std::to_string(problemCount) + ".\n";
    // The smaller of the two lengths keeps the subtraction from wrapping below zero when the
    // report is shorter than the ending; the comparison then fails with both texts shown instead
    // of substr throwing.
    EXPECT_EQ(outcome.report.substr(outcome.report.size() - std::min(outcome.report.size(), ending.size())), ending);
    EXPECT_EQ(outcome.errors, "");
  }
}

// The line "$2$3" has no duration, so 45 minutes stand, and here without the note that they are
// the default. Topic 1 comes twice and the later line counts: in random order its last number 2
// gives 3 questions, where the earlier line would have given 2. What follows the line of
// ampersands is not read, or the time would be 99.
TEST_F(CourseCheckTest, TheSettingsAreReadAsTheProgramReadsThemAndShownInWords) {
  WriteReadyCourse();
  // The lower-case file has to go first, so that TEST.INI is the only settings file and the
  // heading must show its own spelling.
  std::filesystem::remove("test.ini");
  WriteFile("TEST.INI", "junk line\r\n0 0 1\r\n$2$3\r\n0 1 2\r\n&&&&&&&&&&\r\n$1$1$99\r\n");
  const Outcome outcome = Check();
  EXPECT_NE(outcome.report.find("Установки в TEST.INI:\n"
                                "  порядок вопросов: случайный\n"
                                "  режим: обучение без комментариев\n"
                                "  время: 45 мин.\n"
                                "  тема 1: случайных вопросов 3\n"
                                "  строка 1 пропущена: в ней не прочесть ни темы, ни установок\n"
                                "Курс готов"),
            std::string::npos)
      << outcome.report;
  EXPECT_EQ(outcome.status, 0);
}

// A missing test.ini is no error: the error stream stays empty and the status is 1. The missing
// twin of topic 1 is listed but not counted as a problem, because no topic is marked; the summary
// therefore says 1.
TEST_F(CourseCheckTest, WithoutTestIniTheTopicsAreReportedAndTheDefaultsStand) {
  WriteFile("1.txt", Topic1);
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_NE(outcome.report.find("Темы курса:\n"
                                "  тема 1: 1.txt, вопросов 3, кодовая страница 866; 1.tst нет\n"
                                "Установки: test.ini нет, останутся установки по умолчанию, ни одна тема не отмечена:\n"
                                "  порядок вопросов: случайный (по умолчанию)\n"
                                "  режим: обучение с комментариями (по умолчанию)\n"
                                "  время: 45 мин. (по умолчанию)\n"
                                "Помешает тесту:\n"
                                "  ни одна тема не отмечена\n"
                                "Курс не готов к тесту: помех 1.\n"),
            std::string::npos)
      << outcome.report;
}

TEST_F(CourseCheckTest, ATestIniThatCannotBeOpenedGivesNoReportAndStatusTwo) {
  WriteFile("1.txt", Topic1);
  // A directory takes the name, so the settings exist but cannot be opened. Unlike a missing file
  // this ends the check: not even the topic from 1.txt is reported.
  std::filesystem::create_directory("test.ini");
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(outcome.errors, "testsetup: test.ini: не удалось открыть: не обычный файл\n");
}

// Files of several mebibytes go through in blocks: past the first mebibyte, which recognition
// looks at, a twin is still compared to its last byte and the questions counted to the end.
TEST_F(CourseCheckTest, FilesLargerThanAnyBufferAreComparedToTheirLastByte) {
  const std::string question = "$Что такое рефлекс?\r\n 1) ответ организма\r\n 2) раздражитель\r\n 3) рецептор\r\n";
  std::string utf8;
  int questions = 0;
  // Adds whole questions until the text reaches 3 MiB, counting them on the way. Russian letters
  // take two bytes in UTF-8 and one in code page 866, so the converted text is still over 1.5 MiB
  // and also passes the first mebibyte.
  for (; utf8.size() < (3u << 20); ++questions) utf8 += question;
  // The question after the ampersand line is left out of the count on purpose: a counter that ran
  // on past the end mark would report one too many.
  utf8 += "&\r\n$после конца\r\n";
  const std::string cp866 = Utf8ToCp866(utf8);
  // The text ends in a line feed, 0x0A, encoded as 0xF6; one more makes it 0xF7. The length is
  // unchanged, so only a comparison that reaches the last byte can tell this twin from the right
  // one.
  std::string lastChanged = Encoded(cp866);
  lastChanged.back() = static_cast<char>(lastChanged.back() + 1);
  const std::string counted = "вопросов " + std::to_string(questions);
  const struct {
    const char* what;
    std::string text, twin, topicLine;
  } cases[] = {
      {"as encoded", cp866, Encoded(cp866), counted + ", кодовая страница 866; 1.tst актуален\n"},
      {"its last byte changed", cp866, lastChanged, counted + ", кодовая страница 866; 1.tst устарел\n"},
      {"a byte longer", cp866, Encoded(cp866 + "x"), counted + ", кодовая страница 866; 1.tst устарел\n"},
      {"a byte shorter", cp866, Encoded(cp866.substr(1)), counted + ", кодовая страница 866; 1.tst устарел\n"},
      {"in UTF-8, converted", utf8, Encoded(cp866), counted + ", UTF-8; 1.tst актуален, перекодирован\n"},
      {"in UTF-8, encoded as it is", utf8, Encoded(utf8), counted + ", UTF-8; 1.tst актуален\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("test.ini", "0 0 9\r\n$1$1$30\r\n&&&&&&&&&&");
    WriteFile("1.txt", c.text);
    WriteFile("1.tst", c.twin);
    const Outcome outcome = Check();
    // The expected text runs to the end of the line, so "актуален" alone does not match a line
    // that goes on with "перекодирован"; this tells the last two cases apart.
    EXPECT_NE(outcome.report.find("  тема 1: 1.txt, " + c.topicLine), std::string::npos) << outcome.report;
  }
}

namespace {

// Russian text in a single-byte set, from its small letters in the set's order; a capital is its
// small letter's byte less or more 32, as both sets have them.
std::string InSingleByteSet(const std::u32string& text, const std::u32string& smallLetters, int firstSmall,
                            int capitalOffset) {
  std::string bytes;
  for (const char32_t character : text) {
    const bool capital = character >= U'А' && character <= U'Я';
    // Unicode has the capitals А to Я 32 below their small letters. "О" becomes "о", at index 14
    // in the windows-1251 order: 0xE0 + 14 - 32 is 0xCE. In the KOI8-R order it is at 15: 0xC0 +
    // 15 + 32 is 0xEF.
    const std::size_t at = smallLetters.find(capital ? character + 32 : character);
    // Digits, spaces and punctuation keep their ASCII value. Other characters would be cut to
    // their low byte, so the text may hold only ASCII and the letters listed.
    if (at == std::u32string::npos) bytes += static_cast<char>(character);
    else bytes += static_cast<char>(firstSmall + static_cast<int>(at) + (capital ? capitalOffset : 0));
  }
  return bytes;
}

}  // namespace

// A file that two sets read about as well is named with the likeliest, and the advice names the
// --from= to give, since --from=auto makes no guess for it.
TEST_F(CourseCheckTest, AFileOfUncertainSetIsSaidSoAndTheSetToGiveIsNamed) {
  const std::u32string text = U"$1. Основным компонентом плазматической мембраны клетки является:\r\n 1) слой\r\n";
  const std::string windows1251 = InSingleByteSet(text, U"абвгдежзийклмнопрстуфхцчшщъыьэюя", 0xE0, -32);
  const std::string koi8r = InSingleByteSet(text, U"юабцдефгхийклмнопярстужвьызшэщчъ", 0xC0, 32);
  WriteReadyCourse();
  // One question in each set, joined in one file, so neither set reads the whole of it well. The
  // twin is still that of Topic2 and hence out of date, which is what brings the advice with
  // --from= into the report.
  WriteFile("2.txt", windows1251 + koi8r);
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 1);
  // The expected text stops before the name of the set, so the test does not fix which one is
  // judged nearest.
  EXPECT_NE(outcome.report.find("  тема 2: 2.txt, вопросов 2, набор знаков не определён уверенно, ближе всего "),
            std::string::npos)
      << outcome.report;
  EXPECT_NE(outcome.report.find("2.tst устарел, 2.txt изменён после кодирования; закодируйте: testencode --from="),
            std::string::npos)
      << outcome.report;
}

// Linux's view of a process's own memory is a regular file whose reading fails at its first byte,
// which no page is mapped at: a question file and a twin that cannot be read.
TEST_F(CourseCheckTest, AQuestionFileOrTwinWhoseReadingFailsIsNamedWithTheReason) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no view of a process's memory as a file";
#endif
  // Skipping returns from the test, before any file is written.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  WriteReadyCourse();
  std::filesystem::remove("1.txt");
  std::filesystem::create_symlink("/proc/self/mem", "1.txt");
  std::filesystem::remove("2.tst");
  std::filesystem::create_symlink("/proc/self/mem", "2.tst");
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 1);
  // The failed read of a question file is given with the system's reason. For a twin whose text
  // could be read, the topic line says only that it cannot be read, and the list of problems
  // leaves the reason out for both.
  EXPECT_NE(outcome.report.find("  тема 1: 1.txt не читается: " + std::string(std::strerror(EIO)) + "\n"),
            std::string::npos)
      << outcome.report;
  EXPECT_NE(outcome.report.find("  тема 2: 2.txt, вопросов 2, кодовая страница 866; 2.tst не читается\n"),
            std::string::npos)
      << outcome.report;
  EXPECT_EQ(Problems(outcome.report), "  тема 1: 1.txt не читается\n  тема 2: 2.tst не читается\n");
}
