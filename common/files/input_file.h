#pragma once
// Input files opened so that no name can hang the program: only a regular file (or a symbolic
// link to one) is opened, decided before the first byte is read; neither the open nor a read ever
// waits: a read that would wait fails with EAGAIN.

#include <cstddef>
#include <cstdio>

#include "common/files/regular_file.h"

namespace common {

// A file open for raw reads of whole blocks, which take the bytes straight into the reader's
// buffer, with the size the system gave at the open.
struct InputFile {
  int descriptor = -1;          // on Windows, one of the C library's over the file's handle
  unsigned long long size = 0;  // 0 also where the system cannot tell (the files of /proc)
  unsigned long long bytesRead = 0;
  bool ended = false;
};

// False, with errno set, when path cannot be opened: ENOENT when the name is free (or a link that
// names nothing), NotRegularFile when it is taken by something other than a regular file.
bool OpenInputFile(const char* path, InputFile& input);

// The same file as a stream for reading raw bytes, or nullptr with errno set.
std::FILE* OpenInputFile(const char* path);

// Reads the next bytes of input, up to count: how many, 0 at its end, -1 with errno set when the
// read fails. A read short of count once the file's size is in is its end, without one more read
// to see nothing come; a file that grew meanwhile is read on to its new end.
long long ReadInputFile(InputFile& input, char* bytes, std::size_t count);

// The system's one read of up to count bytes, as ReadInputFile makes it: -1 with errno set.
long long ReadDescriptor(int descriptor, char* bytes, std::size_t count);

// Back to the first byte; false, with errno set, when that fails.
bool RewindInputFile(InputFile& input);

void CloseInputFile(InputFile& input);

}  // namespace common
