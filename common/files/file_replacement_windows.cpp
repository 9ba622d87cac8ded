#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "common/files/file_replacement.h"
#include "common/files/file_status_windows.h"
#include "common/text/wide_text.h"

namespace common {

namespace {

// The temporary file of the replacement under way, for RemovePendingReplacement, which runs on the
// thread of the console's control handler. The lock keeps a file from being created unknown to it.
SRWLOCK pendingLock = SRWLOCK_INIT;
std::wstring pendingTemporary;

void ForgetPending() {
  ::AcquireSRWLockExclusive(&pendingLock);
  pendingTemporary.clear();
  ::ReleaseSRWLockExclusive(&pendingLock);
}

bool FailWith(unsigned long error) {
  errno = ErrnoFromWindowsError(error);
  return false;
}

std::string TemporaryName(const std::string& target, unsigned attempt) {
  const auto separator = target.find_last_of("/\\");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const unsigned long stamp = ::GetCurrentProcessId() * 7919ul + ::GetTickCount() + attempt * 104729ul;
  return target.substr(0, nameStart) + "." + target.substr(nameStart) + "." + std::to_string(stamp % 1000000);
}

// Writing a name that is a symbolic link writes the file it names, and so does its replacement:
// the link stays and the settings reach the file behind it. attributes are those of the file
// named, INVALID_FILE_ATTRIBUTES where there is none.
std::string FollowedLink(const std::string& target, DWORD& attributes) {
  const std::wstring name = WideFromUtf8(target);
  attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return target;
  const HANDLE file = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return target;
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  if (length >= path.size()) {
    path.resize(length);
    length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(file);
  if (length == 0 || length >= path.size()) return target;
  path.resize(length);
  attributes = ::GetFileAttributesW(path.c_str());
  return Utf8FromWide(path);
}

// Only a plain file on a disk is replaced: not a folder, nor a device such as CON or a printer.
// Where the file opens, its identity is told too, for ReplacementOptions::keep.
bool IsFileOnADisk(const std::wstring& name, DWORD attributes, bool& identified, FileIdentity& identity) {
  identified = false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  const HANDLE file = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // what it is, the replacement itself will find out
  const bool onADisk = ::GetFileType(file) == FILE_TYPE_DISK;
  identified = onADisk && IdentityOfHandle(file, identity);
  ::CloseHandle(file);
  return onADisk;
}

// An existing file is replaced with ReplaceFileW, which gives the new file the old one's security,
// attributes and streams. The old file goes aside to a backup name on the way, so that each of
// ReplaceFileW's own failures leaves it whole: it could not be moved aside, or the new file not
// into place, and the names are as they were; or the new file could not be moved after the old
// one went aside, and the old one is moved back. A name that is free takes the new file by a move,
// and a name a folder has come to refuses it so (wine's ReplaceFileW would move the folder aside).
// A virus scanner or an indexer may hold either file open for a moment, and the step is then
// refused (under wine as a file not found, the next attempt looking again whether it is there): it
// is tried again for about a second before the failure is reported, with GetLastError telling it.
bool MoveOverTarget(const std::wstring& temporary, const std::wstring& target) {
  constexpr int Attempts = 10;
  constexpr DWORD PauseMilliseconds = 100;
  const std::wstring backup = temporary + L"~";
  for (int attempt = 1;; ++attempt) {
    DWORD error = ERROR_SUCCESS;
    const DWORD there = ::GetFileAttributesW(target.c_str());
    if (there == INVALID_FILE_ATTRIBUTES || (there & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return true;
      error = ::GetLastError();
    } else if (::ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr, nullptr) != 0) {
      ::DeleteFileW(backup.c_str());
      return true;
    } else {
      error = ::GetLastError();
      if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
          ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) == 0)
        return false;  // the old file stays whole under the backup name
    }
    const bool momentary = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                           error == ERROR_LOCK_VIOLATION || error == ERROR_FILE_NOT_FOUND ||
                           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    if (!momentary || attempt == Attempts) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(PauseMilliseconds);
  }
}

// The C library's descriptor of a file opened for writing raw bytes, and its stream unless the file
// is written in blocks; false, with the handle closed, when the C library has no room for them.
bool OpenForWriting(FileReplacement& replacement, HANDLE file, bool blockWrites) {
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    ::CloseHandle(file);
  } else if (blockWrites) {
    replacement.descriptor = descriptor;
    return true;
  } else if ((replacement.stream = ::_fdopen(descriptor, "wb")) != nullptr) {
    return true;
  } else {
    ::_close(descriptor);
  }
  errno = EMFILE;
  return false;
}

// Closes the new file, whether written through its stream or by blocks; false, with errno set,
// when the last of what was written fails to go with it.
bool CloseNewFile(FileReplacement& replacement) {
  const bool closed = replacement.stream != nullptr ? std::fclose(replacement.stream) == 0
                                                    : ::_close(replacement.descriptor) == 0;
  replacement.stream = nullptr;
  replacement.descriptor = -1;
  return closed;
}

int DescriptorOf(const FileReplacement& replacement) {
  return replacement.stream != nullptr ? ::_fileno(replacement.stream) : replacement.descriptor;
}

