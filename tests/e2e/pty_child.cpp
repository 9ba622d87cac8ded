/*
 * Runs a program on a new pseudo-terminal, types into it, collects its output and asks the kernel
 * what it is waiting for. Start opens the pair, forks, and learns through a pipe whether the exec
 * worked; from then on the non-blocking master carries input and output, while Counters and Wait
 * read /proc by pid. Kill, Start and PollExit each record in reaped_ that waitpid has collected
 * the child, after which its pid must not be signalled. The parent's own slave descriptor stays
 * open until AwaitExit closes it, so the end of output cannot show on the master before that.
 */
#include "tests/e2e/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

extern char** environ;

namespace {

// Drops what would tie the child's screen to the harness's own terminal or locale. Entries ending
// in '=' match one variable, so TERM= still lets TERMINFO through, while LC_ and NCURSES_ drop
// whole families.
bool Inherited(std::string_view entry) {
  static constexpr std::string_view dropped[] = {"TERM=", "LINES=", "COLUMNS=", "ESCDELAY=", "LANG=", "LANGUAGE=",
                                                 "TMUX=", "STY=", "NCURSES_"};
  if (entry.starts_with("LC_")) return false;
  for (const std::string_view name : dropped)
    if (entry.starts_with(name)) return false;
  return true;
}

// 0, or the errno of the failed open or read.
int ReadProcFile(const std::string& path, std::string& content) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[2048];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  // errno is saved here because close may overwrite it.
  const int error = got < 0 ? errno : 0;
  close(fd);
  if (got > 0) content.assign(buffer, static_cast<std::size_t>(got));
  // An empty read counts as ESRCH, so 0 is returned only when content was filled.
  return got == 0 ? ESRCH : error;
}

// Every failure becomes an empty string, for callers that need not know why.
std::string ProcFile(const std::string& path) {
  std::string content;
  ReadProcFile(path, content);
  return content;
}

// What the child tells the harness through the close-on-exec pipe when it cannot exec.
struct StartFailure {
  // Index into StageNames: 0 terminal, 1 directory, 2 exec.
  int stage;
  int error;
};
constexpr const char* StageNames[] = {"take the terminal", "enter the working directory", "execute the program"};

enum class PollKind { None, WithTimeout, WithoutTimeout };

