#include "common/command_line.h"
#include "setup/program_flow.h"
#include "textui/terminal/terminal_session.h"

int main(int argc, char** argv) {
  const common::ProgramAbout about{"testsetup", "physiotest", PROGRAM_VERSION,
                                   "Sets up the normal physiology test: topics, question ranges, order, mode\n"
                                   "and duration, saved to test.ini in the current directory. Needs a terminal\n"
                                   "of at least 80x25 in a UTF-8 locale. Exit status 1 after a run, 2 without a\n"
                                   "terminal.\n"};
  if (const int status = common::HandleCommandLine(argc, argv, about); status >= 0) return status;
  return terminal::RunOnTerminal("testsetup", setup::RunSetup);
}
