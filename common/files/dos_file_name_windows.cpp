#include <windows.h>

#include "common/files/dos_file_name.h"
#include "common/text/wide_text.h"

namespace common {

// Windows finds a name whatever the case of its letters by itself; the search gives the name as
// the folder holds it, which tells the case of a file made beside it (1.TST beside 1.TXT).
std::string FindDosFileName(const std::string& wanted) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW(WideFromUtf8(wanted).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return wanted;
  ::FindClose(search);
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return wanted;
  return Utf8FromWide(entry.cFileName);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '\\' || folder.back() == '/' || folder.back() == ':' ? folder + name : folder + '\\' + name;
}

std::vector<FoundDosFile> FindIdentifiedDosFiles(const std::vector<std::string>& wanted, const std::string& folder) {
  std::vector<FoundDosFile> found(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const std::string path = PathInFolder(folder, wanted[i]);
    const std::string name = FindDosFileName(path);
    // The search gives the name alone, without its folder.
    found[i].file.name = name == path ? path : PathInFolder(folder, name);
    found[i].identified = IdentifyFile(found[i].file.name, found[i].file.identity);
  }
  return found;
}

}  // namespace common
