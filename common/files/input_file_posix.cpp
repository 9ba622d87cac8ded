#include "common/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {

namespace {

bool IsRegular(const struct stat& status) { return S_ISREG(status.st_mode); }

}  // namespace

std::FILE* OpenInputFile(const char* path) {
  // Looked at before the open, since opening a device or a named pipe may already wait or act on
  // it, and again on what was opened, since the name may have changed in between.
  struct stat status {};
  if (::stat(path, &status) != 0) return nullptr;
  if (!IsRegular(status)) {
    errno = NotRegularFile;
    return nullptr;
  }
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  std::FILE* stream = nullptr;
  int failure = NotRegularFile;
  // The descriptor stays non-blocking: a file the system calls regular may still have reads that
  // wait for ever (the kernel's message log in /proc), and such a read then fails with EAGAIN,
  // which ends that file as one that cannot be read. Reads of a file on a disk never wait anyway.
  if (::fstat(descriptor, &status) == 0 && IsRegular(status)) {
    stream = ::fdopen(descriptor, "rb");
    failure = errno;
  }
  if (stream == nullptr) {
    ::close(descriptor);
    errno = failure;
  }
  return stream;
}

unsigned long long InputFileSize(std::FILE* input) {
  struct stat status {};
  return ::fstat(::fileno(input), &status) == 0 ? static_cast<unsigned long long>(status.st_size) : 0;
}

}  // namespace common
