/*
 * Drives a child program over a pseudo-terminal and collects what it writes. StartOnPty fills a
 * PtyRun and must succeed before the other functions are used on it; the waits then loop over
 * Pump, which does the reading of both descriptors, so output is taken in only while a wait runs.
 * A closed descriptor becomes -1, and ended means the child has been reaped, after which its pid
 * must not be signalled or waited for again.
 */
#include "tests/textui/terminal/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

constexpr auto Patience = std::chrono::seconds(10);

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Takes in what is there to read, waiting at most timeoutMilliseconds; notes the child's end.
// True when something was read.
bool Pump(PtyRun& run, int timeoutMilliseconds) {
  bool read = false;
  // poll skips a negative descriptor and leaves its revents 0, so a side already closed needs no
  // case of its own.
  pollfd watched[2] = {{run.master, POLLIN, 0}, {run.errors, POLLIN, 0}};
  if (::poll(watched, 2, timeoutMilliseconds) > 0) {
    char buffer[4096];
    if ((watched[0].revents & POLLIN) != 0) {
      const ssize_t count = ::read(run.master, buffer, sizeof buffer);
      if (count > 0) run.output.append(buffer, static_cast<std::size_t>(count));
      read = count > 0;
    }
    // A pipe that is empty and has no writer left reports POLLHUP alone; the read then gives 0 and
    // the descriptor is closed, or each later poll would return at once.
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0) {
      const ssize_t count = ::read(run.errors, buffer, sizeof buffer);
      if (count > 0) {
        run.errorText.append(buffer, static_cast<std::size_t>(count));
      } else {
        CloseFd(run.errors);
      }
      read = read || count > 0;
    }
  }
  if (!run.ended && ::waitpid(run.pid, &run.status, WNOHANG) == run.pid) run.ended = true;
  return read;
}

}  // namespace

PtyRun::~PtyRun() {
  if (pid > 0 && !ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  CloseFd(master);
  CloseFd(slave);
  CloseFd(errors);
}

std::vector<std::string> ChildEnvironment(const std::string& term, const std::string& addressSanitizerOptions) {
  std::vector<std::string> environment = {"TERM=" + term, "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name); value != nullptr) environment.push_back(std::string(name) + "=" + value);
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  // With "a=1" inherited and "b=2" added the result is "a=1:b=2"; the added options come last, so
  // they win over the same option inherited.
  if (!addressSanitizerOptions.empty()) asan += (asan.empty() ? "" : ":") + addressSanitizerOptions;
  if (!asan.empty()) environment.push_back("ASAN_OPTIONS=" + asan);
  return environment;
}

bool StartOnPty(PtyRun& run, const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, unsigned short columns, unsigned short rows) {
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  if (::openpty(&run.master, &run.slave, nullptr, nullptr, &size) != 0) return false;
  ::tcgetattr(run.slave, &run.modesBefore);
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return false;
  // Both arrays are built before fork, since allocating in the child could deadlock if another
  // thread held the heap's lock. They only borrow the strings' memory.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);

  run.pid = ::fork();
  if (run.pid < 0) return false;
  // setsid must come first: only a session leader without a terminal can take the slave as its
  // controlling one. The copy dup2 makes for standard error lacks O_CLOEXEC and so survives
  // execve.
  if (run.pid == 0) {
    ::setsid();
    ::ioctl(run.slave, TIOCSCTTY, 0);
    ::dup2(run.slave, STDIN_FILENO);
    ::dup2(run.slave, STDOUT_FILENO);
    ::dup2(errorPipe[1], STDERR_FILENO);
    ::close(run.master);
    ::close(run.slave);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Ignored signals stay ignored across execve, so what the test runner ignores would otherwise
    // reach the program.
    for (const int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) ::signal(number, SIG_DFL);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(errorPipe[1]);
  // With the parent's write end closed, the pipe can reach its end once the child is gone.
  run.errors = errorPipe[0];
  return true;
}

bool WaitForText(PtyRun& run, const std::string& text, std::size_t from, bool inErrors) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  for (;;) {
    const std::string& seen = inErrors ? run.errorText : run.output;
    // Looked for before the end is checked, so text already collected counts even when the child
    // has ended.
    if (seen.size() >= from && seen.find(text, from) != std::string::npos) return true;
    if (run.ended || std::chrono::steady_clock::now() > deadline) return false;
    Pump(run, 20);
  }
}

bool WaitForEnd(PtyRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!run.ended) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(run.pid, &run.status, 0);
      run.ended = true;
      return false;
    }
    Pump(run, 20);
  }
  // What is still in the terminal and the pipe; standard error ends with the child.
  while (Pump(run, run.errors >= 0 ? 100 : 0)) {
  }
  return true;
}

void SendKeys(PtyRun& run, const std::string& bytes) {
  [[maybe_unused]] const ssize_t written = ::write(run.master, bytes.data(), bytes.size());
}

bool WaitUntilKeysRead(PtyRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  for (;;) {
    int unread = 0;
    if (::ioctl(run.slave, TIOCINQ, &unread) != 0) return false;
    if (unread == 0) return true;
    if (run.ended || std::chrono::steady_clock::now() > deadline) return false;
    // Reading on keeps a child that is blocked writing to a full terminal from never getting to
    // its keys.
    Pump(run, 5);
  }
}

void Resize(PtyRun& run, unsigned short columns, unsigned short rows) {
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  ::ioctl(run.master, TIOCSWINSZ, &size);
}

void HangUp(PtyRun& run) {
  // After this the slave is -1 too, so ModesAsBefore returns false.
  CloseFd(run.master);
  CloseFd(run.slave);
}

bool ModesAsBefore(const PtyRun& run) {
  termios now{};
  if (::tcgetattr(run.slave, &now) != 0) return false;
  const termios& before = run.modesBefore;
  return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag && now.c_cflag == before.c_cflag &&
         now.c_lflag == before.c_lflag && std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0 &&
         ::cfgetispeed(&now) == ::cfgetispeed(&before) && ::cfgetospeed(&now) == ::cfgetospeed(&before);
}
