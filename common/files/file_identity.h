#pragma once
// Files told apart by what they are on the system, not by their names: whatever symbolic link,
// hard link or case of letters leads to a file, its identity is the same. No output of either
// program may be one of the files the programs read.

#include <string>
#include <vector>

namespace common {

struct FileIdentity {
  unsigned long long volume = 0;  // the device, or on Windows the volume's serial number
  unsigned long long file = 0;    // the inode, or on Windows the file index
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file path leads to, through links; false when it leads to none.
bool IdentifyFile(const std::string& path, FileIdentity& identity);

struct IdentifiedFile {
  FileIdentity identity;
  std::string name;
};

// Those of names that lead to a file, each with its identity.
std::vector<IdentifiedFile> IdentifyFiles(const std::vector<std::string>& names);

// The one of files that is identity, or nullptr when it is none of them.
const IdentifiedFile* FindFile(const std::vector<IdentifiedFile>& files, const FileIdentity& identity);

// The one of files that path leads to, or nullptr when it is none of them (or leads nowhere).
const IdentifiedFile* FindFileAt(const std::vector<IdentifiedFile>& files, const std::string& path);

}  // namespace common
