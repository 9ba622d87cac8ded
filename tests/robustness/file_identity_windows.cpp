/*
 * Fills FileIdentity from what Windows reports for an opened handle; a failed open or query gives
 * the default record, with exists false.
 */
#include <windows.h>

#include <filesystem>

#include "tests/robustness/file_identity.h"

namespace random_keys {

FileIdentity IdentityOf(const char* name) {
  // Access 0 is enough to query the file, full sharing keeps this handle from blocking other
  // openers, and the backup flag lets a directory be opened too.
  const HANDLE file = ::CreateFileW(std::filesystem::path(name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = ::GetFileInformationByHandle(file, &information) != 0;
  ::CloseHandle(file);
  if (!known) return {};
  const auto joined = [](unsigned long high, unsigned long low) {
    return (static_cast<unsigned long long>(high) << 32) | low;
  };
  return {true, joined(information.nFileIndexHigh, information.nFileIndexLow),
          static_cast<long long>(joined(information.nFileSizeHigh, information.nFileSizeLow)),
          static_cast<long long>(joined(information.ftLastWriteTime.dwHighDateTime,
                                        information.ftLastWriteTime.dwLowDateTime))};
}

}  // namespace random_keys
