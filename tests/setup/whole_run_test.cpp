#include <string>

#include "common/text/cp866.h"
#include "setup/program_flow.h"
#include "setup/record/test_settings.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace console;
using namespace setup;
using namespace test_support;

namespace {

class WholeRunTest : public CourseFolderFixture {};

// A teacher's session from the title screen to the way out, through every dialog.
TEST_F(WholeRunTest, EveryDialogThenSaveThenLeave) {
  std::string questions;
  for (int i = 0; i < 12; ++i) questions += "$q\r\n";
  WriteFile("1.txt", questions + "&\r\n");
  WriteFile("test.ini", "7 0 4\r\n$2$1$30\r\n&&&&&&&&&&");

  device.Press(" ");
  device.Press(Enter + KeyUp + Enter);                         // order: sequential
  device.Press(Enter);                                         // topics
  device.Press(KeyIns + Enter);                                // mark topic 0, open its range
  const int firstField = device.Press("2" + Enter);            // first question 2
  device.Press(KeyDel + KeyDel + KeyDel + "10" + Enter);       // last question 10
  device.Press(KeyDown + KeyDown + KeyDown + KeyIns + Enter);  // mark topic 3 (no 4.txt), open its range
  const int noCount = device.Press(Esc);
  const int total = device.Press(KeyF1);                               // topics 0, 3 and 7: 9 + 1 + 5
  device.Press(Enter);                                                 // takes the total away
  device.Press(KeyDown + KeyDown + KeyDown + KeyDown + KeyIns + Esc);  // unmark topic 7, back to the menu
  device.Press(Enter + KeyDown + KeyDown + Enter);                     // mode: training without comments
  device.Press(Enter + "9" + "0" + Enter);                             // duration: 90 minutes
  const int save = device.Press(Enter);
  const int leave = device.Press(Enter);  // the bar already stands on ВЫХОД
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(device.KeysLeft(), 0u);

  EXPECT_EQ(ReadFile("test.ini"), "0 1 9\r\n3 0 0\r\n$1$3$90\r\n&&&&&&&&&&");
  EXPECT_NE(
      TextAt(device.ScreenBefore(firstField), SpanFrom({.column = 24, .row = 14}, 20)).find("в данной теме : 12."),
      std::string::npos);
  EXPECT_EQ(TextAt(device.ScreenBefore(noCount), SpanFrom({.column = 24, .row = 14}, 20)), std::string(20, ' '));
  EXPECT_NE(
      TextAt(device.ScreenBefore(total + 1), SpanFrom({.column = 1, .row = 10}, 80)).find(" Выбрано вопросов : 15 "),
      std::string::npos);
  EXPECT_EQ(AttributeAt(device.ScreenBefore(save), {.column = 27, .row = 14}), 0x71);
  EXPECT_EQ(AttributeAt(device.ScreenBefore(leave), {.column = 27, .row = 15}), 0x71);
  const ScreenImage end = CaptureScreen(TextMemory, 0, 0);
  EXPECT_EQ(TextAt(end, SpanFrom({.column = 1, .row = 1}, 80)), std::string(80, ' '));
  EXPECT_EQ(AttributeAt(end, {.column = 80, .row = 25}), 0x0F);
}

}  // namespace
