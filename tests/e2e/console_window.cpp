/*
 * Runs a program in a wine console window and drives it from outside by launching short helper
 * commands. Start writes the sizes to the registry, launches wineconsole and polls until the first
 * process is there; the other calls reach the console through that process's name, so Start must
 * come before them. Each read, key press or query is a separate run of the reader, whose exit
 * status or printed text is the answer. The Await methods repeat such queries until they succeed
 * or a deadline passes.
 */
#include "tests/e2e/console_window.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

using namespace test_support;

namespace {

// The pause between two tries; each try also costs the run of a helper process.
constexpr auto Poll = std::chrono::milliseconds(150);

// The cast to unsigned matches the %08x conversion.
std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// One command to its end, with its output; the exit status, or -1 when it did not end in time.
int Run(const std::vector<std::string>& command, std::string* output) {
  LaunchedProgram program;
  std::string error;
  const ProgramLaunch launch{.command = command,
                             .environment = TerminalEnvironment("xterm"),
                             .input = Stream::Null,
                             .output = Stream::Pipe,
                             .errors = Stream::Pipe};
  if (!program.Start(launch, error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  // Only a failed launch is reported as a test failure. A timeout, like an end without an exit
  // status, just gives -1, and a nonzero status goes back to the caller, because for queries such
  // as Alive it is an ordinary answer.
  if (!program.AwaitExitOrKill(Clock::now() + std::chrono::seconds(30))) return -1;
  if (output != nullptr) *output = program.Output();
  return program.Status().exited ? program.Status().code : -1;
}

// Takes the sizes from the lines before "text" and hands the rest, marker included, to
// ParseScreen. Both the buffer and the window line must be found in full; the flags stop the
// scanning of a kind once it has been read.
bool ParseState(const std::string& text, ConsoleState& state) {
  std::istringstream lines(text);
  std::string line;
  bool sized = false, windowed = false;
  while (std::getline(lines, line) && line != "text") {
    sized = sized || std::sscanf(line.c_str(), "buffer %d %d", &state.bufferColumns, &state.bufferRows) == 2;
    windowed = windowed || std::sscanf(line.c_str(), "window %d %d %d %d", &state.windowLeft, &state.windowTop,
                                       &state.windowRight, &state.windowBottom) == 4;
  }
  const std::size_t cells = text.find("text\n");
  if (!sized || !windowed || cells == std::string::npos) return false;
  std::string error;
  return ParseScreen(text.substr(cells), state.screen, error);
}

}  // namespace

// For example, "/tmp/a" becomes "Z:\tmp\a".
std::string WindowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

// A variable set to nothing counts as unset. The failure does not stop the test, so the caller
// goes on with an empty path.
std::string ProgramFromEnvironment(const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0') {
    ADD_FAILURE() << variable << " names no program of the Windows build";
    return {};
  }
  return path;
}

// What a test left running is ended, so that its console host goes with it.
ConsoleWindow::~ConsoleWindow() {
  // The list is fixed, whatever this window started, so a name that is not running is expected and
  // the reader's status is ignored.
  for (const char* program : {"testsetup.exe", "testencode.exe", "cmd.exe", "console_reader.exe"})
    Reader({program, "end"}, nullptr);
  console_.AwaitExitOrKill(Clock::now() + std::chrono::seconds(10));
}

::testing::AssertionResult ConsoleWindow::Start(const ConsoleSizes& sizes, const std::vector<std::string>& command,
                                                const std::string& directory, const std::string& first) {
  first_ = first;
  // A console takes its sizes from here when it is made, as Windows' console host does.
  const std::vector<std::pair<const char*, int>> values = {
      {"WindowSize", sizes.windowRows << 16 | sizes.windowColumns},
      {"ScreenBufferSize", sizes.bufferRows << 16 | sizes.bufferColumns}};
  for (const auto& [name, value] : values)
    if (Run({"wine", "reg", "add", "HKCU\\Console", "/v", name, "/t", "REG_DWORD", "/d", Hex(value), "/f"}, nullptr) !=
        0)
      return ::testing::AssertionFailure() << "HKCU\\Console\\" << name << " could not be set";
  std::vector<std::string> line = {"wine", "wineconsole"};
  line.insert(line.end(), command.begin(), command.end());
  std::string error;
  const ProgramLaunch launch{.command = line,
                             .environment = TerminalEnvironment("xterm"),
                             .directory = directory,
                             .input = Stream::Null,
                             .output = Stream::Null,
                             .errors = Stream::Null};
  if (!console_.Start(launch, error)) return ::testing::AssertionFailure() << error;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  // The launch discards all output, so the process appearing is the sign that the console can be
  // reached. The deadline is checked only after a failed try.
  while (!Alive(first)) {
    if (Clock::now() > deadline) return ::testing::AssertionFailure() << first << " did not start in a console window";
    std::this_thread::sleep_for(Poll);
  }
  return ::testing::AssertionSuccess();
}

int ConsoleWindow::Reader(const std::vector<std::string>& arguments, std::string* output) const {
  std::vector<std::string> command = {"wine", reader_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Run(command, output);
}

// With wholeLines only the text is filled in; the sizes and the screen keep their defaults, so a
// check on such a state must look at the text alone.
std::optional<ConsoleState> ConsoleWindow::Read(bool wholeLines) const {
  ConsoleState state;
  if (Reader({first_, wholeLines ? "lines" : "state"}, &state.text) != 0) return std::nullopt;
  if (wholeLines) return state;
  if (!ParseState(state.text, state)) return std::nullopt;
  return state;
}

bool ConsoleWindow::Type(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {first_, "keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Reader(arguments, nullptr) == 0;
}

bool ConsoleWindow::ResizeWindow(int columns, int rows) const {
  return Reader({first_, "window", std::to_string(columns), std::to_string(rows)}, nullptr) == 0;
}

// Text that does not start with a number counts as 0, while a failed reader gives -1.
int ConsoleWindow::Processes() const {
  std::string output;
  if (Reader({first_, "processes"}, &output) != 0) return -1;
  return std::atoi(output.c_str());
}

// Only status 0 means alive; a reader that fails or times out also gives false.
bool ConsoleWindow::Alive(const std::string& process) const { return Reader({process, "alive"}, nullptr) == 0; }

bool ConsoleWindow::CloseWindow() const {
  std::string windows;
  // The search prints one window id to a line, and the first is taken. Success here means the keys
  // were sent, not that the window has closed, so callers wait for that separately.
  if (Run({"xdotool", "search", "--onlyvisible", "--classname", "conhost.exe"}, &windows) != 0 || windows.empty())
    return false;
  const std::string window = windows.substr(0, windows.find('\n'));
  // The window manager closes the window under the pointer on Alt+F4 (scripts/windows-tests
  // binds it): it sends the window the close request of its close button.
  return Run({"xdotool", "mousemove", "--window", window, "40", "40", "key", "alt+F4"}, nullptr) == 0;
}

::testing::AssertionResult ConsoleWindow::AwaitState(
    const std::function<::testing::AssertionResult(const ConsoleState&)>& check, bool wholeLines,
    std::chrono::milliseconds timeout) const {
  // At least one read is made however short the timeout, and the last may run past it. A failed
  // read leaves the previous check's message in place, so the caller sees the latest mismatch that
  // was observed.
  const auto deadline = Clock::now() + timeout;
  ::testing::AssertionResult last = ::testing::AssertionFailure() << "the console of " << first_ << " was not read";
  while (true) {
    if (const std::optional<ConsoleState> state = Read(wholeLines)) {
      last = check(*state);
      if (last) return last;
    }
    if (Clock::now() > deadline) return last;
    std::this_thread::sleep_for(Poll);
  }
}

// False means the process was still there once the time had run out.
bool ConsoleWindow::AwaitGone(const std::string& process, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  while (Alive(process))
    if (Clock::now() > deadline) return false;
    else std::this_thread::sleep_for(Poll);
  return true;
}

int ConsoleWindow::AwaitClosed(std::chrono::milliseconds timeout) {
  if (!console_.AwaitExit(Clock::now() + timeout)) return -1;
  // An end without an exit status also gives -1, the same as a timeout.
  return console_.Status().exited ? console_.Status().code : -1;
}
