#pragma once
// testencode interrupted (Ctrl+C, the window closed, a signal) leaves the previous N.tst and no
// temporary file, then ends as the system ends an interrupted program.

namespace encode {

void RemoveTemporaryFileWhenInterrupted();

}  // namespace encode
