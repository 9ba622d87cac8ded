#include "setup/topic_list_screen.h"

#include "common/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/dialog_area.h"
#include "setup/question_range_dialog.h"
#include "setup/record/test_settings.h"
#include "textui/console/console.h"
#include "textui/kit/screen.h"
#include "textui/kit/scroll_list.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

namespace {

constexpr ScreenRect ListWindow{1, 1, 80, 24};
constexpr std::int16_t WindowAttribute = 0x1E;
constexpr std::int16_t ItemAttribute = 0x1F;
constexpr std::int16_t BarAttribute = 0x71;
constexpr std::int16_t MainScreenAttribute = 0x75;

}  // namespace

std::int16_t TopicListScreen() {
  DialogArea area;
  if (!OpenDialogArea(area, ListWindow)) return 0;
  StatusLine(cp866<"<Ins>-пометить тему    <Enter>-установки    <F1>-справка   <Esc>-ВЫХОД">);
  FramedWindow(ListWindow.left, ListWindow.top, ListWindow.right, ListWindow.bottom, WindowAttribute);
  SetAttribute(WindowAttribute);
  PutString(ListWindow.left + 2, ListWindow.top, cp866<" Тематика ">);
  std::int16_t topic = 0;
  for (;;) {
    SetAttribute(ItemAttribute);
    std::int16_t lastKey = 0;
    RunScrollList(ListWindow.left + 5, ListWindow.top + 1, ListWindow.right - ListWindow.left - 5,
                  ListWindow.bottom - ListWindow.top - 1, ItemAttribute, BarAttribute, TopicCatalogue.titles, topic,
                  lastKey, ToggleTopicMark);
    if (lastKey != KeyEnter) break;
    QuestionRangeDialog(TestSettings.order, topic);
  }
  FillBar(1, 25, 80, 25, MainScreenAttribute);
  CloseDialogArea(area);
  return 0;
}

}  // namespace setup
