#include "setup/program_flow.h"

#include <string>

#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace console;
using namespace setup;
using namespace test_support;

namespace {

class ProgramFlowTest : public CourseFolderFixture {};

// The item the main menu's bar stands on, 0 when no item shows it.
int MainMenuBarItem(const ScreenImage& screen) {
  int item = 0;
  for (int row = 10; row <= 15; ++row) {
    int highlighted = 0;
    for (int column = 27; column <= 45; ++column)
      highlighted += AttributeAt(screen, {.column = column, .row = row}) == 0x71;
    if (highlighted == 0) continue;
    EXPECT_EQ(highlighted, 19) << "the bar on row " << row << " is not 19 cells wide";
    EXPECT_EQ(item, 0) << "two rows show the bar";
    item = row - 9;
  }
  return item;
}

// The main screen as it looks with the bar off the menu, for comparisons across bar moves.
ScreenImage WithoutBar(ScreenImage screen) {
  for (int row = 10; row <= 15; ++row)
    for (int column = 27; column <= 45; ++column)
      if (screen.attributes[row - 1][column - 1] == 0x71) screen.attributes[row - 1][column - 1] = 0x1F;
  return screen;
}

void ExpectScreenCleared() {
  for (int cell = 0; cell < TextMemoryBytes; cell += 2) {
    ASSERT_EQ(TextMemory[cell], ' ') << "cell " << cell / 2;
    ASSERT_EQ(TextMemory[cell + 1], 0x0F) << "cell " << cell / 2;
  }
  const ConsoleState state = QueryConsole();
  EXPECT_EQ(state.cursorColumn, 1);
  EXPECT_EQ(state.cursorRow, 1);
}

TEST_F(ProgramFlowTest, TitleThenMainMenuThenEscLeavesWithStatusOneAndNothingSaved) {
  const int title = device.Press(" ");
  const int menu = device.Press(Esc);
  EXPECT_EQ(RunSetup(), 1);
  const ScreenImage titleScreen = device.ScreenBefore(title);
  EXPECT_TRUE(MatchesGolden("setup_title", titleScreen, ScreenRegion{1, 2, 80, 25}));
  // the maker's notice carries the version of the build: its first piece blinks, the second not
  const std::string notice = std::string("Программа testsetup, версия ") + SETUP_VERSION;
  EXPECT_EQ(TextAt(titleScreen, SpanFrom({.column = 1, .row = 1}, 29)), std::string(29, ' '));
  const std::string fromColumn30 = TextAt(titleScreen, SpanFrom({.column = 30, .row = 1}, 51));
  EXPECT_EQ(fromColumn30.substr(0, fromColumn30.find_last_not_of(' ') + 1), notice);
  EXPECT_EQ(AttributeAt(titleScreen, {.column = 50, .row = 1}), 0x9F);
  EXPECT_EQ(AttributeAt(titleScreen, {.column = 51, .row = 1}), 0x1F);
  EXPECT_TRUE(MatchesGolden("setup_main_screen", device.ScreenBefore(menu)));
  ExpectScreenCleared();
  EXPECT_FALSE(Exists("test.ini"));
}

TEST_F(ProgramFlowTest, LeavingKeepsAnExistingFileAsItWas) {
  const std::string old = "5 1 2\r\n$1$3$20\r\n&&&&&&&&&&\r\nwhatever follows";
  WriteFile("test.ini", old);
  device.Press(" ");
  device.Press(Enter + KeyUp + Enter);                    // the order changed...
  const int leave = device.Press(KeyUp + KeyUp + Enter);  // ...then up past the first item to ВЫХОД
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(MainMenuBarItem(device.ScreenBefore(leave)), 2);
  ExpectScreenCleared();
  EXPECT_EQ(ReadFile("test.ini"), old);
}

TEST_F(ProgramFlowTest, TitleSwallowsEveryKeyTypedAtIt) {
  device.Press(KeyDown + KeyDown + "x" + Enter + KeyF1);
  const int menu = device.Press(Esc);
  EXPECT_EQ(RunSetup(), 1);  // an Enter that reached the menu would have opened a dialog
  EXPECT_EQ(MainMenuBarItem(device.ScreenBefore(menu)), 1);
  EXPECT_EQ(device.KeysLeft(), 0u);
}

TEST_F(ProgramFlowTest, BarMovesOnAfterEachActionEvenWhenLeftWithEsc) {
  device.Press(" ");
  const int order = device.Press(Enter);
  device.Press(Esc);
  const int topics = device.Press(Enter);
  device.Press(Esc);
  const int mode = device.Press(Enter);
  device.Press(Esc);
  const int duration = device.Press(Enter);
  device.Press(Esc);
  const int save = device.Press(Enter);
  const int leave = device.Press(Enter);
  EXPECT_EQ(RunSetup(), 1);

  const int expected[][2] = {{order, 1}, {topics, 2}, {mode, 3}, {duration, 4}, {save, 5}, {leave, 6}};
  const ScreenImage first = WithoutBar(device.ScreenBefore(order));
  for (const auto& [moment, item] : expected) {
    SCOPED_TRACE("menu item " + std::to_string(item));
    const ScreenImage menu = device.ScreenBefore(moment);
    EXPECT_EQ(MainMenuBarItem(menu), item);
    // every action gave the main screen back, status line included
    EXPECT_EQ(FormatScreen(WithoutBar(menu)), FormatScreen(first));
  }
  EXPECT_EQ(ReadFile("test.ini"), "$2$2$45\r\n&&&&&&&&&&");
}

TEST_F(ProgramFlowTest, AfterASaveThatFailedTheBarStaysOnSaveSoThatEnterTriesAgain) {
  std::filesystem::create_directory("test.ini");  // the name is taken: the save cannot be completed
  device.Press(" ");
  for (int down = 0; down < 4; ++down) device.Press(KeyDown);
  const int failedSave = device.Press(Enter);
  const int dismiss = device.Press(" ");
  const int again = device.Press(Esc);
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(MainMenuBarItem(device.ScreenBefore(failedSave)), 5);
  EXPECT_EQ(TextAt(device.ScreenBefore(dismiss), SpanFrom({.column = 14, .row = 10}, 22)), "Установки не сохранены");
  EXPECT_EQ(MainMenuBarItem(device.ScreenBefore(again)), 5);
  EXPECT_TRUE(std::filesystem::is_directory("test.ini"));
}

// A teacher's whole session by clicks but for the number typed: the title, "Тематика", the marks
// of two topics, the range dialog of one opened by a double click and confirmed with the hint of
// Enter, the list left with the hint of Esc, the save and "ВЫХОД".
TEST_F(ProgramFlowTest, AWholeSessionByClicks) {
  const int title = device.Mouse(ClickAt(40, 12));
  const int menu = device.Mouse(ClickAt(30, 11));  // Тематика
  const int list = device.Mouse(ClickAt(5, 2));    // the mark of topic 1
  device.Mouse(ClickAt(5, 7));                     // and of topic 6
  device.Mouse(ClickAt(20, 3));                    // the bar to topic 2
  device.Mouse(ClickAt(20, 2));                    // and a double click on topic 1
  const int range = device.Mouse(ClickAt(20, 2));
  device.Mouse(ClickAt(62, 16));  // the first cell of the field
  device.Press(KeyDel + KeyDel + KeyDel + "7");
  device.Mouse(ClickAt(36, 25));                    // <Enter>-установки
  const int back = device.Mouse(ClickAt(70, 25));   // <Esc>-ВЫХОД
  const int saved = device.Mouse(ClickAt(30, 14));  // Сохранить изменения
  const int leave = device.Mouse(ClickAt(30, 15));  // ВЫХОД
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(device.KeysLeft(), 0u);

  EXPECT_TRUE(MatchesGolden("setup_title", device.ScreenBefore(title), ScreenRegion{1, 2, 80, 25}));
  EXPECT_TRUE(MatchesGolden("setup_main_screen", device.ScreenBefore(menu)));
  EXPECT_EQ(TextAt(device.ScreenBefore(list), SpanFrom({.column = 3, .row = 1}, 10)), " Тематика ");
  EXPECT_EQ(TextAt(device.ScreenBefore(range), SpanFrom({.column = 5, .row = 2}, 1)), "•");
  EXPECT_EQ(TextAt(device.ScreenBefore(range), SpanFrom({.column = 5, .row = 7}, 1)), "•");
  EXPECT_EQ(TextAt(device.ScreenBefore(range + 1), SpanFrom({.column = 24, .row = 16}, 29)),
            "Введите количество вопросов :");
  EXPECT_EQ(TextAt(device.ScreenBefore(back), SpanFrom({.column = 62, .row = 16}, 3)), "   ") << "the dialog is gone";
  EXPECT_EQ(MainMenuBarItem(device.ScreenBefore(saved)), 3);
  EXPECT_EQ(MainMenuBarItem(device.ScreenBefore(leave)), 6);
  ExpectScreenCleared();
  EXPECT_EQ(ReadFile("test.ini"), "0 0 6\r\n5 0 0\r\n$2$2$45\r\n&&&&&&&&&&");
}

// The "<Enter>" of the main menu's status line, at columns 49 to 55, is a button for Enter: it
// opens the item under the bar; the rest of the line is none.
TEST_F(ProgramFlowTest, TheEnterOfTheStatusLineActsAsEnter) {
  device.Press(" ");
  device.Press(KeyDown);
  device.Mouse(ClickAt(55, 25));
  const int back = device.Press(Esc);
  device.Mouse(ClickAt(48, 25));
  device.Mouse(ClickAt(23, 25));
  const int still = device.Mouse(ClickAt(49, 25));
  const int mode = device.Press(Esc);
  device.Press(Esc);
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(device.KeysLeft(), 0u);
  EXPECT_EQ(TextAt(device.ScreenBefore(back), SpanFrom({.column = 3, .row = 1}, 10)), " Тематика ");
  EXPECT_EQ(MainMenuBarItem(device.ScreenBefore(still)), 3);
  EXPECT_TRUE(MatchesGolden("setup_mode_dialog", device.ScreenBefore(mode), ScreenRegion{1, 1, 80, 24}));
}

}  // namespace
