/*
 * Feeds one code page 866 text through ToTerminalCharset under Windows-style codeset names and
 * compares the resulting bytes. A usable name here is UTF-8 or CP followed by the number of a code
 * page with Cyrillic; the other names in the table must fall back to UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text/cp866.h"
#include "common/text/terminal_charset.h"

using namespace common;

TEST(ToTerminalCharset, ShowsCodePage866InTheConsolesCodePageOrElseInUtf8) {
  const std::string text = cp866<"Кодирование \"ТЕСТ\"\n">;
  const std::string utf8 = "Кодирование \"ТЕСТ\"\n";
  const struct {
    const char* codeset;
    std::string shown;
  } cases[] = {
      {"CP866", text},
      {"UTF-8", utf8},
      {"CP1251", "\xCA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \"\xD2\xC5\xD1\xD2\"\n"},
      {"CP20866", "\xEB\xCF\xC4\xC9\xD2\xCF\xD7\xC1\xCE\xC9\xC5 \"\xF4\xE5\xF3\xF4\"\n"},  // KOI8-R
      {"CP437", utf8},                                                                     // no Cyrillic there
      {"CP", utf8},
      {"CP866x", utf8},
      {"KOI8-R", utf8},  // not a name Windows gives
      {"", utf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(ToTerminalCharset(text, c.codeset), c.shown);
  }
}

TEST(ToTerminalCharset, AsciiNamesPassThroughEveryCodePage) {
  // CP437 matters here: it lacks Cyrillic, yet an ASCII name must still come through.
  for (const char* codeset : {"CP866", "CP1251", "CP437", "UTF-8"})
    EXPECT_EQ(ToTerminalCharset("42.txt", codeset), "42.txt");
}
