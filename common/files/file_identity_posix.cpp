#include <sys/stat.h>

#include "common/files/file_identity.h"

namespace common {

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  identity = {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
  return true;
}

}  // namespace common
