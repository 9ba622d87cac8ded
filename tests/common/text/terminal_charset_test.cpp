/*
 * Feeds one code page 866 text through ToTerminalCharset under several codeset names and compares
 * the bytes that come out. The name is an argument, so the cases do not depend on the locale the
 * test runs in.
 */
#include "common/text/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/cp866.h"

using namespace common;

TEST(ToTerminalCharset, ShowsCodePage866InTheLocalesCharacterSetOrElseInUtf8) {
  const std::string text = cp866<"Кодирование \"ТЕСТ\"\n">;
  const std::string utf8 = "Кодирование \"ТЕСТ\"\n";
  const struct {
    const char* codeset;
    std::string shown;
  } cases[] = {
      {"UTF-8", utf8},
      {"utf8", utf8},
      {"KOI8-R", "\xEB\xCF\xC4\xC9\xD2\xCF\xD7\xC1\xCE\xC9\xC5 \"\xF4\xE5\xF3\xF4\"\n"},
      {"IBM866", text},
      {"ANSI_X3.4-1968", utf8},  // the C locale: plain ASCII has no Cyrillic
      {"NO-SUCH-CHARSET", utf8},
      {"", utf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(ToTerminalCharset(text, c.codeset), c.shown);
  }
}

TEST(ToTerminalCharset, AsciiNamesPassThroughEverywhere) {
  // These characters are plain ASCII, so even the ASCII codeset leaves them unchanged.
  for (const char* codeset : {"UTF-8", "KOI8-R", "ANSI_X3.4-1968"})
    EXPECT_EQ(ToTerminalCharset("42.txt", codeset), "42.txt");
}
