/*
 * Runs the interactive program: the title, the loading of the settings, then a loop in which the
 * menu gives an item, its action runs, and the action's result says where the bar stands next. The
 * main screen is drawn once before the loop and cleared after it. The settings are loaded before
 * any dialog can be opened, and only the save item writes them.
 */
#include "setup/program_flow.h"

#include "common/text/cp866.h"
#include "setup/choice_dialogs.h"
#include "setup/record/test_settings.h"
#include "setup/screen_layout.h"
#include "setup/settings_file.h"
#include "setup/topic_list_screen.h"
#include "textui/console/console.h"
#include "textui/kit/key_or_click.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

namespace {

enum MainMenuItem : std::int16_t {
  // Numbered from 1 in the order of MainMenuItems, so a new item must go into both at the same
  // place; 0 is no item and ends the loop in RunSetup.
  ItemOrder = 1,
  ItemTopics,
  ItemMode,
  ItemDuration,
  ItemSave,
  ItemLeave,
};

const char* const MainMenuItems[] = {
    cp866<"Порядок вопросов">,    cp866<"Тематика">, cp866<"Режим">, cp866<"Время тестирования">,
    cp866<"Сохранить изменения">, cp866<"ВЫХОД">,    nullptr,
};

// Runs the action of the item and gives the item the bar moves on to: the next one, except after a
// save that failed, where the bar stays so that one more Enter tries again rather than leaves.
std::int16_t RunMenuAction(std::int16_t item) {
  const auto next = static_cast<std::int16_t>(item + 1);
  switch (item) {
    case ItemOrder:
      OrderDialog();
      break;
    case ItemTopics:
      TopicListScreen();
      break;
    case ItemMode:
      ModeDialog();
      break;
    case ItemDuration:
      DurationDialog();
      break;
    case ItemSave:
      // A result of 0 means saved: the bar then goes from 5 to 6, ItemLeave, while any other
      // result keeps it at 5.
      return SaveSettings() == 0 ? next : item;
    default:
      break;
  }
  return next;
}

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
  // The caption lies on the top edge of the frame, so it is written after FramedWindow, which
  // would otherwise draw over it.
  PutString(MainMenuCaptionColumn, MainMenuBox.top, cp866<" Выберите раздел : ">);
  SetAttribute(MainMenuItemAttribute);
  DrawMenuItems(MainMenuColumn, MainMenuRow, MainMenuItems);
}

int RunSetup() {
  ShowTitleScreen();
  LoadSettings();
  DrawMainScreen();
  // The one variable goes into the menu as the item the bar starts on and comes out as the item
  // chosen.
  for (std::int16_t choice = ItemOrder;;) {
    // Written on every round, so the prompt is there again whatever the last action showed on that
    // line.
    StatusLine(cp866<"Выберите раздел и нажмите <Enter>">);
    RunMenu(layout::MainMenuColumn, layout::MainMenuRow, layout::MainMenuItemAttribute, layout::MainMenuBarAttribute,
            MainMenuItems, choice);
    // Neither way out saves, so changes made since the last save are lost.
    if (choice == ItemLeave || choice == 0) break;
    choice = RunMenuAction(choice);
  }
  SetAttribute(layout::FarewellAttribute);
  ClearWindow();
  return 1;
}

// RunSetup does not do this itself: a caller that runs it twice in one process and wants a fresh
// start calls this in between.
void ResetSetupState() {
  ResetTestSettings();
  ResetBarState();
}

}  // namespace setup
