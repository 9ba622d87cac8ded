/*
 * Starts a program under test on a pseudo-terminal, on pipes or on /dev/null, feeds it input,
 * gathers its output and looks through /proc at what it sleeps in. Start has to succeed first: it
 * makes the descriptors, forks, and learns through a close-on-exec pipe whether the program was
 * executed. From then on Collect is the pump, which appends what has arrived to output_ and
 * errors_ and reaps the program through PollExit; the waiting methods call it in a loop until
 * their condition or a deadline. The harness keeps its own slave_ open while the program runs, so
 * that the terminal's modes and unread input can still be examined, and CloseSlave saves both
 * before letting go.
 */
#include "tests/support/launched_program.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace test_support {
namespace {

// Entries with '=' match one variable exactly, so "TERM=" drops TERM but leaves TERMINFO;
// "NCURSES_" and "LC_" drop whole families of names.
bool DescribesTheHarnessTerminal(std::string_view entry) {
  static constexpr std::string_view dropped[] = {
      "TERM=", "LINES=", "COLUMNS=", "ESCDELAY=", "LANG=", "LANGUAGE=", "TMUX=", "STY=", "NCURSES_", "LC_"};
  for (const std::string_view name : dropped)
    if (entry.starts_with(name)) return true;
  return false;
}

// Without a '=', find returns npos and the whole entry counts as the name.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Replaces the variable in place if it is there, so that the environment does not get two entries
// of one name; the value the program would then see depends on how it searches.
void Set(std::vector<std::string>& environment, const std::string& setting) {
  for (std::string& entry : environment)
    if (NameOf(entry) == NameOf(setting)) return void(entry = setting);
  environment.push_back(setting);
}

// The program as execve needs it: a name without a '/' is looked up in the directories of PATH.
std::string ResolveProgram(const std::string& program, const std::vector<std::string>& environment) {
  // A name with a slash is passed on unchecked; if it does not exist, execve fails in the child
  // and Start reports that.
  if (program.find('/') != std::string::npos) return program;
  // Used when the environment has no PATH. The search goes by the environment the program will
  // get, not by that of the harness.
  std::string path = "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& entry : environment)
    if (entry.starts_with("PATH=")) path = entry.substr(5);
  // An empty element of PATH means the current directory. For "a:" the first round tries "a" and
  // moves start to 2, which equals the size, so a second round tries "."; with < in place of <=
  // that last empty element would be lost.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string directory = end == start ? "." : path.substr(start, end - start);
    const std::string candidate = directory + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The -1 makes a second call do nothing and lets poll skip the descriptor, so closed ends can stay
// in Collect's table.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// 0, or the errno of the failed open or read.
int ReadProcFile(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  // One read is made, so content beyond 2048 bytes is cut off; the short /proc entries read here
  // need no more.
  char buffer[2048];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  const int error = got < 0 ? errno : 0;
  ::close(fd);
  if (got > 0) content.assign(buffer, static_cast<std::size_t>(got));
  // An empty entry is reported like a process that no longer exists, so a caller need not tell the
  // two apart.
  return got == 0 ? ESRCH : error;
}

// Drops the error: a file that cannot be read gives an empty string.
std::string ProcFile(const std::string& path) {
  std::string content;
  ReadProcFile(path, content);
  return content;
}

// What the child tells the harness through the close-on-exec pipe when it cannot exec.
struct StartFailure {
  // Index into StageNames; the numbers set in the child branch of Start must keep to the order of
  // that array.
  int stage;
  int error;
};
constexpr const char* StageNames[] = {"take the terminal", "set up the standard streams", "enter the working directory",
                                      "execute the program"};

enum class PollKind { None, WithTimeout, WithoutTimeout };

// The waits a program sleeps in for its terminal, by their time-out argument: a poll without one
// waits only for input.
PollKind PollOf(long number, const std::uint64_t* args) {
  // The time-out comes in two forms. poll and the epoll calls with a millisecond count wait for
  // ever on a negative number, while select, ppoll and the others take a pointer, where null means
  // no limit.
  auto timeout = [](bool none) { return none ? PollKind::WithoutTimeout : PollKind::WithTimeout; };
  switch (number) {
#ifdef SYS_poll
    case SYS_poll:
      // The register is 64 bits wide but the argument is an int, so just the low half counts:
      // 0xffffffff and 0xffffffffffffffff both become -1.
      return timeout(static_cast<std::int32_t>(args[2]) < 0);
#endif
#ifdef SYS_select
    case SYS_select:
      return timeout(args[4] == 0);
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
      return timeout(static_cast<std::int32_t>(args[3]) < 0);
#endif
#ifdef SYS_epoll_pwait2
    case SYS_epoll_pwait2:
      return timeout(args[4] == 0);
#endif
    case SYS_ppoll:
      return timeout(args[2] == 0);
    case SYS_pselect6:
      return timeout(args[4] == 0);
    case SYS_epoll_pwait:
      return timeout(static_cast<std::int32_t>(args[3]) < 0);
    default:
      return PollKind::None;
  }
}

// Appends what fd has now; false once it has nothing more ever (end of file, or EIO from a
// master whose slaves are all closed).
bool ReadAvailable(int fd, std::string& into, bool& readSomething) {
  char buffer[16384];
  // Reads until the descriptor has nothing at the moment, which needs it to be non-blocking; on a
  // blocking one the last read would hang.
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      readSomething = true;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN means "nothing now" and gives true. End of file (got is 0) and other errors give
    // false, on which Collect closes the descriptor.
    return got < 0 && errno == EAGAIN;
  }
}

}  // namespace

