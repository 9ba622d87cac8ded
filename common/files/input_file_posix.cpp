#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/files/input_file.h"

namespace common {

bool OpenInputFile(const char* path, InputFile& input) {
  input = InputFile{};
  // Looked at before the open, since opening a device or a named pipe may already wait or act on
  // it, and again on what was opened, since the name may have changed in between.
  struct stat status {};
  if (::stat(path, &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) {
    errno = NotRegularFile;
    return false;
  }
  // The descriptor stays non-blocking: a file the system calls regular may still have reads that
  // wait for ever (the kernel's message log in /proc), and such a read then fails with EAGAIN,
  // which ends that file as one that cannot be read. Reads of a file on a disk never wait anyway.
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    errno = NotRegularFile;
    return false;
  }
  input.descriptor = descriptor;
  input.size = static_cast<unsigned long long>(status.st_size);
  return true;
}

std::FILE* OpenInputFile(const char* path) {
  InputFile input;
  if (!OpenInputFile(path, input)) return nullptr;
  std::FILE* stream = ::fdopen(input.descriptor, "rb");
  if (stream == nullptr) {
    const int failure = errno;
    ::close(input.descriptor);
    errno = failure;
  }
  return stream;
}

long long ReadDescriptor(int descriptor, char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t read = ::read(descriptor, bytes, count);
    if (read >= 0 || errno != EINTR) return read;
  }
}

bool RewindInputFile(InputFile& input) {
  if (::lseek(input.descriptor, 0, SEEK_SET) != 0) return false;
  input.bytesRead = 0;
  input.ended = false;
  return true;
}

void CloseInputFile(InputFile& input) {
  if (input.descriptor >= 0) ::close(input.descriptor);
  input.descriptor = -1;
}

}  // namespace common
