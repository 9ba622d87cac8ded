// The steps every way out of a session takes, on each platform. In a program of its own: on Windows
// the way out keeps the lock of file replacements for good, as a program that is ending may.

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/exit_actions.h"
#include "common/files/file_replacement.h"
#include "tests/support/scratch_directory.h"
#include "textui/console/guarded_run.h"

using namespace test_support;

namespace {

int giveBacks = 0;

// The program's exit actions run first: here the save's, as the programs add it at their start.
TEST(WayOut, RunsTheExitActionsThenGivesTheScreenBack) {
  common::AddExitAction(common::RemovePendingReplacement);
  ScratchDirectory directory;
  directory.Write("test.ini", "old");
  common::FileReplacement replacement;
  ASSERT_TRUE(common::BeginFileReplacement(replacement, (directory / "test.ini").string()));
  std::fputs("new", replacement.stream);
  ASSERT_EQ(directory.Names().size(), 2u) << "no temporary file while replacing";
  console::LeaveThrough({.giveBack = [] { ++giveBacks; }});
  // Windows removes a file still open once it is closed, as the ending program's files are.
  std::fclose(replacement.stream);
  EXPECT_EQ(giveBacks, 1);
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"test.ini"});
  EXPECT_EQ(directory.Read("test.ini"), "old");
}

// Memory that runs out where no dialog could say so ends the program in its own words, with the
// status of every other way out.
TEST(WayOut, MemoryThatRunsOutIsSaidInTheProgramsWords) {
  const console::ProgramOutcome outcome = console::RunCatching([]() -> int { throw std::bad_alloc(); });
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.failure, "Не хватает памяти.");
}

}  // namespace