// The waits a program sleeps in for its terminal, by their time-out argument: a poll without one
// waits only for input.
PollKind PollOf(long number, const std::uint64_t* args) {
  auto timeout = [](bool none) { return none ? PollKind::WithoutTimeout : PollKind::WithTimeout; };
  switch (number) {
#ifdef SYS_poll
    case SYS_poll:
      // The time-out is a C int in a 64-bit register whose upper half may be clear: 0xffffffff
      // reads as -1 only after the cast to 32 bits.
      return timeout(static_cast<std::int32_t>(args[2]) < 0);
#endif
#ifdef SYS_select
    case SYS_select:
      // Here the argument is a pointer to the time-out, and null means wait for ever.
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

}  // namespace

std::string Describe(const ExitStatus& status) {
  if (status.exited) return "exit status " + std::to_string(status.code);
  return "signal " + std::to_string(status.code) + " (" + strsignal(status.code) + ")";
}

PtyChild::~PtyChild() {
  Kill();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyChild::Kill() {
  // Once reaped, the pid may belong to another process, so nothing may be signalled.
  if (!Running()) return;
  // The child leads its own session and process group.
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  int raw = 0;
  // Waiting removes the zombie; a signal caught by the harness can interrupt the call, hence the
  // retry.
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

bool PtyChild::Start(const ProgramLaunch& launch, std::string& error) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.rows);
  size.ws_col = static_cast<unsigned short>(launch.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return error = std::string("openpty: ") + std::strerror(errno), false;
  // Keeps both descriptors out of the program. The copies dup2 makes on 0, 1 and 2 do not inherit
  // the flag, so those survive the exec.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Lets ReadOutput stop when nothing is ready and SendInput watch its deadline instead of
  // blocking.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  char name[128];
  // Wait compares this path with the child's /proc descriptor links to recognise a read of the
  // terminal.
  if (ttyname_r(slave_, name, sizeof name) == 0) slavePath_ = name;

  // Everything the child needs is made before fork: after it, only async-signal-safe calls.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (Inherited(*entry)) environment.emplace_back(*entry);
  environment.push_back("TERM=" + launch.term);
  environment.emplace_back("LC_ALL=C.UTF-8");
  for (const auto& [name, value] : launch.environment) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete: a later push_back could move the strings
  // and leave them dangling.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string path = launch.path;
  char* argv[] = {path.data(), nullptr};

  int report[2];
  // A successful exec closes the child's write end, which the parent sees as end of file; a
  // failure arrives as a StartFailure record.
  if (pipe2(report, O_CLOEXEC) != 0) return error = std::string("pipe: ") + std::strerror(errno), false;
  pid_ = fork();
  if (pid_ < 0) {
    close(report[0]);
    close(report[1]);
    return error = std::string("fork: ") + std::strerror(errno), false;
  }
  if (pid_ == 0) {
    StartFailure failure{0, 0};
    // The signal mask survives exec, so signals the harness blocks would stay blocked in the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // setsid comes first because only a session leader without a controlling terminal can acquire
    // one.
    if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0 || dup2(slave_, 0) < 0 || dup2(slave_, 1) < 0 ||
        dup2(slave_, 2) < 0) {
      failure = {0, errno};
    } else if (chdir(launch.directory.c_str()) != 0) {
      failure = {1, errno};
    } else {
      execve(path.c_str(), argv, envp.data());
      failure = {2, errno};
    }
    (void)!write(report[1], &failure, sizeof failure);
    // _exit skips the exit handlers and stdio buffers copied from the harness, which exit would
    // run and flush a second time.
    _exit(127);
  }
  // With this end still open in the parent, the read below would never see end of file.
  close(report[1]);
  StartFailure failure{};
  ssize_t got;
  while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  // A whole record means no exec took place and the child is exiting, so it is reaped here; end of
  // file gives 0 and means the program runs.
  if (got == static_cast<ssize_t>(sizeof failure)) {
    int raw = 0;
    waitpid(pid_, &raw, 0);
    reaped_ = true;
    return error = std::string("could not ") + StageNames[failure.stage] + " for " + launch.path + ": " +
                   std::strerror(failure.error),
           false;
  }
  return true;
}

bool PtyChild::SendInput(std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else {
      // Reached when the terminal takes no more for now. The deadline is checked only here, so
      // bytes that fit at once go out even after it has passed.
      if (Clock::now() > deadline) return false;
      pollfd writable{master_, POLLOUT, 0};
      // One millisecond at most, so that the deadline is looked at again soon.
      poll(&writable, 1, 1);
    }
  }
  return true;
}

bool PtyChild::ReadOutput(std::string& out) {
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      out.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // EIO: the slave is closed and everything it wrote has been read.
    return got < 0 && errno == EAGAIN;
  }
}

void PtyChild::AwaitOutput(std::chrono::milliseconds timeout) {
  pollfd readable{master_, POLLIN, 0};
  // The result is not needed: an early return only makes the caller look again sooner.
  poll(&readable, 1, static_cast<int>(timeout.count()));
}

