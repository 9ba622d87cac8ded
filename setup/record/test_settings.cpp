/*
 * Keeps the one settings record in memory, resets it by assigning the initial record whole, and
 * counts questions or flips marks straight from its per-topic arrays.
 */
#include "setup/record/test_settings.h"

namespace setup {

using namespace common;

namespace {

constexpr TestSettingsRecord InitialSettings{OrderRandom, ModeTrainingWithComments, 45, {}, {}};

}  // namespace

TestSettingsRecord TestSettings = InitialSettings;

void ResetTestSettings() { TestSettings = InitialSettings; }

std::int16_t CountSelectedQuestions() {
  std::uint16_t total = 0;
  for (int topic = 0; topic < TopicCount; ++topic) {
    if (TestSettings.selected[topic] == 0) continue;
    const TopicRange& range = TestSettings.range[topic];
    // Random order ignores first: with first 4 and last 9 it adds 10, the number to draw, while
    // sequential order adds 6.
    const int contribution = TestSettings.order == OrderRandom ? range.last + 1 : range.last - range.first + 1;
    total = static_cast<std::uint16_t>(total + static_cast<std::uint16_t>(contribution));
  }
  return static_cast<std::int16_t>(total);
}

std::int16_t ToggleTopicMark(std::int16_t topic) {
  if (topic < 0 || topic >= TopicCount) return 0;
  TestSettings.selected[topic] = TestSettings.selected[topic] == 0 ? 1 : 0;
  return TestSettings.selected[topic];
}

}  // namespace setup
