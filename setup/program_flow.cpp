#include "setup/program_flow.h"

#include "common/cp866.h"
#include "setup/choice_dialogs.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "setup/topic_list_screen.h"
#include "textui/console/console.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

namespace {

constexpr std::int16_t MenuColumn = 27;
constexpr std::int16_t MenuRow = 10;

enum MainMenuItem : std::int16_t {
  ItemOrder = 1,
  ItemTopics,
  ItemMode,
  ItemDuration,
  ItemSave,
  ItemLeave,
};

const char* const MainMenuItems[] = {
    cp866<"Порядок вопросов">,   cp866<"Тематика">,           cp866<"Режим">,
    cp866<"Время тестирования">, cp866<"Сохранить изменения">, cp866<"ВЫХОД">,
    nullptr,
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
      return SaveSettings() == 0 ? next : item;
    default:
      break;
  }
  return next;
}

}  // namespace

std::int16_t ShowTitleScreen() {
  SetAttribute(0x9F);
  ClearWindow();
  MoveCursor(30, 1);
  WriteFormatted("%s", cp866<"Программа testsetup, ">);
  SetAttribute(0x1F);
  WriteFormatted(cp866<"версия %s">, SETUP_VERSION);
  SetAttribute(0x4F);
  FramedWindow(19, 5, 59, 17, 0x4F);
  MoveCursor(29, 8);
  WriteString(cp866<"У_Ч_Е_Б_Н_Ы_Й  Т_Е_С_Т">);
  MoveCursor(29, 10);
  WriteString(cp866<"ПОДГОТОВКА  К  РАБОТЕ">);
  MoveCursor(29, 12);
  WriteString(cp866<"        ТЕСТА">);
  MoveCursor(29, 13);
  WriteString(cp866<"НОРМАЛЬНОЙ ФИЗИОЛОГИИ">);
  SetAttribute(0x1F);
  MoveCursor(33, 25);
  WriteFormatted("%s", cp866<"НАЖМИТЕ <ВК>">);
  HideCursor();
  while (KeyWaiting() == 0) {
  }
  while (KeyWaiting() != 0) ReadKey();
  return 0;
}

void DrawMainScreen() {
  SetAttribute(0x75);
  ClearWindow();
  PutString(30, 1, cp866<"- НАСТРОЙКА ТЕСТА -">);
  FramedWindow(25, 8, 55, 17, 0x1E);
  SetAttribute(0x1E);
  PutString(26, 8, cp866<" Выберите раздел : ">);
  SetAttribute(0x1F);
  DrawMenuItems(MenuColumn, MenuRow, MainMenuItems);
}

int RunSetup() {
  ShowTitleScreen();
  LoadSettings();
  DrawMainScreen();
  for (std::int16_t choice = ItemOrder;;) {
    StatusLine(cp866<"Выберите раздел и нажмите <Enter>">);
    RunMenu(MenuColumn, MenuRow, 0x1F, 0x71, MainMenuItems, choice);
    if (choice == ItemLeave || choice == 0) break;
    choice = RunMenuAction(choice);
  }
  SetAttribute(0x0F);
  ClearWindow();
  return 1;
}

void ResetSetupState() {
  ResetTestSettings();
  ResetBarState();
}

}  // namespace setup
