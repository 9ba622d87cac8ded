/*
 * Runs the course check on small course folders written for each test and compares its exit
 * status, report and error text with what a teacher should read. A test lays down question files
 * (N.txt), their encoded twins (N.tst) and a test.ini, calls Check, and looks for exact lines in
 * the Outcome. Status 0 means ready, 1 means problems were listed, and 2 means the check stopped
 * with an error and an empty report. The tests share the process's current directory: relative
 * names are resolved against it, and checking a named folder moves into it, so paths needed later
 * are taken before the call.
 */
#include "setup/course_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "common/converting_command.h"
#include "common/text/charset.h"
#include "common/text/charset_conversion.h"
#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_files.h"

using namespace common;
using namespace setup;
using namespace test_support;

namespace {

// The twin's encoding: each byte is negated modulo 256, so '$' (0x24) becomes 0xDC and 0x0A
// becomes 0xF6. Applying it twice gives the text back, and the length stays the same, which lets a
// twin be compared with its text byte for byte.
std::string Encoded(std::string bytes) {
  for (char& byte : bytes) byte = static_cast<char>(0u - static_cast<unsigned char>(byte));
  return bytes;
}

// The columns of the widest line of UTF-8 text.
std::size_t WidestLine(const std::string& text) {
  std::size_t widest = 0, columns = 0;
  for (const char byte : text) {
    // The newline itself takes no column and starts the count again.
    if (byte == '\n') columns = 0;
    else columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    // Bytes of the form 10xxxxxx continue a character and add nothing, so "тема", 8 bytes long,
    // counts as 4 columns. The maximum is taken at each byte, so a last line without a newline
    // counts too.
    widest = std::max(widest, columns);
  }
  return widest;
}

// Closes the stream once its bytes are read, so a stream can be drained only once and not written
// to afterwards.
std::string Drain(std::FILE* stream) {
  std::string text = StreamBytes(stream);
  std::fclose(stream);
  return text;
}

// Three questions here and two in Topic2: the expected reports state these counts, and the ranges
// in Settings are chosen to fit them.
const std::string Topic1 = cp866<
    "$1. Где возникает потенциал действия?\r\n 1) в аксоне\r\n$2. Что такое синапс?\r\n 1) контакт\r\n"
    "$3. Что такое рефлекс?\r\n 1) ответ\r\n&\r\n">;
const std::string Topic2 = cp866<"$1. Что такое гормон?\r\n 1) вещество\r\n$2. Где почки?\r\n 1) в пояснице\r\n&\r\n">;
// The same text as Topic2 with its Cyrillic letters as two bytes each. Converting it to code page
// 866 must give Topic2 again, which is why the 2.tst made from Topic2 still counts as current
// beside it.
const std::string Topic2InUtf8 = "$1. Что такое гормон?\r\n 1) вещество\r\n$2. Где почки?\r\n 1) в пояснице\r\n&\r\n";
// Topics 1 and 2 marked, questions 1 to 3 and 2 to 2; sequential order, exam, 30 minutes.
const std::string Settings = "0 0 2\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&";

// This is only the advice half of a problem line; the case puts the fact and "; " before it. The
// closing newline matters, since problems are counted by their newlines.
const std::string MendRange = "исправьте: testsetup, \"Тематика\", Enter на теме, \"Сохранить изменения\"\n";
// A whole problem line, with its indent and newline, so it can be joined to other problems as it
// stands.
const std::string NoTopicMarked =
    "  ни одна тема не отмечена; отметьте темы: testsetup, \"Тематика\", Ins на теме, \"Сохранить изменения\"\n";
const std::string NoSettingsLine =
    "  в test.ini нет строки установок ($порядок$режим$время); сохраните установки заново: testsetup, \"Сохранить "
    "изменения\"\n";

class CourseCheckTest : public CourseFolderFixture {
 protected:
  // Both twins are made from the very bytes of their texts, and both ranges lie within the
  // question counts, so the check finds nothing wrong until a test changes something.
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
  // Gives the check separate streams for report and errors, so a test can tell which one a message
  // went to. With a folder named, the process is left standing in that folder afterwards.
  static Outcome Check(const std::string& folder = "", bool onTerminal = false) {
    std::FILE* report = ScratchStream();
    std::FILE* errors = ScratchStream();
    const int status = CheckCourse({report, errors, "UTF-8", folder, onTerminal});
    // The members of a braced list are evaluated from left to right, so the report is drained
    // first, and both streams are read only after the check has returned.
    return {status, Drain(report), Drain(errors)};
  }
  // The lines between "Что помешает тесту:" and the summary.
  static std::string Problems(const std::string& report) {
    const std::string heading = "Что помешает тесту:\n";
    const std::size_t start = report.find(heading);
    // A ready course prints no such heading, so the empty string stands for "no problems", as it
    // does in the tables of cases.
    if (start == std::string::npos) return "";
    const std::size_t end = report.find("Курс не готов", start);
    // If the summary is missing, end is npos and the length comes out huge, so the rest of the
    // report is returned and the comparison fails with that text in view.
    return report.substr(start + heading.size(), end - start - heading.size());
  }
};

}  // namespace

