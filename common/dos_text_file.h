#pragma once
// Text files as DOS text mode has them, on every system: on reading every byte 13 is dropped and a
// byte 26 ends the file; on writing "\n" becomes the two bytes 13, 10.

#include <cstdio>
#include <string_view>

namespace common {

struct DosTextReader {
  std::FILE* stream = nullptr;
  bool ended = false;   // end of file or a byte 26 reached
  bool failed = false;  // a read error: what was read before it stands
};

// False when the file cannot be opened for reading.
bool OpenDosTextReader(DosTextReader& reader, const char* path);

// Reads as the C library's fgets with this limit reads a line: at most limit - 1 characters, up
// to and including a line end, then a terminating zero. A longer line comes in pieces. False, with
// the buffer untouched, when nothing could be read (the end of the file, or a read error).
bool ReadDosLine(DosTextReader& reader, char* buffer, int limit);

void CloseDosTextReader(DosTextReader& reader);

// Writes text with every "\n" as 13, 10. False when the stream reports an error.
bool WriteDosText(std::FILE* stream, std::string_view text);

}  // namespace common
