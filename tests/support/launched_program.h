#pragma once
// A program started by a test as a user or a terminal window would start it: any command line
// with the environment given, in a working directory, with its standard streams on a
// pseudo-terminal that is its controlling terminal, on pipes, or on /dev/null. The harness keeps
// the terminal's master side and a copy of the slave, so it can type, see how much typed input
// still waits, mark the end of the program's output and read the terminal's modes after the end.
// Every wait is bounded by a deadline.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using Clock = std::chrono::steady_clock;

enum class Stream {
  Terminal,      // the pseudo-terminal
  Pipe,          // a pipe the harness reads
  Closed,        // a pipe nobody reads: every write fails
  Null,          // /dev/null
  SameAsOutput,  // for standard error: where standard output goes
};

struct ProgramLaunch {
  // The program and its arguments; a program without a '/' is looked up in the PATH of environment.
  std::vector<std::string> command{};
  // NAME=value: everything the program gets.
  std::vector<std::string> environment{};
  std::string directory{};  // its working directory; empty for the test's own
  unsigned short rows = 25, columns = 80;
  Stream input = Stream::Terminal;  // Terminal or Null
  Stream output = Stream::Terminal;
  Stream errors = Stream::SameAsOutput;
  // The terminal starts in raw modes, so that the bytes arrive as the program wrote them.
  bool rawTerminal = false;
  // RLIMIT_FSIZE in bytes, -1 for none. SIGXFSZ stands at its default, as a shell leaves it.
  long long fileSizeLimit = -1;
  // RLIMIT_AS in bytes, -1 for none: what the program may take of memory, as ulimit -v sets it.
  long long addressSpaceLimit = -1;
};

// The harness's own environment without what describes its terminal, its locale and its terminal
// multiplexer (TERM, LINES, COLUMNS, ESCDELAY, LANG, LANGUAGE, LC_*, TMUX, STY, NCURSES_*), then
// TERM and a UTF-8 locale, then settings as NAME=value, each replacing a variable of that name.
std::vector<std::string> TerminalEnvironment(const std::string& term, const std::vector<std::string>& settings = {});
// ASAN_OPTIONS=<the harness's own>:<options>, as a setting for TerminalEnvironment.
std::string AddressSanitizerOptions(const std::string& options);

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
  int pollTimeout = -1;          // milliseconds, when asleep in a poll(2) with a time-out
  std::string wchan;             // the kernel function it sleeps in, where that can be read
  std::string description;       // for failure messages: "running", "in poll with a time-out", ...
};

class LaunchedProgram {
 public:
  LaunchedProgram() = default;
  LaunchedProgram(const LaunchedProgram&) = delete;
  LaunchedProgram& operator=(const LaunchedProgram&) = delete;
  // Kills the program and its process group if it still runs.
  ~LaunchedProgram();

  // Starts the program; false with a reason when a stream, the directory or the program could
  // not be had. The program leads a session of its own, with the terminal as its controlling one.
  bool Start(const ProgramLaunch& launch, std::string& error);

  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !reaped_; }

  // Bytes typed on the terminal; false when they could not all be written by deadline.
  bool SendInput(std::string_view bytes, Clock::time_point deadline);
  // Waits at most `wait` for output, then takes in all there is of standard output and standard
  // error and notes the program's end. True when something was read.
  bool Collect(std::chrono::milliseconds wait);
  // Everything read so far of each stream.
  const std::string& Output() const { return output_; }
  const std::string& Errors() const { return errors_; }
  // The output read since the last call.
  std::string TakeOutput();
  // Waits until text is in the output or the errors after position from, the program ends, or
  // deadline passes; true when it is there.
  enum class Source { Output, Errors };
  bool AwaitText(std::string_view text, std::size_t from, Source source, Clock::time_point deadline);

  // Writes bytes on the harness's copy of the slave: they reach the master after everything the
  // program wrote before.
  bool WriteOnSlave(std::string_view bytes);
  // Fills the terminal's output until it takes no more, as a terminal that stopped reading (a
  // stalled link, output stopped with Ctrl-S) leaves it: the program's next write would wait.
  // Nothing reads the master until the next Collect or Await; the filling bytes are then read
  // as output. Returns the bytes written, -1 when the terminal could not be opened.
  long FillTerminalOutput();
  // Bytes typed that the program has not read yet; -1 when that cannot be known.
  int UnreadInput() const;
  // Once the program has ended: the bytes typed that it left unread, which a shell would read next.
  const std::string& InputLeftAtEnd() const { return inputLeftAtEnd_; }
  // Waits until the program has read every byte typed; false when it ends or deadline passes first.
  bool AwaitInputRead(Clock::time_point deadline);
  void Resize(unsigned short columns, unsigned short rows);
  // Closes the terminal's master side and the harness's slave, as a terminal window that is closed.
  void HangUp();
  // The terminal's modes now, or as they were when the program ended, against those it had before
  // the program started.
  bool ModesAsBefore() const;

  IoCounters Counters() const;
  WaitState Wait() const;

  // Reaps the program if it has ended; true then.
  bool PollExit();
  // Waits for the end of the program until deadline, reading its output meanwhile; then reads the
  // rest of every stream. False when it was still running at deadline.
  bool AwaitExit(Clock::time_point deadline);
  // As AwaitExit, but kills the program when it is still running at deadline.
  bool AwaitExitOrKill(Clock::time_point deadline);
  const ExitStatus& Status() const { return status_; }

 private:
  void Kill();
  // Waits for the program's end and notes its status.
  void AwaitReaped();
  void Reaped(int rawStatus);
  void CloseSlave();

  pid_t pid_ = -1;
  bool reaped_ = false;
  ExitStatus status_;
  int master_ = -1;
  int slave_ = -1;
  int outputPipe_ = -1;
  int errorPipe_ = -1;
  std::string slavePath_;
  termios modesBefore_{};
  termios modesAtEnd_{};
  bool modesAtEndKept_ = false;
  std::string inputLeftAtEnd_;
  std::string output_;
  std::string errors_;
  std::size_t outputTaken_ = 0;
};

}  // namespace test_support
