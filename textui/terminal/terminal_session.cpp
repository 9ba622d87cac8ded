#include "textui/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_output.h"
#include "common/text/message.h"
#include "common/text/shown_name.h"
#include "textui/console/console.h"
#include "textui/console/guarded_run.h"
#include "textui/console/start_refusals.h"
#include "textui/terminal/signal_events.h"
#include "textui/terminal/signal_give_back.h"
#include "textui/terminal/terminal_device.h"
#include "textui/terminal/terminal_output.h"

namespace terminal {

using namespace console;

namespace {

constexpr int DefaultEscapeDelay = 25;
constexpr int LongestEscapeDelay = 60'000;

termios shellModes{};
bool alternateScreen = false;
std::string leaveBytes;  // back to the shell's screen and cursor
std::string enterBytes;  // back to the program's screen after a stop

// xterm's reports of the buttons and the wheel (1000) in its SGR form (1006), which has room for
// any column; a terminal without the SGR form reports in the older X10 form, which the key decoder
// reads too.
constexpr std::string_view MouseOn = "\x1B[?1000h\x1B[?1006h";
constexpr std::string_view MouseOff = "\x1B[?1006l\x1B[?1000l";
std::string mouseOff;  // MouseOff while the terminal reports the mouse, else empty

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
std::string KeepWhole(std::initializer_list<const char*> names, bool weightiestLast, std::size_t capacity) {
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
  std::string whole;
  for (const std::string& part : parts) whole += part;
  return whole;
}

// Notes, from the terminfo entry setupterm loaded, what leaving the program's screen and coming
// back to it send. A terminal without an alternate screen is cleared on leaving, so that no half
// of the program's screen stays under the shell's prompt. The mouse is reported where the entry
// has a mouse key (kmous); leaving turns it off first, coming back on last.
void NoteTerminalStrings(bool mouse) {
  alternateScreen = HasCapability("smcup") && HasCapability("rmcup");
  mouseOff = mouse && HasCapability("kmous") ? MouseOff : "";
  const std::string mouseOn = mouseOff.empty() ? "" : std::string(MouseOn);
  leaveBytes = mouseOff + KeepWhole({"sgr0", "op", "rmkx", "cnorm", alternateScreen ? "rmcup" : "clear"}, true,
                                    LeaveBytesRoom - mouseOff.size());
  enterBytes = (alternateScreen ? KeepWhole({"smcup", "smkx"}, false, EnterBytesRoom - mouseOn.size())
                                : KeepWhole({"smkx"}, false, EnterBytesRoom - mouseOn.size())) +
               mouseOn;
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

// Why the program cannot run on this terminal, or a message without a fact when it can; checks
// without writing a byte to the terminal, and leaves the terminfo entry of TERM loaded when it can
// run. The language is that of standard error.
common::Message WhyNoTerminal() {
  const bool russian = common::RussianOn(stderr);
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) return NoTerminal(russian);
  if (!NamesUtf8(::nl_langinfo(CODESET))) return NotUtf8Locale(russian, common::ShownName(::nl_langinfo(CODESET)));
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return NoTerminalType(russian);
  int status = 0;
  if (setupterm(type, STDOUT_FILENO, &status) != OK) {
    if (status == -1) return NoTerminfo(russian);
    return UnknownTerminalType(russian, common::ShownName(type));
  }
  if (!HasCapability("cup")) {
    del_curterm(cur_term);
    return NoCursorMotion(russian, common::ShownName(type));
  }
  if (::tcgetattr(STDIN_FILENO, &shellModes) != 0) {
    const int error = errno;
    del_curterm(cur_term);
    return UnreadableTerminalModes(russian, error);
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
// COLUMNS; see NcursesExtent), so that a window of absurd size costs no more than 80x25 does. The
// device hands it every later size cut the same way. The variables are as they were afterwards.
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
    ::setenv("LINES", std::to_string(NcursesExtent(size.ws_row, ScreenRows)).c_str(), 1);
    ::setenv("COLUMNS", std::to_string(NcursesExtent(size.ws_col, ScreenColumns)).c_str(), 1);
  }
  SCREEN* screen = newterm(type.c_str(), stdout, stdin);
  for (const Variable& variable : variables) {
    if (variable.set) ::setenv(variable.name, variable.value.c_str(), 1);
    else ::unsetenv(variable.name);
  }
  return screen;
}

// The keys are read through an open file description of the terminal of their own, made
// non-blocking: a read can then never wait, even when a stop comes between the wait that saw a key
// and the read, and the shell takes that key meanwhile. Standard input, whose flags the shell
// shares, stays as it is; where the terminal cannot be opened again, keys are read from it.
int OpenKeyboard() {
  const char* name = ::ttyname(STDIN_FILENO);
  const int keyboard = name == nullptr ? -1 : ::open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return keyboard >= 0 ? keyboard : STDIN_FILENO;
}

void GiveBackThroughNcurses() {
  if (!ClaimGiveBack()) return;
  WriteToTerminal(mouseOff);
  DropLateReports();
  endwin();
  if (!alternateScreen) WriteLeaveBytes();
}

void EndSession(SCREEN* screen) {
  const sigset_t mask = HandledMask();
  sigset_t entryMask;
  ::sigprocmask(SIG_BLOCK, &mask, &entryMask);
  LeaveThrough({.giveBack = GiveBackThroughNcurses});
  delscreen(screen);
  EndSignalGiveBack();
  CloseSignalEvents();
  ::sigprocmask(SIG_SETMASK, &entryMask, nullptr);
}

}  // namespace

int RunOnTerminal(const char* programName, int (*program)(), bool mouse) {
  TakeLocale();
  // The terminfo library does not check all it allocates: its first lookup of a capability
  // crashes where its table of names cannot be had, and elsewhere it ends the program with a
  // message of its own. So memory short is said before it starts.
  if (SaidMemoryShort(programName)) return OutOfMemoryStatus;
  if (const common::Message why = WhyNoTerminal(); !why.fact.empty()) return Refuse(programName, why);
  NoteTerminalStrings(mouse);
  const std::string type = std::getenv("TERM");
  del_curterm(cur_term);
  if (!OpenSignalEvents()) return Refuse(programName, NoPipe(common::RussianOn(stderr), errno));

  static const bool atExitRegistered = std::atexit(LeaveFromSignal) == 0;
  static_cast<void>(atExitRegistered);
  PrepareSignalGiveBack(shellModes, leaveBytes, enterBytes, !mouseOff.empty());
  // From here a signal gives the terminal back, even while ncurses is still setting it up.
  StartSignalGiveBack();
  SCREEN* screen = StartNcursesWithinTheScreen(type);
  if (screen == nullptr) {
    EndSignalGiveBack();
    CloseSignalEvents();
    return Refuse(programName, TerminalNotStarted(common::RussianOn(stderr)));
  }
  set_term(screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  typeahead(-1);
  termios programModes{};
  if (::tcgetattr(STDIN_FILENO, &programModes) == 0) NoteProgramModes(programModes);
  if (!mouseOff.empty()) WriteToTerminal(MouseOn);

  const int keyboard = OpenKeyboard();
  const ProgramOutcome outcome = RunGuarded<TerminalDevice>(program, keyboard, STDOUT_FILENO, EscapeDelay(),
                                                            !mouseOff.empty());
  if (keyboard != STDIN_FILENO) ::close(keyboard);
  EndSession(screen);
  ReportFailure(programName, outcome);
  return outcome.status;
}

}  // namespace terminal
