#include "tests/support/special_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace test_support {
namespace {

bool MakeDirectory(const std::string& path, int&) { return ::mkdir(path.c_str(), 0755) == 0; }

bool MakePipe(const std::string& path, int&) { return ::mkfifo(path.c_str(), 0644) == 0; }

// A reader that waited for data would wait for ever: the writer never writes.
bool MakePipeWithASilentWriter(const std::string& path, int& held) {
  if (::mkfifo(path.c_str(), 0644) != 0) return false;
  held = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  return held >= 0;
}

// The numbers of /dev/null: a node that reads as empty at once, and that a plain file put in its
// place would break.
bool MakeCharacterDevice(const std::string& path, int&) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool MakeLinkToEndlessDevice(const std::string& path, int&) { return ::symlink("/dev/zero", path.c_str()) == 0; }

bool MakeLinkToTerminal(const std::string& path, int&) { return ::symlink("/dev/tty", path.c_str()) == 0; }

const SpecialFile SpecialFiles[] = {
    {"a directory", MakeDirectory},
    {"a named pipe without a writer", MakePipe},
    {"a named pipe held open by a writer that never writes", MakePipeWithASilentWriter},
    {"a character device", MakeCharacterDevice},
    {"a link to a device that never ends", MakeLinkToEndlessDevice},
    {"a link to the terminal", MakeLinkToTerminal},
};

}  // namespace

std::string ForEachSpecialFile(const std::string& path, const std::function<void(const SpecialFile&)>& check) {
  std::string notMade;
  for (const SpecialFile& special : SpecialFiles) {
    SCOPED_TRACE(special.what);
    std::filesystem::remove_all(path);
    int held = -1;
    errno = 0;
    if (special.make(path, held)) {
      check(special);
    } else {
      notMade += std::string(special.what) + ": " + std::strerror(errno) + "; ";
    }
    if (held >= 0) ::close(held);
    std::filesystem::remove_all(path);
  }
  return notMade;
}

}  // namespace test_support
