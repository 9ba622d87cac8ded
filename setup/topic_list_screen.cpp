/*
 * Runs the topic list as a loop: the scrolling list flips topic marks through ToggleTopicMark, and
 * Enter opens the range dialog over it before the list runs again. Both write straight into
 * TestSettings, so leaving the list undoes nothing.
 */
#include "setup/topic_list_screen.h"

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/dialog_area.h"
#include "setup/question_range_dialog.h"
#include "setup/record/test_settings.h"
#include "setup/screen_layout.h"
#include "textui/console/console.h"
#include "textui/kit/screen.h"
#include "textui/kit/scroll_list.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;
using namespace layout;

namespace {

// The keys whose hints on the status line are buttons.
constexpr StatusKey TopicListKeys[] = {
    {cp866<"<Ins>">, 0, ScanIns},
    {cp866<"<Enter>">, KeyEnter, 0},
    {cp866<"<F1>">, 0, ScanF1},
    {cp866<"<Esc>">, KeyEsc, 0},
};

}  // namespace

std::int16_t TopicListScreen() {
  DialogArea area;
  if (!OpenDialogArea(area, TopicListWindow)) return 0;
  StatusLine(cp866<"<Ins>-пометить тему    <Enter>-установки    <F1>-справка   <Esc>-ВЫХОД">, TopicListKeys);
  FramedWindow(TopicListWindow.left, TopicListWindow.top, TopicListWindow.right, TopicListWindow.bottom,
               TopicListWindowAttribute);
  SetAttribute(TopicListWindowAttribute);
  PutString(TopicListCaptionColumn, TopicListWindow.top, cp866<" Тематика ">);
  // Kept outside the loop so that the list resumes at the topic whose range was just edited.
  std::int16_t topic = 0;
  for (;;) {
    // Set anew each round, since the range dialog switches to its own text colour.
    SetAttribute(TopicListItemAttribute);
    std::int16_t lastKey = 0;
    // Width 80 - 1 - 5 = 74 from column 6 ends at column 79, inside the frame.
    RunScrollList(TopicListColumn, TopicListFirstRow, TopicListWidth, TopicListRows, TopicListItemAttribute,
                  TopicListBarAttribute, TopicCatalogue.titles, topic, lastKey, ToggleTopicMark);
    if (lastKey != KeyEnter) break;
    QuestionRangeDialog(TestSettings.order, topic);
  }
  // Row 25 lies below TopicListWindow, which ends at row 24, so the key hints are painted over
  // separately.
  FillBar(1, 25, 80, 25, MainScreenAttribute);
  CloseDialogArea(area);
  return 0;
}

}  // namespace setup
