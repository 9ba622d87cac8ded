/*
 * Pairs names with the identities of the files they lead to, then searches that list by identity,
 * never by spelling.
 */
#include "common/files/file_identity.h"

namespace common {

std::vector<IdentifiedFile> IdentifyFiles(const std::vector<std::string>& names) {
  std::vector<IdentifiedFile> files;
  for (const std::string& name : names) {
    IdentifiedFile file{{}, name};
    if (IdentifyFile(name, file.identity)) files.push_back(file);
  }
  return files;
}

// Where two listed names lead to one file, the first is returned; the pointer is into files and
// lasts no longer.
const IdentifiedFile* FindFile(const std::vector<IdentifiedFile>& files, const FileIdentity& identity) {
  for (const IdentifiedFile& file : files)
    if (file.identity == identity) return &file;
  return nullptr;
}

const IdentifiedFile* FindFileAt(const std::vector<IdentifiedFile>& files, const std::string& path) {
  FileIdentity identity;
  return IdentifyFile(path, identity) ? FindFile(files, identity) : nullptr;
}

}  // namespace common
