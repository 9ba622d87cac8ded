#pragma once
// Why the system refused a file, in the words a teacher reads, the same in both programs.

namespace common {

// The reason of error (an errno; common::NotRegularFile for a name that is no regular file) in
// UTF-8: Russian for the reasons a teacher meets (no such file, no access, a disk full, protected
// from writing or over its quota, a failing disk, a link that leads to itself, a name too long, a
// folder or a device where a file should be, a file in use by another program, a file too large,
// a read that would wait for ever, memory short, the reader of the output gone), whatever the
// language of the locale; the system's own text for any other. On Windows the errors arrive as
// the errno values that ErrnoFromWindowsError gives them.
const char* FailureReason(int error);

}  // namespace common
