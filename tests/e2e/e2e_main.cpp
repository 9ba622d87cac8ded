#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Golden files are written by the headless suite alone; a terminal's screen never replaces one.
  unsetenv("UPDATE_GOLDEN");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
