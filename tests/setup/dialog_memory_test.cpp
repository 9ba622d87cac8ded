/*
 * Checks how the setup dialogs treat the memory that holds the screen beneath them: how much they
 * ask for, and what happens when they do not get it. A table lists the dialogs with their sizes,
 * and every test walks through it. Keys are queued before a dialog is opened, since the dialog
 * reads them while it runs and returns only afterwards.
 */
#include <cstring>
#include <string>
#include <vector>

#include "setup/choice_dialogs.h"
#include "setup/program_flow.h"
#include "setup/question_range_dialog.h"
#include "setup/record/test_settings.h"
#include "setup/topic_list_screen.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "textui/kit/screen_save.h"

using namespace kit;
using namespace setup;
using namespace test_support;

namespace {

class DialogMemoryTest : public CourseFolderFixture {
 protected:
  void SetUp() override {
    CourseFolderFixture::SetUp();
    // Topic indexes count from 0, so 5.txt goes with range[4] below.
    WriteFile("5.txt", "$a\n$b\n");
    TestSettings.order = 1;
    TestSettings.duration = 30;
    TestSettings.range[4] = {2, 5};
    DrawMainScreen();
  }
};

struct DialogCase {
  const char* name;
  // A plain function pointer; the lambda in the table converts to it only because it captures
  // nothing.
  std::int16_t (*open)();
  std::size_t bufferBytes;  // the rectangle it covers, two bytes a cell
};

// The order dialog, for example, covers 31 by 7 cells, which makes 434 bytes.
const std::vector<DialogCase> Dialogs = {
    {"order", OrderDialog, 31 * 7 * 2},
    {"mode", ModeDialog, 37 * 8 * 2},
    {"duration", DurationDialog, 51 * 6 * 2},
    {"topic list", TopicListScreen, 80 * 24 * 2},
    {"question range", [] { return QuestionRangeDialog(1, 4); }, 51 * 10 * 2},
};

TEST_F(DialogMemoryTest, EachDialogTakesABufferForTheRectangleItCovers) {
  for (const DialogCase& dialog : Dialogs) {
    SCOPED_TRACE(dialog.name);
    device.Press(Esc);
    dialog.open();
    EXPECT_EQ(LastScreenSaveRequest(), dialog.bufferBytes);
  }
}

TEST_F(DialogMemoryTest, WithoutItsBufferADialogSaysSoAndChangesNothing) {
  for (const DialogCase& dialog : Dialogs) {
    SCOPED_TRACE(dialog.name);
    const auto screen = TakeSnapshot();
    const TestSettingsRecord settings = TestSettings;
    // Only the next request fails, so the message itself can still get a buffer and put the screen
    // back.
    FailOneScreenSaveAfter(0);
    const int dismiss = device.Press(Enter);
    EXPECT_EQ(dialog.open(), 0);
    const ScreenImage shown = device.ScreenBefore(dismiss);
    EXPECT_EQ(TextAt(shown, SpanFrom({.column = 32, .row = 10}, 18)), "Не хватает памяти.");
    EXPECT_EQ(AttributeAt(shown, {.column = 32, .row = 10}), 0x4F);
    EXPECT_EQ(device.KeysLeft(), 0u) << "the key that takes the message away opened something";
    EXPECT_TRUE(TakeSnapshot() == screen);
    EXPECT_EQ(std::memcmp(&settings, &TestSettings, sizeof settings), 0);
  }
}

TEST_F(DialogMemoryTest, WhenNoBufferAtAllIsToBeHadNothingIsShown) {
  const auto screen = TakeSnapshot();
  const TestSettingsRecord settings = TestSettings;
  device.AddKeys(Enter + KeyDown + Enter);
  // From here on every request fails, the message's included, so no dialog may wait for a key. The
  // four units left at the end are the whole queue: KeyDown counts as two.
  FailScreenSavesAfter(0);
  for (const DialogCase& dialog : Dialogs) {
    SCOPED_TRACE(dialog.name);
    EXPECT_EQ(dialog.open(), 0);
    EXPECT_TRUE(TakeSnapshot() == screen);
  }
  EXPECT_EQ(std::memcmp(&settings, &TestSettings, sizeof settings), 0);
  EXPECT_EQ(device.KeysLeft(), 4u);
}

}  // namespace
