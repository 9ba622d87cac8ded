#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "common/files/input_file.h"
#include "common/text/wide_text.h"

namespace common {

std::FILE* OpenInputFile(const char* path) {
  const std::wstring name = WideFromUtf8(path);
  // A folder is no file to read; said as on Unix, not as the access denial Windows gives.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = NotRegularFile;
    return nullptr;
  }
  const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoFromWindowsError(::GetLastError());
    return nullptr;
  }
  // Only a file on a disk is read: a device name (CON, COM1) or a pipe could wait for ever.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    errno = NotRegularFile;
    return nullptr;
  }
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    ::CloseHandle(file);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* stream = ::_fdopen(descriptor, "rb");
  if (stream == nullptr) ::_close(descriptor);
  return stream;
}

unsigned long long InputFileSize(std::FILE* input) {
  LARGE_INTEGER size{};
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(input)));
  return ::GetFileSizeEx(file, &size) != 0 ? static_cast<unsigned long long>(size.QuadPart) : 0;
}

}  // namespace common
