#include "common/text/cp866.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace common;

// The upper half (letters, box drawing, signs) is held byte for byte against iconv's code page 866
// with the other single-byte sets (charset_conversion_test.cpp); iconv knows nothing of the PC's
// glyphs for the control bytes.
TEST(Cp866, ControlRowShowsThePcGlyphs) {
  EXPECT_EQ(Cp866Glyphs[0x07], U'•');
  EXPECT_EQ(Cp866Glyphs[0x01], U'☺');
  EXPECT_EQ(Cp866Glyphs[0x0A], U'◙');
  EXPECT_EQ(Cp866Glyphs[0x1A], U'→');
  EXPECT_EQ(Cp866Glyphs[0x1F], U'▼');
  EXPECT_EQ(Cp866Glyphs[0x7F], U'⌂');
}

TEST(Cp866, EveryGlyphIsDistinctAndTheUpperHalfRoundTrips) {
  std::set<char32_t> seen;
  for (int byte = 1; byte < 256; ++byte) EXPECT_TRUE(seen.insert(Cp866Glyphs[byte]).second || byte == 0x20) << byte;
  for (int byte = 0x80; byte < 0x100; ++byte) EXPECT_EQ(Cp866FromUnicode(Cp866Glyphs[byte]), byte);
  for (int byte = 0; byte < 0x80; ++byte) EXPECT_EQ(Cp866FromUnicode(static_cast<char32_t>(byte)), byte);
  EXPECT_EQ(Cp866FromUnicode(U'€'), -1);
}

TEST(Cp866, CompileTimeTextsAreCodePage866Bytes) {
  constexpr const char* text = cp866<"Режим №1\n">;
  EXPECT_EQ(std::string(text), std::string("\x90\xA5\xA6\xA8\xAC \xFC"
                                           "1\n"));
  static_assert(cp866<"">[0] == '\0');
  static_assert(cp866<"ВЫХОД">[5] == '\0');
}

TEST(Cp866, ConversionsBothWays) {
  const std::string bytes = Utf8ToCp866("Тест ║");
  EXPECT_EQ(bytes, "\x92\xA5\xE1\xE2 \xBA");
  EXPECT_EQ(Cp866ToUtf8(bytes), "Тест ║");
  EXPECT_EQ(Cp866ToUtf8("\x07"), "•");
  EXPECT_EQ(Cp866TextToUtf8("\x92\n\x07"), "Т\n\x07");
  EXPECT_EQ(Utf8ToCp866("a€b"), "ab");
}

TEST(Cp866, MalformedUtf8DecodesAsReplacementWithoutOverrun) {
  for (const std::string& text :
       {std::string("\xD0"), std::string("\xE2\x94"), std::string("\xFF"), std::string("\x80"), std::string("\xC0\xAF"),
        std::string("\xED\xA0\x80")}) {  // an overlong slash, a surrogate
    std::size_t position = 0;
    EXPECT_EQ(DecodeUtf8(text, position), U'\uFFFD');
    EXPECT_LE(position, text.size());
  }
}
