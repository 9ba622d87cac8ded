// The Windows session under wine, on a pseudo-terminal: the ways out that end the program from the
// console's control handler remove the temporary file of a replacement under way, as the Unix
// session does for a signal. The path of the child program comes from WINDOWS_SESSION_CHILD.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/launched_program.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace {

// Windows ends a program on Ctrl+C with 0xC000013A, of which a Unix parent sees the low byte.
TEST(WindowsSessionUnderWine, CtrlCDuringAReplacementLeavesNoTemporaryFile) {
  const char* child = std::getenv("WINDOWS_SESSION_CHILD");
  ASSERT_TRUE(child != nullptr && *child != '\0') << "WINDOWS_SESSION_CHILD does not name the child program";
  ScratchDirectory directory;
  LaunchedProgram run;
  std::string error;
  ASSERT_TRUE(run.Start(
      {.command = {"wine", child}, .environment = TerminalEnvironment("xterm-256color"), .directory = directory.Path()},
      error))
      << error;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  ASSERT_TRUE(run.AwaitText("READY", 0, LaunchedProgram::Source::Output, deadline)) << run.Output();
  EXPECT_EQ(directory.Names().size(), 1u) << "no temporary file while replacing";
  ASSERT_TRUE(run.SendInput("\x03", deadline));
  ASSERT_TRUE(run.AwaitExitOrKill(deadline));
  EXPECT_TRUE(run.Status().exited && run.Status().code == (0xC000013A & 0xFF)) << Describe(run.Status());
  EXPECT_EQ(directory.Names().size(), 0u);
}

}  // namespace
