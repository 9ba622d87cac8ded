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

const IdentifiedFile* FindFileAt(const std::vector<IdentifiedFile>& files, const std::string& path) {
  FileIdentity identity;
  if (!IdentifyFile(path, identity)) return nullptr;
  for (const IdentifiedFile& file : files)
    if (file.identity == identity) return &file;
  return nullptr;
}

}  // namespace common
