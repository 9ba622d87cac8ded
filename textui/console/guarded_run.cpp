#include "textui/console/guarded_run.h"

#include <cstdio>
#include <exception>

#include "common/exit_actions.h"
#include "textui/console/console.h"

namespace console {

ProgramOutcome RunCatching(const std::function<int()>& run) {
  ProgramOutcome outcome;
  try {
    outcome.status = run();
  } catch (const DeviceLost& lost) {
    outcome = {DeviceLostStatus, lost.what()};
  } catch (const std::exception& error) {
    outcome = {ProgramFailedStatus, error.what()};
  } catch (...) {
    outcome = {ProgramFailedStatus, "an unknown exception"};
  }
  StopConsole();
  return outcome;
}

int RunOnDevice(ConsoleDevice& device, int (*program)()) {
  StartConsole(device);
  const int status = program();
  PresentConsole();
  return status;
}

void LeaveThrough(const WayOut& way) {
  common::RunExitActions();
  way.giveBack();
}

int Refuse(const char* programName, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", programName, why.c_str());
  return RefusedStatus;
}

void ReportFailure(const char* programName, const ProgramOutcome& outcome) {
  if (outcome.failure.empty()) return;
  std::string line = outcome.failure;
  for (char& character : line)
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) character = ' ';
  std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
}

}  // namespace console
