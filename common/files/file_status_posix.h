#pragma once
// What the POSIX files of this folder read from a file's status.

#include <sys/stat.h>

#include "common/files/file_identity.h"

namespace common {

inline FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

}  // namespace common
