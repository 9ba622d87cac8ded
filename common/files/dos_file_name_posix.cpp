#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "common/files/dos_file_name.h"
#include "common/files/file_status_posix.h"
#include "common/text/ascii_case.h"

namespace common {

namespace {

// What the folder holds for a name not found under its own: an entry of the name itself after all
// (a link that leads nowhere), or else the regular file (or link to one) whose name is the same but
// for ASCII case, the first in byte order, with its identity.
struct CaseMatch {
  bool exact = false;
  std::string name;
  FileIdentity identity;
};

// One read of folder for all of wanted.
std::vector<CaseMatch> MatchesInFolder(const std::vector<const std::string*>& wanted, const std::string& folder) {
  std::vector<CaseMatch> matches(wanted.size());
  DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return matches;
  while (const dirent* entry = ::readdir(directory)) {
    const char* name = entry->d_name;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      CaseMatch& match = matches[i];
      if (*wanted[i] == name) {
        match.exact = true;
      } else if (SameButForAsciiCase(name, *wanted[i]) &&
                 (match.name.empty() || std::strcmp(name, match.name.c_str()) < 0)) {
        struct stat status {};
        if (::stat(PathInFolder(folder, name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
          match.name = name;
          match.identity = IdentityOf(status);
        }
      }
    }
  }
  ::closedir(directory);
  return matches;
}

}  // namespace

std::string FindDosFileName(const std::string& wanted) {
  struct stat status {};
  if (::lstat(wanted.c_str(), &status) == 0) return wanted;
  const CaseMatch match = MatchesInFolder({&wanted}, {}).front();
  return match.exact || match.name.empty() ? wanted : match.name;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::vector<FoundDosFile> FindIdentifiedDosFiles(const std::vector<std::string>& wanted, const std::string& folder) {
  std::vector<FoundDosFile> found(wanted.size());
  std::vector<const std::string*> missing;
  std::vector<std::size_t> missingAt;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    found[i].file.name = PathInFolder(folder, wanted[i]);
    struct stat status {};
    if (::stat(found[i].file.name.c_str(), &status) == 0) {
      found[i].file.identity = IdentityOf(status);
      found[i].identified = true;
    } else {
      missing.push_back(&wanted[i]);
      missingAt.push_back(i);
    }
  }
  if (missing.empty()) return found;
  const std::vector<CaseMatch> matches = MatchesInFolder(missing, folder);
  for (std::size_t k = 0; k < matches.size(); ++k)
    if (!matches[k].exact && !matches[k].name.empty())
      found[missingAt[k]] = {{matches[k].identity, PathInFolder(folder, matches[k].name)}, true};
  return found;
}

}  // namespace common
