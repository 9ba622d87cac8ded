/*
 * Joins the caller's description and the thread's last error code, in decimal, into one message.
 */
#include "textui/windows/windows_error.h"

#include <windows.h>

namespace windows_console {

std::string WindowsError(const char* what) {
  return std::string(what) + " (Windows error " + std::to_string(::GetLastError()) + ")";
}

}  // namespace windows_console