std::vector<std::string> TerminalEnvironment(const std::string& term, const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!DescribesTheHarnessTerminal(*entry)) environment.emplace_back(*entry);
  // These defaults are added before the settings, so a setting such as "TERM=vt100" replaces the
  // one given here.
  environment.push_back("TERM=" + term);
  environment.emplace_back("LC_ALL=C.UTF-8");
  for (const std::string& setting : settings) Set(environment, setting);
  return environment;
}

// Appends to the options the harness itself runs with instead of replacing them: "a=1" in the
// environment and "b=2" as argument give "ASAN_OPTIONS=a=1:b=2". The result is one entry for the
// settings of TerminalEnvironment.
std::string AddressSanitizerOptions(const std::string& options) {
  const char* own = std::getenv("ASAN_OPTIONS");
  std::string all = own != nullptr ? own : "";
  if (!options.empty()) all += (all.empty() ? "" : ":") + options;
  return "ASAN_OPTIONS=" + all;
}

std::string Describe(const ExitStatus& status) {
  if (status.exited) return "exit status " + std::to_string(status.code);
  return "signal " + std::to_string(status.code) + " (" + strsignal(status.code) + ")";
}

// The program is killed and reaped before the descriptors go, so no process outlives the object.
LaunchedProgram::~LaunchedProgram() {
  Kill();
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(outputPipe_);
  CloseFd(errorPipe_);
}

void LaunchedProgram::Kill() {
  if (!Running()) return;
  // The program leads its own session and process group.
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this blocking wait comes to an end; it also keeps the
  // program from staying behind as a zombie.
  AwaitReaped();
}

void LaunchedProgram::AwaitReaped() {
  int raw = 0;
  while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  Reaped(raw);
}

// The one place where an end is recorded. A process can be waited for just once, so the status is
// kept here for later questions; code is the exit status or, when exited is false, the number of
// the signal.
void LaunchedProgram::Reaped(int rawStatus) {
  reaped_ = true;
  status_.exited = WIFEXITED(rawStatus);
  status_.code = status_.exited ? WEXITSTATUS(rawStatus) : WTERMSIG(rawStatus);
}

