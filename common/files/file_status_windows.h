#pragma once
// What the Windows files of this folder read from an open file's handle.

#include <windows.h>

#include "common/files/file_identity.h"

namespace common {

// False when the system cannot tell it.
bool IdentityOfHandle(HANDLE file, FileIdentity& identity);

}  // namespace common
