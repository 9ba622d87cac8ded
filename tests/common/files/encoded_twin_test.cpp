/*
 * Checks a byte code that replaces each byte by its negative modulo 256, and the name given to the
 * file that holds the encoded text. Encoding and decoding work in place on a pointer and a length,
 * so small helpers wrap them to take and return strings.
 */
#include "common/files/encoded_twin.h"

#include <gtest/gtest.h>

#include <string>

using namespace common;

namespace {

// The parameter is a copy, so the caller's string stays as it was for the comparison.
std::string Encoded(std::string bytes) {
  EncodeTwinBytes(bytes.data(), bytes.size());
  return bytes;
}

std::string Decoded(std::string bytes) {
  DecodeTwinBytes(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

TEST(EncodedTwin, GivesTheBytesTheTestProgramDecodes) {
  // A carriage return is 13 and 256 - 13 = 243, or F3; a line feed is 10 and gives 246, or F6.
  // Strings with a zero byte need an explicit length, or they would end there.
  const struct {
    std::string plain, encoded;
  } cases[] = {
      {"\r\n", "\xF3\xF6"},  // a DOS line end
      {"$", "\xDC"},         // the question marker
      {"&", "\xDA"},         // the end marker
      {"abc", "\x9F\x9E\x9D"},
      {std::string("\0", 1), std::string("\0", 1)},
      {"\x80", "\x80"},
      {"\x01\xFF\x7F\x81", "\xFF\x01\x81\x7F"},
      {std::string("a\0b", 3), std::string("\x9F\0\x9E", 3)},  // bytes after a zero are encoded too
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.plain));
    EXPECT_EQ(Encoded(c.plain), c.encoded);
    EXPECT_EQ(Decoded(c.encoded), c.plain);
  }
}

TEST(EncodedTwin, EveryByteValueSumsWithItsCodeToZeroAndComesBack) {
  std::string all(256, '\0');
  for (int value = 0; value < 256; ++value) all[static_cast<std::size_t>(value)] = static_cast<char>(value);
  const std::string encoded = Encoded(all);
  // Zero and 128 are their own codes, as 0 + 0 and 128 + 128 are both 0 modulo 256.
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ((static_cast<unsigned char>(all[i]) + static_cast<unsigned char>(encoded[i])) % 256, 0) << i;
  EXPECT_EQ(Decoded(encoded), all);
}

TEST(EncodedTwin, IsNamedAfterTheQuestionFileInTheCaseOfItsLetters) {
  const struct {
    const char* questionFile;
    const char* twin;
  } cases[] = {
      {"1.txt", "1.tst"}, {"1.TXT", "1.TST"}, {"42.Txt", "42.Tst"}, {"7.tXt", "7.tSt"}, {"sub/12.txt", "sub/12.tst"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodedTwinName(c.questionFile), c.twin) << c.questionFile;
}
