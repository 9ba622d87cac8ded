// The program the terminal session tests run on a pseudo-terminal: `session_child SCENARIO`, or
// `session_child job SCENARIO` (or bgjob) to run it as a job of a small shell with job
// control.
//
// Every scenario draws "READY" and reads keys, writing each key's code to standard error, one a
// line ("0 72" for an extended key), until one of them ends it:
//   keys      Esc returns 1
//   throw     Esc throws an exception with two lines of text
//   crash     Esc writes to memory that cannot be written
//   exit      Esc calls std::exit(3) from inside the program
//   own-segv  as crash, with a SIGSEGV handler of the program's own installed before the session
//   nohup     as keys, with SIGHUP ignored as nohup leaves it
// A scenario named "replacing-" before its name (replacing-keys, replacing-throw ...) runs with a
// replacement of the file "replaced.txt" under way all the while.

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/exit_actions.h"
#include "common/files/file_replacement.h"
#include "textui/console/console.h"
#include "textui/terminal/terminal_session.h"

using namespace console;
using namespace terminal;

namespace {

std::string scenario;
bool replacing = false;

int DrawAndReadKeys() {
  common::FileReplacement replacement;
  if (replacing && !common::BeginFileReplacement(replacement, "replaced.txt")) return 9;
  SetAttribute(0x1E);
  ClearWindow();
  MoveCursor(10, 5);
  WriteString("READY");
  for (;;) {
    const std::int16_t key = ReadKey();
    if (key == 0) {
      std::fprintf(stderr, "0 %d\n", ReadKey());
      continue;
    }
    std::fprintf(stderr, "%d\n", key);
    if (key != KeyEsc) continue;
    if (scenario == "throw") throw std::runtime_error("broken\nconsole");
    if (scenario == "crash" || scenario == "own-segv") {
      void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      *static_cast<volatile char*>(page) = 1;
    }
    if (scenario == "exit") std::exit(3);
    return 1;
  }
}

extern "C" void OwnSegvHandler(int) {
  const char text[] = "own handler\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
  ::_exit(42);
}

void Report(const char* format, int value) {
  std::fprintf(stderr, format, value);
  std::fflush(stderr);
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// What the shell does with the job when it first stops.
enum class AfterStop {
  Foreground,       // job: continues it in the foreground, as `fg` would
  EndInBackground,  // bgjob: sets modes of its own (as a line editor does), continues the job in
                    // the background, as `bg` would, reports whether it stopped itself again there,
                    // ends it as `kill %1` does (SIGTERM, then SIGCONT to a stopped job) and reports
                    // whether its own modes still stand
};

// What a shell does for a job in the foreground: the job gets a process group of its own and the
// terminal; when it stops, the shell takes the terminal, reports whether its modes are the ones
// the job found, and goes on as afterStop says; a later stop is continued in the foreground.
int RunAsJob(char* self, AfterStop afterStop) {
  for (const int number : {SIGTSTP, SIGTTOU, SIGTTIN}) ::signal(number, SIG_IGN);
  termios before{};
  ::tcgetattr(STDIN_FILENO, &before);
  const pid_t job = ::fork();
  if (job == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    for (const int number : {SIGTSTP, SIGTTOU, SIGTTIN}) ::signal(number, SIG_DFL);
    char* arguments[] = {self, scenario.data(), nullptr};
    ::execv(self, arguments);
    ::_exit(127);
  }
  ::setpgid(job, job);
  ::tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) < 0) return 125;
    if (WIFSTOPPED(status)) {
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      termios now{};
      ::tcgetattr(STDIN_FILENO, &now);
      Report("stopped, modes as before: %d\n", SameModes(now, before) ? 1 : 0);
      if (afterStop == AfterStop::EndInBackground) {
        termios shells = now;
        shells.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &shells);
        ::kill(-job, SIGCONT);
        const bool stoppedAgain = ::waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status);
        Report("stopped again in the background: %d\n", stoppedAgain ? 1 : 0);
        ::kill(-job, SIGTERM);
        ::kill(-job, SIGCONT);
        while (::waitpid(job, &status, 0) < 0) {
        }
        ::tcgetattr(STDIN_FILENO, &now);
        Report("ended in the background, the shell's modes stand: %d\n", SameModes(now, shells) ? 1 : 0);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &before);
        return 0;
      }
      ::tcsetpgrp(STDIN_FILENO, job);
      ::kill(-job, SIGCONT);
      Report("brought back\n", 0);
      continue;
    }
    if (WIFEXITED(status)) {
      Report("job exited %d\n", WEXITSTATUS(status));
      return WEXITSTATUS(status);
    }
    Report("job killed by %d\n", WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
}

}  // namespace

int main(int argc, char** argv) {
  common::AddExitAction(common::RemovePendingReplacement);
  if (argc >= 3) {
    const std::string shell = argv[1];
    const AfterStop afterStop = shell == "bgjob" ? AfterStop::EndInBackground : AfterStop::Foreground;
    scenario = argv[2];
    return RunAsJob(argv[0], afterStop);
  }
  scenario = argc >= 2 ? argv[1] : "keys";
  constexpr std::string_view ReplacingPrefix = "replacing-";
  replacing = scenario.starts_with(ReplacingPrefix);
  if (replacing) scenario.erase(0, ReplacingPrefix.size());
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (scenario == "own-segv") ::signal(SIGSEGV, OwnSegvHandler);
  if (scenario == "nohup") ::signal(SIGHUP, SIG_IGN);
  return RunOnTerminal("session_child", DrawAndReadKeys);
}
