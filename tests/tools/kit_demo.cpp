// The text-mode kit on a real terminal: a menu in the style of the main menu whose items show the
// message boxes, the yes/no question, the line editor and the scrolling list.

#include <cstdint>

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/record/test_settings.h"
#include "textui/console/console.h"
#include "textui/kit/line_editor.h"
#include "textui/kit/menu.h"
#include "textui/kit/message_box.h"
#include "textui/kit/screen.h"
#include "textui/kit/screen_save.h"
#include "textui/kit/scroll_list.h"
#include "textui/terminal/terminal_session.h"

using namespace common;
using namespace console;
using namespace terminal;
using namespace kit;
using namespace setup;

namespace {

// The order matters: Demo switches on an item's number counted from 1, and LastItem must stay the
// number of the exit item. The closing nullptr ends the list, as no count is passed along with it.
const char* const MenuItems[] = {cp866<"Сообщение на секунду">,
                                 cp866<"Сообщение до клавиши">,
                                 cp866<"Вопрос Y/N">,
                                 cp866<"Строка ввода">,
                                 cp866<"Список тем">,
                                 cp866<"ВЫХОД">,
                                 nullptr};
constexpr std::int16_t MenuX = 27, MenuY = 10;
constexpr std::int16_t LastItem = 6;

const char* const OutOfMemory = cp866<"Не хватает памяти.">;

void AskQuestion() {
  const std::int16_t answer = AskYesNo(cp866<"Продолжить? (Y/N)">);
  // An answer of 0 shows nothing; any other answer but 'Y' is reported as a no.
  if (answer != 0) MessageBox(answer == 'Y' ? cp866<"Ответ: да"> : cp866<"Ответ: нет">, 0);
}

// A dialog in the manner of the program's own: the area saved, a shadowed box, one field.
void EditText() {
  constexpr std::int16_t left = 20, top = 19, right = 60, bottom = 21;
  constexpr std::int16_t width = 20;
  // Static, so what was typed is still in the buffer when the dialog opens again. The extra byte
  // holds the terminator.
  static char text[width + 1] = "";
  // One column and one row more than the box, for its shadow: 42 columns by 4 rows at 2 bytes a
  // cell is 336 bytes.
  void* saved = AllocateScreenSave(static_cast<std::size_t>(right - left + 2) * (bottom - top + 2) * 2);
  if (saved == nullptr) {
    MessageBox(OutOfMemory, 1);
    return;
  }
  // SaveRect keeps cells but not the current attribute, so that is remembered separately and put
  // back after the edit.
  const std::uint8_t attribute = QueryConsole().attribute;
  SaveRect(left, top, right + 1, bottom + 1, saved);
  ShadowBox(left, top, right, bottom, 0x5E);
  SetAttribute(0x5F);
  PutString(left + 3, top + 1, cp866<"Текст :">);
  SetAttribute(0x70);
  MoveCursor(left + 12, top + 1);
  const std::int16_t key = EditLine(text, width);
  SetAttribute(attribute);
  // The corners must match those given to SaveRect, because the buffer records no shape of its
  // own. The box is gone before the message below appears.
  RestoreRect(left, top, right + 1, bottom + 1, saved);
  FreeScreenSave(saved);
  if (key == KeyEnter) MessageBox(text, 1);
}

// The topic list, as the topic screen shows it.
void ShowList() {
  // Row 25 is left out of the saved area: the status line overwrites it, and on the way out it is
  // blanked instead of restored.
  void* saved = AllocateScreenSave(80 * 24 * 2);
  if (saved == nullptr) {
    MessageBox(OutOfMemory, 1);
    return;
  }
  SaveRect(1, 1, 80, 24, saved);
  StatusLine(cp866<"<Ins>-пометить тему    <Enter>-название    <F1>-справка   <Esc>-ВЫХОД">);
  FramedWindow(1, 1, 80, 24, 0x1E);
  SetAttribute(0x1E);
  PutString(3, 1, cp866<" Тематика ">);
  for (;;) {
    std::int16_t chosen = 0, key = 0;
    SetAttribute(0x1F);
    RunScrollList(6, 2, 74, 22, 0x1F, 0x71, TopicCatalogue.titles, chosen, key, ToggleTopicMark);
    // Enter shows the chosen title and runs the list again; any other key that ends the list
    // leaves the screen.
    if (key != KeyEnter) break;
    MessageBox(TopicCatalogue.titles[chosen], 1);
  }
  FillBar(1, 25, 80, 25, 0x75);
  RestoreRect(1, 1, 80, 24, saved);
  FreeScreenSave(saved);
}

int Demo() {
  SetAttribute(0x75);
  ClearWindow();
  PutString(31, 1, cp866<"- ПРОБА НАБОРА -">);
  FramedWindow(25, 8, 55, 17, 0x1E);
  SetAttribute(0x1E);
  PutString(26, 8, cp866<" Выберите раздел : ">);
  SetAttribute(0x1F);
  DrawMenuItems(MenuX, MenuY, MenuItems);

  std::int16_t choice = 1;
  for (;;) {
    StatusLine(cp866<"Выберите раздел и нажмите <Enter>">);
    RunMenu(MenuX, MenuY, 0x1F, 0x71, MenuItems, choice);
    // Both ways out are taken before the switch, so its default case stands for item 5 alone.
    if (choice == 0 || choice == LastItem) break;
    switch (choice) {
      case 1:
        MessageBox(cp866<"Это сообщение стоит одну секунду.">, 0);
        break;
      case 2:
        MessageBox(cp866<"Нажмите любую клавишу.">, 1);
        break;
      case 3:
        AskQuestion();
        break;
      case 4:
        EditText();
        break;
      default:
        ShowList();
        break;
    }
    // Moves the bar on to the next item. The highest choice that gets here is 5, so the result is
    // at most LastItem.
    ++choice;
  }
  SetAttribute(0x0F);
  ClearWindow();
  return 0;
}

}  // namespace

int main() { return RunOnTerminal("kit_demo", Demo); }
