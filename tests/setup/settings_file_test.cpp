/*
 * Writes test.ini files and loads them, or saves settings and reads the bytes back. Loading
 * changes only what the file's lines name, so the tables of cases reset the global TestSettings
 * before each case; without that, one case's values would pass into the next. The tests of failing
 * saves share the fixture's check of message, screen and settings, and then look themselves at
 * what is left in the folder.
 */
#include "setup/settings_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/record/test_settings.h"
#include "tests/setup/settings_file_fixture.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/permission_checks.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/settings_description.h"

using namespace common;
using namespace setup;
using namespace test_support;
using namespace settings_file_test;

namespace {

using namespace std::string_literals;

// Compares the two records as descriptions, so that a mismatch prints readable settings. An empty
// outcome stands for the initial ones: order 2, mode 2, duration 45 and no topic selected.
void ExpectSettings(const SettingsOutcome& expected) {
  EXPECT_EQ(DescribeSettings(TestSettings), DescribeSettings(ExpectedSettings(expected)));
}

// Every byte value in order, the Ctrl-Z that would end the file left out.
std::string EveryByteButCtrlZ() {
  std::string bytes;
  // The bytes include a dollar sign and an ampersand, yet neither acts, as neither starts a piece:
  // after the LF the pieces of 79 characters begin at the bytes 11, 92, 171 and 250, the CR at 13
  // being dropped uncounted.
  for (int byte = 0; byte < 256; ++byte)
    if (byte != 26) bytes += static_cast<char>(byte);
  return bytes;
}

struct LoadCase {
  const char* what;
  std::string file;
  SettingsOutcome expected;
};

// Each kind of line a teacher's test.ini holds, and what a hand editor, a damaged disk or another
// program may leave in it.
TEST_F(SettingsFileTest, LoadSettingsReadsWhatALineHoldsAndPassesOverTheRest) {
  // The settings line takes 6 characters and the blanks 73, together the 79 of one piece, so the 5
  // 6 7 starts a second piece and is read as a topic line.
  const std::string pieces = "$1$1$1" + std::string(73, ' ') + "5 6 7\n";
  const std::string lastTopic = std::to_string(TopicCount - 1);
  // An outcome lists order, mode, duration, then index, first and last of the topics. Numbers wrap
  // at 16 bits: 70000 becomes 4464, and twenty nines, 10^20 - 1, become -1 because 65536 divides
  // 10^20. In the line of 300 sevens the first piece holds 5 characters and 74 sevens, which come
  // to 7281. An index wraps before its range check, so 65536 + TopicCount - 1 is the last topic,
  // while 65536 + TopicCount is still outside.
  const std::vector<LoadCase> cases = {
      {"the example file", "0 0 9\r\n5 2 7\r\n$2$2$45\r\n" + Terminator, {2, 2, 45, {{0, 0, 9}, {5, 2, 7}}}},
      {"line ends of LF alone", "3 1 4\n$1$3$30\n" + Terminator, {1, 3, 30, {{3, 1, 4}}}},
      {"a settings line before the topic lines",
       "$1$1$60\r\n" + lastTopic + " 0 19\r\n0 3 3\r\n" + Terminator,
       {1, 1, 60, {{0, 3, 3}, {TopicCount - 1, 0, 19}}}},
      {"a settings line of two numbers keeps the duration", "$1$3\r\n" + Terminator, {1, 3, 45, {}}},
      {"a settings line of one number", "$3\r\n", {3, 2, 45, {}}},
      {"a settings line stops at the first mismatch", "$1$x$9\r\n", {1, 2, 45, {}}},
      {"a dollar sign alone changes nothing", "$\r\n", {2, 2, 45, {}}},
      {"negative values", "7 -1 -5\r\n$-1$-2$-30\r\n" + Terminator, {-1, -2, -30, {{7, -1, -5}}}},
      {"numbers beyond 16 bits wrap",
       "$70000$-70000$65536\r\n1 32768 -32769\r\n",
       {4464, -4464, 0, {{1, -32768, 32767}}}},
      {"the last line of a topic and the last settings line win",
       "3 1 2\n$1$1$1\n3 4 5\n$3$3$3\n",
       {3, 3, 3, {{3, 4, 5}}}},
      {"indices outside the catalogue are passed over",
       std::to_string(TopicCount) + " 1 2\n-1 1 2\n" + lastTopic + " 3 4\n100 5 6\n",
       {2, 2, 45, {{TopicCount - 1, 3, 4}}}},
      {"lines without three numbers are passed over", "\n2 3\nword\n4 5 x\n7 8 9\n", {2, 2, 45, {{7, 8, 9}}}},
      {"blanks before the numbers and text after them", "  9 1 2 and more\n", {2, 2, 45, {{9, 1, 2}}}},
      {"nothing after the terminator is read", "1 2 3\r\n&\r\n4 5 6\r\n$1$1$1\r\n", {2, 2, 45, {{1, 2, 3}}}},
      {"the terminator on the first line", Terminator + "1 2 3\r\n$1$1$1", {}},
      {"without a terminator the file is read to its end", "1 2 3\r\n$1$3$10", {1, 3, 10, {{1, 2, 3}}}},
      {"Ctrl-Z ends the file",
       "1 2 3\r\n\x1a"
       "4 5 6\r\n",
       {2, 2, 45, {{1, 2, 3}}}},
      {"every CR is dropped", "1 2\r 3\r\r\n$1\r$1$7\r\n", {1, 1, 7, {{1, 2, 3}}}},
      {"a long line is read in pieces of 79 characters", pieces, {1, 1, 1, {{5, 6, 7}}}},
      {"an ampersand starting a piece ends the reading", std::string(79, ' ') + "&\n1 2 3\n", {}},
      {"an empty file", "", {}},
      {"a NUL ends the text a line's numbers are read from", "1 2\0 3\r\n"s, {}},
      {"a NUL after three numbers leaves the topic line whole", "1 2 3\0 9\r\n"s, {2, 2, 45, {{1, 2, 3}}}},
      {"a line after a NUL is still read", "\0\r\n4 5 6\r\n"s, {2, 2, 45, {{4, 5, 6}}}},
      {"a NUL before the dollar sign makes no settings line", "\0$1$1$1\r\n"s, {}},
      {"bytes above 127 before the numbers", "\xff\xfe 1 2 3\r\n", {}},
      {"bytes above 127 after the numbers", "1 2 3\xff\xfe\r\n", {2, 2, 45, {{1, 2, 3}}}},
      {"a byte above 127 after the dollar sign", "$\x80$1$1\r\n", {}},
      {"every byte value but Ctrl-Z, then a topic line", EveryByteButCtrlZ() + "\n7 1 2\r\n", {2, 2, 45, {{7, 1, 2}}}},
      {"CR alone as the line end: the file is one line", "1 2 3\r$1$1$9\r" + Terminator, {2, 2, 45, {{1, 2, 3}}}},
      {"a line of 500 digits is passed over piece by piece", std::string(500, '9') + "\r\n$1$1$1\r\n", {1, 1, 1, {}}},
      {"numbers split between two pieces: the second piece is a line of its own",
       std::string(76, ' ') + "1 2" + "3 4 5\r\n",
       {2, 2, 45, {{3, 4, 5}}}},
      {"a settings line of 300 characters keeps the numbers of its first piece",
       "$1$3$" + std::string(300, '7') + "\r\n",
       {1, 3, 7281, {}}},
      {"numbers of 20 digits wrap without overflow",
       "1 99999999999999999999 -99999999999999999999\r\n",
       {2, 2, 45, {{1, -1, 1}}}},
      {"an index beyond 16 bits wraps before it is checked",
       std::to_string(65536 + TopicCount - 1) + " 1 2\r\n" + std::to_string(-65536 + TopicCount - 1) + " 3 4\r\n" +
           std::to_string(65536 + TopicCount) + " 5 6\r\n",
       {2, 2, 45, {{TopicCount - 1, 3, 4}}}},
      {"signs before the numbers", "+1 +2 +3\r\n$+1$-0$007\r\n", {1, 0, 7, {{1, 2, 3}}}},
      {"any white space separates the numbers", "\t2\v3\f4\r\n", {2, 2, 45, {{2, 3, 4}}}},
      {"a sign needs no blank before it", "1+2-3\r\n", {2, 2, 45, {{1, 2, -3}}}},
      {"a sign apart from its digits is no number", "- 1 2 3\r\n5 - 6 7\r\n$-$1$1\r\n", {}},
      {"a blank after a number ends the settings line", "$1 $2$3\r\n", {1, 2, 45, {}}},
      {"two dollar signs end the settings line at once", "$$1$2$3\r\n", {}},
      {"more numbers than a line needs", "5 6 7 8 9\r\n$1$2$3$4$5\r\n", {1, 2, 3, {{5, 6, 7}}}},
      {"hexadecimal and exponent forms are read up to the letter", "0x10 1 2\r\n1e3 2 3\r\n", {}},
      {"minus zero is topic 0", "-0 -0 -0\r\n", {2, 2, 45, {{0, 0, 0}}}},
      {"lines of blanks and tabs only", "   \r\n\t\t\r\n \t \r\n3 1 1\r\n", {2, 2, 45, {{3, 1, 1}}}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTestSettings();
    WriteFile("test.ini", c.file);
    EXPECT_EQ(LoadSettings(), 0);
    ExpectSettings(c.expected);
  }
}

// Starts from values other than the initial ones, so that a load that first reset the record would
// be seen. Neither a missing file nor one without a settings line touches order 1 and duration 20.
TEST_F(SettingsFileTest, LoadSettingsOnlySets) {
  TestSettings.order = 1;
  TestSettings.duration = 20;
  SetTopic(4, 1, 2);
  LoadSettings();  // no file: nothing changes
  ExpectSettings({1, 2, 20, {{4, 1, 2}}});

  WriteFile("test.ini", "6 7 8\r\n" + Terminator);
  LoadSettings();  // the topic without a line keeps its flag and range
  ExpectSettings({1, 2, 20, {{4, 1, 2}, {6, 7, 8}}});
}

struct SaveCase {
  const char* what;
  // A plain function pointer: the lambdas given here can capture nothing and reach the settings
  // through the global record.
  void (*prepare)();
  std::string file;
};

// A saved file has one line for each selected topic, by index, then the line of order, mode and
// duration, then the terminator with no line end after it.
TEST_F(SettingsFileTest, SaveSettingsWritesTheseBytes) {
  const std::vector<SaveCase> cases = {
      {"the initial settings", [] {}, "$2$2$45\r\n" + Terminator},
      {"the example settings",
       [] {
         SetTopic(0, 0, 9);
         SetTopic(5, 2, 7);
       },
       "0 0 9\r\n5 2 7\r\n$2$2$45\r\n" + Terminator},
      {"topics in index order, negative and odd values as they are",
       [] {
         // The last topic is set first, so that the order in the file can come from the index
         // alone.
         SetTopic(TopicCount - 1, -1, -32768);
         SetTopic(9, 0, 0);
         TestSettings.order = 0;
         TestSettings.mode = -3;
         TestSettings.duration = 1000;
       },
       "9 0 0\r\n" + std::to_string(TopicCount - 1) + " -1 -32768\r\n$0$-3$1000\r\n" + Terminator},
      {"an unselected topic's range is not stored",
       [] {
         SetTopic(3, 4, 5);
         // SetTopic has set the flag; clearing it leaves the range {4, 5} in the record, which
         // must not reach the file.
         TestSettings.selected[3] = 0;
         TestSettings.order = 1;
       },
       "$1$2$45\r\n" + Terminator},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTestSettings();
    c.prepare();
    EXPECT_EQ(SaveSettings(), 0);
    // The cases save over one another's file; the last writes fewer bytes than the one before, so
    // remains of an old file would show here.
    EXPECT_EQ(ReadFile("test.ini"), c.file);
  }
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

// The second save must give the first one's bytes. The reset in between makes the values come from
// the file and not from the record. Topic 12 has no line and so stays unselected.
TEST_F(SettingsFileTest, SavedSettingsReadBackAndSaveTheSameBytes) {
  SetTopic(2, -1, 14);
  SetTopic(30, 3, -7);
  SetTopic(12, 5, 5);
  TestSettings.selected[12] = 0;  // deselected: its range is lost with the restart
  TestSettings.order = 1;
  TestSettings.mode = 3;
  TestSettings.duration = -45;
  SaveSettings();
  const std::string first = ReadFile("test.ini");

  ResetTestSettings();
  LoadSettings();
  ExpectSettings({1, 3, -45, {{2, -1, 14}, {30, 3, -7}}});
  SaveSettings();
  EXPECT_EQ(ReadFile("test.ini"), first);
}

// The second is read from the scripted device's clock. The x must still be in the queue
// afterwards: unlike the failure box, this message takes no key.
TEST_F(SettingsFileTest, SuccessfulSaveSaysSoForOneSecondAndLeavesKeysWaiting) {
  const auto before = TakeSnapshot();
  device.AddKeys("x");
  SaveSettings();
  ASSERT_FALSE(device.shown.empty());
  const ScreenImage shown = device.LastScreen();
  EXPECT_EQ(TextAt(shown, SpanFrom({.column = 31, .row = 10}, 20)), "Установки сохранены.");
  EXPECT_EQ(AttributeAt(shown, {.column = 31, .row = 10}), 0x4F);
  EXPECT_EQ(device.clockMilliseconds, 1000);
  EXPECT_EQ(device.KeysLeft(), 1u);
  EXPECT_EQ(TakeSnapshot(), before);
}

// The file inside lets the test see a save that emptied or replaced the directory.
TEST_F(FailedSaveTest, WhenTheNameIsTakenByADirectory) {
  std::filesystem::create_directory("test.ini");
  WriteFile("test.ini/keep", "kept");
  SaveAndExpectTheFailureSaid();
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
  EXPECT_TRUE(std::filesystem::is_directory("test.ini"));
  EXPECT_EQ(ReadFile("test.ini/keep"), "kept");
}

struct FailedSaveCase {
  const char* name;
  std::string old;     // the test.ini the save would replace
  bool readOnlyFile;   // made read-only before the save, and left so
  const char* locked;  // locked for the save alone, with the permission checks enforced
  // The mode set just before the save and the one put back after it; unused when locked is null.
  mode_t lockedMode, openMode;
  long long sizeLimit;  // the bytes a file may take during the save; 0 for no limit
  const char* said;     // the box's reason
};

constexpr const char* ReadOnly = "Установки не сохранены: test.ini только для чтения.";

class FailedSaveOverAnOldFile : public FailedSaveTest, public ::testing::WithParamInterface<FailedSaveCase> {};

// However the save fails, the old test.ini stays whole and no other file is left beside it. A
// teacher who made test.ini read-only meant it to stay so, whoever runs the program: root as well
// as a user the file's mode holds for.
TEST_P(FailedSaveOverAnOldFile, KeepsItWholeAndLeavesNoOtherFile) {
  const FailedSaveCase& c = GetParam();
  if (c.locked != nullptr && !FileModesHold()) GTEST_SKIP() << "Windows has no modes of folders and files to lock";
  if (c.sizeLimit != 0 && !FileSizeLimitsExist()) GTEST_SKIP() << "only Unix has a file-size limit";
  // Written before the size limit is set: the 26 bytes of the full disk case would not fit under
  // its limit of 8.
  WriteFile("test.ini", c.old);
  if (c.readOnlyFile) {
    // Replaces the whole mode, so no write bit is left, not even the owner's.
    std::filesystem::permissions("test.ini", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  }
  {
    // Holds a limit only where a case asks for one, and no longer than this block, so the checks
    // after it run without it.
    std::optional<FileSizeLimit> limit;
    if (c.sizeLimit != 0) {
      limit.emplace(c.sizeLimit);
      ASSERT_TRUE(limit->Applied());
    }
    SaveAndExpectTheFailureSaid(c.locked, c.lockedMode, c.openMode, c.said);
  }
  EXPECT_EQ(ReadFile("test.ini"), c.old);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

// The first case keeps the permission checks as they are for whoever runs the test; the second
// locks the same file by mode 0444 with the checks enforced. In the third both file and folder
// refuse writing, and the box still names the file. The full disk is played by a limit of 8 bytes,
// where the new settings take 26.
INSTANTIATE_TEST_SUITE_P(
    Ways, FailedSaveOverAnOldFile,
    ::testing::Values(FailedSaveCase{"ReadOnlyFile", "$1$1$30\r\n" + Terminator, true, nullptr, 0, 0, 0, ReadOnly},
                      FailedSaveCase{"ReadOnlyFileWithThePermissionChecksEnforced", "$1$1$30\r\n" + Terminator, false,
                                     "test.ini", 0444, 0644, 0, ReadOnly},
                      FailedSaveCase{"ReadOnlyFileInAReadOnlyFolder", "0 0 9\r\n$1$1$30\r\n" + Terminator, true, ".",
                                     0555, 0755, 0, ReadOnly},
                      // Fewer bytes than the settings take.
                      FailedSaveCase{"FullDisk", "0 0 9\r\n$1$1$30\r\n" + Terminator, false, nullptr, 0, 0, 8,
                                     "Установки не сохранены: диск заполнен."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
