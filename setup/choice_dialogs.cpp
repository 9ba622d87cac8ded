/*
 * Runs the dialogs that change the question order, the test mode and the duration in TestSettings.
 * Order and mode share RunChoiceDialog, which draws a box from a constant layout, runs a menu over
 * its items and stores the number of the item chosen. The duration has its own number field. Each
 * dialog opens an area under its box before drawing and closes it last, and gives up without a
 * change when the area cannot be opened.
 */
#include "setup/choice_dialogs.h"

#include "common/text/cp866.h"
#include "setup/dialog_area.h"
#include "setup/number_field.h"
#include "setup/record/test_settings.h"
#include "setup/screen_layout.h"
#include "textui/console/console.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;
using namespace layout;

namespace {

const char CurrentChoiceMark[] = "\x07";

struct ChoiceDialogLayout {
  ScreenRect box;
  const char* caption;
  std::int16_t captionColumn;
  std::int16_t firstChoiceRow;
  const char* const* choices;  // item k stores the value k
};

// The closing nullptr ends the list for the menu functions, which get no length. Items count from
// 1, so the order of the texts fixes the stored values: in ModeChoices the second item stores 2.
const char* const OrderChoices[] = {cp866<"Последовательный">, cp866<"Случайный">, nullptr};
const char* const ModeChoices[] = {cp866<"Экзамен">, cp866<"Обучение с комментариями">,
                                   cp866<"Обучение без комментариев">, nullptr};

const ChoiceDialogLayout OrderLayout{OrderBox, cp866<"Выберите режим :">, OrderCaptionColumn, OrderFirstChoiceRow,
                                     OrderChoices};
const ChoiceDialogLayout ModeLayout{ModeBox, cp866<" Режим ">, ModeCaptionColumn, ModeFirstChoiceRow, ModeChoices};

// The mark and the bar start on the item of the value shown. A value that names no item (only a
// hand-edited test.ini holds one) gets no mark, and the bar starts on the first item.
void RunChoiceDialog(const ChoiceDialogLayout& layout, std::int16_t shownValue, std::int16_t& setting) {
  DialogArea area;
  if (!OpenDialogArea(area, AreaUnderBox(layout.box))) return;
  FramedWindow(layout.box.left, layout.box.top, layout.box.right, layout.box.bottom, DialogBoxAttribute);
  SetAttribute(DialogBoxAttribute);
  PutString(layout.captionColumn, layout.box.top, layout.caption);
  SetAttribute(DialogTextAttribute);
  DrawMenuItems(ChoiceColumn, layout.firstChoiceRow, layout.choices);
  // With value 2 the mark goes to firstChoiceRow + 1, one column left of the items. Value 0 or, in
  // a list of two, value 3 fails this test, which also keeps the mark from being drawn outside the
  // list.
  const bool namesAnItem = shownValue >= 1 && shownValue <= CountItems(layout.choices);
  if (namesAnItem)
    PutString(ChoiceColumn - 1, static_cast<std::int16_t>(layout.firstChoiceRow + shownValue - 1), CurrentChoiceMark);
  std::int16_t choice = namesAnItem ? shownValue : std::int16_t{1};
  RunMenu(ChoiceColumn, layout.firstChoiceRow, DialogTextAttribute, DialogBarAttribute, layout.choices, choice);
  // A choice of 0 means that the menu was left without choosing, so the setting keeps its value,
  // even one that names no item.
  if (choice != 0) setting = choice;
  CloseDialogArea(area);
}

}  // namespace

std::int16_t OrderDialog() {
  // An order below OrderSequential is shown as sequential, but only on screen: leaving the menu
  // without a choice keeps the stored value. An order above the last item passes unchanged and
  // gets no mark.
  const std::int16_t shown = TestSettings.order < OrderSequential ? OrderSequential : TestSettings.order;
  RunChoiceDialog(OrderLayout, shown, TestSettings.order);
  return 0;
}

std::int16_t ModeDialog() {
  RunChoiceDialog(ModeLayout, TestSettings.mode, TestSettings.mode);
  return 0;
}

std::int16_t DurationDialog() {
  DialogArea area;
  if (!OpenDialogArea(area, AreaUnderBox(DurationBox))) return 0;
  FramedWindow(DurationBox.left, DurationBox.top, DurationBox.right, DurationBox.bottom, DialogBoxAttribute);
  SetAttribute(DialogBoxAttribute);
  PutString(DurationCaptionColumn, DurationBox.top, cp866<" Время тестирования ">);
  SetAttribute(DialogTextAttribute);
  PutString(DurationTextColumn, DurationFieldRow, cp866<"Введите длительность тестирования (мин) :">);
  DrawNumberField(DurationFieldColumn, DurationFieldRow);
  // The field starts with the present duration as text; the setting itself is handed over beside
  // it for the editor to change.
  NumberFieldText field = FormatNumberField(TestSettings.duration);
  EditNumberField(DurationFieldColumn, DurationFieldRow, field, TestSettings.duration);
  CloseDialogArea(area);
  return 0;
}

}  // namespace setup