bool PtyChild::WriteOnSlave(std::string_view bytes) {
  return write(slave_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

int PtyChild::UnreadInput() const {
  int count = 0;
  // Needs the harness's slave, so after AwaitExit has closed it the answer is -1.
  if (ioctl(slave_, FIONREAD, &count) != 0) return -1;
  return count;
}

IoCounters PtyChild::Counters() const {
  IoCounters counters;
  const std::string io = ProcFile("/proc/" + std::to_string(pid_) + "/io");
  std::istringstream lines(io);
  std::string name;
  long long value;
  // Each line is a name and a number, such as "rchar: 4096". If the file cannot be read both
  // counters stay -1, which callers must treat as unknown.
  while (lines >> name >> value) {
    if (name == "rchar:") counters.rchar = value;
    if (name == "wchar:") counters.wchar = value;
  }
  return counters;
}

WaitState PtyChild::Wait() const {
  WaitState wait;
  const std::string proc = "/proc/" + std::to_string(pid_);
  const std::string stat = ProcFile(proc + "/stat");
  // The command name may itself contain ')', so the last one is sought: in "12 (a) b) S 1" the
  // state is two characters after it.
  const std::size_t name = stat.rfind(')');
  if (name == std::string::npos || name + 2 >= stat.size()) return wait.description = "gone", wait;
  const char state = stat[name + 2];
  if (state != 'S') return wait.description = std::string("in state ") + state, wait;
  wait.asleep = true;
  wait.wchan = ProcFile(proc + "/wchan");

  // "running" when the process woke up meanwhile.
  std::string syscall;
  const int syscallError = ReadProcFile(proc + "/syscall", syscall);
  // A refused permission means the process is there but may not be inspected; any other error
  // means it has gone.
  if (syscallError != 0 && syscallError != EACCES && syscallError != EPERM) return wait.description = "gone", wait;
  if (syscallError != 0) {
    wait.description = "asleep in " + (wait.wchan.empty() ? std::string("an unknown place") : wait.wchan) +
                       " (its system call cannot be read)";
    return wait;
  }
  wait.syscallReadable = true;
  long number = -1;
  std::uint64_t args[6] = {};
  // The number is decimal and the arguments are hexadecimal with 0x, which the x conversion
  // accepts. "running" matches no field.
  const int fields = std::sscanf(syscall.c_str(), "%ld %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64,
                                 &number, &args[0], &args[1], &args[2], &args[3], &args[4], &args[5]);
  if (fields < 1) return wait.description = "running", wait;
  if (number == SYS_read || number == SYS_readv) {
    char target[128] = {};
    const std::string link = proc + "/fd/" + std::to_string(args[0]);
    // readlink adds no terminating zero, so only length bytes are compared.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    wait.waitsForInput = length > 0 && std::string(target, static_cast<std::size_t>(length)) == slavePath_;
    wait.description = wait.waitsForInput ? "reading the terminal" : "reading another file";
  } else if (const PollKind poll = PollOf(number, args); poll != PollKind::None) {
    wait.waitsForInput = poll == PollKind::WithoutTimeout;
    wait.description = wait.waitsForInput ? "polling without a time-out" : "polling with a time-out";
  } else {
    wait.description = "asleep in system call " + std::to_string(number);
  }
  return wait;
}

bool PtyChild::PollExit() {
  // True again for a program already reaped, false for one never started.
  if (!Running()) return pid_ > 0;
  int raw = 0;
  const pid_t got = waitpid(pid_, &raw, WNOHANG);
  // 0 means still running and -1 an error; neither changes the stored status.
  if (got != pid_) return false;
  reaped_ = true;
  status_.exited = WIFEXITED(raw);
  // A program that returns 3 gives exited with code 3; one ended by SIGKILL gives not exited with
  // code 9.
  status_.code = status_.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
  return true;
}

bool PtyChild::AwaitExit(std::string& out, Clock::time_point deadline) {
  while (!PollExit()) {
    // Output must be drained while waiting: a program blocked on a full terminal would never reach
    // its end.
    ReadOutput(out);
    if (Clock::now() > deadline) return false;
    AwaitOutput(std::chrono::milliseconds(1));
  }
  // With the last slave closed, the master hands out what is left and then reports the end.
  if (slave_ >= 0) {
    close(slave_);
    // Stops the destructor from closing the number again after it may have been reused.
    slave_ = -1;
  }
  while (ReadOutput(out) && Clock::now() <= deadline) AwaitOutput(std::chrono::milliseconds(1));
  // True even if the drain stopped at the deadline, as it can when a descendant still holds the
  // slave open.
  return true;
}
