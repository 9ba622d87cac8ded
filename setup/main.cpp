#include <clocale>
#include <cstdio>
#include <vector>

#include "common/command_line.h"
#include "common/terminal_charset.h"
#include "setup/course_check.h"
#include "setup/program_flow.h"
#include "textui/terminal/terminal_session.h"

namespace {

const common::ProgramOption Options[] = {
    {"--check", false,
     "  --check    without the screen, report whether the course in the current\n"
     "             directory is ready for the test: exit status 0 when it is, 1 when\n"
     "             something will go wrong in the test, 2 when test.ini or the\n"
     "             directory cannot be read\n"},
};

}  // namespace

int main(int argc, char** argv) {
  const common::ProgramAbout about{"testsetup", "physiotest", PROGRAM_VERSION,
                                   "Sets up the normal physiology test: topics, question ranges, order, mode\n"
                                   "and duration, saved to test.ini in the current directory. Needs a terminal\n"
                                   "of at least 80x25 in a UTF-8 locale. Exit status 1 after a run, 2 without a\n"
                                   "terminal.\n",
                                   Options};
  std::vector<common::GivenOption> given;
  if (const int status = common::HandleCommandLine(argc, argv, about, &given); status >= 0) return status;
  if (!given.empty()) {
    std::setlocale(LC_CTYPE, "");
    return setup::CheckCourse({stdout, stderr, common::LocaleCodeset()});
  }
  return terminal::RunOnTerminal("testsetup", setup::RunSetup);
}
