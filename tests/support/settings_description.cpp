/*
 * Builds the settings record a test expects and turns a record into one line of text. Topics not
 * listed stay zero in the first, and the second leaves out unselected topics whose range is zero.
 */
#include "tests/support/settings_description.h"

using namespace common;
using namespace setup;

namespace test_support {

TestSettingsRecord ExpectedSettings(const SettingsOutcome& outcome) {
  TestSettingsRecord record{};
  record.order = static_cast<QuestionOrder>(outcome.order);
  record.mode = static_cast<TestMode>(outcome.mode);
  record.duration = static_cast<std::int16_t>(outcome.duration);
  // The index is used as it stands, so it must lie within the record's arrays; a topic listed
  // twice keeps the later range.
  for (const SelectedTopic& topic : outcome.topics) {
    record.selected[topic.index] = 1;
    record.range[topic.index] = {static_cast<std::int16_t>(topic.first), static_cast<std::int16_t>(topic.last)};
  }
  return record;
}

std::string DescribeSettings(const TestSettingsRecord& settings) {
  std::string text = "order " + std::to_string(settings.order) + ", mode " + std::to_string(settings.mode) + ", " +
                     std::to_string(settings.duration) + " minutes; topics";
  std::string unselected;
  for (int topic = 0; topic < TopicCount; ++topic) {
    const TopicRange range = settings.range[topic];
    const std::string entry = " " + std::to_string(topic) + " (" + std::to_string(range.first) + ".." +
                              std::to_string(range.last) + ")";
    if (settings.selected[topic] != 0) {
      text += entry;
      // A flag such as 2 counts as selected but is printed, so the line differs from that of a
      // record holding 1.
      if (settings.selected[topic] != 1) text += "[flag " + std::to_string(settings.selected[topic]) + "]";
    } else if (range.first != 0 || range.last != 0) {
      unselected += entry;
    }
  }
  if (!unselected.empty()) text += "; unselected ranges" + unselected;
  return text;
}

}  // namespace test_support
