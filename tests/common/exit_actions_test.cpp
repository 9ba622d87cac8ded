#include "common/exit_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ran;

void First() { ran += "1"; }
void Second() { ran += "2"; }
void Third() { ran += "3"; }
void Fourth() { ran += "4"; }
void Fifth() { ran += "5"; }

// The list holds a few actions, each once, and runs them in the order they came; one too many is
// refused rather than dropped unsaid.
TEST(ExitActions, RunInTheOrderAddedEachOnceAndAFullListSaysSo) {
  EXPECT_TRUE(common::AddExitAction(First));
  EXPECT_TRUE(common::AddExitAction(Second));
  EXPECT_TRUE(common::AddExitAction(First));
  common::RunExitActions();
  EXPECT_EQ(ran, "12");
  EXPECT_TRUE(common::AddExitAction(Third));
  EXPECT_TRUE(common::AddExitAction(Fourth));
  EXPECT_FALSE(common::AddExitAction(Fifth));
  ran.clear();
  common::RunExitActions();
  EXPECT_EQ(ran, "1234");
}

}  // namespace
