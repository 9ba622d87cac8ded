#pragma once

#include <string>

namespace windows_console {

// what, followed by the code of the calling thread's last Windows error.
std::string WindowsError(const char* what);

}  // namespace windows_console
