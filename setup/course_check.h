#pragma once
// testsetup --check: whether the course in a folder is ready for the test, told without the
// screen, in a report of its topics, its settings and what will go wrong in the test.
//
// N.tst is up to date when decoded it gives N.txt, as it is or as testencode --from=auto
// converts it. A topic with N.tst and no N.txt, as on the students' PCs, is checked on N.tst.

#include <cstdio>
#include <string>

namespace setup {

struct CheckOutput {
  std::FILE* report = nullptr;    // the report, line by line
  std::FILE* errors = nullptr;    // why test.ini or the directory cannot be read
  std::string codeset = "UTF-8";  // of the terminal or the log the report goes to
  std::string folder;             // the course's, in UTF-8; empty for the current one
  bool onTerminal = false;        // the report is shown within the window, at most 80 columns
};

// The exit status: 0 when nothing will go wrong in the test, 1 when something will (no test.ini
// too), 2 when a test.ini that is there or the folder cannot be read, or memory is short for the
// check itself (then no report). The
// folder, where one is given, is the current one from then on.
int CheckCourse(const CheckOutput& output);

}  // namespace setup
