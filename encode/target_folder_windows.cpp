#include <windows.h>

#include <cerrno>

#include "common/text/wide_text.h"
#include "encode/target_folder.h"

namespace encode {

using namespace common;

bool MakeFolderIfMissing(const std::string& folder) {
  const std::wstring wide = WideFromUtf8(folder);
  if (::CreateDirectoryW(wide.c_str(), nullptr) != 0) return true;
  const DWORD error = ::GetLastError();
  // There already, or a drive root, which is there although it cannot be made.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    errno = ErrnoFromWindowsError(error);
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  errno = ENOTDIR;
  return false;
}

// A folder's access list is not told beforehand here; a stick that is write-protected or a share
// that is read-only says so at the first file.
bool MayMakeFilesIn(const std::string&) { return true; }

}  // namespace encode
