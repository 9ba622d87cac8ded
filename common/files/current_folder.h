#pragma once
// The folder a program works in, named in its messages.

#include <string>

namespace common {

// The current folder's full name in code page 866, as messages are written; a character the page
// lacks shows as its nearest one or is left out. "." when the system cannot tell it.
std::string CurrentFolderName();

}  // namespace common
