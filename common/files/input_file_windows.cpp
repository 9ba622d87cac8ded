#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "common/files/input_file.h"
#include "common/text/wide_text.h"

namespace common {

bool OpenInputFile(const char* path, InputFile& input) {
  input = InputFile{};
  const std::wstring name = WideFromUtf8(path);
  // A folder is no file to read; said as on Unix, not as the access denial Windows gives.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = NotRegularFile;
    return false;
  }
  const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoFromWindowsError(::GetLastError());
    return false;
  }
  // Only a file on a disk is read: a device name (CON, COM1) or a pipe could wait for ever.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    errno = NotRegularFile;
    return false;
  }
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file, &size) != 0) input.size = static_cast<unsigned long long>(size.QuadPart);
  input.descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (input.descriptor < 0) {
    ::CloseHandle(file);
    errno = EMFILE;
    return false;
  }
  return true;
}

std::FILE* OpenInputFile(const char* path) {
  InputFile input;
  if (!OpenInputFile(path, input)) return nullptr;
  std::FILE* stream = ::_fdopen(input.descriptor, "rb");
  if (stream == nullptr) ::_close(input.descriptor);
  return stream;
}

long long ReadDescriptor(int descriptor, char* bytes, std::size_t count) {
  return ::_read(descriptor, bytes, static_cast<unsigned>(count < INT_MAX ? count : INT_MAX));
}

bool RewindInputFile(InputFile& input) {
  if (::_lseeki64(input.descriptor, 0, SEEK_SET) != 0) return false;
  input.bytesRead = 0;
  input.ended = false;
  return true;
}

void CloseInputFile(InputFile& input) {
  if (input.descriptor >= 0) ::_close(input.descriptor);
  input.descriptor = -1;
}

}  // namespace common
