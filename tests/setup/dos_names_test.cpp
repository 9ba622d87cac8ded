/*
 * Checks that course files are found under upper-case DOS names as well as lower-case ones.
 * Settings are loaded and saved through real files, and questions are counted from them; the
 * folder's contents afterwards show which spelling was used.
 */
#include <string>
#include <vector>

#include "setup/question_count.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace setup;
using namespace test_support;

namespace {

class DosNamesTest : public CourseFolderFixture {};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(DosNamesTest, AnUpperCaseSettingsFileIsReadAndSavedBackUnderItsOwnName) {
  WriteFile("TEST.INI", "3 0 4\r\n$1$3$90\r\n&&&&&&&&&&");
  LoadSettings();
  EXPECT_EQ(TestSettings.selected[3], 1);
  EXPECT_EQ(TestSettings.duration, 90);
  TestSettings.duration = 30;
  SaveSettings();
  // A single entry proves that the save wrote to the file it had loaded and made no test.ini
  // beside it.
  EXPECT_EQ(DirectoryEntries(), (Names{"TEST.INI"}));
  EXPECT_EQ(ReadFile("TEST.INI"), "3 0 4\r\n$1$3$30\r\n&&&&&&&&&&");
}

TEST_F(DosNamesTest, TheExactNameWinsOverAnotherSpelling) {
  if (!FolderTellsCaseApart(".")) GTEST_SKIP() << "this folder holds one file under both spellings";
  WriteFile("1.txt", "$a\r\n");
  WriteFile("1.TXT", "$a\r\n$b\r\n$c\r\n");
  // The two files hold one and three questions, so the count tells which was read; the durations
  // 10 and 20 below do the same for the settings.
  EXPECT_EQ(CountQuestions(0), 1);
  WriteFile("TEST.INI", "$1$1$10\r\n&&&&&&&&&&");
  WriteFile("test.ini", "$2$3$20\r\n&&&&&&&&&&");
  LoadSettings();
  EXPECT_EQ(TestSettings.duration, 20);
  SaveSettings();
  EXPECT_EQ(ReadFile("TEST.INI"), "$1$1$10\r\n&&&&&&&&&&");
  EXPECT_EQ(ReadFile("test.ini"), "$2$3$20\r\n&&&&&&&&&&");
}

TEST_F(DosNamesTest, WithoutAnySettingsFileTheSaveMakesTheLowerCaseName) {
  SaveSettings();
  EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"}));
}

TEST_F(DosNamesTest, QuestionFilesAreCountedUnderUpperCaseNames) {
  WriteFile("10.TXT", "$a\r\n$b\r\n&\r\n$c\r\n");
  WriteFile("1.TXT", "$a\r\n$b\r\n$c\r\n");
  // Index 9 stands for 10.TXT, and the question after the ampersand line is not counted. Index 1
  // has no file and gives -1, not 0.
  EXPECT_EQ(CountQuestions(9), 2);
  EXPECT_EQ(CountQuestions(0), 3);
  EXPECT_EQ(CountQuestions(1), -1);
}
