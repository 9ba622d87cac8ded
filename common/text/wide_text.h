#pragma once
// Windows takes file names as UTF-16; the programs hold them as UTF-8, so that a course in a
// folder named in Cyrillic is opened by the name it has.

#include <string>
#include <string_view>

namespace common {

// Invalid UTF-8 comes out as U+FFFD, which names no file.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The errno value that stands for a Windows error code, so that a failure is told by
// FailureReason as on every other system: EACCES for a file that may not be written, ENOSPC for a
// full disk (a used-up quota comes as one), EBUSY for a file that another program holds open.
int ErrnoFromWindowsError(unsigned long error);

}  // namespace common
