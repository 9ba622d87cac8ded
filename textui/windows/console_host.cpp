#include "textui/windows/console_host.h"

#include <windows.h>

#include "common/console_window.h"
#include "textui/windows/wine_terminal_screen.h"

namespace windows_console {

using namespace common;

namespace {

void Nothing(void*) {}

}  // namespace

// With another program on the console (cmd under wine), what the console paints at the give-back
// is that program's text, which it knows; and the switch's cells, left in the user's buffer,
// would reach the terminal again with that program's next paint of the line.
ConsoleHost ChooseConsoleHost() {
  if (UnderWine() && ConsoleOfThisProgramAlone() && !ConsoleHasWindow())
    return {EnterTerminalAlternateScreen, RestoreUserScreenCells, LeaveTerminalAlternateScreen};
  return {Nothing, Nothing, Nothing};
}

}  // namespace windows_console
