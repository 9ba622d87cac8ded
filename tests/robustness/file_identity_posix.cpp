/*
 * Fills FileIdentity from stat; a name that cannot be examined gives the default record, with
 * exists false.
 */
#include <sys/stat.h>

#include "tests/robustness/file_identity.h"

namespace random_keys {

FileIdentity IdentityOf(const char* name) {
  struct stat status {};
  if (::stat(name, &status) != 0) return {};
  return {true, status.st_ino, status.st_size,
          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

}  // namespace random_keys
