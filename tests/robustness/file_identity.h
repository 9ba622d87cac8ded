#pragma once
// What of test.ini shows that it was written: a replaced file is a new file of the file system
// (inode, or file index on Windows), a rewritten one has a new time.

namespace random_keys {

struct FileIdentity {
  bool exists = false;
  unsigned long long file = 0;
  long long size = 0;
  long long modified = 0;  // in the file system's own unit
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const char* name);

}  // namespace random_keys
