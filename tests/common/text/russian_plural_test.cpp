/*
 * Checks a table of counts against the Russian noun form each takes: 21 and 101 follow their last
 * digit, while 11, 12, 14, 111 and 112 take the third form regardless.
 */
#include "common/text/russian_plural.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace common;

TEST(RussianPlural, TakesTheFormOfTheLastDigitsOfTheCount) {
  const struct {
    std::uint64_t count;
    const char* form;
  } cases[] = {{0, "мест"},  {1, "место"},   {2, "места"},  {4, "места"},  {5, "мест"},
               {11, "мест"}, {12, "мест"},   {14, "мест"},  {21, "место"}, {22, "места"},
               {25, "мест"}, {101, "место"}, {111, "мест"}, {112, "мест"}, {1001, "место"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_STREQ(RussianPlural(c.count, "место", "места", "мест"), c.form);
  }
}
