#include <clocale>

#include "encode/encode_all_topics.h"

int main() {
  // The character set alone is taken from the locale; system error texts stay in English, which
  // every character set can show.
  std::setlocale(LC_CTYPE, "");
  const EncoderOutput output = StandardEncoderOutput();
  return EncodeAllTopics(output) ? 0 : 1;
}
