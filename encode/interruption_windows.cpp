#include <windows.h>

#include "common/exit_actions.h"
#include "encode/interruption.h"

namespace encode {

namespace {

// Runs on a thread of its own while the encoding goes on. The program ends here, with Windows' own
// status for an interrupted program (0xC000013A) on every event: Ctrl+C, Ctrl+Break, the window
// closed, logoff, shutdown. It is terminated rather than left to exit, since the encoding thread
// may hold the C library's stream locks that an orderly exit would wait for.
BOOL WINAPI LeaveOnControlEvent(DWORD) {
  common::RunExitActions();
  ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void RemoveTemporaryFileWhenInterrupted() { ::SetConsoleCtrlHandler(LeaveOnControlEvent, TRUE); }

}  // namespace encode
