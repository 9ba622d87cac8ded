/*
 * Opens without waiting, then restores waiting reads before wrapping the descriptor in a stream.
 */
#include "common/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace common {

std::FILE* OpenInputFile(const char* path) {
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  const int flags = ::fcntl(descriptor, F_GETFL);
  std::FILE* stream = nullptr;
  // Left non-blocking, a read from a pipe still empty but with a writer would fail with EAGAIN.
  if (flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) stream = ::fdopen(descriptor, "rb");
  if (stream == nullptr) {
    // close may overwrite errno.
    const int failure = errno;
    ::close(descriptor);
    errno = failure;
  }
  return stream;
}

}  // namespace common
