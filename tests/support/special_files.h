#pragma once
// Names taken by what is no regular file, which every reader and writer of the programs must
// refuse on Unix: a directory, named pipes, a device node, links to a device that never ends and
// to the user's terminal.

#include <functional>
#include <string>

namespace test_support {

struct SpecialFile {
  const char* what;
  // Makes path into it; false, with errno set, when it cannot be made here. held is set to a
  // descriptor to close once the case is done, or -1.
  bool (*make)(const std::string& path, int& held);
};

// Makes path into each special file in turn and runs check on it under a trace naming the kind;
// path is removed before and after each. Returns the kinds that could not be made here with their
// reasons, empty when every kind was checked, for the test to skip with once the others are done.
std::string ForEachSpecialFile(const std::string& path, const std::function<void(const SpecialFile&)>& check);

}  // namespace test_support
