#include "textui/windows/windows_console_session.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/program_output.h"
#include "common/text/message.h"
#include "textui/console/guarded_run.h"
#include "textui/console/start_refusals.h"
#include "textui/windows/console_host.h"
#include "textui/windows/windows_console_device.h"

namespace windows_console {

using namespace console;

namespace {

// Everything the give-back needs is fixed before the run, so that the control handler (on a
// thread of its own), the crash filter and the exit all do the same few calls, at most once.
enum SessionState : int { Idle, Running, GivenBack };
std::atomic<int> sessionState{Idle};

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE userScreen = INVALID_HANDLE_VALUE;  // the buffer that was active at start
HANDLE programScreen = INVALID_HANDLE_VALUE;
DWORD userInputMode = 0;
CONSOLE_SCREEN_BUFFER_INFO userScreenInfo{};
LPTOP_LEVEL_EXCEPTION_FILTER entryFilter = nullptr;
ConsoleHost host{};

// The user's buffer is made active again, with the window it had; the input modes are put back.
void GiveBack() {
  host.beforeUserScreen(userScreen);
  ::SetConsoleActiveScreenBuffer(userScreen);
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (::GetConsoleScreenBufferInfo(userScreen, &now) &&
      (now.dwSize.X != userScreenInfo.dwSize.X || now.dwSize.Y != userScreenInfo.dwSize.Y ||
       now.srWindow.Left != userScreenInfo.srWindow.Left || now.srWindow.Top != userScreenInfo.srWindow.Top ||
       now.srWindow.Right != userScreenInfo.srWindow.Right || now.srWindow.Bottom != userScreenInfo.srWindow.Bottom)) {
    ::SetConsoleScreenBufferSize(userScreen, userScreenInfo.dwSize);
    ::SetConsoleWindowInfo(userScreen, TRUE, &userScreenInfo.srWindow);
  }
  host.afterUserScreen(userScreen);
  ::SetConsoleMode(input, userInputMode);
}

// Every way out comes here, once a session. The way out keeps the lock of file replacements for
// good, which holds up nothing: the program ends after its session.
void Leave() {
  int expected = Running;
  if (sessionState.compare_exchange_strong(expected, GivenBack)) LeaveThrough({.giveBack = GiveBack});
}

// Ctrl+C, Ctrl+Break, the window closed, logoff, shutdown: after the give-back the process ends
// here with the status Windows' own handling gives them, which not every console keeps to
// (wine's gives 0).
BOOL WINAPI OnControlEvent(DWORD) {
  Leave();
  ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  Leave();
  return entryFilter != nullptr ? entryFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void OnAbort(int) {
  Leave();
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

// Why the program cannot run here, or a message without a fact when it can; draws nothing.
common::Message WhyNoConsole() {
  const bool russian = common::RussianOn(stderr);
  input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || output == nullptr || output == INVALID_HANDLE_VALUE ||
      !::GetConsoleMode(input, &userInputMode) || !::GetConsoleMode(output, &mode))
    return NoConsoleWindow(russian);
  userScreen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (userScreen == INVALID_HANDLE_VALUE) return UnopenableConsoleScreen(russian, ::GetLastError());
  if (!::GetConsoleScreenBufferInfo(userScreen, &userScreenInfo)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(userScreen);
    return UnreadableConsoleScreen(russian, error);
  }
  return {};
}

// Keys one by one, Ctrl+C as a control event, size changes as events; no QuickEdit, whose
// selection would freeze the screen, no insert mode, no line editing or echo; the mouse as events
// when the program takes it.
constexpr DWORD ProgramInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

}  // namespace

int RunOnWindowsConsole(const char* programName, int (*program)(), bool mouse) {
  if (const common::Message why = WhyNoConsole(); !why.fact.empty()) return Refuse(programName, why);
  programScreen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (programScreen == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(userScreen);
    return Refuse(programName, NoScreenBufferOfItsOwn(common::RussianOn(stderr), error));
  }

  host = ChooseConsoleHost();
  static const bool atExitRegistered = std::atexit(Leave) == 0;
  static_cast<void>(atExitRegistered);
  sessionState = Running;
  ::SetConsoleCtrlHandler(OnControlEvent, TRUE);
  entryFilter = ::SetUnhandledExceptionFilter(OnCrash);
  const auto entryAbort = std::signal(SIGABRT, OnAbort);
  ::SetConsoleMode(input, ProgramInputMode | (mouse ? ENABLE_MOUSE_INPUT : 0));
  host.beforeProgramScreen(userScreen);
  ::SetConsoleActiveScreenBuffer(programScreen);

  const ProgramOutcome outcome = RunGuarded<WindowsConsoleDevice>(program, input, programScreen);
  Leave();
  std::signal(SIGABRT, entryAbort == SIG_ERR ? SIG_DFL : entryAbort);
  ::SetUnhandledExceptionFilter(entryFilter);
  ::SetConsoleCtrlHandler(OnControlEvent, FALSE);
  ::CloseHandle(programScreen);
  ::CloseHandle(userScreen);
  sessionState = Idle;
  ReportFailure(programName, outcome);
  return outcome.status;
}

}  // namespace windows_console
