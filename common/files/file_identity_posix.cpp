/*
 * Asks stat, which follows symbolic links, for the file's status; a failure leaves the caller's
 * identity unchanged.
 */
#include <sys/stat.h>

#include "common/files/file_identity.h"
#include "common/files/file_status_posix.h"

namespace common {

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  identity = IdentityOf(status);
  return true;
}

}  // namespace common
