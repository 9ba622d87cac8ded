#pragma once
// How every device's session runs the program over its device: the console started on the
// device, the last screen shown, and whatever the program throws turned into the exit status and
// the one line that say so, which the session reports once the screen is given back.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/text/message.h"
#include "textui/console/console_device.h"

namespace console {

constexpr int RefusedStatus = 2;         // no screen to run on: nothing was drawn
constexpr int ProgramFailedStatus = 70;  // the program threw
constexpr int DeviceLostStatus = 74;     // the device's input went away
constexpr int OutOfMemoryStatus = 1;     // memory ran out: the status of every other way out

// What the program says, in UTF-8, when memory runs out where no dialog can say it.
constexpr const char* OutOfMemoryText = "Не хватает памяти.";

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

// What every way out of a session must do, whichever it is: the program's return, an exception,
// std::exit, a signal or console event that ends the program, a crash. Each session runs it from
// each of its handlers, with the give-back of its device fit for that handler; the steps every
// session shares are kept here, in their order, so that no way out can miss one: the program's
// exit actions, then the give-back. Safe in a signal handler and on the console's control thread,
// as long as those are.
struct WayOut {
  void (*giveBack)();  // the terminal or console as the session found it; once a session
};
void LeaveThrough(const WayOut& way);

// Where memory is short even for what the start or a dialog needs, says so on standard error
// after the program's name: true. A session asks before it starts a library that does not check all it
// allocates, and gives OutOfMemoryStatus then.
bool SaidMemoryShort(const char* programName);

// Says on standard error after the program's name why it cannot run, and on the next line what
// to do; RefusedStatus. Where memory is short even for what the start needs, that is the reason
// given, with OutOfMemoryStatus: the step that failed most likely failed for want of it.
int Refuse(const char* programName, const common::Message& why);

// The failure, if any, on one line of standard error after the program's name.
void ReportFailure(const char* programName, const ProgramOutcome& outcome);

}  // namespace console
