/*
 * Makes scratch streams with tmpfile and scratch folders with mkdtemp.
 */
#include <stdlib.h>

#include <stdexcept>

#include "tests/support/scratch_files.h"

namespace test_support {

std::FILE* ScratchStream() { return std::tmpfile(); }

std::filesystem::path MakeScratchFolder(const std::string& prefix) {
  // mkdtemp writes a unique ending over the six X's, so the string must be writable and afterwards
  // holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder " + pattern);
  return pattern;
}

}  // namespace test_support
