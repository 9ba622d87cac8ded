/*
 * Resets program-wide state through a listener before each test, and again in the fixture's SetUp,
 * which then starts the console on its own device. TearDown stops that console.
 */
#include "tests/support/program_state.h"

#include <cstring>

#include "setup/record/test_settings.h"
#include "textui/console/console.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen_save.h"

namespace test_support {
namespace {

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetProgramStateForTests(); }
};

// Part of every suite that uses the fixture below.
[[maybe_unused]] const bool resetBeforeEachTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
  return true;
}();

}  // namespace

void ResetProgramStateForTests() {
  // Static, so the device outlives this call; starting and at once stopping leaves no console
  // running on it.
  static console::HeadlessDevice none;
  std::memset(console::TextMemory, 0, console::TextMemoryBytes);
  console::StartConsole(none);
  console::StopConsole();
  setup::ResetTestSettings();
  kit::ResetBarState();
  kit::ResetScreenSaves();
}

void ConsoleFixture::SetUp() {
  ResetProgramStateForTests();
  console::StartConsole(device);
}

void ConsoleFixture::TearDown() {
  // EXPECT rather than ASSERT: after a failure the console must still be stopped.
  EXPECT_EQ(kit::ScreenSavesInUse(), 0) << "a screen-save buffer was not given back";
  console::StopConsole();
}

}  // namespace test_support
