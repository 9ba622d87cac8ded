#pragma once
// Both programs read and replace regular files only. A name taken by a directory, a device, a
// named pipe or a socket is never read (a device may never end, a pipe may never be written) and
// never replaced (a device node replaced by a plain file would damage the system).

#include <cerrno>

namespace common {

// The errno of a refusal to read or replace a name that is there but is no regular file. The
// system has no error of its own for it; this one says "no such device", which such a name is
// not, for the programs' purpose. FailureReason tells it in words.
inline constexpr int NotRegularFile = ENODEV;

}  // namespace common
