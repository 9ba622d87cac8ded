#include "setup/program_flow.h"
#include "textui/terminal/terminal_session.h"

int main() { return RunOnTerminal("testsetup", RunSetup); }
