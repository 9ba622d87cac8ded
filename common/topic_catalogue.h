#pragma once
// The topics of the course, TopicCount of them: the title the topic list shows and the stem its
// question files are named from ("%s.txt", "%s.tst"), both by 0-based topic index and each list
// ended by nullptr.

namespace common {

constexpr int TopicCount = 42;

struct TopicCatalogueRecord {
  const char* titles[TopicCount + 1];  // code page 866
  const char* stems[TopicCount + 1];
};

extern const TopicCatalogueRecord TopicCatalogue;

}  // namespace common
