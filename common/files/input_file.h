#pragma once
// Input files opened so that no name can hang the program: only a regular file (or a symbolic
// link to one) is opened, decided before the first byte is read; neither the open nor a read ever
// waits: a read that would wait fails with EAGAIN.

#include <cstdio>

#include "common/files/regular_file.h"

namespace common {

// The file for reading raw bytes, or nullptr with errno set when it cannot be opened: ENOENT
// when the name is free (or a link that names nothing), NotRegularFile when it is taken by
// something other than a regular file.
std::FILE* OpenInputFile(const char* path);

// The size in bytes of a file opened with OpenInputFile; 0 when the system cannot tell.
unsigned long long InputFileSize(std::FILE* input);

}  // namespace common
