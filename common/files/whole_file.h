#pragma once
// A file read whole into memory, for the files that are looked at as a whole: a question file
// to convert, or to compare with its encoded twin.

#include <cstdio>
#include <string>

namespace common {

// Appends the rest of input to bytes. False, with errno set, after a read error.
bool ReadWholeFile(std::FILE* input, std::string& bytes);

}  // namespace common
