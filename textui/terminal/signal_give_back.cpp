#include "textui/terminal/signal_give_back.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <span>

#include "common/ending_signals.h"
#include "textui/console/guarded_run.h"
#include "textui/terminal/signal_events.h"

namespace terminal {

namespace {

enum SessionState : int { Idle, Running, GivenBack };
std::atomic<int> sessionState{Idle};
static_assert(std::atomic<int>::is_always_lock_free);
// Set while a stop (Ctrl-Z) has handed the terminal to the shell.
volatile std::sig_atomic_t awayFromTerminal = 0;

termios shellModes{};
termios programModes{};
char leaveBytes[LeaveBytesRoom];  // back to the shell's screen and cursor
std::size_t leaveLength = 0;
char enterBytes[EnterBytesRoom];  // back to the program's screen after a stop
std::size_t enterLength = 0;
bool mouseWasReported = false;

enum class Kind {
  Ending,   // ends the process by default: taken over only from the default action
  Crash,    // taken over unless ignored; the action found is passed on to after the give-back
  Stop,     // Ctrl-Z: taken over only from the default action
  Notice,   // window size, continue: always taken over
  Ignored,  // the file-size limit's: ignored while at its default, see IgnoredSignals
};

struct HandledSignal {
  int number;
  Kind kind;
  struct sigaction entry;
  bool taken;
};

// Every signal that ends the process by default is one of these, so that the terminal is given
// back whichever comes. Filled before the first handler is installed, and only read after.
HandledSignal handledSignals[128];
std::size_t handledCount = 0;

// SIGXFSZ would end a save past the file-size limit (ulimit -f) in the middle of the file, with
// the temporary file left; ignored, the write fails with EFBIG and the save fails as on a full disk.
constexpr int IgnoredSignals[] = {SIGXFSZ};

void NoteHandledSignals() {
  handledCount = 0;
  const auto note = [](int number, Kind kind) {
    for (std::size_t i = 0; i < handledCount; ++i)
      if (handledSignals[i].number == number) return;
    if (handledCount < std::size(handledSignals)) handledSignals[handledCount++] = {number, kind, {}, false};
  };
  for (const int number : IgnoredSignals) note(number, Kind::Ignored);
  for (const int number : {SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV}) note(number, Kind::Crash);
  for (const int number : common::EndingSignals()) note(number, Kind::Ending);
  note(SIGTSTP, Kind::Stop);
  note(SIGCONT, Kind::Notice);
  note(SIGWINCH, Kind::Notice);
}

std::span<HandledSignal> HandledSignals() { return {handledSignals, handledCount}; }

// A stack of its own for the handlers, so that a crash by stack overflow still gives the terminal back.
alignas(16) char signalStack[64 * 1024];
stack_t entryStack{};
bool stackTaken = false;

// Input is dropped on leaving until none has come for the quiet time, and for at most the bound,
// so that a terminal that keeps sending cannot hold the end up.
constexpr long LateReportsQuietMilliseconds = 100;
constexpr long LateReportsBoundMilliseconds = 1000;

// How long the restore bytes may wait for a terminal that does not read them (a stalled link,
// output stopped with Ctrl-S): the program must end, or stop, whatever the terminal does.
constexpr long WriteBoundMilliseconds = 250;

long MillisecondsSince(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
}

// Async-signal-safe. Writes what the terminal takes within the bound, without ever blocking: the
// descriptor is made non-blocking for the while, and given back its flags afterwards, since the
// shell shares it.
void WriteAll(int fd, const char* bytes, std::size_t length) {
  const int savedErrno = errno;
  const int flags = ::fcntl(fd, F_GETFL);
  const bool madeNonBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    const long left = WriteBoundMilliseconds - MillisecondsSince(start);
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) break;
    pollfd writable{fd, POLLOUT, 0};
    ::poll(&writable, 1, static_cast<int>(left));
  }
  if (madeNonBlocking) ::fcntl(fd, F_SETFL, flags);
  errno = savedErrno;
}

// A terminal that is not the controlling one has no foreground: the program is in front of it.
bool InForeground() {
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == ::getpgrp();
}

// Async-signal-safe, and done at most once a session.
void GiveBackFromSignal() {
  if (!ClaimGiveBack()) return;
  // A program stopped or sent to the background gave the terminal back when it left it; the
  // shell's modes now belong to the shell.
  if (awayFromTerminal != 0 || !InForeground()) return;
  // Output stopped with Ctrl-S would keep these bytes out, and leave the shell on the program's
  // screen once it goes on: the program is ending, so its output goes on now. Turning flow
  // control off is what starts output the terminal stopped; the shell's modes come right after.
  termios flowing{};
  if (::tcgetattr(STDIN_FILENO, &flowing) == 0 && (flowing.c_iflag & IXON) != 0) {
    flowing.c_iflag &= ~static_cast<tcflag_t>(IXON);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &flowing);
  }
  WriteLeaveBytes();
  DropLateReports();
  ::tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
}

// Continued in the background (bash's bg), the program stops again at once, as a read of the
// terminal from there would stop it: a shell continues with SIGCONT only a job that is stopped, so
// a program left running would get no word when fg hands it the terminal again.
void ComeBack() {
  if (sessionState.load() != Running) return;
  if (!InForeground()) ::raise(SIGTTIN);
  if (!InForeground()) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &programModes);
  if (awayFromTerminal != 0) {
    WriteAll(STDOUT_FILENO, enterBytes, enterLength);
    awayFromTerminal = 0;
  }
}