bool FinishOverwrite(FileReplacement& replacement) {
  bool written = std::fflush(replacement.stream) == 0 && std::ferror(replacement.stream) == 0;
  int failure = errno;
  if (written) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(replacement.stream)));
    written = ::SetEndOfFile(file) != 0 && ::FlushFileBuffers(file) != 0;
    if (!written) failure = ErrnoFromWindowsError(::GetLastError());
  }
  if (std::fclose(replacement.stream) != 0 && written) {
    written = false;
    failure = errno;
  }
  replacement.stream = nullptr;
  errno = failure;
  return written;
}

}  // namespace

bool BeginFileOverwrite(FileReplacement& replacement, const std::string& target) {
  replacement = FileReplacement{};
  replacement.inPlace = true;
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  replacement.target = FollowedLink(target, attributes);
  const std::wstring name = WideFromUtf8(replacement.target);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailWith(::GetLastError());
  bool identified = false;
  if (!IsFileOnADisk(name, attributes, identified, replacement.identity)) {
    errno = NotRegularFile;
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FailWith(ERROR_ACCESS_DENIED);
  // Not cut at the open: the old content stays until something new is written over it.
  const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FailWith(::GetLastError());
  return OpenForWriting(replacement, file, false);
}

bool BeginFileReplacement(FileReplacement& replacement, const std::string& target, const ReplacementOptions& options) {
  replacement = FileReplacement{};
  replacement.durability = options.durability;
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  replacement.target = FollowedLink(target, attributes);
  const std::wstring name = WideFromUtf8(replacement.target);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    bool identified = false;
    FileIdentity old;
    if (!IsFileOnADisk(name, attributes, identified, old)) {
      errno = NotRegularFile;
      return false;
    }
    if (identified && options.keep && options.keep(old)) {
      errno = 0;
      return false;
    }
    // A file its owner made read-only is not replaced behind the owner's back.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FailWith(ERROR_ACCESS_DENIED);
  }
  // wine's ReplaceFileW keeps none of the old file's attributes: the new file has them from the start.
  constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & KeptAttributes;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  ::AcquireSRWLockExclusive(&pendingLock);
  for (unsigned attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    replacement.temporary = TemporaryName(replacement.target, attempt);
    const std::wstring temporary = WideFromUtf8(replacement.temporary);
    // Shared for deletion, so that an interrupted program can remove it while it is still open.
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (file != INVALID_HANDLE_VALUE) pendingTemporary = temporary;
  }
  ::ReleaseSRWLockExclusive(&pendingLock);
  if (file == INVALID_HANDLE_VALUE) {
    replacement.temporary.clear();
    return FailWith(error);
  }
  // Put in place, the new file keeps its index on NTFS, the one file system of Windows where a file
  // can go by two names.
  if (!IdentityOfHandle(file, replacement.identity) || !OpenForWriting(replacement, file, options.blockWrites)) {
    const int failure = errno;
    AbandonFileReplacement(replacement);
    errno = failure;
    return false;
  }
  return true;
}

bool WriteReplacement(FileReplacement& replacement, const char* bytes, std::size_t count) {
  while (count > 0) {
    const unsigned chunk = static_cast<unsigned>(count < (1u << 30) ? count : (1u << 30));
    const int written = ::_write(replacement.descriptor, bytes, chunk);
    if (written == 0) errno = ENOSPC;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// Windows has no flush of a whole filesystem for a program without administrator rights, so
// every replacement, of either durability, is flushed itself and renamed writing through.
bool FinishFileReplacement(FileReplacement& replacement) {
  if (replacement.stream == nullptr && replacement.descriptor < 0) return false;
  if (replacement.inPlace) return FinishOverwrite(replacement);
  bool written = replacement.stream == nullptr ||
                 (std::fflush(replacement.stream) == 0 && std::ferror(replacement.stream) == 0);
  int failure = errno;
  if (written) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(DescriptorOf(replacement)));
    written = ::FlushFileBuffers(file) != 0;
    if (!written) failure = ErrnoFromWindowsError(::GetLastError());
  }
  if (!CloseNewFile(replacement) && written) {
    written = false;
    failure = errno;
  }
  const std::wstring temporary = WideFromUtf8(replacement.temporary);
  if (written) {
    if (MoveOverTarget(temporary, WideFromUtf8(replacement.target))) {
      ForgetPending();
      return true;
    }
    failure = ErrnoFromWindowsError(::GetLastError());
  }
  ::DeleteFileW(temporary.c_str());
  ForgetPending();
  errno = failure;
  return false;
}

bool FlushFileSystem(int) { return true; }

void AbandonFileReplacement(FileReplacement& replacement) {
  if (replacement.stream != nullptr || replacement.descriptor >= 0) CloseNewFile(replacement);
  if (!replacement.temporary.empty()) ::DeleteFileW(WideFromUtf8(replacement.temporary).c_str());
  ForgetPending();
}

void RemovePendingReplacement() {
  // The lock is kept: the program is about to end, and no replacement may begin meanwhile.
  ::AcquireSRWLockExclusive(&pendingLock);
  if (!pendingTemporary.empty()) ::DeleteFileW(pendingTemporary.c_str());
}

}  // namespace common
