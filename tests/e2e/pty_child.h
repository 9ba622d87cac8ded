#pragma once
// A program started on the slave side of a pseudo-terminal that is its controlling terminal, as a
// terminal emulator starts a shell. The harness keeps the master side and a copy of the slave, so
// it can see how much typed input still waits and can mark the end of the program's output.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Clock = std::chrono::steady_clock;

struct ProgramLaunch {
  std::string path;
  std::string term;       // TERM of the child
  std::string directory;  // its working directory
  int rows = 25, columns = 80;
  // Set in the child's environment after TERM and the UTF-8 locale.
  std::vector<std::pair<std::string, std::string>> environment;
};

struct ExitStatus {
  bool exited = false;  // else a signal ended it
  int code = 0;         // exit code or signal number
};
std::string Describe(const ExitStatus& status);

// The counters of /proc/PID/io: bytes the process has read and written through any descriptor.
struct IoCounters {
  long long rchar = -1, wchar = -1;
  bool operator==(const IoCounters&) const = default;
};

// What the process is doing right now, from /proc/PID/stat and /proc/PID/syscall.
struct WaitState {
  bool asleep = false;           // in state S
  bool waitsForInput = false;    // asleep in a read of the terminal, or a poll without a time-out
  bool syscallReadable = false;  // /proc/PID/syscall could be read
  std::string wchan;             // the kernel function it sleeps in, where that can be read
  std::string description;       // for failure messages: "running", "in poll with a time-out", ...
};

class PtyChild {
 public:
  PtyChild() = default;
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;
  // Kills the program if it still runs.
  ~PtyChild();

  // Starts the program; false with a reason when the terminal or the program could not be had.
  bool Start(const ProgramLaunch& launch, std::string& error);

  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !reaped_; }

  // Bytes the terminal sends to the program; false when they could not all be written by deadline.
  bool SendInput(std::string_view bytes, Clock::time_point deadline);
  // Appends what the program has written and the master can give now, without waiting; false
  // once the slave side is closed and everything was read.
  bool ReadOutput(std::string& out);
  // Waits until the master has output or timeout passes.
  void AwaitOutput(std::chrono::milliseconds timeout);
  // Writes bytes on the harness's copy of the slave: they reach the master after everything the
  // program wrote before.
  bool WriteOnSlave(std::string_view bytes);
  // Bytes typed that the program has not read yet.
  int UnreadInput() const;

  IoCounters Counters() const;
  WaitState Wait() const;

  // Reaps the program if it has ended; true then.
  bool PollExit();
  // Waits for the end of the program until deadline, reading its output meanwhile into out; then
  // closes the harness's slave and reads the rest. False when it was still running at deadline.
  bool AwaitExit(std::string& out, Clock::time_point deadline);
  const ExitStatus& Status() const { return status_; }

 private:
  void Kill();

  pid_t pid_ = -1;
  bool reaped_ = false;
  ExitStatus status_;
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};
