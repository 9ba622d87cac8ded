#include <windows.h>

#include "common/files/file_identity.h"
#include "common/files/file_status_windows.h"
#include "common/text/wide_text.h"

namespace common {

bool IdentityOfHandle(HANDLE file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(file, &information) == 0) return false;
  identity = {information.dwVolumeSerialNumber,
              (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  return true;
}

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
  // Opened for no access at all, which any file allows, and through links as a read would be.
  const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = IdentityOfHandle(file, identity);
  ::CloseHandle(file);
  return known;
}

}  // namespace common
