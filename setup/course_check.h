#pragma once
// testsetup --check: whether the course in the current directory is ready for the test, told
// without opening the screen. It reads test.ini with the loader the program starts with and
// counts each topic's questions as the range dialog counts them, then prints a report: every
// topic that has files, the saved settings in words, and what will go wrong in the test.
//
// An encoded twin N.tst is up to date when decoding it (every byte negated) gives exactly the
// bytes of N.txt; for an N.txt that is not in code page 866 it is up to date as well when it
// gives exactly N.txt converted to code page 866, as testencode --from=auto converts it.

#include <cstdio>
#include <string>

namespace setup {

struct CheckOutput {
  std::FILE* report = nullptr;    // the report, line by line
  std::FILE* errors = nullptr;    // why test.ini or the directory cannot be read
  std::string codeset = "UTF-8";  // of the terminal or the log the report goes to
};

// The exit status: 0 when nothing will go wrong in the test, 1 when something will, 2 when
// test.ini or the directory cannot be read (then no report).
int CheckCourse(const CheckOutput& output);

}  // namespace setup
