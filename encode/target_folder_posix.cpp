#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>

#include "encode/target_folder.h"

namespace encode {

bool MakeFolderIfMissing(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

bool MayMakeFilesIn(const std::string& folder) {
  // Asked with the rights the run has in effect, as the files will be made.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EROFS);
}

}  // namespace encode
