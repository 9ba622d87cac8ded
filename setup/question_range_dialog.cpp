#include "setup/question_range_dialog.h"

#include <cstdio>
#include <new>
#include <optional>

#include "common/text/cp866.h"
#include "setup/dialog_area.h"
#include "setup/number_field.h"
#include "setup/question_count.h"
#include "setup/record/test_settings.h"
#include "setup/screen_layout.h"
#include "textui/console/console.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;
using namespace layout;

namespace {

// Shown from 1, stored from 0, both in 16-bit arithmetic that wraps.
std::int16_t Shown(std::int16_t stored) { return static_cast<std::int16_t>(stored + 1); }
std::int16_t Stored(std::int16_t shown) { return static_cast<std::int16_t>(shown - 1); }

// A field showing its number before any editing begins.
NumberFieldText ShowNumberField(std::int16_t row, std::int16_t number) {
  DrawNumberField(RangeFieldColumn, row);
  NumberFieldText field = FormatNumberField(number);
  PutString(RangeFieldColumn, row, field.text);
  return field;
}

// Edits a field; on Enter, or a click on the field at otherRow (toOther; row 0 is no row of the
// screen, for a dialog of one field), the number typed, less one, goes into stored at once.
bool ConfirmField(std::int16_t row, NumberFieldText& field, std::int16_t& stored, std::int16_t otherRow,
                  bool& toOther) {
  std::int16_t typed = 0;
  if (!EditNumberField(RangeFieldColumn, row, field, typed, otherRow, toOther)) return false;
  stored = Stored(typed);
  return true;
}

// Enter goes on from the first field to the last and ends the dialog there; a click on the other
// field goes to it, back to the first as well.
void AskSequentialRange(TopicRange& range) {
  PutString(RangeTextColumn, RangeFirstFieldRow, cp866<"Введите номер первого вопроса :">);
  PutString(RangeTextColumn, RangeSecondFieldRow, cp866<"Введите номер последнего вопроса :">);
  NumberFieldText fields[] = {ShowNumberField(RangeFirstFieldRow, Shown(range.first)),
                              ShowNumberField(RangeSecondFieldRow, Shown(range.last))};
  std::int16_t* const stored[] = {&range.first, &range.last};
  constexpr std::int16_t rows[] = {RangeFirstFieldRow, RangeSecondFieldRow};
  for (int field = 0;;) {
    const int other = 1 - field;
    bool toOther = false;
    if (!ConfirmField(rows[field], fields[field], *stored[field], rows[other], toOther)) return;
    if (!toOther && field == 1) return;
    field = other;
  }
}

void AskQuestionsToDraw(TopicRange& range) {
  PutString(RangeTextColumn, RangeFirstFieldRow, cp866<"Введите количество вопросов :">);
  NumberFieldText count = ShowNumberField(RangeFirstFieldRow, Shown(range.last));
  bool toOther = false;
  ConfirmField(RangeFirstFieldRow, count, range.last, 0, toOther);
}

// Esc gives up a count that takes long, as of a huge file; the keys typed before it are passed
// over, since the fields they were meant for are not shown yet.
bool NoEscTyped() {
  while (KeyReadyNow()) {
    const std::int16_t key = ReadKey();
    if (key == KeyEsc) return false;
    if (key == 0) ReadKey();
  }
  return true;
}

}  // namespace

std::int16_t QuestionRangeDialog(std::int16_t order, std::int16_t topic) {
  DialogArea area;
  if (!OpenDialogArea(area, AreaUnderBox(RangeBox))) return 0;
  std::optional<std::int64_t> count;
  try {
    count = CountQuestions(topic, NoEscTyped);
  } catch (const std::bad_alloc&) {
    // The count's buffers are memory the dialog needs as much as its save buffer.
    CloseDialogArea(area);
    SayOutOfMemory();
    return 0;
  }
  FramedWindow(RangeBox.left, RangeBox.top, RangeBox.right, RangeBox.bottom, DialogBoxAttribute);
  SetAttribute(DialogTextAttribute);
  if (count.has_value()) {
    char caption[90];
    std::snprintf(caption, sizeof caption, cp866<"в данной теме : %lld.">, static_cast<long long>(*count));
    PutString(RangeTextColumn, RangeCountRow, cp866<"Максимальное количество вопросов">);
    PutString(RangeTextColumn, RangeCountCaptionRow, caption);
  }
  TopicRange& range = TestSettings.range[topic];
  if (order == OrderSequential) AskSequentialRange(range);
  else if (order == OrderRandom) AskQuestionsToDraw(range);
  CloseDialogArea(area);
  return 0;
}

}  // namespace setup
