#pragma once
// Input files opened so that a name taken by a named pipe cannot hang the program: the open does
// not wait for a writer, and a pipe without one reads as an empty file.

#include <cstdio>

namespace common {

// The file for reading raw bytes, or nullptr with errno set when it cannot be opened.
std::FILE* OpenInputFile(const char* path);

}  // namespace common
