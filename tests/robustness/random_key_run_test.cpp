#include "tests/robustness/random_key_run.h"

#include <gtest/gtest.h>

#include "tests/support/permission_checks.h"

namespace {

// A few thousand keys a seed, with a read-only directory every few sessions where folders have
// modes. The run must get everywhere: a run that never reached a dialog would check nothing.
TEST(RandomKeyRun, EveryCheckHoldsForThousandsOfRandomKeys) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const RandomKeyRunFigures figures = RunRandomKeys({10000, seed, 5});
    EXPECT_EQ(figures.failure, "");
    EXPECT_GE(figures.keys, 10000);
    EXPECT_GT(figures.mouseEvents, 300);
    EXPECT_GT(figures.sessions, 5);
    EXPECT_GT(figures.saves, 0);
    const bool refusals = test_support::FileModesHold();
    EXPECT_EQ(figures.refusedSaves > 0, refusals);
    EXPECT_GT(figures.dialogsChecked, 100);
    for (int place = 0; place < KeyPlaceCount; ++place) {
      if (static_cast<KeyPlace>(place) == KeyPlace::SaveFailedBox && !refusals) continue;
      EXPECT_GT(figures.keysAt[static_cast<std::size_t>(place)], 0) << KeyPlaceName(static_cast<KeyPlace>(place));
    }
  }
}

}  // namespace
