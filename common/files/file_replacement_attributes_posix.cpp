#include "common/files/file_replacement_attributes_posix.h"

#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace common {

namespace {

// The access list as the system keeps it among the extended attributes: a 32-bit version, then
// entries of a 16-bit tag, 16-bit permissions and a 32-bit id, little-endian.
constexpr char AccessList[] = "system.posix_acl_access";
constexpr std::size_t AccessListHeader = 4;
constexpr std::size_t AccessListEntry = 8;
constexpr unsigned OwningGroupEntry = 0x04;
constexpr unsigned MaskEntry = 0x10;

unsigned Little16(const std::vector<char>& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Without its access list the file gives its owning group what the group bits say. They show the
// list's mask, which also bounds the named users and groups: the owning group's own entry, within
// the mask, is what the list gave it.
mode_t ModeWithoutAccessList(mode_t mode, const std::vector<char>& list) {
  unsigned group = 0;
  unsigned mask = 07;
  for (std::size_t at = AccessListHeader; at + AccessListEntry <= list.size(); at += AccessListEntry) {
    const unsigned tag = Little16(list, at);
    if (tag == OwningGroupEntry) group = Little16(list, at + 2) & 07;
    if (tag == MaskEntry) mask = Little16(list, at + 2) & 07;
  }
  return (mode & ~static_cast<mode_t>(070)) | static_cast<mode_t>((group & mask) << 3);
}

// What read gives (a value of an extended attribute, the list of their names), asked first for its
// size; asked again when it grew between the two calls. False when read fails.
template <class Read>
bool ReadWhole(std::vector<char>& bytes, Read read) {
  constexpr int Attempts = 3;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

bool ReadAttribute(const std::string& path, const char* name, std::vector<char>& value) {
  return ReadWhole(value, [&](char* into, std::size_t size) { return ::lgetxattr(path.c_str(), name, into, size); });
}

// Each extended attribute but the access list, as far as the system lets this user set it: a
// colleague may not set another's security attributes, and sees no trusted ones.
void CopyExtendedAttributes(int descriptor, const std::string& path) {
  std::vector<char> names;
  if (!ReadWhole(names, [&](char* into, std::size_t size) { return ::llistxattr(path.c_str(), into, size); })) return;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    if (std::strcmp(name, AccessList) != 0 && ReadAttribute(path, name, value))
      ::fsetxattr(descriptor, name, value.data(), value.size(), 0);
  }
}

}  // namespace

// The owner and group first, as an editor's save keeps them, so that a save by root or by another
// member of a shared folder's group leaves the file to its owner; where the system permits neither
// (only the group when the user belongs to it) the file is the user's as a new one would be. The
// mode last, since a change of owner clears the set-user and set-group bits. The access list goes
// with the file where it may be set; where it may not, or the old file has none, none that the
// folder's default list gave the new file stays, and the mode alone gives no more than the list did.
void TakeOverAttributes(int descriptor, const std::string& path, const struct stat& old, const struct stat& created) {
  const bool ownerChanged = created.st_uid != old.st_uid || created.st_gid != old.st_gid;
  if (ownerChanged && ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
    ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
  CopyExtendedAttributes(descriptor, path);
  mode_t mode = old.st_mode & 07777;
  std::vector<char> list;
  const bool listed = ReadAttribute(path, AccessList, list);
  if (!listed || ::fsetxattr(descriptor, AccessList, list.data(), list.size(), 0) != 0) {
    ::fremovexattr(descriptor, AccessList);
    if (listed) mode = ModeWithoutAccessList(mode, list);
  }
  ::fchmod(descriptor, mode);
}

}  // namespace common