bool LaunchedProgram::Start(const ProgramLaunch& launch, std::string& error) {
  if (launch.command.empty()) return error = "no program to start", false;
  std::string program = ResolveProgram(launch.command[0], launch.environment);
  if (program.empty()) return error = launch.command[0] + " is not found in PATH", false;

  const bool onTerminal = launch.input == Stream::Terminal || launch.output == Stream::Terminal ||
                          launch.errors == Stream::Terminal;
  if (onTerminal) {
    winsize size{};
    size.ws_row = launch.rows;
    size.ws_col = launch.columns;
    // Raw modes switch off echo, line editing and the translation of line ends, so bytes pass
    // unchanged; without rawTerminal the null pointer leaves the terminal in its default modes.
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master_, &slave_, nullptr, launch.rawTerminal ? &raw : nullptr, &size) != 0)
      return error = std::string("openpty: ") + std::strerror(errno), false;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The path serves later to open the terminal a second time in FillTerminalOutput and to
    // recognise it among the program's descriptors in Wait.
    char name[128];
    if (::ttyname_r(slave_, name, sizeof name) == 0) slavePath_ = name;
    ::tcgetattr(slave_, &modesBefore_);
  }

  // Every descriptor the child needs is made before fork: after it, only async-signal-safe calls.
  // The child's own ends are closed here once it has them, or when it cannot be started.
  std::vector<int> childOnly;
  // The message is built before the descriptors are closed, as close may change errno. Harness
  // ends already stored in members are left to the destructor.
  auto failed = [&](const char* what) {
    error = std::string(what) + ": " + std::strerror(errno);
    for (const int fd : childOnly) ::close(fd);
    return false;
  };
  const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nullDevice < 0) return failed("/dev/null");
  childOnly.push_back(nullDevice);
  // Chooses what the child gets for one output stream. A pipe's write end goes into childOnly,
  // while slave_ does not, because the harness goes on using it.
  auto childEnd = [&](Stream stream, int& harnessEnd, int& end) {
    end = nullDevice;
    if (stream == Stream::Terminal) end = slave_;
    if (stream != Stream::Pipe && stream != Stream::Closed) return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    end = ends[1];
    childOnly.push_back(end);
    // With its read end closed at once, the pipe has no reader, so the program's writes to it
    // raise SIGPIPE or fail with EPIPE.
    if (stream == Stream::Closed) {
      ::close(ends[0]);
    } else {
      harnessEnd = ends[0];
      ::fcntl(harnessEnd, F_SETFL, ::fcntl(harnessEnd, F_GETFL) | O_NONBLOCK);
    }
    return true;
  };
  // Input comes from the terminal or from /dev/null; other stream kinds are treated like the
  // latter, so reads meet the end of file at once.
  const int inputEnd = launch.input == Stream::Terminal ? slave_ : nullDevice;
  int outputEnd = -1, errorEnd = -1;
  if (!childEnd(launch.output, outputPipe_, outputEnd)) return failed("pipe");
  if (launch.errors == Stream::SameAsOutput) {
    // Both streams share one descriptor, so the errors arrive in output_ in the order written, and
    // errorPipe_ is not set here.
    errorEnd = outputEnd;
  } else if (!childEnd(launch.errors, errorPipe_, errorEnd)) {
    return failed("pipe");
  }

  // execve wants pointers to writable strings ended by a null pointer. They point into these
  // copies, which therefore must not be changed or go away before the fork.
  std::vector<std::string> arguments = launch.command;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = launch.environment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const rlimit noCore{0, 0};
  // A negative limit asks for none. Soft and hard limit are set alike, so an unprivileged program
  // cannot raise them again.
  const rlim_t fileSize = launch.fileSizeLimit < 0 ? RLIM_INFINITY : static_cast<rlim_t>(launch.fileSizeLimit);
  const rlimit fileSizeLimit{fileSize, fileSize};
  const rlim_t addressSpace = launch.addressSpaceLimit < 0 ? RLIM_INFINITY
                                                           : static_cast<rlim_t>(launch.addressSpaceLimit);
  const rlimit addressSpaceLimit{addressSpace, addressSpace};

  // Both ends close on exec. A successful execve thus closes the child's write end without a word,
  // and the harness reads end of file; a failure sends a StartFailure first.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return failed("pipe");
  pid_ = ::fork();
  if (pid_ < 0) {
    // Has to come before the two closes, which could overwrite the errno of fork.
    const bool result = failed("fork");
    ::close(report[0]);
    ::close(report[1]);
    return result;
  }
  if (pid_ == 0) {
    StartFailure failure{0, 0};
    // Blocked signals and ignored ones stay so across execve. Clearing the mask and restoring the
    // defaults gives the program the same start whatever the harness or its caller had set.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE, SIGXFSZ}) ::signal(number, SIG_DFL);
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &fileSizeLimit);
    ::setrlimit(RLIMIT_AS, &addressSpaceLimit);
    // A terminal can be made the controlling one just by a session leader that has none yet, hence
    // setsid first. The new session also gives the program a process group of its own, which Kill
    // relies on.
    if (::setsid() < 0 || (onTerminal && ::ioctl(slave_, TIOCSCTTY, 0) != 0)) {
      failure = {0, errno};
    } else if (::dup2(inputEnd, STDIN_FILENO) < 0 || ::dup2(outputEnd, STDOUT_FILENO) < 0 ||
               ::dup2(errorEnd, STDERR_FILENO) < 0) {
      failure = {1, errno};
    } else if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) {
      failure = {2, errno};
    } else {
      // Whatever the test had open stays with the test.
      ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
      ::execve(program.c_str(), argv.data(), envp.data());
      failure = {3, errno};
    }
    (void)!::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  ::close(report[1]);
  // The harness must give up its copies of the write ends, or the pipes would not report their end
  // when the program is gone.
  for (const int fd : childOnly) ::close(fd);
  StartFailure failure{};
  ssize_t got;
  while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // A full record means the program was not executed. Zero bytes mean the pipe was closed by a
  // successful execve, so when Start returns true the program is already in place of the child.
  if (got == static_cast<ssize_t>(sizeof failure)) {
    // The child leaves by _exit after its report, so this wait is short.
    AwaitReaped();
    return error = std::string("could not ") + StageNames[failure.stage] + " for " + launch.command[0] + ": " +
                   std::strerror(failure.error),
           false;
  }
  return true;
}

