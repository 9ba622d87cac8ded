// testencode --to=FOLDER: the course written into the folder the test program reads, with
// nothing there that shows the questions, and folders it must not write refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "encode/encode_all_topics.h"
#include "tests/encode/test_files.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/permission_checks.h"

using namespace encode;
using namespace test_support;

namespace {

const std::string Banner = "\nКодирование файлов для программы \"ТЕСТ\"\n";
const std::string Settings = "0 0 4\n6 2 3\n$1$1$30\n&&&&&&&&&&";  // topics 1 and 7 marked
// What is said of 10.txt, bytes of no text, as it is encoded.
const std::string Doubtful =
    "testencode: 10.txt: кодировка не распознана уверенно, вероятнее всего кодовая страница 866; файл закодирован "
    "как есть\n"
    "  проверьте файл: он не похож на русский текст ни в одной кодировке\n";
const std::string BothEncoded = "testencode: закодировано 2 файла\n";

const std::string OldTwinOfTopic7 =
    "TEST/7.tst: в папке курса нет 7.txt, а тема отмечена: программа \"ТЕСТ\" возьмёт эти старые вопросы\n"
    "  удалите этот файл или снимите отметку с темы в testsetup\n";

class TargetFolderTest : public EncoderFixture {
 protected:
  void WriteCourse() {
    directory.Write("1.txt", common::cp866<"$1. Первый\r\n&\r\n">);
    directory.Write("10.txt", EveryByteValue(300));
    directory.Write("test.ini", Settings);
  }
  std::string Errors() { return StreamBytes(output.errors); }

  ScratchDirectory stick;
  const std::string target = stick.Path() + "/TEST";
};

TEST_F(TargetFolderTest, TheTwinsAndTestIniGoIntoAFolderMadeForThemAndNothingElse) {
  WriteCourse();
  EXPECT_TRUE(EncodeAllTopics(output, {}, target));
  EXPECT_EQ(Errors(), Doubtful + BothEncoded);
  EXPECT_EQ(StreamBytes(output.progress), Banner + "Папка для программы \"ТЕСТ\": " + target + "\n1.txt\n10.txt\n");
  EXPECT_EQ(SortedNames(target), (std::vector<std::string>{"1.tst", "10.tst", "test.ini"}));
  EXPECT_EQ(FileBytes(target + "/1.tst"), Negated(directory.Read("1.txt")));
  EXPECT_EQ(FileBytes(target + "/10.tst"), Negated(EveryByteValue(300)));
  EXPECT_EQ(FileBytes(target + "/test.ini"), Settings);
  EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.txt", "10.txt", "test.ini"}));

  // Run again over what it wrote, from a relative name: the same files, replaced.
  directory.Write("1.txt", common::cp866<"$1. Новый\r\n&\r\n">);
  EXPECT_TRUE(EncodeAllTopics(output, {}, std::filesystem::relative(target).string()));
  EXPECT_EQ(FileBytes(target + "/1.tst"), Negated(directory.Read("1.txt")));
}

// Files copied from a DOS disk carry upper-case names; those are the files replaced.
TEST_F(TargetFolderTest, NamesThereInTheOtherCaseAreTheFilesReplaced) {
  WriteCourse();
  std::filesystem::create_directory(target);
  stick.Write("TEST/1.TST", "old");
  stick.Write("TEST/TEST.INI", "old");
  EXPECT_TRUE(EncodeAllTopics(output, {}, target));
  EXPECT_EQ(Errors(), Doubtful + BothEncoded);
  EXPECT_EQ(FileBytes(target + "/1.TST"), Negated(directory.Read("1.txt")));
  EXPECT_EQ(FileBytes(target + "/TEST.INI"), Settings);
  EXPECT_FALSE(std::filesystem::exists(target + "/1.tst") && FolderTellsCaseApart(target));
  EXPECT_FALSE(std::filesystem::exists(target + "/test.ini") && FolderTellsCaseApart(target));
}

// What the target holds besides the course is named; only what the test would show the students
// fails the run, and nothing of it is removed.
TEST_F(TargetFolderTest, WhatTheTestWouldShowIsNamedAndFailsTheRunAndNothingIsRemoved) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    bool encoded;
    std::string errors;
  } cases[] = {
      {"a plain question file", [this] { stick.Write("TEST/3.TXT", "$plain"); }, false,
       "TEST/3.TXT: вопросы открытым текстом: их прочтёт любой за этим компьютером\n  удалите этот файл\n"},
      {"a marked topic's old twin", [this] { stick.Write("TEST/7.tst", "old"); }, false, OldTwinOfTopic7},
      {"an unmarked topic's old twin", [this] { stick.Write("TEST/8.tst", "old"); }, true,
       "TEST/8.tst: в папке курса нет 8.txt; тема не отмечена, файл оставлен\n"},
      {"no test.ini in the course, one there",
       [this] {
         std::filesystem::remove(directory / "test.ini");
         stick.Write("TEST/TEST.INI", "6 0 0\n$1$1$30\n&&&&&&&&&&");
         stick.Write("TEST/7.tst", "old");
       },
       false, "TEST/TEST.INI: оставлен как есть: в папке курса нет test.ini\n" + OldTwinOfTopic7},
      {"no test.ini anywhere", [this] { std::filesystem::remove(directory / "test.ini"); }, true,
       "test.ini: нет в папке курса: программа \"ТЕСТ\" возьмёт установки по умолчанию\n"
       "  сохраните установки: testsetup, \"Сохранить изменения\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(target);
    std::filesystem::create_directory(target);
    WriteCourse();
    c.arrange();
    std::map<std::string, std::string> arranged;
    for (const std::string& name : SortedNames(target)) arranged[name] = FileBytes(target + "/" + name);
    std::fclose(output.errors);
    output.errors = ScratchStream();

    EXPECT_EQ(EncodeAllTopics(output, {}, target), c.encoded);

    // Each fact names the file, each advice stands indented under it; the run's line ends them.
    std::string expected = Doubtful;
    for (std::size_t start = 0, end; start < c.errors.size(); start = end + 1) {
      end = c.errors.find('\n', start);
      const std::string line = c.errors.substr(start, end - start);
      if (line.starts_with("  ")) expected += line + "\n";
      else expected += "testencode: " + (line.starts_with("TEST/") ? stick.Path() + "/" : std::string()) + line + "\n";
    }
    EXPECT_EQ(Errors(), expected + BothEncoded);
    for (const auto& [name, bytes] : arranged) EXPECT_EQ(FileBytes(target + "/" + name), bytes) << name;
    EXPECT_EQ(FileBytes(target + "/1.tst"), Negated(directory.Read("1.txt")));
  }
}

