#include "textui/console/guarded_run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "common/exit_actions.h"
#include "common/files/output_stream.h"
#include "common/text/terminal_charset.h"
#include "textui/console/console.h"

namespace console {

ProgramOutcome RunCatching(const std::function<int()>& run) {
  ProgramOutcome outcome;
  try {
    outcome.status = run();
  } catch (const DeviceLost& lost) {
    outcome = {DeviceLostStatus, lost.what()};
  } catch (const std::bad_alloc&) {
    outcome = {OutOfMemoryStatus, OutOfMemoryText};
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

namespace {

// More than the largest piece the start takes at once, the locale's table of characters, and than
// a dialog needs: where not even that can be had, nothing can run.
constexpr std::size_t MemoryToRun = 512 * 1024;

bool MemoryShort() {
  void* probe = std::malloc(MemoryToRun);
  const bool had = probe != nullptr;
  std::free(probe);
  return !had;
}

// The message on standard error after the program's name, laid out for it in the character set
// it shows, or the fact alone as it is where not even the layout's memory can be had.
void SayOnStandardError(const char* programName, const char* fact, const char* advice = "") {
  try {
    common::WriteMessage(stderr, std::string(programName) + ": " + fact, advice, common::LocaleCodeset());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: %s\n", programName, fact);
  }
}

}  // namespace

bool SaidMemoryShort(const char* programName) {
  if (!MemoryShort()) return false;
  SayOnStandardError(programName, OutOfMemoryText);
  return true;
}

int Refuse(const char* programName, const common::Message& why) {
  if (SaidMemoryShort(programName)) return OutOfMemoryStatus;
  SayOnStandardError(programName, why.fact.c_str(), why.advice.c_str());
  return RefusedStatus;
}

void ReportFailure(const char* programName, const ProgramOutcome& outcome) {
  if (outcome.failure.empty()) return;
  std::string line = outcome.failure;
  for (char& character : line)
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) character = ' ';
  SayOnStandardError(programName, line.c_str());
}

}  // namespace console
