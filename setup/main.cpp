/*
 * Runs testsetup from its command line: after the arguments are sorted out, it either checks a
 * course folder and reports on it, or opens the program on the screen. Options are recognised by
 * the address of their entry in Options, and an argument without an entry is an operand, the
 * folder to check. Both ways hand their status to FinishOutput together with the two output
 * streams.
 */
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
#include "setup/check_texts.h"
#include "setup/course_check.h"
#include "setup/program_flow.h"
#ifdef _WIN32
#include "textui/windows/windows_console_session.h"
#else
#include "textui/terminal/terminal_session.h"
#endif

namespace {

const common::ProgramOption Options[] = {
    {"--check", false, setup::check_texts::CheckHelp},
    {"--no-mouse", false, setup::check_texts::NoMouseHelp},
};

// These references go by position, and the functions below compare addresses with them. An entry
// inserted before them in the table would make them name the wrong option, so both must be changed
// together.
const common::ProgramOption& CheckOption = Options[0];
const common::ProgramOption& NoMouseOption = Options[1];

bool MouseWanted(const std::vector<common::GivenOption>& given) {
  const char* noMouse = std::getenv("TESTSETUP_NO_MOUSE");
  // Any text that is not empty turns the mouse off, even "0"; a variable set to nothing counts as
  // not set.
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
int RunOnTheScreen(bool mouse) { return windows_console::RunOnWindowsConsole("testsetup", setup::RunSetup, mouse); }
#else
int RunOnTheScreen(bool mouse) { return terminal::RunOnTerminal("testsetup", setup::RunSetup, mouse); }
#endif

}  // namespace

int main(int argc, char** argv) {
  // Registered before any other work, so that it is in place before a file can be replaced.
  common::AddExitAction(common::RemovePendingReplacement);
  // The character set of the locale tells the language of the texts and how they are written.
  std::setlocale(LC_CTYPE, "");
  const common::ProgramAbout about{"testsetup",     "physiotest",
                                   PROGRAM_VERSION, setup::check_texts::Summary,
                                   Options,         setup::check_texts::FolderOperand};
  std::vector<common::GivenOption> given;
  const common::ProgramArguments arguments(argc, argv);
  // A status of 0 or more ends the program here; a negative one lets it go on with the arguments
  // in given.
  if (const int status = common::HandleCommandLine(arguments.Count(), arguments.Values(), about, &given); status >= 0)
    return status;
  const std::vector<std::string> operands = Operands(given);
  // One folder at most is taken, so it is the second operand that the refusal names.
  if (operands.size() > 1) return common::RefuseArgument(about, setup::check_texts::ExtraOperand, operands[1], stderr);
  if (!operands.empty() && !CheckWanted(given))
    return common::RefuseArgument(about, setup::check_texts::FolderWithoutCheck, operands[0], stderr);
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
