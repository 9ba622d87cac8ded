#pragma once
// Settings as a test states and compares them: the record in a line of text that names what
// differs from the initial state, so that a failed comparison shows both records readably.

#include <string>
#include <vector>

#include "setup/record/test_settings.h"

namespace test_support {

struct SelectedTopic {
  int index, first, last;
};

// Every topic not listed is unselected with the range 0, 0.
struct SettingsOutcome {
  int order = setup::OrderRandom, mode = setup::ModeTrainingWithComments, duration = 45;
  std::vector<SelectedTopic> topics;
};

setup::TestSettingsRecord ExpectedSettings(const SettingsOutcome& outcome);

// "order 2, mode 2, 45 minutes; topics 3 (1..2) 7 (0..0); unselected ranges 5 (2..4)"
std::string DescribeSettings(const setup::TestSettingsRecord& settings);

}  // namespace test_support
