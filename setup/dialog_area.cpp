/*
 * Keeps what a dialog covers by copying the cells to a buffer on opening and writing them back on
 * closing. An area that opened must be closed once, since it owns the buffer until then; one that
 * failed to open has nothing to close.
 */
#include "setup/dialog_area.h"

#include <cstddef>

#include "common/text/cp866.h"
#include "textui/console/console.h"
#include "textui/kit/message_box.h"
#include "textui/kit/screen_save.h"

namespace setup {

using namespace common;
using namespace console;
using namespace kit;

bool OpenDialogArea(DialogArea& area, ScreenRect rect) {
  area = DialogArea{rect};
  // Both edges belong to the rectangle, hence the + 1. At two bytes a cell, columns 10 to 19 and
  // rows 5 to 7 make 30 cells and 60 bytes.
  const auto cells = static_cast<std::size_t>(rect.right - rect.left + 1) *
                     static_cast<std::size_t>(rect.bottom - rect.top + 1);
  area.saved = AllocateScreenSave(cells * 2);
  if (area.saved == nullptr) {
    SayOutOfMemory();
    return false;
  }
  area.attributeOnEntry = QueryConsole().attribute;
  SaveRect(rect.left, rect.top, rect.right, rect.bottom, area.saved);
  return true;
}

void CloseDialogArea(DialogArea& area) {
  RestoreRect(area.rect.left, area.rect.top, area.rect.right, area.rect.bottom, area.saved);
  FreeScreenSave(area.saved);
  area.saved = nullptr;
  SetAttribute(area.attributeOnEntry);
}

void SayOutOfMemory() { MessageBox(cp866<"Не хватает памяти.">, 1); }

}  // namespace setup
