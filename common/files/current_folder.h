#pragma once
// The folder a program works in, named in its messages.

#include <string>

namespace common {

// The current folder's full name as messages show it: UTF-8 with every byte of the name visible
// and nothing a terminal would obey (see ShownName). "." when the system cannot tell it.
std::string CurrentFolderName();

}  // namespace common
