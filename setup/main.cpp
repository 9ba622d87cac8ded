#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console_window.h"
#include "common/exit_actions.h"
#include "common/files/file_replacement.h"
#include "common/files/output_stream.h"
#include "common/program_output.h"
#include "common/text/terminal_charset.h"
#include "setup/course_check.h"
#include "setup/program_flow.h"
#ifdef _WIN32
#include "textui/windows/windows_console_session.h"
#else
#include "textui/terminal/terminal_session.h"
#endif

namespace {

const common::ProgramOption Options[] = {
    {"--check", false,
     "  --check    without the screen, report whether the course in FOLDER (the\n"
     "             current directory when none is given) is ready for the test, as\n"
     "             a course folder or as the folder the test reads, test.ini and\n"
     "             the N.tst files alone: exit status 0 when it is, 1 when something\n"
     "             will go wrong in the test (a missing test.ini too), 2 when\n"
     "             test.ini is there but cannot be read, or the folder cannot be\n"
     "             read\n"},
    {"--no-mouse", false,
     "  --no-mouse without the mouse: clicks are left to the terminal or the\n"
     "             console window, to select text (also when TESTSETUP_NO_MOUSE is\n"
     "             set and not empty)\n"},
};

const common::ProgramOption& CheckOption = Options[0];
const common::ProgramOption& NoMouseOption = Options[1];

bool MouseWanted(const std::vector<common::GivenOption>& given) {
  const char* noMouse = std::getenv("TESTSETUP_NO_MOUSE");
  if (noMouse != nullptr && *noMouse != '\0') return false;
  for (const common::GivenOption& option : given)
    if (option.option == &NoMouseOption) return false;
  return true;
}

bool CheckWanted(const std::vector<common::GivenOption>& given) {
  for (const common::GivenOption& option : given)
    if (option.option == &CheckOption) return true;
  return false;
}

std::vector<std::string> Operands(const std::vector<common::GivenOption>& given) {
  std::vector<std::string> operands;
  for (const common::GivenOption& option : given)
    if (option.option == nullptr) operands.push_back(option.value);
  return operands;
}

#ifdef _WIN32
constexpr const char* Summary =
    "Sets up the normal physiology test: topics, question ranges, order, mode\n"
    "and duration, saved to test.ini in the current directory. Needs a console\n"
    "window of at least 80x25.\n"
    "Exit status: 1 after a run; 2 without a console window (input or output\n"
    "redirected); 70 after an internal failure; 74 when the console's input\n"
    "fails; 3221225786 (0xC000013A) after Ctrl+C, Ctrl+Break or the window\n"
    "closed.\n"
    "The report of --check redirected to a file is in the console's output code\n"
    "page (chcp shows it); after chcp 65001 it is UTF-8, which Notepad reads.\n";

int RunOnTheScreen(bool mouse) { return windows_console::RunOnWindowsConsole("testsetup", setup::RunSetup, mouse); }
#else
constexpr const char* Summary =
    "Sets up the normal physiology test: topics, question ranges, order, mode\n"
    "and duration, saved to test.ini in the current directory. Needs a terminal\n"
    "of at least 80x25 in a UTF-8 locale. Exit status 1 after a run, 2 without a\n"
    "terminal.\n";

int RunOnTheScreen(bool mouse) { return terminal::RunOnTerminal("testsetup", setup::RunSetup, mouse); }
#endif

}  // namespace

int main(int argc, char** argv) {
  common::AddExitAction(common::RemovePendingReplacement);
  // The character set of the locale tells the language of the texts and how they are written.
  std::setlocale(LC_CTYPE, "");
  const common::ProgramAbout about{"testsetup", "physiotest", PROGRAM_VERSION, Summary, Options, "[FOLDER]"};
  std::vector<common::GivenOption> given;
  const common::ProgramArguments arguments(argc, argv);
  if (const int status = common::HandleCommandLine(arguments.Count(), arguments.Values(), about, &given); status >= 0)
    return status;
  const std::vector<std::string> operands = Operands(given);
  if (operands.size() > 1) return common::RefuseArgument(about, "extra operand", operands[1], stderr);
  if (!operands.empty() && !CheckWanted(given))
    return common::RefuseArgument(about, "a folder is taken only with --check:", operands[0], stderr);
  if (CheckWanted(given)) {
    const std::string codeset = common::LocaleCodeset();
    const int status = common::FinishOutput(
        "testsetup", stdout, stderr,
        setup::CheckCourse({stdout, stderr, codeset, operands.empty() ? "" : operands[0], common::IsTerminal(stdout)}),
        2);
    common::HoldOwnWindowOpen();
    return status;
  }
  return common::FinishOutput("testsetup", stdout, stderr, RunOnTheScreen(MouseWanted(given)), 1);
}
