#include "tests/robustness/random_key_run.h"

#include <gtest/gtest.h>

namespace {

// A few thousand keys a seed, with a read-only directory every few sessions. The run must get
// everywhere: a run that never reached a dialog would check nothing.
TEST(RandomKeyRun, EveryCheckHoldsForThousandsOfRandomKeys) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const RandomKeyRunFigures figures = RunRandomKeys({10000, seed, 5});
    EXPECT_EQ(figures.failure, "");
    EXPECT_GE(figures.keys, 10000);
    EXPECT_GT(figures.sessions, 5);
    EXPECT_GT(figures.saves, 0);
    EXPECT_GT(figures.refusedSaves, 0);
    EXPECT_GT(figures.dialogsChecked, 100);
    for (int place = 0; place < KeyPlaceCount; ++place)
      EXPECT_GT(figures.keysAt[static_cast<std::size_t>(place)], 0) << KeyPlaceName(static_cast<KeyPlace>(place));
  }
}

}  // namespace
