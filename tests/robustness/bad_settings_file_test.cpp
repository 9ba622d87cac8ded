// test.ini as a hand editor, a damaged disk or another program may leave it, and the places it
// may stand in. Every case goes through LoadSettings or SaveSettings and says what must come of it.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/cp866.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "tests/robustness/permission_checks.h"
#include "tests/robustness/settings_description.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/screen_reader.h"

using namespace common;
using namespace setup;
using namespace test_support;

namespace {

using namespace std::string_literals;

const std::string Terminator = "&&&&&&&&&&";

// Every byte value in order, the Ctrl-Z that would end the file left out.
std::string EveryByteButCtrlZ() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte)
    if (byte != 26) bytes += static_cast<char>(byte);
  return bytes;
}

class DamagedSettingsFileTest : public CourseFolderFixture {};

struct DamagedFile {
  const char* what;
  std::string bytes;
  SettingsOutcome outcome;
};

TEST_F(DamagedSettingsFileTest, ReadsWhatALineHoldsAndPassesOverTheRest) {
  const std::vector<DamagedFile> cases = {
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
       std::string(76, ' ') + "1 2" + "3 4 5\r\n", {2, 2, 45, {{3, 4, 5}}}},
      {"a settings line of 300 characters keeps the numbers of its first piece",
       "$1$3$" + std::string(300, '7') + "\r\n", {1, 3, 7281, {}}},
      {"numbers of 20 digits wrap without overflow", "1 99999999999999999999 -99999999999999999999\r\n",
       {2, 2, 45, {{1, -1, 1}}}},
      {"an index beyond 16 bits wraps before it is checked", "65577 1 2\r\n-65495 3 4\r\n65578 5 6\r\n",
       {2, 2, 45, {{41, 3, 4}}}},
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
  for (const DamagedFile& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTestSettings();
    WriteFile("test.ini", c.bytes);
    EXPECT_EQ(LoadSettings(), 0);
    EXPECT_EQ(DescribeSettings(TestSettings), DescribeSettings(ExpectedSettings(c.outcome)));
  }
}

TEST_F(DamagedSettingsFileTest, AFileOfManyMegabytesIsReadToItsEnd) {
  std::string junk;
  const std::string line = std::string(77, 'x') + "\r\n";
  junk.reserve(16 * 1024 * 1024 + 64);
  while (junk.size() < 16 * 1024 * 1024) junk += line;
  WriteFile("test.ini", junk + "3 1 2\r\n$1$1$1\r\n" + Terminator + "9 9 9\r\n");
  LoadSettings();
  EXPECT_EQ(DescribeSettings(TestSettings), DescribeSettings(ExpectedSettings({1, 1, 1, {{3, 1, 2}}})));
}

TEST_F(DamagedSettingsFileTest, ADirectoryNamedTestIniLeavesEverySettingAsItWas) {
  std::filesystem::create_directory("test.ini");
  TestSettings.order = 1;
  TestSettings.selected[4] = 1;
  TestSettings.range[4] = {2, 3};
  const TestSettingsRecord before = TestSettings;
  EXPECT_EQ(LoadSettings(), 0);
  EXPECT_EQ(DescribeSettings(TestSettings), DescribeSettings(before));
  EXPECT_TRUE(std::filesystem::is_directory("test.ini"));
}

// A save into a directory the program may not write, or over a test.ini made read-only: the old
// file, or its absence, must stand, the failure must be said until a key is pressed, and nothing
// may be left behind.
class ReadOnlyDirectoryTest : public CourseFolderFixture {
 protected:
  void SaveAndExpectTheFailureSaid(const char* locked = ".", mode_t lockedMode = 0555, mode_t openMode = 0755) {
    TestSettings.selected[1] = 1;
    TestSettings.range[1] = {2, 3};
    const auto screen = TakeSnapshot();
    const int dismiss = device.Press("y");
    {
      ASSERT_EQ(::chmod(locked, lockedMode), 0);
      PermissionChecksEnforced enforced;
      ASSERT_TRUE(enforced.Enforced());
      SaveSettings();
    }
    ASSERT_EQ(::chmod(locked, openMode), 0);
    const ScreenImage shown = device.ScreenBefore(dismiss);
    const std::string message = Cp866ToUtf8(cp866<"Установки не сохранены: записать test.ini не удалось.">);
    EXPECT_NE(TextAt(shown, SpanFrom({.column = 1, .row = 10}, 80)).find(message), std::string::npos) << FormatScreen(shown);
    EXPECT_EQ(device.KeysLeft(), 0u);
    EXPECT_EQ(TakeSnapshot(), screen);
  }
};

TEST_F(ReadOnlyDirectoryTest, TheOldFileStaysWhole) {
  const std::string old = "0 0 9\r\n$1$1$30\r\n" + Terminator;
  WriteFile("test.ini", old);
  SaveAndExpectTheFailureSaid();
  EXPECT_EQ(ReadFile("test.ini"), old);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(ReadOnlyDirectoryTest, AReadOnlySettingsFileIsNotReplaced) {
  const std::string old = "$1$1$30\r\n" + Terminator;
  WriteFile("test.ini", old);
  SaveAndExpectTheFailureSaid("test.ini", 0444, 0644);
  EXPECT_EQ(ReadFile("test.ini"), old);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(ReadOnlyDirectoryTest, NoFileAppears) {
  SaveAndExpectTheFailureSaid();
  EXPECT_TRUE(DirectoryEntries().empty());
}

}  // namespace
