/*
 * Runs EncodeAllTopics over a scratch folder and checks the twins N.tst it writes beside the
 * question files N.txt, the names left in the folder, and the exact text of the progress and error
 * streams. The fixture supplies the folder and the output settings, so a test lays down its files,
 * changes a setting where it needs to, runs the encoder and reads the results back. The terminal
 * settings change how names and error lines share the screen. Tests that depend on file modes or
 * on letter case ask the file system about them before relying on them.
 */
#include "encode/encode_all_topics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "tests/encode/test_files.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/permission_checks.h"

using namespace common;
using namespace encode;
using namespace test_support;

namespace {

const std::string Banner = "\nКодирование файлов для программы \"ТЕСТ\"\n";
// The run wipes the last name with exactly this many spaces, between two carriage returns; another
// width fails both terminal tests.
const std::string Blanks(18, ' ');
// The stem of the last topic, and a number past it.
const std::string Last = std::to_string(TopicCount), PastTheLast = std::to_string(TopicCount + 1);

using EncodeAllTopicsTest = EncoderFixture;

}  // namespace

TEST_F(EncodeAllTopicsTest, EveryQuestionFileThereIsGetsItsEncodedTwinAndNothingElseIsTouched) {
  // The stems mix one and two digits, so that numeric order and name order differ. The contents go
  // from an empty file, whose twin is empty too, to one with a zero byte in the middle, which must
  // not end the copy.
  const struct {
    std::string stem;
    std::string plain;
  } files[] = {
      {"1", ""},
      {"2", std::string(80, '$')},
      {"9", EveryByteValue(81)},
      {"10", EveryByteValue(160)},
      {"11", EveryByteValue(256)},
      {Last, std::string("$1\r\n") + '\0' + "after a zero\r\n&\r\n"},
  };
  for (const auto& file : files) directory.Write(file.stem + ".txt", file.plain);
  // A twin without its question file is neither rebuilt nor removed: the run goes by the N.txt
  // files it finds.
  directory.Write("5.tst", "an old encoded file whose N.txt is gone");
  directory.Write(PastTheLast + ".txt", "not a topic");

  EXPECT_TRUE(EncodeAllTopics(output));

  for (const auto& file : files) {
    SCOPED_TRACE(file.stem);
    EXPECT_EQ(directory.Read(file.stem + ".tst"), Negated(file.plain));
  }
  EXPECT_EQ(directory.Read("5.tst"), "an old encoded file whose N.txt is gone");
  // Six pairs, the orphan 5.tst and the file past the last topic make 14 names, so a temporary
  // file left behind would show up here. The list is sorted at run time because the place of Last
  // depends on TopicCount.
  std::vector<std::string> names = {
      "1.tst", "1.txt", "10.tst", "10.txt", "11.tst",      "11.txt",      "2.tst",
      "2.txt", "5.tst", "9.tst",  "9.txt",  Last + ".tst", Last + ".txt", PastTheLast + ".txt"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(directory.Names(), names);
  // Progress follows the topic numbers, 2 before 10, unlike the sorted names above.
  EXPECT_EQ(StreamBytes(output.progress), Banner + "1.txt\n2.txt\n9.txt\n10.txt\n11.txt\n" + Last + ".txt\n");
  // Files of every byte value read as no text: encoded as they are, and said so.
  std::string doubtful;
  for (const char* name : {"9.txt", "10.txt", "11.txt"})
    doubtful += std::string("testencode: ") + name +
                ": кодировка не распознана уверенно, вероятнее всего кодовая страница 866; файл закодирован как есть\n"
                "  проверьте файл: он не похож на русский текст ни в одной кодировке\n";
  EXPECT_EQ(StreamBytes(output.errors), doubtful + "testencode: закодировано 6 файлов\n");
}

// Started where the course is not, it says so and fails: a folder without one question file is no
// course it has encoded.
TEST_F(EncodeAllTopicsTest, WithoutQuestionFilesTheFolderIsNamedAndTheRunFails) {
  // The folder is not empty: settings and an old twin do not count as question files, and the twin
  // must survive the failed run.
  directory.Write("test.ini", "$1$1$30\n&&&&&&&&&&");
  directory.Write("1.tst", "old twin");
  EXPECT_FALSE(EncodeAllTopics(output));
  EXPECT_EQ(StreamBytes(output.progress), Banner);
  // The message gives the folder's resolved path, so the expected text goes through canonical too;
  // a scratch path that passes through a symbolic link would differ otherwise.
  EXPECT_EQ(StreamBytes(output.errors), "testencode: " + std::filesystem::canonical(directory.Path()).string() +
                                            ": нет ни одного файла вопросов (от 1.txt до " +
                                            std::to_string(TopicCount) +
                                            ".txt)\n"
                                            "  запустите testencode в папке курса\n");
  EXPECT_EQ(directory.Read("1.tst"), "old twin");
}

TEST_F(EncodeAllTopicsTest, RunningAgainGivesTheSameFileAndAnEncodedFileDecodesBack) {
  const std::string plain = "$1. Question\r\n 1) answer\r\n&\r\n";
  directory.Write("7.txt", plain);
  ASSERT_TRUE(EncodeAllTopics(output));
  const std::string encoded = directory.Read("7.tst");
  ASSERT_TRUE(EncodeAllTopics(output));
  EXPECT_EQ(directory.Read("7.tst"), encoded);

  // Encoding is its own inverse: the encoded bytes, put in place of the question file, come out as
  // the plain text again.
  directory.Write("7.txt", encoded);
  ASSERT_TRUE(EncodeAllTopics(output));
  EXPECT_EQ(directory.Read("7.tst"), plain);
}

TEST_F(EncodeAllTopicsTest, NamesFromADosDiskKeepTheirCaseAndTheExactNameWins) {
  directory.Write("1.TXT", "$upper");
  directory.Write("2.Txt", "$mixed");
  directory.Write("3.txt", "$exact");
  // This must be asked before 3.TXT is written. Where the file system ignores case, that write
  // would land in 3.txt and replace "$exact".
  const bool caseApart = FolderTellsCaseApart(directory.Path());
  if (caseApart) directory.Write("3.TXT", "$other");

  EXPECT_TRUE(EncodeAllTopics(output));

  EXPECT_EQ(directory.Read("1.TST"), Negated("$upper"));
  EXPECT_EQ(directory.Read("2.Tst"), Negated("$mixed"));
  EXPECT_EQ(directory.Read("3.tst"), Negated("$exact"));
  std::vector<std::string> names{"1.TST", "1.TXT", "2.Tst", "2.Txt", "3.tst", "3.txt"};
  // Index 4 is the place just before 3.tst, since a capital T sorts ahead of a small one. The list
  // has 3.TXT but no 3.TST: the question file with the exact name is the one encoded.
  if (caseApart) names.insert(names.begin() + 4, "3.TXT");
  EXPECT_EQ(directory.Names(), names);
  EXPECT_EQ(StreamBytes(output.progress), Banner + "1.TXT\n2.Txt\n3.txt\n");
}

TEST_F(EncodeAllTopicsTest, ATopicThatFailsKeepsItsOldFileIsReportedAndTheOthersGoOn) {
  directory.Write("3.txt", "cannot be written: 3.tst is a directory");
  // A folder in the place of the twin makes the writing fail, and one in the place of the question
  // file makes the opening fail, so both kinds of failure meet in one run.
  std::filesystem::create_directory(directory / "3.tst");
  std::filesystem::create_directory(directory / "4.txt");
  directory.Write("4.tst", "old");
  directory.Write("5.txt", "$fine");

  EXPECT_FALSE(EncodeAllTopics(output));

  EXPECT_TRUE(std::filesystem::is_directory(directory / "3.tst"));
  EXPECT_EQ(directory.Read("4.tst"), "old");
  EXPECT_EQ(directory.Read("5.tst"), Negated("$fine"));
  EXPECT_EQ(directory.Names(), (std::vector<std::string>{"3.tst", "3.txt", "4.tst", "4.txt", "5.tst", "5.txt"}));
  EXPECT_EQ(StreamBytes(output.errors),
            "testencode: 3.tst: ошибка записи: это не файл, а папка (или устройство)\n"
            "testencode: 4.txt: не удалось открыть: это не файл, а папка (или устройство)\n"
            "testencode: закодирован 1 файл, не закодировано 2\n");
  // 3.txt is listed although its twin could not be written, while 4.txt, which never opened, is
  // not.
  EXPECT_EQ(StreamBytes(output.progress), Banner + "3.txt\n5.txt\n");
}

TEST_F(EncodeAllTopicsTest, AQuestionFileThatIsThereButCannotBeOpenedIsReported) {
  if (!FileModesHold()) GTEST_SKIP() << "files have no modes here";
  std::filesystem::create_symlink("6.txt", directory / "6.txt");  // a loop
  directory.Write("8.txt", "$secret");
  std::filesystem::permissions(directory / "8.txt", std::filesystem::perms::none);
  directory.Write("9.txt", "$");

  // Starts as the opposite of the expected result, so that the check below can pass only on what
  // the run returned.
  bool encoded = true;
  {
    // The inner block keeps the enforcement to the run itself. Without it a user whom file modes
    // do not stop, such as root, would read 8.txt and the test would show nothing.
    PermissionChecksEnforced enforced;
    ASSERT_TRUE(enforced.Enforced());
    encoded = EncodeAllTopics(output);
  }

  EXPECT_FALSE(encoded);
  EXPECT_EQ(StreamBytes(output.errors),
            "testencode: 6.txt: не удалось открыть: ссылка ведёт сама на себя\n"
            "testencode: 8.txt: не удалось открыть: нет доступа\n"
            "testencode: закодирован 1 файл, не закодировано 2\n");
  EXPECT_FALSE(std::filesystem::exists(directory / "6.tst"));
  EXPECT_FALSE(std::filesystem::exists(directory / "8.tst"));
  EXPECT_EQ(directory.Read("9.tst"), Negated("$"));
}

TEST_F(EncodeAllTopicsTest, OnATerminalTheNamesShareOneLineThatIsBlankAtTheEnd) {
  output.progressOnTerminal = true;
  // In topic order no name is shorter than the one before it, so each covers the last one fully
  // after a bare carriage return; only the end needs blanks.
  for (const std::string& name : {std::string("1.txt"), std::string("9.txt"), std::string("10.txt"), Last + ".txt"})
    directory.Write(name, "$");

  EXPECT_TRUE(EncodeAllTopics(output));

  const std::string shown = StreamBytes(output.progress);
  EXPECT_EQ(shown, Banner + "\r1.txt\r9.txt\r10.txt\r" + Last + ".txt\r" + Blanks + "\r");
  const TerminalLines terminal = ShownOnATerminal(shown);
  EXPECT_EQ(terminal.rows, (std::vector<std::string>{"", "Кодирование файлов для программы \"ТЕСТ\"", ""}));
  // Rows and columns count from 1: the banner's leading newline leaves row 1 empty, the banner is
  // row 2, and the wiped name line is row 3.
  EXPECT_EQ(terminal.cursorColumn, 1);
  EXPECT_EQ(terminal.cursorRow, 3);
}

TEST_F(EncodeAllTopicsTest, AnErrorLineOnTheProgressTerminalTakesALineOfItsOwn) {
  // Both streams become one, so the order in which names and errors reach the terminal can be read
  // from a single text. The old error stream is closed first, as nothing would point to it
  // afterwards.
  std::fclose(output.errors);
  output.errors = output.progress;
  output.progressOnTerminal = output.errorsOnProgressTerminal = true;
  directory.Write("1.txt", "$");
  directory.Write("3.txt", "$");
  std::filesystem::create_directory(directory / "3.tst");
  directory.Write("5.txt", "$");

  EXPECT_FALSE(EncodeAllTopics(output));

  const std::string shown = StreamBytes(output.progress);
  // The name line is wiped before the error is written and again before the summary; otherwise the
  // tail of a name could stay beside a shorter text. After the error the next name starts on a
  // fresh line.
  EXPECT_EQ(shown, Banner + "\r1.txt\r3.txt\r" + Blanks + "\r" +
                       "testencode: 3.tst: ошибка записи: это не файл, а папка (или устройство)\n" + "\r5.txt\r" +
                       Blanks + "\r" + "testencode: закодировано 2 файла, не закодирован 1\n");
  const TerminalLines terminal = ShownOnATerminal(shown);
  EXPECT_EQ(terminal.rows,
            (std::vector<std::string>{"", "Кодирование файлов для программы \"ТЕСТ\"",
                                      "testencode: 3.tst: ошибка записи: это не файл, а папка (или устройство)",
                                      "testencode: закодировано 2 файла, не закодирован 1", ""}));
  EXPECT_EQ(terminal.cursorColumn, 1);
  EXPECT_EQ(terminal.cursorRow, 5);
  output.errors = ScratchStream();  // for TearDown to close
}

// A folder that may be written but not listed (a drop box) takes the twins; the file system is
// flushed through a twin the run holds open, since the folder itself cannot be opened.
TEST_F(EncodeAllTopicsTest, AFolderThatMayBeWrittenButNotListedTakesTheTwinsWithoutAFailure) {
  if (!FileModesHold()) GTEST_SKIP() << "folders have no modes here";
  directory.Write("1.txt", "$1");
  directory.Write("2.txt", "$2");
  // Mode 0333 allows creating and opening files by name but not listing the folder.
  std::filesystem::permissions(directory.Path(), std::filesystem::perms(0333));
  bool encoded = false;
  {
    PermissionChecksEnforced enforced;
    ASSERT_TRUE(enforced.Enforced());
    encoded = EncodeAllTopics(output);
  }
  // The right to read the folder comes back before the checks, as listing it needs that right
  // again.
  std::filesystem::permissions(directory.Path(), std::filesystem::perms(0755));
  EXPECT_TRUE(encoded);
  EXPECT_EQ(StreamBytes(output.errors), "testencode: закодировано 2 файла\n");
  EXPECT_EQ(directory.Read("1.tst"), Negated("$1"));
  EXPECT_EQ(directory.Read("2.tst"), Negated("$2"));
}
