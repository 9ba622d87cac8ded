#pragma once
// The settings file's tests: a course folder for each, and a save that is to fail.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "common/text/cp866.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/permission_checks.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/settings_description.h"

namespace settings_file_test {

using namespace common;
using namespace setup;
using namespace test_support;

inline void SetTopic(int topic, int first, int last) {
  TestSettings.selected[topic] = 1;
  TestSettings.range[topic] = TopicRange{static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)};
}

inline const std::string Terminator = "&&&&&&&&&&";

class SettingsFileTest : public CourseFolderFixture {};

// A save that fails: the message says so until a key takes it away, the screen under it comes
// back, the settings stay, and the old test.ini, or whatever stands under that name, is left as it
// was. With locked, that file or folder has lockedMode for the save alone, and the permission
// checks hold even for root. said is what the box says, in UTF-8.
class FailedSaveTest : public SettingsFileTest {
 protected:
  void SaveAndExpectTheFailureSaid(const char* locked = nullptr, mode_t lockedMode = 0555, mode_t openMode = 0755,
                                   const char* said = "Установки не сохранены: не удалось записать test.ini.") {
    SetTopic(1, 2, 3);
    const TestSettingsRecord record = TestSettings;
    const auto before = TakeSnapshot();
    const int dismiss = device.Press("y");
    if (locked == nullptr) {
      SaveSettings();
    } else {
      ASSERT_EQ(::chmod(locked, lockedMode), 0);
      {
        PermissionChecksEnforced enforced;
        ASSERT_TRUE(enforced.Enforced());
        SaveSettings();
      }
      ASSERT_EQ(::chmod(locked, openMode), 0);
    }
    const ScreenImage shown = device.ScreenBefore(dismiss);
    EXPECT_NE(TextAt(shown, {.row = 10}).find(said), std::string::npos) << FormatScreen(shown);
    EXPECT_EQ(device.KeysLeft(), 0u);
    EXPECT_EQ(TakeSnapshot(), before);
    EXPECT_EQ(DescribeSettings(TestSettings), DescribeSettings(record));
  }
};

}  // namespace settings_file_test
