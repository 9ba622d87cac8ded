#pragma once
// Program-wide state put back between tests, and the fixture of every test on the headless console.

#include <gtest/gtest.h>

#include "tests/support/recording_device.h"

namespace test_support {

// Every piece of program-wide state as at start-up: text memory blank, the console fresh and
// without a device, the settings record, the bar state, the screen-save counters and their
// failure injection. It also runs before every test, with a fixture or without, of each suite
// that uses the fixture below, so that a test that forgets cannot leak its state into the next.
void ResetProgramStateForTests();

// Fresh program state, the console on a recording device, and every screen-save buffer given
// back by the end.
class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  RecordingDevice device;
};

}  // namespace test_support
