#include "common/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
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

std::string TemporaryPattern(const std::string& target) {
  const auto slash = target.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string{} : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return directory + "." + name + ".XXXXXX";
}

// The mode a newly created file would get, or the old file's mode when there is one.
mode_t ModeFor(const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writing a name that is a symbolic link writes the file it names, and so does its replacement:
// the link stays and the settings reach the file behind it.
std::string FollowedLink(const std::string& target) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
  char* resolved = ::realpath(target.c_str(), nullptr);
  if (resolved == nullptr) return target;
  std::string path = resolved;
  std::free(resolved);
  return path;
}

}  // namespace

bool BeginFileReplacement(FileReplacement& replacement, const std::string& target, Durability durability) {
  replacement = FileReplacement{};
  replacement.target = FollowedLink(target);
  replacement.durability = durability;
  // A file its owner made read-only is not replaced behind the owner's back.
  if (::access(replacement.target.c_str(), F_OK) == 0 && ::faccessat(AT_FDCWD, replacement.target.c_str(), W_OK, AT_EACCESS) != 0)
    return false;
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
  ::fchmod(descriptor, ModeFor(replacement.target));
  replacement.stream = ::fdopen(descriptor, "wb");
  if (replacement.stream == nullptr) {
    ::close(descriptor);
    ::unlink(replacement.temporary.c_str());
    pendingKnown = 0;
    return false;
  }
  return true;
}

bool FinishFileReplacement(FileReplacement& replacement) {
  if (replacement.stream == nullptr) return false;
  bool written = std::fflush(replacement.stream) == 0 && std::ferror(replacement.stream) == 0;
  if (replacement.durability == Durability::SyncedToDisk) written = written && ::fsync(::fileno(replacement.stream)) == 0;
  written = std::fclose(replacement.stream) == 0 && written;
  replacement.stream = nullptr;
  if (written && ::rename(replacement.temporary.c_str(), replacement.target.c_str()) == 0) {
    pendingKnown = 0;
    return true;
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

void RemovePendingReplacement() {
  if (pendingKnown != 0) ::unlink(pendingTemporary);
}

}  // namespace common
