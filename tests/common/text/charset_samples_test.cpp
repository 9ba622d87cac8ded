// One question line in each of the four sets, its bytes as iconv wrote them, so that every system
// the programs are built for (Windows under wine among them) gives the answers Linux gives: the
// set each is recognised as, and the code page 866 bytes each converts to.

#include <gtest/gtest.h>

#include <string>

#include "common/text/charset_conversion.h"
#include "common/text/charset_recogniser.h"

using namespace common;

namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// "$1. Потенциал покоя создают ионы калия; "ответ" - ниже..." in code page 866.
const std::string Plain866 = FromHex(
    "24312e208faee2a5ade6a8a0ab20afaeaaaeef20e1aea7a4a0eee220a8aeadeb20aaa0aba8ef3b2022aee2a2a5e222202d20ada8a6a52e2e2"
    "e");

}  // namespace

TEST(CharsetSamples, EverySystemRecognisesAndConvertsTheSameLine) {
  const struct {
    const char* what;
    std::string bytes;
    Charset charset;
    std::string cp866;
  } cases[] = {
      {"code page 866", Plain866, Charset::Cp866, Plain866},
      {"UTF-8 with « » — …", "$1. Потенциал покоя создают ионы калия; «ответ» — ниже…", Charset::Utf8, Plain866},
      {"Windows-1251 with « » — …",
       FromHex("24312e20cfeef2e5edf6e8e0eb20efeeeaeeff20f1eee7e4e0fef220e8eeedfb20eae0ebe8ff3b20abeef2e2e5f2bb209720ede"
               "8e6e585"),
       Charset::Windows1251, Plain866},
      {"KOI8-R with << >> and --",
       FromHex("24312e20f0cfd4c5cec3c9c1cc20d0cfcbcfd120d3cfdac4c1c0d420c9cfced920cbc1ccc9d13b203c3ccfd4d7c5d43e3e202d2"
               "d20cec9d6c52e2e2e"),
       Charset::Koi8r,
       FromHex("24312e208faee2a5ade6a8a0ab20afaeaaaeef20e1aea7a4a0eee220a8aeadeb20aaa0aba8ef3b203c3caee2a2a5e23e3e202d2"
               "d20ada8a6a52e2e2e")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RecogniseCharset(c.bytes).charset, c.charset);
    const Cp866Text text = ConvertToCp866(c.bytes, c.charset);
    EXPECT_EQ(text.bytes, c.cp866);
    EXPECT_TRUE(text.complete);
  }
}
