/*
 * Checks two readers of 16-bit integers against tables of inputs: DecimalToInt16 turns one string
 * into one value, ScanInt16 fills a list of places as a scanf-like format directs. A row's name
 * becomes the name of its test; the other fields hold the input and what must come out. Both
 * readers skip white space before a number, accept one sign and keep the value modulo 65536, read
 * as signed. Failure shows differently: the first gives 0, the second returns a lower count and
 * leaves the remaining places untouched.
 */
#include "common/int16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

using namespace common;

struct DecimalCase {
  const char* name;
  const char* text;
  std::int16_t value;
};

class DecimalConversion : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalConversion, ReadsLikeThe16BitLibrary) {
  // The quotes in the failure message make blanks at either end of the input visible.
  EXPECT_EQ(DecimalToInt16(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Values past the range lose multiples of 65536: 70000 - 65536 = 4464, and 32768 - 65536 = -32768.
// GoogleTest needs the names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalConversion,
    ::testing::Values(DecimalCase{"LeadingSpace", " 45", 45}, DecimalCase{"LeadingSpaces", "  5", 5},
                      DecimalCase{"StopsAtALetter", "12a", 12}, DecimalCase{"LetterFirst", "a12", 0},
                      DecimalCase{"OnlySpaces", "   ", 0}, DecimalCase{"Empty", "", 0},
                      DecimalCase{"MinusAndTrailingSpace", "-3 ", -3}, DecimalCase{"Plus", "+7", 7},
                      DecimalCase{"SpaceAfterTheSign", "- 7", 0}, DecimalCase{"TwoSigns", "--7", 0},
                      DecimalCase{"TabAndLineEndFirst", "\t\n12", 12}, DecimalCase{"PastTheRangeWraps", "70000", 4464},
                      DecimalCase{"Largest", "32767", 32767}, DecimalCase{"OnePastTheLargest", "32768", -32768},
                      DecimalCase{"Smallest", "-32768", -32768}, DecimalCase{"AllBitsSet", "65535", -1},
                      DecimalCase{"NegativePastTheRangeWraps", "-70000", -4464},
                      DecimalCase{"TwentyThreeNines", "99999999999999999999999", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecimalConversion, HugeNumbersWrapModulo65536) {
  // The number is larger than 64 bits can hold, so a reader that stops at a maximum would not give
  // 1.
  EXPECT_EQ(DecimalToInt16("100000000000000000000001"), 1);  // 10^23 is a multiple of 2^16
  EXPECT_EQ(DecimalToInt16("131073"), 1);
}

struct ScanCase {
  const char* name;
  const char* text;
  const char* format;
  int stored;
  std::int16_t a, b, c;  // expected values; fields not stored keep 111
};

class FormattedScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FormattedScan, StoresTheFieldsBeforeTheFirstMismatch) {
  const ScanCase& c = GetParam();
  // No row scans the number 111, so a variable that still holds it was not written.
  std::int16_t a = 111, b = 111, d = 111;
  std::int16_t* const values[] = {&a, &b, &d};
  EXPECT_EQ(ScanInt16(c.text, c.format, values), c.stored) << c.text;
  EXPECT_EQ(a, c.a);
  EXPECT_EQ(b, c.b);
  EXPECT_EQ(d, c.c);
}

// A number may have spaces before it, but a dollar sign must match at once: "$1 $2" stops at the
// space after one field, while "$ 1" is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormattedScan,
    ::testing::Values(ScanCase{"SettingsLine", "$2$2$45\n", "$%d$%d$%d", 3, 2, 2, 45},
                      ScanCase{"SettingsLineShort", "$1$3\n", "$%d$%d$%d", 2, 1, 3, 111},
                      ScanCase{"SettingsLineNoNumber", "$x", "$%d$%d$%d", 0, 111, 111, 111},
                      ScanCase{"SettingsLineSpacesAndSigns", "$ 1$ -2$+3", "$%d$%d$%d", 3, 1, -2, 3},
                      ScanCase{"SettingsLineSpaceBeforeADollar", "$1 $2", "$%d$%d$%d", 1, 1, 111, 111},
                      ScanCase{"TopicLine", "0 0 9\n", "%d %d %d", 3, 0, 0, 9},
                      ScanCase{"TopicLineTabsAndSpaces", "5\t2   7", "%d %d %d", 3, 5, 2, 7},
                      ScanCase{"TopicLineShort", "  5 2", "%d %d %d", 2, 5, 2, 111},
                      ScanCase{"Empty", "", "%d %d %d", 0, 111, 111, 111},
                      ScanCase{"Word", "word", "%d %d %d", 0, 111, 111, 111},
                      ScanCase{"LetterBetween", "1 x 3", "%d %d %d", 1, 1, 111, 111},
                      ScanCase{"PastTheRangeWraps", "70000 -70000 65536", "%d %d %d", 3, 4464, -4464, 0},
                      ScanCase{"LoneMinus", "1 - 3", "%d %d %d", 1, 1, 111, 111},
                      ScanCase{"LineEndsAsSpaces", "1\n2\n3", "%d %d %d", 3, 1, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormattedScan, StopsWhereThePlacesEndThoughTheFormatHasMoreNumbers) {
  std::int16_t a = 111, b = 111, beyond = 111;
  std::int16_t* const places[] = {&a, &b, &beyond};
  // The third pointer lies just past the span, so a write through it would show in beyond.
  EXPECT_EQ(ScanInt16("1 2 3", "%d %d %d", std::span(places).first(2)), 2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(beyond, 111);
  EXPECT_EQ(ScanInt16("7", "%d", std::span<std::int16_t* const>{}), 0);
}
