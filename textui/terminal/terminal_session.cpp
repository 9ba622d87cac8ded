#include "textui/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "common/ending_signals.h"
#include "common/files/file_replacement.h"
#include "textui/console/console.h"
#include "textui/console/guarded_run.h"
#include "textui/terminal/signal_events.h"
#include "textui/terminal/terminal_device.h"

namespace terminal {

using namespace console;

namespace {

constexpr int DefaultEscapeDelay = 25;
constexpr int LongestEscapeDelay = 60'000;

// Everything the signal handlers touch is fixed before the first of them is installed, and they
// do nothing but write these bytes and set these modes: no ncurses, no allocation.
enum SessionState : int { Idle, Running, GivenBack };
std::atomic<int> sessionState{Idle};
static_assert(std::atomic<int>::is_always_lock_free);
// Set while a stop (Ctrl-Z) has handed the terminal to the shell.
volatile std::sig_atomic_t awayFromTerminal = 0;

termios shellModes{};
termios programModes{};
char leaveBytes[512];  // back to the shell's screen and cursor
std::size_t leaveLength = 0;
char enterBytes[256];  // back to the program's screen after a stop
std::size_t enterLength = 0;
bool alternateScreen = false;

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
  int expected = Running;
  if (!sessionState.compare_exchange_strong(expected, GivenBack)) return;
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
  WriteAll(STDOUT_FILENO, leaveBytes, leaveLength);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
}

void ComeBack() {
  if (sessionState.load() != Running || !InForeground()) return;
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
  common::RemovePendingReplacement();
  GiveBackFromSignal();
  const HandledSignal* handled = Handled(number);
  if (handled != nullptr) ::sigaction(number, &handled->entry, nullptr);
  // A fault comes again when the faulting instruction runs again, now to the action the process
  // started with; a sent signal is sent again, and arrives with it once this handler returns.
  if (handled == nullptr || !IsFault(*handled, info)) ::raise(number);
}

static void OnStopSignal(int, siginfo_t*, void*) {
  const int savedErrno = errno;
  if (sessionState.load() == Running && awayFromTerminal == 0) {
    WriteAll(STDOUT_FILENO, leaveBytes, leaveLength);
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

void GiveBackAtExit() { GiveBackFromSignal(); }

sigset_t HandledMask() {
  sigset_t mask;
  sigemptyset(&mask);
  for (const HandledSignal& handled : HandledSignals()) sigaddset(&mask, handled.number);
  // Setting the terminal's modes from the background must never stop a handler.
  sigaddset(&mask, SIGTTOU);
  return mask;
}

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

void PutBackSignals() {
  for (HandledSignal& handled : HandledSignals()) {
    if (handled.taken) ::sigaction(handled.number, &handled.entry, nullptr);
    handled.taken = false;
  }
  if (stackTaken) ::sigaltstack(&entryStack, nullptr);
  stackTaken = false;
}

// A terminfo string as it goes to the terminal: without padding, which only slow terminals of
// old needed.
void AppendCapability(std::string& out, const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  for (const char* at = value; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      if (const char* end = std::strchr(at, '>'); end != nullptr) {
        at = end;
        continue;
      }
    }
    out += *at;
  }
}

bool HasCapability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// The capabilities, each whole, in the order they are sent. Where they do not all fit the room,
// the least weighty are left out rather than a sequence cut short in the middle, which could leave
// the terminal in a state of its own: leaving sends the weightiest last, entering first.
void KeepWhole(std::initializer_list<const char*> names, bool weightiestLast, char* buffer, std::size_t capacity,
               std::size_t& length) {
  std::vector<std::string> parts;
  std::size_t total = 0;
  for (const char* name : names) {
    AppendCapability(parts.emplace_back(), name);
    total += parts.back().size();
  }
  while (total > capacity) {
    const auto dropped = weightiestLast ? parts.begin() : parts.end() - 1;
    total -= dropped->size();
    parts.erase(dropped);
  }
  length = 0;
  for (const std::string& part : parts) {
    std::memcpy(buffer + length, part.data(), part.size());
    length += part.size();
  }
}

// Notes, from the terminfo entry setupterm loaded, what leaving the program's screen and coming
// back to it send. A terminal without an alternate screen is cleared on leaving, so that no half
// of the program's screen stays under the shell's prompt.
void NoteTerminalStrings() {
  alternateScreen = HasCapability("smcup") && HasCapability("rmcup");
  KeepWhole({"sgr0", "op", "rmkx", "cnorm", alternateScreen ? "rmcup" : "clear"}, true, leaveBytes, sizeof leaveBytes,
            leaveLength);
  if (alternateScreen) {
    KeepWhole({"smcup", "smkx"}, false, enterBytes, sizeof enterBytes, enterLength);
  } else {
    KeepWhole({"smkx"}, false, enterBytes, sizeof enterBytes, enterLength);
  }
}

bool NamesUtf8(const char* text) {
  if (text == nullptr) return false;
  const std::string name = text;
  return ::strcasestr(name.c_str(), "utf-8") != nullptr || ::strcasestr(name.c_str(), "utf8") != nullptr;
}

const char* RequestedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

// Takes the locale of the environment. A UTF-8 locale that is named but not installed here still
// says the terminal speaks UTF-8, and gets the C library's own UTF-8 locale for characters.
void TakeLocale() {
  if (std::setlocale(LC_ALL, "") != nullptr) return;
  if (std::setlocale(LC_CTYPE, "") == nullptr && NamesUtf8(RequestedLocale())) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Why the program cannot run on this terminal, or an empty text when it can; checks without
// writing a byte to the terminal, and leaves the terminfo entry of TERM loaded when it can run.
std::string WhyNoTerminal() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0)
    return "standard input and output must be a terminal; start it in a terminal window";
  TakeLocale();
  if (!NamesUtf8(::nl_langinfo(CODESET)))
    return std::string("Russian text and box drawing need a UTF-8 terminal, but the locale's character set is ") +
           ::nl_langinfo(CODESET) + "; start it in a UTF-8 locale, for example with LANG=C.UTF-8";
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return "TERM is not set, so the type of the terminal is unknown";
  int status = 0;
  if (setupterm(type, STDOUT_FILENO, &status) != OK) {
    if (status == -1) return "the terminfo database cannot be found";
    return std::string("the terminal type \"") + type + "\" (TERM) is unknown or cannot address the screen";
  }
  if (!HasCapability("cup")) {
    del_curterm(cur_term);
    return std::string("the terminal type \"") + type + "\" (TERM) cannot move its cursor";
  }
  if (::tcgetattr(STDIN_FILENO, &shellModes) != 0) {
    del_curterm(cur_term);
    return std::string("the terminal's modes cannot be read: ") + std::strerror(errno);
  }
  return {};
}

int EscapeDelay() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return DefaultEscapeDelay;
  char* end = nullptr;
  errno = 0;
  const long milliseconds = std::strtol(text, &end, 10);
  if (*end != '\0' || milliseconds < 0) return DefaultEscapeDelay;
  // A number too large to read is as large as any: a minute, like every value above one.
  if (errno == ERANGE) return LongestEscapeDelay;
  return static_cast<int>(std::min(milliseconds, static_cast<long>(LongestEscapeDelay)));
}

