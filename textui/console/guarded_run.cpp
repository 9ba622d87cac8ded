#include "textui/console/guarded_run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "common/exit_actions.h"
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

// As much memory as a dialog needs: where not even that can be had, nothing can run.
constexpr std::size_t MemoryToRun = 1024 * 1024;

bool MemoryShort() {
  void* probe = std::malloc(MemoryToRun);
  const bool had = probe != nullptr;
  std::free(probe);
  return !had;
}

// A line of standard error after the program's name, in the character set the output shows, or
// as it is where not even the conversion's memory can be had.
void SayOnStandardError(const char* programName, const char* utf8Text) {
  std::fprintf(stderr, "%s: ", programName);
  try {
    std::fputs(common::Utf8ToTerminalCharset(utf8Text, common::LocaleCodeset()).c_str(), stderr);
  } catch (const std::bad_alloc&) {
    std::fputs(utf8Text, stderr);
  }
  std::fputc('\n', stderr);
}

}  // namespace

int Refuse(const char* programName, const std::string& why) {
  if (MemoryShort()) {
    SayOnStandardError(programName, OutOfMemoryText);
    return OutOfMemoryStatus;
  }
  SayOnStandardError(programName, why.c_str());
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
