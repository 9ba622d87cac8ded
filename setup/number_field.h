#pragma once
// The three-cell number fields of the duration and question range dialogs, black on light grey.
// A field shows its number as "%3d" gives it and is read back by the decimal conversion of the
// old 16-bit library, unchecked.

#include <cstddef>
#include <cstdint>

namespace setup {

constexpr std::int16_t NumberFieldWidth = 3;

// Room for "%3d" of any 16-bit value, sign included, and more.
struct NumberFieldText {
  char text[10];
};

// The blank field at (column, row), whose attribute becomes the current one.
void DrawNumberField(std::int16_t column, std::int16_t row);

NumberFieldText FormatNumberField(std::int16_t value);

// Edits the field at (column, row). On Enter stores the number typed in value and returns true;
// on Esc returns false with value untouched.
bool EditNumberField(std::int16_t column, std::int16_t row, NumberFieldText& field, std::int16_t& value);
// As above, and a click on the number field at (column, otherRow) confirms the number as Enter
// does, with toOther set.
bool EditNumberField(std::int16_t column, std::int16_t row, NumberFieldText& field, std::int16_t& value,
                     std::int16_t otherRow, bool& toOther);

}  // namespace setup