// The non-blocking master may take part of the bytes, and the rest stays in the view for the next
// round. When it has no room, poll waits up to a millisecond before another try. The deadline is
// looked at just when nothing was taken. True means the terminal accepted the bytes, not that the
// program read them; AwaitInputRead tells that.
bool LaunchedProgram::SendInput(std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t written = master_ < 0 ? -1 : ::write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else {
      if (Clock::now() > deadline) return false;
      pollfd writable{master_, POLLOUT, 0};
      ::poll(&writable, 1, 1);
    }
  }
  return true;
}

bool LaunchedProgram::Collect(std::chrono::milliseconds wait) {
  // poll ignores entries with a negative descriptor, so streams not in use need no special case;
  // with none open it simply sleeps for the given time.
  pollfd watched[3] = {{master_, POLLIN, 0}, {outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
  if (wait.count() > 0) ::poll(watched, 3, static_cast<int>(wait.count()));
  bool readSomething = false;
  // While the harness holds slave_ the master is kept open even if a read fails. Once CloseSlave
  // has run, a false from ReadAvailable means the end.
  if (master_ >= 0 && !ReadAvailable(master_, output_, readSomething) && slave_ < 0) CloseFd(master_);
  if (outputPipe_ >= 0 && !ReadAvailable(outputPipe_, output_, readSomething)) CloseFd(outputPipe_);
  if (errorPipe_ >= 0 && !ReadAvailable(errorPipe_, errors_, readSomething)) CloseFd(errorPipe_);
  PollExit();
  return readSomething;
}

// Returns what came since the last call but leaves output_ whole, so positions given to AwaitText
// stay valid: with 100 bytes collected and 60 taken, it returns the last 40. It reads nothing
// itself; Collect has to run before.
std::string LaunchedProgram::TakeOutput() {
  std::string fresh = output_.substr(outputTaken_);
  outputTaken_ = output_.size();
  return fresh;
}

// The position from counts from the start of the whole collected stream, so a caller can skip text
// seen earlier. The text is looked for before the state and the deadline, so what has already been
// collected is found even when the deadline is past.
bool LaunchedProgram::AwaitText(std::string_view text, std::size_t from, Source source, Clock::time_point deadline) {
  for (;;) {
    const std::string& seen = source == Source::Errors ? errors_ : output_;
    if (seen.size() >= from && seen.find(text, from) != std::string::npos) return true;
    if (!Running()) {
      // What it wrote before its end may still be on the way.
      if (!Collect(std::chrono::milliseconds(0))) return false;
      continue;
    }
    if (Clock::now() > deadline) return false;
    Collect(std::chrono::milliseconds(20));
  }
}

// Bytes written on the slave side reach the master as if the program had written them. True is
// returned if they were taken whole.
bool LaunchedProgram::WriteOnSlave(std::string_view bytes) {
  return slave_ >= 0 && ::write(slave_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Fills the terminal's output queue, so that the program's next write to it blocks until the
// master is read. Returns the bytes it took, or -1 without a terminal. A Collect afterwards drains
// the queue again, and the filling lands in output_.
long LaunchedProgram::FillTerminalOutput() {
  if (slavePath_.empty()) return -1;
  // A description of its own, so that the program's descriptors stay blocking.
  const int filler = ::open(slavePath_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (filler < 0) return -1;
  const std::string block(4096, 'x');
  long total = 0;
  // Ends at the first write that takes nothing, normally EAGAIN from the full queue.
  for (ssize_t written; (written = ::write(filler, block.data(), block.size())) > 0;) total += written;
  ::close(filler);
  return total;
}

// Asks the slave side how many bytes wait to be read; -1 sets a terminal that cannot be asked
// apart from an empty one. In line mode the kernel counts just finished lines.
int LaunchedProgram::UnreadInput() const {
  int count = 0;
  if (slave_ < 0 || ::ioctl(slave_, FIONREAD, &count) != 0) return -1;
  return count;
}

bool LaunchedProgram::AwaitInputRead(Clock::time_point deadline) {
  for (;;) {
    const int unread = UnreadInput();
    if (unread == 0) return true;
    if (unread < 0 || !Running() || Clock::now() > deadline) return false;
    // Collecting between the checks keeps a program that writes a lot from blocking on a full
    // terminal before it gets to its input, and it lets Running notice an end.
    Collect(std::chrono::milliseconds(5));
  }
}

// The kernel sends SIGWINCH to the terminal's foreground process group when the size really
// changes, so setting the present size again tells the program nothing.
void LaunchedProgram::Resize(unsigned short columns, unsigned short rows) {
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  ::ioctl(master_, TIOCSWINSZ, &size);
}

// Closing the master hangs up the terminal: the session leader gets SIGHUP. Output not yet
// collected is lost with it.
void LaunchedProgram::HangUp() {
  CloseFd(master_);
  CloseSlave();
}

void LaunchedProgram::CloseSlave() {
  if (slave_ >= 0 && !modesAtEndKept_) {
    // The modes must be saved before the change below, since ModesAsBefore compares them after the
    // slave is closed.
    modesAtEndKept_ = ::tcgetattr(slave_, &modesAtEnd_) == 0;
    // In the shell's line mode a line not yet ended cannot be read: the bytes are taken out of the
    // line discipline byte by byte.
    termios bytewise = modesAtEnd_;
    bytewise.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    // With both values zero a read returns at once, with 0 when nothing is left; otherwise the
    // loop below would wait for a key.
    bytewise.c_cc[VMIN] = 0;
    bytewise.c_cc[VTIME] = 0;
    if (modesAtEndKept_ && ::tcsetattr(slave_, TCSANOW, &bytewise) == 0) {
      char bytes[256];
      for (ssize_t count; (count = ::read(slave_, bytes, sizeof bytes)) > 0;)
        inputLeftAtEnd_.append(bytes, static_cast<std::size_t>(count));
    }
  }
  CloseFd(slave_);
}

bool LaunchedProgram::ModesAsBefore() const {
  termios now{};
  // Prefers the modes CloseSlave saved, so the question can be asked before or after the end; with
  // neither saved modes nor an open slave the answer is false.
  if (modesAtEndKept_) {
    now = modesAtEnd_;
  } else if (slave_ < 0 || ::tcgetattr(slave_, &now) != 0) {
    return false;
  }
  const termios& before = modesBefore_;
  // Compared field by field, as a comparison of the whole structure would take in its padding and
  // the line discipline number too.
  return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag && now.c_cflag == before.c_cflag &&
         now.c_lflag == before.c_lflag && std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0 &&
         ::cfgetispeed(&now) == ::cfgetispeed(&before) && ::cfgetospeed(&now) == ::cfgetospeed(&before);
}

IoCounters LaunchedProgram::Counters() const {
  IoCounters counters;
  const std::string io = ProcFile("/proc/" + std::to_string(pid_) + "/io");
  std::istringstream lines(io);
  std::string name;
  long long value;
  // The file has lines such as "rchar: 3239", a name and a number each. If the process is gone the
  // text is empty, and the counters stay as constructed.
  while (lines >> name >> value) {
    if (name == "rchar:") counters.rchar = value;
    if (name == "wchar:") counters.wchar = value;
  }
  return counters;
}

// A momentary view put together from several /proc files: the process may wake or end between two
// reads, and each step returns early with a description when that shows.
WaitState LaunchedProgram::Wait() const {
  WaitState wait;
  const std::string proc = "/proc/" + std::to_string(pid_);
  const std::string stat = ProcFile(proc + "/stat");
  // The program's name stands in parentheses and may itself contain ')' or blanks, so the last one
  // is sought: in "42 (a) b) S 1" the state is the S two places after it.
  const std::size_t name = stat.rfind(')');
  if (name == std::string::npos || name + 2 >= stat.size()) return wait.description = "gone", wait;
  const char state = stat[name + 2];
  if (state != 'S') return wait.description = std::string("in state ") + state, wait;
  wait.asleep = true;
  wait.wchan = ProcFile(proc + "/wchan");

  // "running" when the process woke up meanwhile.
  std::string syscall;
  const int syscallError = ReadProcFile(proc + "/syscall", syscall);
  // A refusal for lack of permission still leaves a sleeping process to describe; another error is
  // taken to mean that it has ended.
  if (syscallError != 0 && syscallError != EACCES && syscallError != EPERM) return wait.description = "gone", wait;
  if (syscallError != 0) {
    wait.description = "asleep in " + (wait.wchan.empty() ? std::string("an unknown place") : wait.wchan) +
                       " (its system call cannot be read)";
    return wait;
  }
  wait.syscallReadable = true;
  long number = -1;
  std::uint64_t args[6] = {};
  // The call's number is decimal and its arguments are hexadecimal with 0x. While the process runs
  // the file holds the word "running", which gives no field at all.
  const int fields = std::sscanf(syscall.c_str(),
                                 "%ld %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64, &number,
                                 &args[0], &args[1], &args[2], &args[3], &args[4], &args[5]);
  if (fields < 1) return wait.description = "running", wait;
  if (number == SYS_read || number == SYS_readv) {
    char target[128] = {};
    const std::string link = proc + "/fd/" + std::to_string(args[0]);
    // readlink adds no final zero, so the length it returns bounds the text. Comparing the link
    // with slavePath_ tells a read of the terminal from one of a file or pipe.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    wait.waitsForInput = length > 0 && std::string(target, static_cast<std::size_t>(length)) == slavePath_;
    wait.description = wait.waitsForInput ? "reading the terminal" : "reading another file";
  } else if (const PollKind poll = PollOf(number, args); poll != PollKind::None) {
    // The set of polled descriptors is not examined: a wait without a time-out is taken as a wait
    // for input.
    wait.waitsForInput = poll == PollKind::WithoutTimeout;
    wait.description = wait.waitsForInput ? "polling without a time-out" : "polling with a time-out";
#ifdef SYS_poll
    if (number == SYS_poll && !wait.waitsForInput) wait.pollTimeout = static_cast<std::int32_t>(args[2]);
#endif
  } else {
    wait.description = "asleep in system call " + std::to_string(number);
  }
  return wait;
}

// True once the program has ended, also on later calls; false while it runs or when none was
// started. WNOHANG makes waitpid return 0 for a running program instead of blocking.
bool LaunchedProgram::PollExit() {
  if (!Running()) return pid_ > 0;
  int raw = 0;
  if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
  Reaped(raw);
  return true;
}

bool LaunchedProgram::AwaitExit(Clock::time_point deadline) {
  while (!PollExit()) {
    if (Clock::now() > deadline) return false;
    // The output has to be drained during the wait, or a program blocked on a full terminal or
    // pipe would not reach its end.
    Collect(std::chrono::milliseconds(1));
  }
  // With the last slave closed, the master hands out what is left and then reports the end; a
  // pipe reports it once every writer is gone.
  CloseSlave();
  // The deadline still holds here, because a descendant of the program may keep a pipe open.
  // Running out of time at this point still returns true, as the program itself has ended.
  while ((master_ >= 0 || outputPipe_ >= 0 || errorPipe_ >= 0) && Clock::now() <= deadline)
    Collect(std::chrono::milliseconds(1));
  return true;
}

// False means the deadline passed and Kill ended the program. Unlike AwaitExit, Kill neither
// collects the remaining output nor saves the terminal's modes.
bool LaunchedProgram::AwaitExitOrKill(Clock::time_point deadline) {
  if (AwaitExit(deadline)) return true;
  Kill();
  return false;
}

}  // namespace test_support
