#include <windows.h>

#include "common/file_replacement.h"
#include "encode/interruption.h"

namespace encode {

namespace {

// Runs on a thread of its own while the encoding goes on; Windows' own handler, which comes next,
// ends the program with the status of an interrupted one (0xC000013A).
BOOL WINAPI LeaveOnControlEvent(DWORD) {
  common::RemovePendingReplacement();
  return FALSE;
}

}  // namespace

void RemoveTemporaryFileWhenInterrupted() { ::SetConsoleCtrlHandler(LeaveOnControlEvent, TRUE); }

}  // namespace encode
