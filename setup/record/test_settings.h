#pragma once
// The settings of the test, one program-wide record that the dialogs change in place and the
// settings file stores. Nothing here draws, so the scrolling list of the kit may read it.

#include <cstdint>

#include "common/topic_catalogue.h"

namespace setup {

using QuestionOrder = std::int16_t;
constexpr QuestionOrder OrderSequential = 1;
constexpr QuestionOrder OrderRandom = 2;

using TestMode = std::int16_t;
constexpr TestMode ModeExam = 1;
constexpr TestMode ModeTrainingWithComments = 2;
constexpr TestMode ModeTrainingWithoutComments = 3;

// 0-based question numbers; under random order last + 1 is the number of questions to draw.
struct TopicRange {
  std::int16_t first;
  std::int16_t last;
};

struct TestSettingsRecord {
  QuestionOrder order;
  TestMode mode;
  std::int16_t duration;                      // minutes
  std::int16_t selected[common::TopicCount];  // 0 or 1, by topic index
  TopicRange range[common::TopicCount];
};

extern TestSettingsRecord TestSettings;

// Random order, training with comments, 45 minutes, no topic selected, every range 0, 0.
void ResetTestSettings();

// The questions of the selected topics, summed in 16-bit arithmetic that wraps.
std::int16_t CountSelectedQuestions();

// Flips the topic's selection flag between 0 and 1 and returns the new flag.
std::int16_t ToggleTopicMark(std::int16_t topic);

}  // namespace setup
