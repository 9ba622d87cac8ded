#pragma once
// How every device's session runs the program over its device: the console started on the
// device, the last screen shown, and whatever the program throws turned into the exit status and
// the one line that say so, which the session reports once the screen is given back.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "textui/console/console_device.h"

namespace console {

constexpr int RefusedStatus = 2;         // no screen to run on: nothing was drawn
constexpr int ProgramFailedStatus = 70;  // the program threw
constexpr int DeviceLostStatus = 74;     // the device's input went away

// The device's input is gone, so no key can ever come.
class DeviceLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProgramOutcome {
  int status = 0;
  std::string failure;  // empty when the program returned
};

// Runs run, and turns what it throws into the outcome; the console lets go of its device after.
ProgramOutcome RunCatching(const std::function<int()>& run);

// Starts the console on device, runs the program and shows its last screen.
int RunOnDevice(ConsoleDevice& device, int (*program)());

// The program on a Device made from arguments, whose making may throw too.
template <class Device, class... Arguments>
ProgramOutcome RunGuarded(int (*program)(), Arguments&&... arguments) {
  return RunCatching([&] {
    Device device(std::forward<Arguments>(arguments)...);
    return RunOnDevice(device, program);
  });
}

// Says on one line of standard error after the program's name why it cannot run; RefusedStatus.
int Refuse(const char* programName, const std::string& why);

// The failure, if any, on one line of standard error after the program's name.
void ReportFailure(const char* programName, const ProgramOutcome& outcome);

}  // namespace console