// A folder it must not or cannot write into is said before anything is written; the run fails.
TEST_F(TargetFolderTest, AFolderItMustNotOrCannotWriteIntoIsRefusedWithNothingWritten) {
  WriteCourse();
  stick.Write("file", "not a folder");
  const struct {
    std::string to;
    std::string said;
  } cases[] = {
      {stick.Path() + "/a/b", stick.Path() + "/a/b: не удалось создать папку: нет такого файла"},
      {stick.Path() + "/file", stick.Path() + "/file: не удалось создать папку: Not a directory"},
      {"..", "..: в этой папке лежит папка курса\n  укажите в --to= другую папку"},
      {std::filesystem::path(directory.Path()).parent_path().parent_path().string(),
       std::filesystem::path(directory.Path()).parent_path().parent_path().string() +
           ": в этой папке лежит папка курса\n  укажите в --to= другую папку"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::fclose(output.errors);
    output.errors = ScratchStream();
    EXPECT_FALSE(EncodeAllTopics(output, {}, c.to));
    EXPECT_EQ(Errors(), "testencode: " + c.said + "\n");
    EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.txt", "10.txt", "test.ini"}));
    EXPECT_EQ(SortedNames(stick.Path()), (std::vector<std::string>{"file"}));
  }
}

TEST_F(TargetFolderTest, AFolderThatMayNotBeWrittenIsSaidOnceWithNothingWritten) {
  if (!FileModesHold()) GTEST_SKIP() << "folders have no modes here";
  WriteCourse();
  std::filesystem::create_directory(target);
  std::filesystem::permissions(target, std::filesystem::perms(0555));
  bool encoded = true;
  {
    PermissionChecksEnforced enforced;
    ASSERT_TRUE(enforced.Enforced());
    encoded = EncodeAllTopics(output, {}, target);
  }
  std::filesystem::permissions(target, std::filesystem::perms(0755));
  EXPECT_FALSE(encoded);
  EXPECT_EQ(Errors(), "testencode: " + target + ": в папку нельзя записать: нет доступа\n");
  EXPECT_TRUE(SortedNames(target).empty());
}

// The current folder by another name is no other folder: the run is the one without --to.
TEST_F(TargetFolderTest, TheCurrentFolderByAnyNameIsWrittenAsWithoutAFolder) {
  WriteCourse();
  for (const std::string& to :
       {std::string("."), directory.Path(), "../" + std::filesystem::path(directory.Path()).filename().string()}) {
    SCOPED_TRACE(to);
    std::fclose(output.progress);
    output.progress = ScratchStream();
    EXPECT_TRUE(EncodeAllTopics(output, {}, to));
    EXPECT_EQ(StreamBytes(output.progress), Banner + "1.txt\n10.txt\n");
    EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.tst", "1.txt", "10.tst", "10.txt", "test.ini"}));
  }
  EXPECT_EQ(Errors(), Doubtful + BothEncoded + Doubtful + BothEncoded + Doubtful + BothEncoded);
}

// Without one question file there is no course to carry: the folder is not even made.
TEST_F(TargetFolderTest, ACourseFolderWithoutQuestionFilesMakesAndCopiesNothing) {
  directory.Write("test.ini", Settings);
  EXPECT_FALSE(EncodeAllTopics(output, {}, target));
  EXPECT_NE(Errors().find("нет ни одного файла вопросов"), std::string::npos) << Errors();
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A name in the target that leads to a file of the course would overwrite it.
TEST_F(TargetFolderTest, ANameThereThatLeadsToAFileOfTheCourseIsRefused) {
  WriteCourse();
  std::filesystem::create_directory(target);
  std::filesystem::create_symlink(directory / "1.txt", target + "/1.tst");
  std::filesystem::create_symlink(directory / "10.txt", target + "/test.ini");
  EXPECT_FALSE(EncodeAllTopics(output, {}, target));
  EXPECT_EQ(Errors(), "testencode: " + target + "/1.tst: не записан: это тот же файл, что и 1.txt\n" + Doubtful +
                          "testencode: " + target + "/test.ini: не записан: это тот же файл, что и 10.txt\n" +
                          "testencode: закодирован 1 файл, не закодирован 1\n");
  EXPECT_EQ(directory.Read("1.txt"), common::cp866<"$1. Первый\r\n&\r\n">);
  EXPECT_EQ(directory.Read("10.txt"), EveryByteValue(300));
  EXPECT_EQ(FileBytes(target + "/10.tst"), Negated(EveryByteValue(300)));
}

}  // namespace
