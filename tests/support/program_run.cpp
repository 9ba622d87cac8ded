/*
 * Runs a program to its end under a time limit and hands back its status and both outputs, with a
 * convenience form that builds the launch for a run without a terminal.
 */
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

namespace test_support {

ProgramRun Run(const ProgramLaunch& launch, std::chrono::seconds allowed) {
  LaunchedProgram child;
  std::string error;
  ProgramRun run;
  if (!child.Start(launch, error)) {
    // Marks the test failed without stopping it; the caller gets status -1 and empty texts.
    ADD_FAILURE() << error;
    return run;
  }
  // Signal 11 gives 139; a run killed at the deadline keeps -1, not 137.
  if (child.AwaitExitOrKill(Clock::now() + allowed))
    run.status = child.Status().exited ? child.Status().code : 128 + child.Status().code;
  run.out = child.Output();
  run.errors = child.Errors();
  return run;
}

ProgramRun RunIn(const std::string& directory, const char* program, const std::vector<std::string>& arguments,
                 std::chrono::seconds allowed, const std::vector<std::string>& settings) {
  ProgramLaunch launch{.command = {program},
                       .environment = TerminalEnvironment("xterm-256color", settings),
                       .directory = directory,
                       .input = Stream::Null,
                       .output = Stream::Pipe,
                       .errors = Stream::Pipe};
  launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
  return Run(launch, allowed);
}

}  // namespace test_support
