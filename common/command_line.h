#pragma once
// The command line of both programs, as GNU programs take it: --help and --version print their
// text on standard output and end the program; any other argument is refused with one line on
// standard error, before the screen or a file is touched. Long options may be shortened ("--ver").

#include <cstdio>

namespace common {

struct ProgramAbout {
  const char* name;     // "testsetup"
  const char* package;  // "physiotest"
  const char* version;  // "1.0.0"
  const char* summary;  // what the program does: whole lines, each ended by "\n"
};

// -1 when the program is to run (no arguments, or "--" alone); otherwise the exit status: 0 after
// the text of --help or --version, 2 after a refusal or when that text could not be written.
int HandleCommandLine(int argc, const char* const* argv, const ProgramAbout& about);
int HandleCommandLine(int argc, const char* const* argv, const ProgramAbout& about, std::FILE* out,
                      std::FILE* errors);

}  // namespace common
