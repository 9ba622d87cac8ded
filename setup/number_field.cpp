/*
 * Draws, formats and edits a number field three cells wide. The number is turned into text first,
 * the line editor changes that text in place, and only a confirmed edit turns it back into a
 * number.
 */
#include "setup/number_field.h"

#include <cstdio>

#include "common/int16.h"
#include "setup/screen_layout.h"
#include "textui/console/console.h"
#include "textui/kit/line_editor.h"
#include "textui/kit/screen.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

void DrawNumberField(std::int16_t column, std::int16_t row) {
  FillBar(column, row, static_cast<std::int16_t>(column + NumberFieldWidth - 1), row, layout::NumberFieldAttribute);
  SetAttribute(layout::NumberFieldAttribute);
}

NumberFieldText FormatNumberField(std::int16_t value) {
  NumberFieldText field{};
  // The width is a minimum: 7 becomes two spaces and the digit, while -1234 takes five characters,
  // more than the field shows but within the buffer.
  std::snprintf(field.text, sizeof field.text, "%3d", value);
  return field;
}

bool EditNumberField(std::int16_t column, std::int16_t row, NumberFieldText& field, std::int16_t& value) {
  bool toOther = false;
  // The shorter form passes row 0 for the other field and drops the flag.
  return EditNumberField(column, row, field, value, 0, toOther);
}

bool EditNumberField(std::int16_t column, std::int16_t row, NumberFieldText& field, std::int16_t& value,
                     std::int16_t otherRow, bool& toOther) {
  MoveCursor(column, row);
  if (EditLine(field.text, NumberFieldWidth, {column, otherRow, NumberFieldWidth}, toOther) == KeyEsc) return false;
  value = DecimalToInt16(field.text);
  return true;
}

}  // namespace setup
