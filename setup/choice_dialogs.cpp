#include "setup/choice_dialogs.h"

#include "common/cp866.h"
#include "setup/dialog_area.h"
#include "setup/number_field.h"
#include "setup/record/test_settings.h"
#include "textui/console/console.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

namespace {

constexpr std::int16_t WindowAttribute = 0x5E;
constexpr std::int16_t TextAttribute = 0x5F;
constexpr std::int16_t BarAttribute = 0x75;

constexpr std::int16_t ChoiceColumn = 35;
const char CurrentChoiceMark[] = "\x07";

struct ChoiceDialogLayout {
  ScreenRect box;
  const char* caption;
  std::int16_t captionColumn;
  std::int16_t firstChoiceRow;
  const char* const* choices;  // item k stores the value k
};

const char* const OrderChoices[] = {cp866<"Последовательный">, cp866<"Случайный">, nullptr};
const char* const ModeChoices[] = {cp866<"Экзамен">, cp866<"Обучение с комментариями">,
                                   cp866<"Обучение без комментариев">, nullptr};

const ChoiceDialogLayout OrderLayout{{30, 10, 58, 15}, cp866<"Выберите режим :">, 32, 12, OrderChoices};
const ChoiceDialogLayout ModeLayout{{30, 9, 64, 15}, cp866<" Режим ">, 32, 11, ModeChoices};

// The mark and the bar start on the item of the value shown. A value that names no item (only a
// hand-edited test.ini holds one) gets no mark, and the bar starts on the first item.
void RunChoiceDialog(const ChoiceDialogLayout& layout, std::int16_t shownValue, std::int16_t& setting) {
  DialogArea area;
  if (!OpenDialogArea(area, AreaUnderBox(layout.box))) return;
  FramedWindow(layout.box.left, layout.box.top, layout.box.right, layout.box.bottom, WindowAttribute);
  SetAttribute(WindowAttribute);
  PutString(layout.captionColumn, layout.box.top, layout.caption);
  SetAttribute(TextAttribute);
  DrawMenuItems(ChoiceColumn, layout.firstChoiceRow, layout.choices);
  const bool namesAnItem = shownValue >= 1 && shownValue <= CountItems(layout.choices);
  if (namesAnItem)
    PutString(ChoiceColumn - 1, static_cast<std::int16_t>(layout.firstChoiceRow + shownValue - 1), CurrentChoiceMark);
  std::int16_t choice = namesAnItem ? shownValue : std::int16_t{1};
  RunMenu(ChoiceColumn, layout.firstChoiceRow, TextAttribute, BarAttribute, layout.choices, choice);
  if (choice != 0) setting = choice;
  CloseDialogArea(area);
}

constexpr ScreenRect DurationBox{20, 10, 68, 14};
constexpr std::int16_t DurationFieldColumn = 65;
constexpr std::int16_t DurationFieldRow = 12;

}  // namespace

std::int16_t OrderDialog() {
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
  FramedWindow(DurationBox.left, DurationBox.top, DurationBox.right, DurationBox.bottom, WindowAttribute);
  SetAttribute(WindowAttribute);
  PutString(21, DurationBox.top, cp866<" Время тестирования ">);
  SetAttribute(TextAttribute);
  PutString(22, DurationFieldRow, cp866<"Введите длительность тестирования (мин) :">);
  DrawNumberField(DurationFieldColumn, DurationFieldRow);
  NumberFieldText field = FormatNumberField(TestSettings.duration);
  EditNumberField(DurationFieldColumn, DurationFieldRow, field, TestSettings.duration);
  CloseDialogArea(area);
  return 0;
}

}  // namespace setup
