#pragma once
// testsetup --check: whether the course in a folder is ready for the test, told
// without opening the screen. It reads test.ini with the loader the program starts with and
// counts each topic's questions as the range dialog counts them, then prints a report: the
// folder, every topic that has files, the saved settings in words (the defaults, said so, where
// test.ini or its settings line is missing) with the lines the loader passed over, and what will
// go wrong in the test.
//
// An encoded twin N.tst is up to date when decoding it (every byte negated) gives exactly the
// bytes of N.txt; for an N.txt that is not in code page 866 it is up to date as well when it
// gives exactly N.txt converted to code page 866, as testencode --from=auto converts it. A topic
// with its twin and no N.txt, as on the students' PCs, is checked against the twin's questions.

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
