#include "common/files/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace common {

namespace {

// The temporary file of the replacement under way, for RemovePendingReplacement.
char pendingTemporary[4096];
volatile std::sig_atomic_t pendingKnown = 0;

void RememberPending(const std::string& temporary) {
  pendingKnown = 0;
  if (temporary.size() >= sizeof pendingTemporary) return;
  std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
  pendingKnown = 1;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// The temporary file takes the old file's owner, group and mode, as an editor's save keeps them, so
// that a save by root or by another member of a shared folder's group leaves the file to its
// owner. Where the system permits neither owner nor group (only the group when the user belongs
// to it), the file is the user's as a new one would be, and the mode is kept all the same. A new
// file gets the mode a file created by the program would.
void TakeOverAttributes(int descriptor, const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    return;
  }
  if (::fchown(descriptor, status.st_uid, status.st_gid) != 0 &&
      ::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid) != 0)
    errno = 0;
  // After the change of owner, which clears the set-user and set-group bits.
  ::fchmod(descriptor, status.st_mode & 07777);
}

// Runs flush (fsync, syncfs) on the folder directory. False, with errno set, when the folder
// cannot be opened or the flush fails; a filesystem that cannot flush a folder (EINVAL) keeps no
// such state to lose.
bool FlushDirectory(const std::string& directory, int (*flush)(int)) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = flush(descriptor) == 0 || errno == EINVAL;
  const int failure = errno;
  ::close(descriptor);
  errno = failure;
  return flushed;
}

// The rename is on the disk only once its folder is.
bool FlushDirectoryOf(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  return FlushDirectory(directory.empty() ? "." : directory, ::fsync);
}

std::string TemporaryPattern(const std::string& target) {
  const std::string directory = DirectoryOf(target);
  return directory + "." + target.substr(directory.size()) + ".XXXXXX";
}

// Writing a name that is a symbolic link writes the file it names, and so does its replacement:
// the link stays and the settings reach the file behind it. A link that names no file yet gets
// that file, as an editor writing through the link would make it. False, with errno set, when a
// link cannot be read or the links go round.
bool FollowLinks(const std::string& target, std::string& followed) {
  constexpr int MostLinks = 40;  // as many as the system itself follows in one name
  std::string path = target;
  for (int link = 0; link < MostLinks; ++link) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      followed = path;
      return true;
    }
    std::vector<char> named(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    const ssize_t length = ::readlink(path.c_str(), named.data(), named.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= named.size()) {
      errno = ENAMETOOLONG;  // the link changed while it was read
      return false;
    }
    const std::string next(named.data(), static_cast<std::size_t>(length));
    path = !next.empty() && next.front() == '/' ? next : DirectoryOf(path) + next;
  }
  errno = ELOOP;
  return false;
}

// Only a regular file is replaced, and only one that may be written: a file that no one may
// write was made read-only on purpose, and stays so even for root, who passes every other check.
// A name that is free may be taken. False, with errno set, otherwise.
bool MayReplace(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
  if (!S_ISREG(status.st_mode)) {
    errno = NotRegularFile;
    return false;
  }
  if ((status.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

bool BeginFileReplacement(FileReplacement& replacement, const std::string& target, Durability durability) {
  replacement = FileReplacement{};
  replacement.durability = durability;
  if (!FollowLinks(target, replacement.target) || !MayReplace(replacement.target)) return false;
  std::string pattern = TemporaryPattern(replacement.target);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // No signal may end the program between the file's creation and its being remembered, or the
  // temporary file would stay behind.
  sigset_t everySignal, previousMask;
  ::sigfillset(&everySignal);
  ::sigprocmask(SIG_BLOCK, &everySignal, &previousMask);
  const int descriptor = ::mkstemp(name.data());
  if (descriptor >= 0) RememberPending(name.data());
  ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  if (descriptor < 0) return false;
  replacement.temporary = name.data();
  TakeOverAttributes(descriptor, replacement.target);
  replacement.stream = ::fdopen(descriptor, "wb");
  if (replacement.stream == nullptr) {
    ::close(descriptor);
    ::unlink(replacement.temporary.c_str());
    pendingKnown = 0;
    return false;
  }
  return true;
}

bool BeginFileOverwrite(FileReplacement& replacement, const std::string& target) {
  replacement = FileReplacement{};
  replacement.inPlace = true;
  if (!FollowLinks(target, replacement.target) || !MayReplace(replacement.target)) return false;
  // Not cut at the open: the old content stays until something new is written over it.
  const int descriptor = ::open(replacement.target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    errno = NotRegularFile;
    return false;
  }
  replacement.stream = ::fdopen(descriptor, "wb");
  if (replacement.stream == nullptr) {
    const int failure = errno;
    ::close(descriptor);
    errno = failure;
    return false;
  }
  return true;
}

namespace {

bool FinishOverwrite(FileReplacement& replacement) {
  const int descriptor = ::fileno(replacement.stream);
  bool written = std::fflush(replacement.stream) == 0 && std::ferror(replacement.stream) == 0 &&
                 ::ftruncate(descriptor, ::ftello(replacement.stream)) == 0 && ::fsync(descriptor) == 0;
  int failure = errno;
  if (std::fclose(replacement.stream) != 0 && written) {
    written = false;
    failure = errno;
  }
  replacement.stream = nullptr;
  errno = failure;
  return written;
}

}  // namespace

bool FinishFileReplacement(FileReplacement& replacement) {
  if (replacement.stream == nullptr) return false;
  if (replacement.inPlace) return FinishOverwrite(replacement);
  bool written = std::fflush(replacement.stream) == 0 && std::ferror(replacement.stream) == 0;
  if (replacement.durability == Durability::SyncedToDisk)
    written = written && ::fsync(::fileno(replacement.stream)) == 0;
  written = std::fclose(replacement.stream) == 0 && written;
  replacement.stream = nullptr;
  if (written && ::rename(replacement.temporary.c_str(), replacement.target.c_str()) == 0) {
    pendingKnown = 0;
    return replacement.durability != Durability::SyncedToDisk || FlushDirectoryOf(replacement.target);
  }
  const int failure = errno;
  ::unlink(replacement.temporary.c_str());
  pendingKnown = 0;
  errno = failure;
  return false;
}

void AbandonFileReplacement(FileReplacement& replacement) {
  pendingKnown = 0;
  if (replacement.stream != nullptr) std::fclose(replacement.stream);
  replacement.stream = nullptr;
  if (!replacement.temporary.empty()) ::unlink(replacement.temporary.c_str());
}

bool FlushFileSystem(const std::string& directory) { return FlushDirectory(directory, ::syncfs); }

void RemovePendingReplacement() {
  if (pendingKnown != 0) ::unlink(pendingTemporary);
}

}  // namespace common