HandledSignal* Handled(int number) {
  for (HandledSignal& handled : HandledSignals())
    if (handled.number == number) return &handled;
  return nullptr;
}

// A fault of the processor, as against a signal sent by kill, raise or the terminal (whose
// codes for a sent signal are zero or less, except the kernel's own SI_KERNEL).
bool IsFault(const HandledSignal& handled, const siginfo_t* info) {
  return handled.kind == Kind::Crash && handled.number != SIGABRT && info != nullptr && info->si_code > 0;
}

// The handlers have C linkage, as sigaction expects; static keeps their C names, which no
// namespace can hold, out of the program's global names.
extern "C" {

static void OnEndingSignal(int number, siginfo_t* info, void*) {
  LeaveFromSignal();
  const HandledSignal* handled = Handled(number);
  if (handled != nullptr) ::sigaction(number, &handled->entry, nullptr);
  // A fault comes again when the faulting instruction runs again, now to the action the process
  // started with; a sent signal is sent again, and arrives with it once this handler returns.
  if (handled == nullptr || !IsFault(*handled, info)) ::raise(number);
}

static void OnStopSignal(int, siginfo_t*, void*) {
  const int savedErrno = errno;
  if (sessionState.load() == Running && awayFromTerminal == 0) {
    WriteLeaveBytes();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
    awayFromTerminal = 1;
  }
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t onlyStop;
  sigemptyset(&onlyStop);
  sigaddset(&onlyStop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &onlyStop, nullptr);
  ::raise(SIGTSTP);  // the process stops here until the shell continues it
  ::sigprocmask(SIG_BLOCK, &onlyStop, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  ComeBack();
  PostSignalEvent(ProgramResumed);
  errno = savedErrno;
}

static void OnNoticeSignal(int number, siginfo_t*, void*) {
  const int savedErrno = errno;
  if (number == SIGCONT) {
    ComeBack();
    PostSignalEvent(ProgramResumed);
  } else {
    PostSignalEvent(WindowResized);
  }
  errno = savedErrno;
}

}  // extern "C"

bool IsDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool IsIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void TakeSignals() {
  stack_t stack{};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  stackTaken = ::sigaltstack(nullptr, &entryStack) == 0 && (entryStack.ss_flags & SS_DISABLE) != 0 &&
               ::sigaltstack(&stack, nullptr) == 0;
  NoteHandledSignals();
  const sigset_t mask = HandledMask();
  for (HandledSignal& handled : HandledSignals()) {
    handled.taken = false;
    if (::sigaction(handled.number, nullptr, &handled.entry) != 0) continue;
    if (handled.kind != Kind::Crash && handled.kind != Kind::Notice && !IsDefault(handled.entry)) continue;
    if (handled.kind == Kind::Crash && IsIgnored(handled.entry)) continue;
    if (handled.kind == Kind::Ignored) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      handled.taken = ::sigaction(handled.number, &ignore, nullptr) == 0;
      continue;
    }
    struct sigaction action {};
    action.sa_sigaction = handled.kind == Kind::Stop     ? OnStopSignal
                          : handled.kind == Kind::Notice ? OnNoticeSignal
                                                         : OnEndingSignal;
    action.sa_mask = mask;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    handled.taken = ::sigaction(handled.number, &action, nullptr) == 0;
  }
}

}  // namespace

void PrepareSignalGiveBack(const termios& shell, std::string_view leave, std::string_view enter, bool mouseReported) {
  shellModes = shell;
  mouseWasReported = mouseReported;
  leaveLength = std::min(leave.size(), sizeof leaveBytes);
  std::memcpy(leaveBytes, leave.data(), leaveLength);
  enterLength = std::min(enter.size(), sizeof enterBytes);
  std::memcpy(enterBytes, enter.data(), enterLength);
}

void StartSignalGiveBack() {
  TakeSignals();
  programModes = shellModes;
  sessionState = Running;
}

void NoteProgramModes(const termios& modes) { programModes = modes; }

void EndSignalGiveBack() {
  for (HandledSignal& handled : HandledSignals()) {
    if (handled.taken) ::sigaction(handled.number, &handled.entry, nullptr);
    handled.taken = false;
  }
  if (stackTaken) ::sigaltstack(&entryStack, nullptr);
  stackTaken = false;
  sessionState = Idle;
  awayFromTerminal = 0;
}

bool ClaimGiveBack() {
  int expected = Running;
  return sessionState.compare_exchange_strong(expected, GivenBack);
}

void WriteLeaveBytes() { WriteAll(STDOUT_FILENO, leaveBytes, leaveLength); }

void DropLateReports() {
  if (!mouseWasReported || !InForeground()) return;
  const int savedErrno = errno;
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  for (long left = LateReportsBoundMilliseconds; left > 0;
       left = LateReportsBoundMilliseconds - MillisecondsSince(start)) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(std::min(left, LateReportsQuietMilliseconds)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (input.revents & POLLIN) == 0) break;
    ::tcflush(STDIN_FILENO, TCIFLUSH);
  }
  errno = savedErrno;
}

void LeaveFromSignal() { console::LeaveThrough({.giveBack = GiveBackFromSignal}); }

sigset_t HandledMask() {
  sigset_t mask;
  sigemptyset(&mask);
  for (const HandledSignal& handled : HandledSignals()) sigaddset(&mask, handled.number);
  // Setting the terminal's modes from the background must never stop a handler.
  sigaddset(&mask, SIGTTOU);
  return mask;
}

}  // namespace terminal
