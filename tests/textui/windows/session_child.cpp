// The program the Windows session tests run under wine: draws "READY" with a replacement of the
// file "replaced.txt" under way, and reads keys until Esc, which returns 1.

#include "common/exit_actions.h"
#include "common/files/file_replacement.h"
#include "textui/console/console.h"
#include "textui/windows/windows_console_session.h"

using namespace console;

namespace {

int DrawAndReadKeysWhileReplacing() {
  common::FileReplacement replacement;
  if (!common::BeginFileReplacement(replacement, "replaced.txt")) return 9;
  SetAttribute(0x1E);
  ClearWindow();
  MoveCursor(10, 5);
  WriteString("READY");
  while (ReadKey() != KeyEsc) {
  }
  return 1;
}

}  // namespace

int main() {
  common::AddExitAction(common::RemovePendingReplacement);
  return windows_console::RunOnWindowsConsole("session_child", DrawAndReadKeysWhileReplacing);
}
