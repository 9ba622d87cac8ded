#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "common/files/dos_file_name.h"
#include "common/files/file_status_posix.h"
#include "common/text/ascii_case.h"

namespace common {

namespace {

bool IsRegularFile(const char* name) {
  struct stat status {};
  return ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string FindDosFileName(const std::string& wanted) {
  struct stat status {};
  if (::lstat(wanted.c_str(), &status) == 0) return wanted;
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return wanted;
  std::string found;
  while (const dirent* entry = ::readdir(directory)) {
    const char* name = entry->d_name;
    if (SameButForAsciiCase(name, wanted) && (found.empty() || std::strcmp(name, found.c_str()) < 0) &&
        IsRegularFile(name))
      found = name;
  }
  ::closedir(directory);
  return found.empty() ? wanted : found;
}

bool FindIdentifiedDosFile(const std::string& wanted, IdentifiedFile& found) {
  struct stat status {};
  if (::stat(wanted.c_str(), &status) == 0) {
    found = {IdentityOf(status), wanted};
    return true;
  }
  // Nothing under its own name but perhaps a link that leads nowhere, which stands all the same.
  found = {{}, FindDosFileName(wanted)};
  return found.name != wanted && IdentifyFile(found.name, found.identity);
}

}  // namespace common
