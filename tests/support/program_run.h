#pragma once
// A built program run to its end as a script runs it, its output and errors on pipes.

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/launched_program.h"

namespace test_support {

struct ProgramRun {
  int status = -1;  // the exit code, 128 + the signal, or -1 when it had to be killed
  std::string out, errors;
};

// Runs launch to its end, killed when it still runs after allowed.
ProgramRun Run(const ProgramLaunch& launch, std::chrono::seconds allowed = std::chrono::seconds(10));

// Runs program with arguments in directory, standard input on /dev/null and both outputs on
// pipes, so that no stream is a terminal; the environment is TerminalEnvironment's for
// xterm-256color with settings (NAME=value) on top.
ProgramRun RunIn(const std::string& directory, const char* program, const std::vector<std::string>& arguments,
                 std::chrono::seconds allowed = std::chrono::seconds(10),
                 const std::vector<std::string>& settings = {});

}  // namespace test_support
