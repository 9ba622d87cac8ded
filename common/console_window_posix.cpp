#include "common/console_window.h"

namespace common {

// A terminal window stays open after a program: its shell is still there.
bool InAWindowOfItsOwn() { return false; }

void HoldOwnWindowOpen() {}

}  // namespace common
