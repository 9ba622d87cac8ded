#pragma once
// The command line of both programs, as GNU programs take it: --help and --version print their
// text on standard output and end the program; any other argument is refused with one line on
// standard error, before the screen or a file is touched. Long options may be shortened ("--ver").
// A program may take options of its own besides, a flag ("--check") or one with a value
// ("--from=auto" or "--from auto").

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A text of the command line in UTF-8, in English for an output that cannot show Cyrillic and in
// Russian for every other (see RussianOn in common/program_output.h).
struct Wording {
  const char* english = nullptr;
  const char* russian = nullptr;
  const char* In(bool inRussian) const { return inRussian ? russian : english; }
};

struct ProgramOption {
  const char* name;  // "--from"
  bool takesValue;
  Wording help;  // its lines in --help, each ended by "\n"
};

struct ProgramAbout {
  const char* name;                             // "testsetup"
  const char* package;                          // "physiotest"
  const char* version;                          // "1.0.0"
  Wording summary;                              // what the program does: whole lines, each ended by "\n"
  std::span<const ProgramOption> options = {};  // the program's own
  Wording operands = {};                        // "[FOLDER]" where the program takes operands
};

struct GivenOption {
  const ProgramOption* option;  // nullptr for an operand
  std::string value;            // empty for a flag
};

// The program's arguments in UTF-8 as they were typed: argv itself on Unix; on Windows read again
// from the command line in UTF-16, since argv holds there only what the ANSI code page has, and a
// folder or a word in Cyrillic would come as "???".
class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  int Count() const { return static_cast<int>(values_.size()); }
  const char* const* Values() const { return values_.data(); }

 private:
  std::vector<std::string> text_;
  std::vector<const char*> values_;
};

// The last line of --help: where the program is told in full. The manual page on Unix; on
// Windows, which has no manual pages, the guide that comes with the programs.
std::string WhereToReadMore(const char* program, bool inRussian);

// -1 when the program is to run (no arguments but the program's own options and, where it takes
// them, operands), with the program's options and operands that were given in given, in order; otherwise the exit
// status: 0 after the text of --help or --version, 2 after a refusal or when that text could not be written.
int HandleCommandLine(int argc, const char* const* argv, const ProgramAbout& about,
                      std::vector<GivenOption>* given = nullptr);
int HandleCommandLine(int argc, const char* const* argv, const ProgramAbout& about, std::FILE* out, std::FILE* errors,
                      std::vector<GivenOption>* given = nullptr);

// Refuses an argument the program cannot take, in the form of every refusal: "NAME: what
// 'ARGUMENT' (try 'NAME --help')" on errors, in the language errors can show. Returns the exit
// status 2.
int RefuseArgument(const ProgramAbout& about, const Wording& what, std::string_view argument, std::FILE* errors);

}  // namespace common
