#pragma once
// Both programs read and replace regular files only. A name taken by a directory, a device, a
// named pipe or a socket is never read (a device may never end, a pipe may never be written) and
// never replaced (a device node replaced by a plain file would damage the system).

#include <cerrno>
#include <cstring>

#include "common/text/cp866.h"

namespace common {

// The errno of a refusal to read or replace a name that is there but is no regular file. The
// system has no error of its own for it; this one says "no such device", which such a name is
// not, for the programs' purpose.
inline constexpr int NotRegularFile = ENODEV;

// Why a file could not be read or replaced, in code page 866: the system's text of error, which
// has none of its own for a name that is no regular file, nor one that fits a read refused
// because it would wait.
inline const char* FailureReason(int error) {
  if (error == NotRegularFile) return cp866<"не обычный файл">;
  if (error == EAGAIN || error == EWOULDBLOCK) return cp866<"чтение ждало бы без конца">;
  return std::strerror(error);
}

}  // namespace common