// ncurses keeps a cell for every cell of the window it starts in, and never more than the screen
// is needed: it is started at the window's size cut to the screen (which it takes from LINES and
// COLUMNS), so that a window of absurd size costs no more than 80x25 does. The device hands it
// every later size cut the same way. The variables are as they were afterwards.
SCREEN* StartNcursesWithinTheScreen(const std::string& type) {
  struct Variable {
    const char* name;
    std::string value;
    bool set;
  };
  Variable variables[] = {{"LINES", {}, false}, {"COLUMNS", {}, false}};
  for (Variable& variable : variables) {
    const char* value = std::getenv(variable.name);
    variable.set = value != nullptr;
    if (value != nullptr) variable.value = value;
  }
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    ::setenv("LINES", std::to_string(std::min<int>(size.ws_row, ScreenRows)).c_str(), 1);
    ::setenv("COLUMNS", std::to_string(std::min<int>(size.ws_col, ScreenColumns)).c_str(), 1);
  }
  SCREEN* screen = newterm(type.c_str(), stdout, stdin);
  for (const Variable& variable : variables) {
    if (variable.set) ::setenv(variable.name, variable.value.c_str(), 1);
    else ::unsetenv(variable.name);
  }
  return screen;
}

void GiveBack(SCREEN* screen) {
  const sigset_t mask = HandledMask();
  sigset_t entryMask;
  ::sigprocmask(SIG_BLOCK, &mask, &entryMask);
  int expected = Running;
  if (sessionState.compare_exchange_strong(expected, GivenBack)) {
    endwin();
    if (!alternateScreen) WriteAll(STDOUT_FILENO, leaveBytes, leaveLength);
  }
  delscreen(screen);
  PutBackSignals();
  CloseSignalEvents();
  sessionState = Idle;
  awayFromTerminal = 0;
  ::sigprocmask(SIG_SETMASK, &entryMask, nullptr);
}

}  // namespace

int RunOnTerminal(const char* programName, int (*program)()) {
  if (const std::string why = WhyNoTerminal(); !why.empty()) return Refuse(programName, why);
  NoteTerminalStrings();
  const std::string type = std::getenv("TERM");
  del_curterm(cur_term);
  if (!OpenSignalEvents()) return Refuse(programName, std::string("cannot make a pipe: ") + std::strerror(errno));

  static const bool atExitRegistered = std::atexit(GiveBackAtExit) == 0;
  static_cast<void>(atExitRegistered);
  TakeSignals();
  // From here a signal gives the terminal back, even while ncurses is still setting it up.
  programModes = shellModes;
  sessionState = Running;
  SCREEN* screen = StartNcursesWithinTheScreen(type);
  if (screen == nullptr) {
    sessionState = Idle;
    PutBackSignals();
    CloseSignalEvents();
    return Refuse(programName, "the terminal cannot be started");
  }
  set_term(screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  typeahead(-1);
  ::tcgetattr(STDIN_FILENO, &programModes);

  const ProgramOutcome outcome = RunGuarded<TerminalDevice>(program, STDIN_FILENO, STDOUT_FILENO, EscapeDelay());
  GiveBack(screen);
  ReportFailure(programName, outcome);
  return outcome.status;
}

}  // namespace terminal
