#pragma once
// The signals that end a program by default on POSIX systems, for the programs that must clean up
// before they go (a temporary file removed, a terminal given back) and then end as the signal
// would have. Windows has console control events instead, and no file-size limit.

#include <vector>

namespace common {

// Every signal whose default action ends the process and that can be caught, except those of a
// fault of the program itself (SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV): the ones a user, the
// terminal, a timer or another program sends, the real-time signals among them.
std::vector<int> EndingSignals();

// A write past the file-size limit (ulimit -f) then fails with EFBIG, like a write to a full
// disk, instead of ending the program with SIGXFSZ in the middle of a file.
void IgnoreFileSizeLimitSignal();

}  // namespace common
