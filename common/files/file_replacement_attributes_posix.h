#pragma once
// What the new file of a replacement takes over from the old one on POSIX systems: owner, group,
// mode, extended attributes and the access list among them.

#include <sys/stat.h>

#include <string>

namespace common {

// Gives the new file, open as descriptor and made with the status created, what the old file at
// path, of status old, has, as far as the system permits; never more rights than the old file gave.
void TakeOverAttributes(int descriptor, const std::string& path, const struct stat& old, const struct stat& created);

}  // namespace common
