// Names shown in messages: nothing a terminal obeys gets through, and no byte is lost.
#include "common/text/shown_name.h"

#include <gtest/gtest.h>

#include <string>

using namespace common;

TEST(ShownName, EveryByteVisibleAndNoneObeyed) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"Курс 2024", "Курс 2024"},
      {"", ""},
      {"k\x1B]2;X\x07", "k\\e]2;X\\a"},
      {"k\x1B[31m", "k\\e[31m"},
      {"two\nlines", "two\\nlines"},
      {"tab\there\r", "tab\\there\\r"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
      {"csi\xC2\x9B"
       "2J",
       "csi\\u009B2J"},                                        // a C1 control, well-formed in UTF-8
      {"Kurs\xFF", "Kurs\\xFF"},                               // a byte no UTF-8 has
      {"\xCA\xF3\xF0\xF1/Kurs", "\\xCA\\xF3\\xF0\\xF1/Kurs"},  // a name in Windows-1251
      {"\xD0", "\\xD0"},                                       // a sequence cut short
      {"\xC0\xAF", "\\xC0\\xAF"},                              // an overlong slash
      {"ё\xD0\xD1", "ё\\xD0\\xD1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
}

TEST(ShownName, BackslashReadsBackToOneName) {
#ifdef _WIN32
  EXPECT_EQ(ShownName("C:\\Курс\\test"), "C:\\Курс\\test");
#else
  // Doubled, so that a name holding "\x41" is not shown as the one holding "A".
  EXPECT_EQ(ShownName("a\\x41"), "a\\\\x41");
  EXPECT_NE(ShownName("a\\x41"), ShownName("a\x41"));
#endif
}
