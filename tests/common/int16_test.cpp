#include "common/int16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

using namespace common;

struct DecimalCase {
  const char* text;
  std::int16_t value;
};

class DecimalConversion : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalConversion, ReadsLikeThe16BitLibrary) {
  EXPECT_EQ(DecimalToInt16(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalConversion,
                         ::testing::Values(DecimalCase{" 45", 45}, DecimalCase{"  5", 5}, DecimalCase{"12a", 12},
                                           DecimalCase{"a12", 0}, DecimalCase{"   ", 0}, DecimalCase{"", 0},
                                           DecimalCase{"-3 ", -3}, DecimalCase{"+7", 7}, DecimalCase{"- 7", 0},
                                           DecimalCase{"--7", 0}, DecimalCase{"\t\n12", 12}, DecimalCase{"70000", 4464},
                                           DecimalCase{"32767", 32767}, DecimalCase{"32768", -32768},
                                           DecimalCase{"-32768", -32768}, DecimalCase{"65535", -1},
                                           DecimalCase{"-70000", -4464}, DecimalCase{"99999999999999999999999", -1}));

TEST(DecimalConversion, HugeNumbersWrapModulo65536) {
  EXPECT_EQ(DecimalToInt16("100000000000000000000001"), 1);  // 10^23 is a multiple of 2^16
  EXPECT_EQ(DecimalToInt16("131073"), 1);
}

struct ScanCase {
  const char* text;
  const char* format;
  int stored;
  std::int16_t a, b, c;  // expected values; fields not stored keep 111
};

class FormattedScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FormattedScan, StoresTheFieldsBeforeTheFirstMismatch) {
  const ScanCase& c = GetParam();
  std::int16_t a = 111, b = 111, d = 111;
  std::int16_t* const values[] = {&a, &b, &d};
  EXPECT_EQ(ScanInt16(c.text, c.format, values), c.stored) << c.text;
  EXPECT_EQ(a, c.a);
  EXPECT_EQ(b, c.b);
  EXPECT_EQ(d, c.c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormattedScan,
    ::testing::Values(ScanCase{"$2$2$45\n", "$%d$%d$%d", 3, 2, 2, 45}, ScanCase{"$1$3\n", "$%d$%d$%d", 2, 1, 3, 111},
                      ScanCase{"$x", "$%d$%d$%d", 0, 111, 111, 111}, ScanCase{"$ 1$ -2$+3", "$%d$%d$%d", 3, 1, -2, 3},
                      ScanCase{"$1 $2", "$%d$%d$%d", 1, 1, 111, 111}, ScanCase{"0 0 9\n", "%d %d %d", 3, 0, 0, 9},
                      ScanCase{"5\t2   7", "%d %d %d", 3, 5, 2, 7}, ScanCase{"  5 2", "%d %d %d", 2, 5, 2, 111},
                      ScanCase{"", "%d %d %d", 0, 111, 111, 111}, ScanCase{"word", "%d %d %d", 0, 111, 111, 111},
                      ScanCase{"1 x 3", "%d %d %d", 1, 1, 111, 111},
                      ScanCase{"70000 -70000 65536", "%d %d %d", 3, 4464, -4464, 0},
                      ScanCase{"1 - 3", "%d %d %d", 1, 1, 111, 111}, ScanCase{"1\n2\n3", "%d %d %d", 3, 1, 2, 3}));

TEST(FormattedScan, StopsWhereThePlacesEndThoughTheFormatHasMoreNumbers) {
  std::int16_t a = 111, b = 111, beyond = 111;
  std::int16_t* const places[] = {&a, &b, &beyond};
  EXPECT_EQ(ScanInt16("1 2 3", "%d %d %d", std::span(places).first(2)), 2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(beyond, 111);
  EXPECT_EQ(ScanInt16("7", "%d", std::span<std::int16_t* const>{}), 0);
}
