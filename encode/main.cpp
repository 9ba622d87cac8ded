#include <clocale>

#include "common/command_line.h"
#include "encode/encode_all_topics.h"

int main(int argc, char** argv) {
  const ProgramAbout about{"testencode", "physiotest", PROGRAM_VERSION,
                           "Encodes every question file N.txt of the current directory into N.tst.\n"
                           "Exit status 0 when every N.txt was encoded, 1 otherwise.\n"};
  if (const int status = HandleCommandLine(argc, argv, about); status >= 0) return status;
  // The character set alone is taken from the locale; system error texts stay in English, which
  // every character set can show.
  std::setlocale(LC_CTYPE, "");
  const EncoderOutput output = StandardEncoderOutput();
  return EncodeAllTopics(output) ? 0 : 1;
}
