/*
 * Finds a file of the current directory by a name that may differ in ASCII case, and carries the
 * letter case of one name over to another. The exact name is tried first; the directory is read
 * only when that fails.
 */
#include "common/dos_file_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace common {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsAsciiLetter(char c) { return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z'; }

bool SameButForAsciiCase(const char* name, const std::string& wanted) {
  if (std::strlen(name) != wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (LowerAscii(name[i]) != LowerAscii(wanted[i])) return false;
  return true;
}

bool IsRegularFile(const char* name) {
  struct stat status {};
  return ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string FindDosFileName(const std::string& wanted) {
  struct stat status {};
  // lstat does not follow links, so even a link that leads nowhere counts as present and ends the
  // search.
  if (::lstat(wanted.c_str(), &status) == 0) return wanted;
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return wanted;
  std::string found;
  while (const dirent* entry = ::readdir(directory)) {
    const char* name = entry->d_name;
    // readdir gives entries in no set order, so the smallest by strcmp is kept: for a.txt, A.TXT
    // wins over A.txt. The file check comes last, so only a better candidate costs a stat.
    if (SameButForAsciiCase(name, wanted) && (found.empty() || std::strcmp(name, found.c_str()) < 0) &&
        IsRegularFile(name))
      found = name;
  }
  ::closedir(directory);
  return found.empty() ? wanted : found;
}

std::string NameInCaseOf(const std::string& model, const std::string& wanted) {
  std::string name = wanted;
  for (std::size_t i = 0; i < name.size() && i < model.size(); ++i) {
    if (!IsAsciiLetter(name[i]) || !IsAsciiLetter(model[i])) continue;
    name[i] = model[i] == UpperAscii(model[i]) ? UpperAscii(name[i]) : LowerAscii(name[i]);
  }
  return name;
}

}  // namespace common
