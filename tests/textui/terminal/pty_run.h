#pragma once
// A program run on a pseudo-terminal of its own, as a terminal window would run it: the child is
// the leader of a new session with the terminal as its controlling terminal, standard input and
// output on it, and standard error on a pipe apart. Every wait is bounded.

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

struct PtyRun {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;  // kept open, so that the terminal's modes can be read after the child is gone
  int errors = -1;
  termios modesBefore{};
  std::string output;     // what the child wrote to the terminal
  std::string errorText;  // what it wrote to standard error
  bool ended = false;
  int status = 0;         // as waitpid gives it, once ended

  PtyRun() = default;
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;
  ~PtyRun();
};

// The environment a child gets: TERM and a UTF-8 locale, the sanitizers' options passed on, with
// addressSanitizerOptions added to those of the address sanitizer.
std::vector<std::string> ChildEnvironment(const std::string& term, const std::string& addressSanitizerOptions = "");

// Starts program with arguments on a new pseudo-terminal of the given size; false on failure.
bool StartOnPty(PtyRun& run, const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, unsigned short columns = 80, unsigned short rows = 25);

// Reads what the child writes until text has appeared in its terminal output after position from
// (or in its standard error, with inErrors), or until it ends, or until a few seconds have passed.
bool WaitForText(PtyRun& run, const std::string& text, std::size_t from = 0, bool inErrors = false);
// Reads until the child ends; false when it does not within a few seconds (it is then killed).
bool WaitForEnd(PtyRun& run);

void SendKeys(PtyRun& run, const std::string& bytes);
// Reads until the child has read every byte sent to it; false when it does not within a few seconds.
bool WaitUntilKeysRead(PtyRun& run);
void Resize(PtyRun& run, unsigned short columns, unsigned short rows);
// Closes the terminal's master side, as a terminal window that is closed does.
void HangUp(PtyRun& run);

// The terminal's modes now, compared field by field with those it had before the child started.
bool ModesAsBefore(const PtyRun& run);
