#pragma once
// A console window of wine's own under an X server: `wine wineconsole PROGRAM` started in a
// folder, with the window and buffer sizes a console takes from HKCU\Console, read back and typed
// into by console_reader.exe, our test tool that attaches to the console. The paths of the tool
// and of the programs come from CONSOLE_READER_EXE, TESTSETUP_EXE and TESTENCODE_EXE; the wine
// prefix, its server and the X server with its window manager from the environment that
// scripts/windows-tests makes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/golden_screen.h"
#include "tests/support/launched_program.h"

struct ConsoleSizes {
  int windowColumns, windowRows, bufferColumns, bufferRows;
};

// What the reader tells of a console: the active buffer's sizes and window, cursor, modes, title
// and font, and its top left 80x25 cells as a golden screen (cells past the buffer blank in 00).
struct ConsoleState {
  int bufferColumns = 0, bufferRows = 0;
  int windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  std::string text;  // all that the reader printed, for a comparison and for a failure's message
  test_support::ScreenImage screen;
};

// The Windows path of a Linux one, as wine maps it on drive Z:.
std::string WindowsPath(const std::string& path);
// A program of the Windows build named by an environment variable; empty with a failure when unset.
std::string ProgramFromEnvironment(const char* variable);

class ConsoleWindow {
 public:
  ConsoleWindow() = default;
  ~ConsoleWindow();
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  // Starts `wine wineconsole` with the command line in directory, in a console of sizes, and
  // waits until the console's first process, the program named by `first` (testsetup.exe,
  // cmd.exe, console_reader.exe as a host), is there: the console is reached through it.
  ::testing::AssertionResult Start(const ConsoleSizes& sizes, const std::vector<std::string>& command,
                                   const std::string& directory, const std::string& first);

  // The console as the reader finds it.
  std::optional<ConsoleState> Read(bool wholeLines = false) const;
  // Keys typed into the console (console_reader's key names, or text:WORDS).
  bool Type(const std::vector<std::string>& keys) const;
  // The window of the active buffer made that size, as a person drags its edge.
  bool ResizeWindow(int columns, int rows) const;
  // How many processes share the console, the reader not counted; -1 unknown.
  int Processes() const;
  bool Alive(const std::string& process) const;
  // The window manager's close request to the console's window, as its close button sends it.
  bool CloseWindow() const;

  // Reads the console until check passes or timeout passes; the last failure otherwise.
  ::testing::AssertionResult AwaitState(const std::function<::testing::AssertionResult(const ConsoleState&)>& check,
                                        bool wholeLines = false,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Waits until no process of the name runs.
  bool AwaitGone(const std::string& process, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Waits for the end of wineconsole, whose status is that of the program it started; the
  // status, or -1 when it is still running at the time-out.
  int AwaitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(30));

 private:
  int Reader(const std::vector<std::string>& arguments, std::string* output) const;

  std::string reader_ = ProgramFromEnvironment("CONSOLE_READER_EXE");
  std::string first_;
  test_support::LaunchedProgram console_;
};
