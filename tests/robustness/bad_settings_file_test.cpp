// test.ini of many megabytes, and a folder in its place: LoadSettings reads what it can and changes
// nothing else. The lines a damaged test.ini may hold are the table of tests/setup/settings_file_test.cpp.

#include <string>
#include <vector>

#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/settings_description.h"

using namespace setup;
using namespace test_support;

namespace {

const std::string Terminator = "&&&&&&&&&&";

class DamagedSettingsFileTest : public CourseFolderFixture {};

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

}  // namespace
