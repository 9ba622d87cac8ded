#include "setup/question_range_dialog.h"

#include <cstdio>

#include "common/cp866.h"
#include "setup/dialog_area.h"
#include "setup/number_field.h"
#include "setup/question_count.h"
#include "setup/record/test_settings.h"
#include "textui/console/console.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

namespace {

constexpr ScreenRect RangeBox{22, 12, 70, 20};
constexpr std::int16_t BoxAttribute = 0x5E;
constexpr std::int16_t TextAttribute = 0x5F;
constexpr std::int16_t TextColumn = 24;
constexpr std::int16_t FieldColumn = 62;
constexpr std::int16_t FirstFieldRow = 16;
constexpr std::int16_t SecondFieldRow = 18;

// Shown from 1, stored from 0, both in 16-bit arithmetic that wraps.
std::int16_t Shown(std::int16_t stored) { return static_cast<std::int16_t>(stored + 1); }
std::int16_t Stored(std::int16_t shown) { return static_cast<std::int16_t>(shown - 1); }

// A field showing its number before any editing begins.
NumberFieldText ShowNumberField(std::int16_t row, std::int16_t number) {
  DrawNumberField(FieldColumn, row);
  NumberFieldText field = FormatNumberField(number);
  PutString(FieldColumn, row, field.text);
  return field;
}

// Edits a field; on Enter the number typed, less one, goes into stored at once.
bool ConfirmField(std::int16_t row, NumberFieldText& field, std::int16_t& stored) {
  std::int16_t typed = 0;
  if (!EditNumberField(FieldColumn, row, field, typed)) return false;
  stored = Stored(typed);
  return true;
}

void AskSequentialRange(TopicRange& range) {
  PutString(TextColumn, FirstFieldRow, cp866<"Введите номер первого вопроса :">);
  PutString(TextColumn, SecondFieldRow, cp866<"Введите номер последнего вопроса :">);
  NumberFieldText first = ShowNumberField(FirstFieldRow, Shown(range.first));
  NumberFieldText last = ShowNumberField(SecondFieldRow, Shown(range.last));
  if (ConfirmField(FirstFieldRow, first, range.first)) ConfirmField(SecondFieldRow, last, range.last);
}

void AskQuestionsToDraw(TopicRange& range) {
  PutString(TextColumn, FirstFieldRow, cp866<"Введите количество вопросов :">);
  NumberFieldText count = ShowNumberField(FirstFieldRow, Shown(range.last));
  ConfirmField(FirstFieldRow, count, range.last);
}

}  // namespace

std::int16_t QuestionRangeDialog(std::int16_t order, std::int16_t topic) {
  DialogArea area;
  if (!OpenDialogArea(area, AreaUnderBox(RangeBox))) return 0;
  const std::int16_t count = CountQuestions(topic);
  FramedWindow(RangeBox.left, RangeBox.top, RangeBox.right, RangeBox.bottom, BoxAttribute);
  SetAttribute(TextAttribute);
  if (count != -1) {
    char caption[90];
    std::snprintf(caption, sizeof caption, cp866<"в данной теме : %d.">, count);
    PutString(TextColumn, 13, cp866<"Максимальное количество вопросов">);
    PutString(TextColumn, 14, caption);
  }
  TopicRange& range = TestSettings.range[topic];
  if (order == OrderSequential) AskSequentialRange(range);
  else if (order == OrderRandom) AskQuestionsToDraw(range);
  CloseDialogArea(area);
  return 0;
}

}  // namespace setup
