#include <clocale>
#include <string>

#include "common/command_line.h"
#include "encode/encode_all_topics.h"
#include "encode/interruption.h"
#include "encode/output_stream.h"

int main(int argc, char** argv) {
  const std::string summary = std::string("Encodes every question file N.txt of the current directory into N.tst.\n"
                                          "Exit status 0 when every N.txt was encoded, 1 otherwise.\n"
                                          "Output that goes to no terminal is written in ") +
                              encode::RedirectedOutputCharset + ".\n";
  const common::ProgramAbout about{"testencode", "physiotest", PROGRAM_VERSION, summary.c_str()};
  if (const int status = common::HandleCommandLine(argc, argv, about); status >= 0) return status;
  encode::RemoveTemporaryFileWhenInterrupted();
  // The character set alone is taken from the locale; system error texts stay in English, which
  // every character set can show.
  std::setlocale(LC_CTYPE, "");
  const encode::EncoderOutput output = encode::StandardEncoderOutput();
  return encode::EncodeAllTopics(output) ? 0 : 1;
}
