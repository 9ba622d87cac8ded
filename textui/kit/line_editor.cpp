#include "textui/kit/line_editor.h"

#include <algorithm>
#include <cstring>

#include "textui/console/console.h"
#include "textui/kit/key_or_click.h"
#include "textui/kit/screen.h"

namespace kit {

using namespace console;

namespace {

// Takes the character out of the cell; the cells after it move one to the left and a blank comes
// in at the end.
void RemoveCell(char* row, int width, int cell) {
  std::memmove(row + cell, row + cell + 1, static_cast<std::size_t>(width - cell - 1));
  row[width - 1] = ' ';
}

bool OnField(const KeyOrClick& click, const FieldPlace& field) {
  return click.row == field.row && click.column >= field.column && click.column < field.column + field.width;
}

}  // namespace

std::int16_t EditLine(char* buffer, std::int16_t width) {
  bool toOther = false;
  return EditLine(buffer, width, FieldPlace{}, toOther);
}

std::int16_t EditLine(char* buffer, std::int16_t width, const FieldPlace& other, bool& toOther) {
  toOther = false;
  const std::int16_t x = CursorColumn();
  const std::int16_t y = CursorRow();
  // A field lies on the screen: never left of column 1 nor past column 80.
  if (x < 1) return KeyEsc;
  const int cells = std::min<int>(width, ScreenColumns - x + 1);
  if (cells < 1) return KeyEsc;

  char row[ScreenColumns + 1];
  bool textEnded = false;
  for (int i = 0; i < cells; ++i) {
    textEnded = textEnded || buffer[i] == '\0';
    row[i] = textEnded ? ' ' : buffer[i];
  }
  row[cells] = '\0';

  int position = 0;
  bool inserting = true;
  for (;;) {
    MoveCursor(static_cast<std::int16_t>(x + position), y);
    PutField(x, y, static_cast<std::int16_t>(cells), row);
    const KeyOrClick input = ReadKeyOrClick();
    const std::int16_t code = input.code;
    if (input.isClick) {
      // A click on the field, where PutField draws it, puts the cursor on the character clicked.
      const int cell = input.column - x;
      if (input.row == y && cell >= 0 && cell < cells) {
        position = cell;
      } else if (OnField(input, other)) {
        toOther = true;
        break;
      }
    } else if (code >= 32 && code <= 255) {
      if (inserting) std::memmove(row + position + 1, row + position, static_cast<std::size_t>(cells - 1 - position));
      row[position] = static_cast<char>(code);
      if (position < cells - 1) ++position;
    } else if (code == KeyEnter) {
      break;
    } else if (code == KeyEsc) {
      return KeyEsc;
    } else if (code == KeyBackspace) {
      if (position > 0) RemoveCell(row, cells, --position);
    } else if (code == 0) {
      switch (input.scan) {
        case ScanLeft:
          if (position > 0) --position;
          break;
        case ScanRight:
          if (position < cells - 1) ++position;
          break;
        case ScanDel:
          RemoveCell(row, cells, position);
          break;
        case ScanIns:
          inserting = !inserting;
          break;
        default:
          break;
      }
    }
  }
  std::memcpy(buffer, row, static_cast<std::size_t>(cells) + 1);
  return KeyEnter;
}

}  // namespace kit
