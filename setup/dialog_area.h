#pragma once
// The screen a dialog covers, kept while the dialog is open and given back cell for cell when it
// closes, together with the console attribute it found.

#include <cstdint>
#include "setup/screen_layout.h"

namespace setup {

// A dialog box keeps the two columns to its right and the row below it as well.
constexpr ScreenRect AreaUnderBox(ScreenRect box) {
  return {box.left, box.top, static_cast<std::int16_t>(box.right + 2), static_cast<std::int16_t>(box.bottom + 1)};
}

struct DialogArea {
  ScreenRect rect;
  void* saved = nullptr;
  std::int16_t attributeOnEntry = 0;
};

// Takes the save buffer and saves the rectangle. When the buffer cannot be had, says
// "Не хватает памяти." and waits for a key, and returns false with nothing else done.
bool OpenDialogArea(DialogArea& area, ScreenRect rect);

// Puts the saved cells and the attribute back and gives the buffer up.
void CloseDialogArea(DialogArea& area);

// "Не хватает памяти." until a key is pressed: what a dialog says when it cannot have the memory
// it needs.
void SayOutOfMemory();

}  // namespace setup
