/*
 * Leads from the title screen through the main menu to the way out. RunSetup loads the settings
 * once the title is left, draws the main screen a single time and then loops: the menu sets the
 * choice, the action of that item runs, and its result decides where the bar stands next. The
 * settings are program-wide, so nothing is handed from one action to another here.
 */
#include "setup/program_flow.h"

#include "common/text/cp866.h"
#include "setup/main_menu.h"
#include "setup/record/test_settings.h"
#include "setup/screen_layout.h"
#include "textui/console/console.h"
#include "textui/kit/key_or_click.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

namespace {

// The hint of Enter on the status line is a button for it.
constexpr StatusKey MainMenuKeys[] = {{cp866<"<Enter>">, KeyEnter, 0}};

}  // namespace

std::int16_t ShowTitleScreen() {
  SetAttribute(layout::TitleScreenAttribute);
  ClearWindow();
  MoveCursor(layout::TitleProgramColumn, layout::TitleProgramRow);
  WriteFormatted("%s", cp866<"Программа testsetup, ">);
  SetAttribute(layout::TitleVersionAttribute);
  WriteFormatted(cp866<"версия %s">, SETUP_VERSION);
  SetAttribute(layout::TitleBoxAttribute);
  FramedWindow(layout::TitleBox.left, layout::TitleBox.top, layout::TitleBox.right, layout::TitleBox.bottom,
               layout::TitleBoxAttribute);
  MoveCursor(layout::TitleTextColumn, 8);
  WriteString(cp866<"У_Ч_Е_Б_Н_Ы_Й  Т_Е_С_Т">);
  MoveCursor(layout::TitleTextColumn, 10);
  WriteString(cp866<"ПОДГОТОВКА  К  РАБОТЕ">);
  MoveCursor(layout::TitleTextColumn, 12);
  WriteString(cp866<"        ТЕСТА">);
  MoveCursor(layout::TitleTextColumn, 13);
  WriteString(cp866<"НОРМАЛЬНОЙ ФИЗИОЛОГИИ">);
  SetAttribute(layout::TitleVersionAttribute);
  MoveCursor(layout::TitlePromptColumn, layout::TitlePromptRow);
  WriteFormatted("%s", cp866<"НАЖМИТЕ <ВК>">);
  HideCursor();
  AwaitKeyOrClick();
  return 0;
}

void DrawMainScreen() {
  using namespace layout;
  SetAttribute(MainScreenAttribute);
  ClearWindow();
  PutString(MainHeadingColumn, MainHeadingRow, cp866<"- НАСТРОЙКА ТЕСТА -">);
  FramedWindow(MainMenuBox.left, MainMenuBox.top, MainMenuBox.right, MainMenuBox.bottom, MainMenuBoxAttribute);
  SetAttribute(MainMenuBoxAttribute);
  PutString(MainMenuCaptionColumn, MainMenuBox.top, cp866<" Выберите раздел : ">);
  SetAttribute(MainMenuItemAttribute);
  DrawMenuItems(MainMenuColumn, MainMenuRow, MainMenuTexts.data());
}

int RunSetup() {
  ShowTitleScreen();
  LoadSettings();
  DrawMainScreen();
  // The choice counts from 1, hence the - 1 at each use of MainMenu. It is both the item the bar
  // starts on and what the menu gives back.
  for (std::int16_t choice = 1;;) {
    // Written anew on every round, so that the hint is there again after an action that used the
    // status line.
    StatusLine(cp866<"Выберите раздел и нажмите <Enter>">, MainMenuKeys);
    RunMenu(layout::MainMenuColumn, layout::MainMenuRow, layout::MainMenuItemAttribute, layout::MainMenuBarAttribute,
            MainMenuTexts.data(), choice);
    // The test for 0 comes first, since it would otherwise index the table at -1.
    if (choice == 0 || MainMenu[choice - 1].action == nullptr) break;
    // The step cannot run past the table: after item 5 the bar goes to 6, which has no action and
    // so ends the loop above.
    if (MainMenu[choice - 1].action() == 0) ++choice;
  }
  SetAttribute(layout::FarewellAttribute);
  ClearWindow();
  return 1;
}

void ResetSetupState() {
  ResetTestSettings();
  ResetBarState();
}

}  // namespace setup
