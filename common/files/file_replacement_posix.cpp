#include "common/files/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/files/file_replacement_attributes_posix.h"
#include "common/files/file_status_posix.h"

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

// Flushes the folder directory. False, with errno set, when the folder cannot be opened or the
// flush fails; a filesystem that cannot flush a folder (EINVAL) keeps no such state to lose.
bool FlushDirectory(const std::string& directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = ::fsync(descriptor) == 0 || errno == EINVAL;
  const int failure = errno;
  ::close(descriptor);
  errno = failure;
  return flushed;
}

// The rename is on the disk only once its folder is.
bool FlushDirectoryOf(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  return FlushDirectory(directory.empty() ? "." : directory);
}

// A name beside target that no file is likely to have, as mkstemp makes them, from a sequence the
// system's randomness begins once a run.
std::string TemporaryName(const std::string& target) {
  static std::uint64_t sequence = 0;
  if (sequence == 0 && ::getrandom(&sequence, sizeof sequence, GRND_NONBLOCK) != sizeof sequence) sequence = ::getpid();
  sequence = sequence * 6364136223846793005u + 1442695040888963407u;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string directory = DirectoryOf(target);
  std::string name = directory + "." + target.substr(directory.size()) + ".";
  for (int letter = 0; letter < 6; ++letter) name += letters[(sequence >> (58 - 6 * letter)) % 62];
  return name;
}

// Writing a name that is a symbolic link writes the file it names, and so does its replacement:
// the link stays and the settings reach the file behind it. A link that names no file yet gets
// that file, as an editor writing through the link would make it. The status is the file's, and
// there tells whether one is there. False, with errno set, when a link cannot be read, the links
// go round, or the name cannot be looked at.
bool FollowLinks(const std::string& target, std::string& followed, struct stat& status, bool& there) {
  constexpr int MostLinks = 40;  // as many as the system itself follows in one name
  std::string path = target;
  for (int link = 0; link < MostLinks; ++link) {
    followed = path;
    if (::lstat(path.c_str(), &status) != 0) {
      there = false;
      return errno == ENOENT;
    }
    if (!S_ISLNK(status.st_mode)) {
      there = true;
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
bool MayReplace(const std::string& path, const struct stat& status, bool there) {
  if (!there) return true;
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

// In a folder with the sticky bit (a staff-room share of mode 3775, /tmp) only the file's owner,
// the folder's owner and root may rename another file over it: another's file may be written
// there, but not replaced. False, with errno EPERM as the rename would give, before anything is
// made.
bool MayRenameOver(const std::string& path, const struct stat& status) {
  const std::string directory = DirectoryOf(path);
  struct stat folder {};
  if (::stat(directory.empty() ? "." : directory.c_str(), &folder) != 0) return true;  // the creation tells why
  const uid_t user = ::geteuid();
  if ((folder.st_mode & S_ISVTX) == 0 || user == 0 || status.st_uid == user || folder.st_uid == user) return true;
  errno = EPERM;
  return false;
}

// Makes the temporary file under a new name, with the old file's mode or a new file's, and
// remembers it. The file and its name come to be in one call, whose end a signal handler cannot
// see: no signal may end the program between the file's creation and its being remembered, or
// the temporary file would stay behind; and remembered before the call, a name another program's
// file already has would be that file's end. The descriptor, or -1 with errno set.
int CreateTemporaryFile(FileReplacement& replacement, mode_t mode) {
  constexpr int Attempts = 100;
  int descriptor = -1;
  for (int attempt = 0; attempt < Attempts && descriptor < 0; ++attempt) {
    replacement.temporary = TemporaryName(replacement.target);
    sigset_t everySignal, previousMask;
    ::sigfillset(&everySignal);
    ::sigprocmask(SIG_BLOCK, &everySignal, &previousMask);
    descriptor = ::open(replacement.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (descriptor >= 0) RememberPending(replacement.temporary);
    const int failure = errno;
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    errno = failure;
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) replacement.temporary.clear();
  return descriptor;
}

}  // namespace

bool BeginFileReplacement(FileReplacement& replacement, const std::string& target, const ReplacementOptions& options) {
  replacement = FileReplacement{};
  replacement.durability = options.durability;
  struct stat old {};
  bool there = false;
  if (!FollowLinks(target, replacement.target, old, there)) return false;
  if (there && S_ISREG(old.st_mode) && options.keep && options.keep(IdentityOf(old))) {
    errno = 0;
    return false;
  }
  if (!MayReplace(replacement.target, old, there) || (there && !MayRenameOver(replacement.target, old))) return false;
  // A new file gets the mode a file created by the program would.
  replacement.descriptor = CreateTemporaryFile(replacement, there ? old.st_mode & 0777 : 0666);
  if (replacement.descriptor < 0) return false;
  struct stat created {};
  if (::fstat(replacement.descriptor, &created) != 0) {
    const int failure = errno;
    AbandonFileReplacement(replacement);
    errno = failure;
    return false;
  }
  replacement.identity = IdentityOf(created);
  if (there) TakeOverAttributes(replacement.descriptor, replacement.target, old, created);
  if (options.blockWrites) return true;
  replacement.stream = ::fdopen(replacement.descriptor, "wb");
  if (replacement.stream == nullptr) {
    const int failure = errno;
    AbandonFileReplacement(replacement);
    errno = failure;
    return false;
  }
  replacement.descriptor = -1;
  return true;
}

bool WriteReplacement(FileReplacement& replacement, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(replacement.descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool BeginFileOverwrite(FileReplacement& replacement, const std::string& target) {
  replacement = FileReplacement{};
  replacement.inPlace = true;
  struct stat status {};
  bool there = false;
  if (!FollowLinks(target, replacement.target, status, there) || !MayReplace(replacement.target, status, there))
    return false;
  // Not cut at the open: the old content stays until something new is written over it.
  const int descriptor = ::open(replacement.target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    errno = NotRegularFile;
    return false;
  }
  replacement.identity = IdentityOf(status);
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

// Closes the new file, whether written through its stream or by blocks; false, with errno set,
// when the last of what was written fails to go with it.
bool CloseNewFile(FileReplacement& replacement) {
  const bool closed = replacement.stream != nullptr ? std::fclose(replacement.stream) == 0
                                                    : ::close(replacement.descriptor) == 0;
  replacement.stream = nullptr;
  replacement.descriptor = -1;
  return closed;
}

}  // namespace

bool FinishFileReplacement(FileReplacement& replacement) {
  if (replacement.stream == nullptr && replacement.descriptor < 0) return false;
  if (replacement.inPlace) return FinishOverwrite(replacement);
  bool written = replacement.stream == nullptr ||
                 (std::fflush(replacement.stream) == 0 && std::ferror(replacement.stream) == 0);
  if (replacement.durability == Durability::SyncedToDisk) {
    const int descriptor = replacement.stream != nullptr ? ::fileno(replacement.stream) : replacement.descriptor;
    written = written && ::fsync(descriptor) == 0;
  }
  written = CloseNewFile(replacement) && written;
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
  if (replacement.stream != nullptr || replacement.descriptor >= 0) CloseNewFile(replacement);
  if (!replacement.temporary.empty()) ::unlink(replacement.temporary.c_str());
}

bool FlushFileSystem(int descriptor) { return ::syncfs(descriptor) == 0; }

void RemovePendingReplacement() {
  if (pendingKnown != 0) ::unlink(pendingTemporary);
}

}  // namespace common