TEST_F(CourseCheckTest, AReadyCourseIsReportedInFullWithStatusZero) {
  // The whole report is compared here, so this test also fixes the order of the sections and the
  // lines that the later tests look up singly.
  WriteReadyCourse();
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.report, "Папка курса: " + std::filesystem::current_path().string() +
                                "\n"
                                "Темы курса:\n"
                                "  тема 1: 1.txt, 3 вопроса, кодовая страница 866; 1.tst актуален\n"
                                "  тема 2: 2.txt, 2 вопроса, кодовая страница 866; 2.tst актуален\n"
                                "Установки в test.ini:\n"
                                "  порядок вопросов: последовательный\n"
                                "  режим: экзамен\n"
                                "  время: 30 мин.\n"
                                "  тема 1: вопросы с 1 по 3\n"
                                "  тема 2: вопросы с 2 по 2\n"
                                "Курс готов к тесту.\n");
}

TEST_F(CourseCheckTest, EachThingThatWillGoWrongInTheTestIsNamedAndGivesStatusOne) {
  // In random order the last number of a topic line, plus one, is how many questions to draw: "0 0
  // 20" asks for 21 and "0 0 -1" for none.
  const struct {
    const char* what;
    std::function<void()> change;
    std::string topicLine;  // a line the list of topics must hold; "" for none in particular
    std::string problems;   // "" when the course stays ready
  } cases[] = {
      {"a marked topic with its N.tst and no N.txt, as on a student's PC", [] { std::filesystem::remove("2.txt"); },
       "  тема 2: 2.tst, 2 вопроса (без 2.txt)\n", ""},
      {"a marked topic with neither file",
       [] {
         std::filesystem::remove("2.txt");
         std::filesystem::remove("2.tst");
       },
       "", "  тема 2: нет ни 2.txt, ни 2.tst; положите в папку 2.tst или снимите отметку с темы в testsetup\n"},
      {"a folder of twins alone: a range past a twin's questions",
       [] {
         std::filesystem::remove("1.txt");
         std::filesystem::remove("2.txt");
         // The stored last number 3 means question 4, one past the three in 1.tst. Topic 2 keeps
         // its range of 2 to 2, which its twin covers, so a single problem is expected.
         WriteFile("test.ini", "0 0 3\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&");
       },
       "  тема 1: 1.tst, 3 вопроса (без 1.txt)\n",
       "  тема 1: последний вопрос 4, а в 1.tst всего 3 вопроса; " + MendRange},
      {"a twin alone that is no regular file",
       [] {
         std::filesystem::remove("1.txt");
         // The name has to be free before a directory can be made under it.
         std::filesystem::remove("1.tst");
         std::filesystem::create_directory("1.tst");
       },
       "  тема 1: 1.tst не читается: это не файл, а папка (или устройство) (без 1.txt)\n",
       "  тема 1: 1.tst не читается; скопируйте 1.tst из папки курса заново\n"},
      {"a marked topic whose N.txt is no regular file",
       [] {
         // 1.tst is left in place: a sound twin does not make up for a question file that is there
         // but cannot be read.
         std::filesystem::remove("1.txt");
         std::filesystem::create_directory("1.txt");
       },
       "  тема 1: 1.txt не читается: это не файл, а папка (или устройство)\n",
       "  тема 1: 1.txt не читается; проверьте, что это файл вопросов и его можно открыть\n"},
      {"a marked topic without N.tst", [] { std::filesystem::remove("1.tst"); },
       "  тема 1: 1.txt, 3 вопроса, кодовая страница 866; 1.tst нет\n",
       "  тема 1: нет 1.tst; закодируйте: testencode\n"},
      {"N.txt edited after it was encoded", [] { WriteFile("1.txt", Topic1 + "\r\n"); },
       "  тема 1: 1.txt, 3 вопроса, кодовая страница 866; 1.tst не совпадает с 1.txt\n",
       "  тема 1: 1.tst не совпадает с 1.txt (1.txt изменён после кодирования?); закодируйте заново: testencode\n"},
      {"a range past the last question", [] { WriteFile("test.ini", "0 0 3\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 1: последний вопрос 4, а в 1.txt всего 3 вопроса; " + MendRange},
      {"a range whose first question comes after its last",
       [] { WriteFile("test.ini", "0 2 1\r\n$1$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 1: первый вопрос (3) больше последнего (2); " + MendRange},
      {"a range that starts before the first question",
       [] { WriteFile("test.ini", "0 -1 1\r\n$1$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 1: первый вопрос 0, а вопросы нумеруются с 1; " + MendRange},
      {"random order: more questions to draw than the topic has",
       [] { WriteFile("test.ini", "0 0 2\r\n1 0 2\r\n$2$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 2: 3 случайных вопроса, а в 2.txt всего 2 вопроса; " + MendRange},
      {"random order: 21 to draw, one form of the words",
       [] { WriteFile("test.ini", "0 0 20\r\n$2$1$30\r\n&&&&&&&&&&"); }, "  тема 1: 21 случайный вопрос\n",
       "  тема 1: 21 случайный вопрос, а в 1.txt всего 3 вопроса; " + MendRange},
      {"random order: none to draw", [] { WriteFile("test.ini", "0 0 -1\r\n$2$1$30\r\n&&&&&&&&&&"); }, "",
       "  тема 1: 0 случайных вопросов, нужен хотя бы 1; " + MendRange},
      {"a duration of 0", [] { WriteFile("test.ini", "0 0 2\r\n$1$1$0\r\n&&&&&&&&&&"); }, "",
       "  время теста 0 мин.: нужно больше нуля; задайте его: testsetup, \"Время тестирования\", \"Сохранить "
       "изменения\"\n"},
      {"a mode the test does not know", [] { WriteFile("test.ini", "0 0 2\r\n$1$7$30\r\n&&&&&&&&&&"); }, "",
       "  режим 7 неизвестен программе \"ТЕСТ\" (бывает 1, 2 или 3); выберите его: testsetup, \"Режим\", "
       "\"Сохранить изменения\"\n"},
      {"an order the test does not know", [] { WriteFile("test.ini", "0 0 2\r\n$0$1$30\r\n&&&&&&&&&&"); },
       "  порядок вопросов: 0 (неизвестный)\n",
       "  порядок вопросов 0 неизвестен программе \"ТЕСТ\" (бывает 1 или 2); выберите его: testsetup, \"Порядок "
       "вопросов\", \"Сохранить изменения\"\n"},
      {"no topic marked", [] { WriteFile("test.ini", "$1$1$30\r\n&&&&&&&&&&"); }, "", NoTopicMarked},
      {"a file in UTF-8 encoded as it is",
       [] {
         // Text and twin agree byte for byte, yet this is a problem: the twin holds UTF-8 bytes
         // where the test program expects code page 866.
         WriteFile("2.txt", Topic2InUtf8);
         WriteFile("2.tst", Encoded(Topic2InUtf8));
       },
       "  тема 2: 2.txt, 2 вопроса, UTF-8; 2.tst закодирован без перекодирования, программа \"ТЕСТ\" покажет его "
       "неверно\n",
       "  тема 2: 2.txt, похоже, в кодировке UTF-8, а не в кодовой странице 866; перекодируйте: " +
           Cp866TextToUtf8(common::ConvertingCommand) + "\n"},
      {"an unmarked file in UTF-8 encoded as it is",
       [] {
         // The same pair under a number that Settings does not mark: the list makes the same
         // remark, but the course stays ready.
         WriteFile("6.txt", Topic2InUtf8);
         WriteFile("6.tst", Encoded(Topic2InUtf8));
       },
       "  тема 6: 6.txt, 2 вопроса, UTF-8; 6.tst закодирован без перекодирования, программа \"ТЕСТ\" покажет его "
       "неверно\n",
       ""},
      {"a file in UTF-8 converted by testencode --from=auto", [] { WriteFile("2.txt", Topic2InUtf8); },
       "  тема 2: 2.txt, 2 вопроса, UTF-8; 2.tst актуален (закодирован с перекодированием)\n", ""},
      {"an unmarked N.tst without N.txt", [] { WriteFile("5.tst", Encoded("$1\r\n")); },
       "  тема 5: 5.tst, 1 вопрос (без 5.txt)\n", ""},
      {"a file in UTF-8 with a byte-order mark, converted", [] { WriteFile("2.txt", "\xEF\xBB\xBF" + Topic2InUtf8); },
       "  тема 2: 2.txt, 2 вопроса, UTF-8; 2.tst актуален (закодирован с перекодированием)\n", ""},
      {"a test.ini without its settings line", [] { WriteFile("test.ini", "0 0 2\r\n1 1 1\r\n&&&&&&&&&&"); },
       "  нет строки установок ($порядок$режим$время): действуют установки по умолчанию\n"
       "  порядок вопросов: случайный (по умолчанию)\n"
       "  режим: обучение с комментариями (по умолчанию)\n"
       "  время: 45 мин. (по умолчанию)\n",
       NoSettingsLine},
      {"a test.ini of garbage", [] { WriteFile("test.ini", "garbage\r\n\x01\x02\r\n"); },
       "  строка 1 пропущена: в ней нет ни номера темы, ни установок\n"
       "  строка 2 пропущена: в ней нет ни номера темы, ни установок\n",
       NoSettingsLine + NoTopicMarked},
      {"topic lines passed over, by their line numbers",
       [] { WriteFile("test.ini", "0 0 2\r\n45 0 1\r\nabc\r\n$x\r\n1 1 1\r\n$1$1$30\r\n&&&&&&&&&&"); },
       "  тема 2: вопросы с 2 по 2\n"
       "  строка 2 пропущена: номер темы 45, а номера тем бывают только от 0 до " +
           std::to_string(TopicCount - 1) +
           "\n"
           "  строка 3 пропущена: в ней нет ни номера темы, ни установок\n"
           "  строка 4 пропущена: в ней нет ни номера темы, ни установок\n",
       ""},
      {"a marked topic of bytes of no text, encoded as they are",
       [] {
         std::string noText = Topic1;
         // The counter is an int because an unsigned char could never exceed 0xFF and the loop
         // would not end. None of the added bytes is '$', so the topic still has 3 questions.
         for (int byte = 0x80; byte <= 0xFF; ++byte) noText += static_cast<char>(byte);
         WriteFile("1.txt", noText);
         WriteFile("1.tst", Encoded(noText));
       },
       "  тема 1: 1.txt, 3 вопроса, кодовая страница 866 (не уверенно); 1.tst закодирован как есть\n",
       "  тема 1: кодировка 1.txt не распознана уверенно; проверьте 1.txt: он не похож на русский текст ни в одной "
       "кодировке\n"},
      {"an unmarked topic without N.tst", [] { WriteFile("7.txt", "$1\r\n"); },
       "  тема 7: 7.txt, 1 вопрос, кодовая страница 866; 7.tst нет\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases must not inherit files from one another. remove_all is needed because some cases leave
    // a directory named like a course file.
    for (const std::string& name : DirectoryEntries()) std::filesystem::remove_all(name);
    WriteReadyCourse();
    // Runs after the ready course is written, since the changes remove or overwrite its files.
    c.change();
    const Outcome outcome = Check();
    EXPECT_EQ(outcome.status, c.problems.empty() ? 0 : 1);
    EXPECT_EQ(Problems(outcome.report), c.problems) << outcome.report;
    // Searching for an empty string succeeds at position 0, so cases without a topicLine pass
    // here.
    EXPECT_NE(outcome.report.find(c.topicLine), std::string::npos) << outcome.report;
    // Each expected problem ends with one newline: the garbage test.ini expects two, so its
    // summary must say "2 проблемы."
    const auto problemCount = std::count(c.problems.begin(), c.problems.end(), '\n');
    const std::string ending = c.problems.empty() ? "Курс готов к тесту.\n"
                                                  : "Курс не готов к тесту: " + std::to_string(problemCount) +
                                                        (problemCount == 1 ? " проблема.\n" : " проблемы.\n");
    // Russian takes "проблема" for 1, "проблемы" for 2 to 4 and "проблем" from 5 on. Only the
    // first two forms are built above, so a case with five problems needs the third added.
    ASSERT_LT(problemCount, 5) << "the form of the word above";
    // The min keeps the start within the string: with a report shorter than the ending, the
    // unsigned subtraction would wrap and substr would throw.
    EXPECT_EQ(outcome.report.substr(outcome.report.size() - std::min(outcome.report.size(), ending.size())), ending);
    EXPECT_EQ(outcome.errors, "");
    // A second check of the same files, now laid out for a terminal. It can follow the first
    // because the check leaves the folder's files as they are.
    const Outcome shown = Check("", true);
    EXPECT_LE(WidestLine(shown.report), 80u) << shown.report;
    // Each problem's advice, after its last "; ", on a line of its own under its fact.
    for (std::size_t end = 0, start = 0; (end = c.problems.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = c.problems.substr(start, end - start);
      // The last "; " is taken because a fact may hold one of its own. "…1.tst; закодируйте:
      // testencode" gives "закодируйте: testencode".
      const std::string advice = line.substr(line.rfind("; ") + 2);
      // The advice must stand unbroken after four blanks, so with the limit of 80 columns an
      // advice in this table can be 76 columns long at most.
      EXPECT_NE(shown.report.find("\n    " + advice + "\n"), std::string::npos) << shown.report;
    }
  }
}

// On a terminal a fact and its advice stand on lines of their own, the advice indented under it,
// and a line longer than the terminal is broken between words.
TEST_F(CourseCheckTest, OnATerminalEachLineFitsEightyColumns) {
  WriteReadyCourse();
  // Done before the files are copied, so the copy carries the mismatch that gives the one expected
  // problem.
  WriteFile("1.txt", Topic1 + "\r\n");
  // The name alone is 82 columns wide, so the heading with the folder's path must be broken
  // wherever the tests run, and its blanks give places to break at.
  const std::string deep = "a very long folder name of many words that the terminal could not show on one line";
  std::filesystem::create_directories(deep);
  for (const char* name : {"1.txt", "1.tst", "2.txt", "2.tst", "test.ini"})
    std::filesystem::copy_file(name, std::filesystem::path(deep) / name);
  const Outcome outcome = Check(deep, true);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_LE(WidestLine(outcome.report), 80u) << outcome.report;
  EXPECT_NE(outcome.report.find("Что помешает тесту:\n"
                                "  тема 1: 1.tst не совпадает с 1.txt (1.txt изменён после кодирования?)\n"
                                "    закодируйте заново: testencode\n"
                                "Курс не готов к тесту: 1 проблема.\n"),
            std::string::npos)
      << outcome.report;
  std::string folder = outcome.report.substr(0, outcome.report.find("Темы курса:"));
  // One newline ends the heading in any case; more than one proves that it was broken.
  EXPECT_GT(std::count(folder.begin(), folder.end(), '\n'), 1) << folder;
  // Broken where a blank stood, the lines after the first indented.
  for (std::size_t at = folder.find("\n  "); at != std::string::npos; at = folder.find("\n  ", at))
    folder.replace(at, 3, " ");
  // The check has entered the deep folder by now, so the current path is the long one that was
  // printed.
  EXPECT_EQ(folder, "Папка курса: " + std::filesystem::current_path().string() + "\n");
}

TEST_F(CourseCheckTest, TheSettingsAreReadAsTheProgramReadsThemAndShownInWords) {
  WriteReadyCourse();
  // Where names differ by case, test.ini and TEST.INI would otherwise lie side by side and the
  // wrong one could be read.
  std::filesystem::remove("test.ini");
  // Each line tries one rule. The junk is passed over and reported; "$2$3" gives no time, so 45
  // minutes stand; "0 1 2" replaces the earlier "0 0 1", giving 3 questions to draw instead of 2;
  // and the settings after the row of "&" change nothing.
  WriteFile("TEST.INI", "junk line\r\n0 0 1\r\n$2$3\r\n0 1 2\r\n&&&&&&&&&&\r\n$1$1$99\r\n");
  const Outcome outcome = Check();
  EXPECT_NE(outcome.report.find("Установки в TEST.INI:\n"
                                "  порядок вопросов: случайный\n"
                                "  режим: обучение без комментариев\n"
                                "  время: 45 мин.\n"
                                "  тема 1: 3 случайных вопроса\n"
                                "  строка 1 пропущена: в ней нет ни номера темы, ни установок\n"
                                "Курс готов"),
            std::string::npos)
      << outcome.report;
  EXPECT_EQ(outcome.status, 0);
}

TEST_F(CourseCheckTest, WithoutTestIniTheTopicsAreReportedAndTheDefaultsStand) {
  // The missing 1.tst shows in the list but is not counted as a problem, because no topic is
  // marked. That leaves the missing mark as the only one.
  WriteFile("1.txt", Topic1);
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_NE(outcome.report.find("Темы курса:\n"
                                "  тема 1: 1.txt, 3 вопроса, кодовая страница 866; 1.tst нет\n"
                                "Установки (test.ini нет, действуют установки по умолчанию):\n"
                                "  порядок вопросов: случайный (по умолчанию)\n"
                                "  режим: обучение с комментариями (по умолчанию)\n"
                                "  время: 45 мин. (по умолчанию)\n"
                                "Что помешает тесту:\n" +
                                NoTopicMarked + "Курс не готов к тесту: 1 проблема.\n"),
            std::string::npos)
      << outcome.report;
}

TEST_F(CourseCheckTest, ATestIniThatCannotBeOpenedGivesNoReportAndStatusTwo) {
  WriteFile("1.txt", Topic1);
  // A directory holds the name, so test.ini exists but cannot be opened. Unlike a missing
  // test.ini, where defaults stand and the status is 1, this ends the check.
  std::filesystem::create_directory("test.ini");
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(outcome.errors, "testsetup: test.ini: не удалось открыть: это не файл, а папка (или устройство)\n");
}

// Files of several mebibytes go through in blocks: past the first mebibyte, which recognition
// looks at, a twin is still compared to its last byte and the questions counted to the end.
TEST_F(CourseCheckTest, FilesLargerThanAnyBufferAreComparedToTheirLastByte) {
  const std::string question = "$Что такое рефлекс?\r\n 1) ответ организма\r\n 2) раздражитель\r\n 3) рецептор\r\n";
  std::string utf8;
  int questions = 0;
  // As many as take the form of "5 вопросов".
  for (; utf8.size() < (3u << 20) || questions % 10 != 5; ++questions) utf8 += question;
  // The "$" after the "&" line must not be counted, so the expected number stays at questions.
  utf8 += "&\r\n$после конца\r\n";
  // A character takes at most two bytes in this UTF-8 text, so the converted text is still at
  // least about 1.5 MiB, past the first mebibyte. The name hides the cp866<…> of the constants
  // within this test.
  const std::string cp866 = Utf8ToCp866(utf8);
  std::string lastChanged = Encoded(cp866);
  // The length stays the same and only the final byte differs, 0xF6 (an encoded newline) becoming
  // 0xF7, so a comparison that stopped early would call this twin current.
  lastChanged.back() = static_cast<char>(lastChanged.back() + 1);
  const std::string counted = std::to_string(questions) + " вопросов";
  const struct {
    const char* what;
    std::string text, twin, topicLine;
  } cases[] = {
      {"as encoded", cp866, Encoded(cp866), counted + ", кодовая страница 866; 1.tst актуален\n"},
      {"its last byte changed", cp866, lastChanged, counted + ", кодовая страница 866; 1.tst не совпадает с 1.txt\n"},
      {"a byte longer", cp866, Encoded(cp866 + "x"), counted + ", кодовая страница 866; 1.tst не совпадает с 1.txt\n"},
      {"a byte shorter", cp866, Encoded(cp866.substr(1)),
       counted + ", кодовая страница 866; 1.tst не совпадает с 1.txt\n"},
      {"in UTF-8, converted", utf8, Encoded(cp866),
       counted + ", UTF-8; 1.tst актуален (закодирован с перекодированием)\n"},
      {"in UTF-8, encoded as it is", utf8, Encoded(utf8),
       counted + ", UTF-8; 1.tst закодирован без перекодирования, программа \"ТЕСТ\" покажет его неверно\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Questions 1 to 10, well within the count. Only the topic's line is compared below, not the
    // status.
    WriteFile("test.ini", "0 0 9\r\n$1$1$30\r\n&&&&&&&&&&");
    WriteFile("1.txt", c.text);
    WriteFile("1.tst", c.twin);
    const Outcome outcome = Check();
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
    // For 'О' in Windows-1251 the small letter is at 14, so the byte is 0xE0 + 14 - 32 = 0xCE; in
    // KOI8-R it is at 15, giving 0xC0 + 15 + 32 = 0xEF.
    const std::size_t at = smallLetters.find(capital ? character + 32 : character);
    // Digits, blanks, punctuation and line ends are in no alphabet and keep their ASCII value. The
    // cast holds one byte, so the text may contain no other characters than these and the listed
    // letters.
    if (at == std::u32string::npos) bytes += static_cast<char>(character);
    else bytes += static_cast<char>(firstSmall + static_cast<int>(at) + (capital ? capitalOffset : 0));
  }
  return bytes;
}

}  // namespace

// A file that two sets read about as well is named with the likeliest, said to be doubtful, and
// the advice names the --from= to give where the teacher finds the file in that set, since
// --from=auto makes no guess for it.
TEST_F(CourseCheckTest, AFileOfUncertainSetIsSaidSoAndTheSetToGiveIsNamed) {
  const std::u32string text = U"$1. Основным компонентом плазматической мембраны клетки является:\r\n 1) слой\r\n";
  const std::string windows1251 = InSingleByteSet(text, U"абвгдежзийклмнопрстуфхцчшщъыьэюя", 0xE0, -32);
  const std::string koi8r = InSingleByteSet(text, U"юабцдефгхийклмнопярстужвьызшэщчъ", 0xC0, 32);
  WriteReadyCourse();
  // Each half is good Russian in one set and not in the other, which makes the choice doubtful,
  // and together they hold 2 questions. The 2.tst of the ready course stays, so a mismatch is
  // reported as well.
  WriteFile("2.txt", windows1251 + koi8r);
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 1);
  const std::string start = "  тема 2: 2.txt, 2 вопроса, ";
  const std::size_t line = outcome.report.find(start);
  // Must hold before the lines below, which count from this position.
  ASSERT_NE(line, std::string::npos) << outcome.report;
  const std::size_t end = outcome.report.find(" (не уверенно); 2.tst не совпадает с 2.txt\n", line);
  const std::string likeliest = outcome.report.substr(line + start.size(), end - line - start.size());
  // Either set is accepted, since the halves are the same text. If the ending was not found,
  // likeliest holds the rest of the report and this stops the test.
  ASSERT_TRUE(likeliest == "Windows-1251" || likeliest == "KOI8-R") << outcome.report;
  const Charset named = likeliest == "KOI8-R" ? Charset::Koi8r : Charset::Windows1251;
  EXPECT_EQ(Problems(outcome.report),
            "  тема 2: 2.tst не совпадает с 2.txt (2.txt изменён после кодирования?); закодируйте заново: testencode\n"
            "  тема 2: кодировка 2.txt не распознана уверенно; если он в " +
                likeliest + ", перекодируйте: testencode --from=" + CharsetOptionName(named) + "\n");

  // Converted as the advice says, it is what the teacher named: the course is ready.
  WriteFile("2.tst", Encoded(ConvertToCp866(windows1251 + koi8r, named).bytes));
  const Outcome converted = Check();
  // The doubt is still stated in the list, but a twin that matches the conversion removes both
  // problems.
  EXPECT_EQ(converted.status, 0) << converted.report;
  EXPECT_NE(converted.report.find("  тема 2: 2.txt, 2 вопроса, " + likeliest +
                                  " (не уверенно); 2.tst актуален (закодирован с перекодированием)\n"),
            std::string::npos)
      << converted.report;
}

// Linux's view of a process's own memory is a regular file whose reading fails at its first byte,
// which no page is mapped at: a question file and a twin that cannot be read.
TEST_F(CourseCheckTest, AQuestionFileOrTwinWhoseReadingFailsIsNamedWithTheReason) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no view of a process's memory as a file";
#endif
  // The reading has to fail after a successful open, so without this file there is nothing to
  // test.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  WriteReadyCourse();
  // A link cannot be made under a name in use, so each file is removed first. Topic 1 loses its
  // question file and topic 2 its twin, to test the two failures apart.
  std::filesystem::remove("1.txt");
  std::filesystem::create_symlink("/proc/self/mem", "1.txt");
  std::filesystem::remove("2.tst");
  std::filesystem::create_symlink("/proc/self/mem", "2.tst");
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.report.find("  тема 1: 1.txt не читается: ошибка чтения или записи диска\n"), std::string::npos)
      << outcome.report;
  EXPECT_NE(outcome.report.find("  тема 2: 2.txt, 2 вопроса, кодовая страница 866; 2.tst не читается: "
                                "ошибка чтения или записи диска\n"),
            std::string::npos)
      << outcome.report;
  // With 2.txt at hand the advice for the twin is to encode again; a twin standing alone is to be
  // copied from the course folder instead.
  EXPECT_EQ(Problems(outcome.report),
            "  тема 1: 1.txt не читается; проверьте, что это файл вопросов и его можно открыть\n"
            "  тема 2: 2.tst не читается; закодируйте заново: testencode\n");
}

// The folder the test reads, named on the command line: test.ini and the twins alone are a course
// ready for the test, and the folder is the current one from then on.
TEST_F(CourseCheckTest, ANamedFolderIsCheckedAsTheCurrentOne) {
  std::filesystem::create_directory("stick");
  WriteFile("stick/1.tst", Encoded(Topic1));
  WriteFile("stick/2.tst", Encoded(Topic2));
  WriteFile("stick/test.ini", Settings);
  // Taken before the check, which changes the current directory; afterwards "stick" would be
  // looked for inside itself.
  const std::filesystem::path stick = std::filesystem::current_path() / "stick";
  const Outcome outcome = Check("stick");
  EXPECT_EQ(outcome.status, 0) << outcome.report;
  EXPECT_EQ(outcome.errors, "");
  // rfind with position 0 can match only at the very start, so this tests that the report begins
  // with these lines.
  EXPECT_EQ(outcome.report.rfind("Папка курса: " + stick.string() +
                                     "\nТемы курса:\n"
                                     "  тема 1: 1.tst, 3 вопроса (без 1.txt)\n"
                                     "  тема 2: 2.tst, 2 вопроса (без 2.txt)\n",
                                 0),
            0u)
      << outcome.report;
  EXPECT_EQ(std::filesystem::current_path(), stick);
}

TEST_F(CourseCheckTest, AFolderThatCannotBeEnteredGivesNoReportAndStatusTwo) {
  WriteReadyCourse();
  const Outcome missing = Check("no such folder");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.report, "");
  // Only the start is compared; the reason after the colon is left open.
  EXPECT_EQ(missing.errors.rfind("testsetup: не удалось прочитать папку курса no such folder: ", 0), 0u)
      << missing.errors;
  EXPECT_EQ(std::count(missing.errors.begin(), missing.errors.end(), '\n'), 1) << missing.errors;
  // A regular file exists but cannot be entered, and it must end with the same status as a missing
  // folder.
  const Outcome file = Check("1.txt");
  EXPECT_EQ(file.status, 2);
  EXPECT_EQ(file.report, "");
}

// Counts are the questions there are, past 16 bits too; the test's ranges are signed 16-bit
// numbers, so a topic with more questions than they reach is a problem.
TEST_F(CourseCheckTest, CountsAreTrueAndATopicPastTheTestsRangesIsAProblem) {
  // 32767 is the largest signed 16-bit number and 32768 the first past it. 70001 is past 65536 as
  // well, where a 16-bit count would wrap to 4465, and it ends in 1, so it takes "вопрос".
  const struct {
    int questions;
    const char* listed;
    const char* problem;  // "" for none
  } cases[] = {
      {32767, "32767 вопросов", ""},
      {32768, "32768 вопросов",
       "  тема 1: в 1.txt 32768 вопросов, а программа \"ТЕСТ\" берёт не больше 32767; оставьте в 1.txt не больше "
       "32767 вопросов\n"},
      {70001, "70001 вопрос",
       "  тема 1: в 1.txt 70001 вопрос, а программа \"ТЕСТ\" берёт не больше 32767; оставьте в 1.txt не больше "
       "32767 вопросов\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.questions);
    std::string text;
    // A bare "$" line is enough to count as a question, and no "&" line follows, so the count runs
    // to the end of the file.
    for (int i = 0; i < c.questions; ++i) text += "$\r\n";
    WriteFile("1.txt", text);
    WriteFile("1.tst", Encoded(text));
    // The last question of the topic's range, 32767, is past no count here.
    WriteFile("test.ini", "0 0 32766\r\n$1$1$30\r\n&&&&&&&&&&");
    const Outcome outcome = Check();
    EXPECT_NE(outcome.report.find(std::string("  тема 1: 1.txt, ") + c.listed + ", кодовая страница 866;"),
              std::string::npos)
        << outcome.report;
    EXPECT_EQ(Problems(outcome.report), c.problem);
    // The first character is tested because comparing the pointer with "" would compare addresses,
    // not text.
    EXPECT_EQ(outcome.status, *c.problem == '\0' ? 0 : 1);
  }
}
