/*
 * Checks two parallel arrays, titles and stems, in which index i belongs to topic i + 1. Both hold
 * TopicCount entries and then a null that ends the list.
 */
#include "common/topic_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/text/cp866.h"

using namespace common;

TEST(TopicCatalogue, ATitleAndAStemForEachTopicEachListEndedByNull) {
  for (int i = 0; i < TopicCount; ++i) {
    // The assertions stop the test before a null pointer could reach std::string below.
    ASSERT_NE(TopicCatalogue.titles[i], nullptr);
    ASSERT_NE(TopicCatalogue.stems[i], nullptr);
    EXPECT_EQ(std::string(TopicCatalogue.stems[i]), std::to_string(i + 1));
    // The full stop belongs to the prefix, so "10." cannot pass for topic 1.
    const std::string number = std::to_string(i + 1) + ".";
    EXPECT_EQ(std::string(TopicCatalogue.titles[i]).substr(0, number.size()), number);
  }
  EXPECT_EQ(TopicCatalogue.titles[TopicCount], nullptr);
  EXPECT_EQ(TopicCatalogue.stems[TopicCount], nullptr);
}

TEST(TopicCatalogue, TitlesAreTheCoursesInCodePage866) {
  EXPECT_EQ(Cp866ToUtf8(TopicCatalogue.titles[0]), "1.Введение в физиологию.Физиология клетки.");
  EXPECT_EQ(Cp866ToUtf8(TopicCatalogue.titles[11]), "12.Физиология эритроцитарной и лейкоцитарной систем");
  EXPECT_EQ(Cp866ToUtf8(TopicCatalogue.titles[31]), "32.Клинико-физиологические показатели.");
  EXPECT_EQ(std::string(TopicCatalogue.titles[32]), "33.");
  EXPECT_EQ(std::string(TopicCatalogue.titles[TopicCount - 1]), std::to_string(TopicCount) + ".");
  // Code page 866 has one byte per character, so strlen gives the title's length in characters.
  EXPECT_EQ(std::strlen(TopicCatalogue.titles[9]), 70u);  // the longest title
  for (int i = 0; i < TopicCount; ++i) EXPECT_LE(std::strlen(TopicCatalogue.titles[i]), 70u);
}

TEST(TopicCatalogue, StemsCarryNoLeadingZero) {
  // Indexes 8 and 9 straddle the step to two digits, where padding would show as "09".
  EXPECT_EQ(std::string(TopicCatalogue.stems[8]), "9");
  EXPECT_EQ(std::string(TopicCatalogue.stems[9]), "10");
}
