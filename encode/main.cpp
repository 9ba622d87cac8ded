#include <clocale>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/files/output_stream.h"
#include "encode/encode_all_topics.h"
#include "encode/interruption.h"

namespace {

const common::ProgramOption Options[] = {
    {"--from", true,
     "  --from=SET convert each N.txt to code page 866 first, from SET: auto (the set\n"
     "             each file is recognised as), utf-8, cp1251, koi8-r or cp866; N.txt\n"
     "             itself is never changed\n"},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string summary = std::string(
                                  "Encodes every question file N.txt of the current directory into N.tst.\n"
                                  "A file that looks like UTF-8, Windows-1251 or KOI8-R rather than code\n"
                                  "page 866 is encoded as it is and named on standard error.\n"
                                  "Exit status 0 when every N.txt was encoded, 1 otherwise.\n") +
                              common::RedirectedOutputCharset;
  const common::ProgramAbout about{"testencode", "physiotest", PROGRAM_VERSION, summary.c_str(), Options};
  std::vector<common::GivenOption> given;
  if (const int status = common::HandleCommandLine(argc, argv, about, &given); status >= 0) return status;
  encode::SourceCharset source;
  for (const common::GivenOption& option : given)
    if (!encode::ParseSourceCharset(option.value, source))
      return common::RefuseArgument(about, "unknown character set", option.value, stderr);
  encode::RemoveTemporaryFileWhenInterrupted();
  // The character set alone is taken from the locale; system error texts stay in English, which
  // every character set can show.
  std::setlocale(LC_CTYPE, "");
  const encode::EncoderOutput output = encode::StandardEncoderOutput();
  return encode::EncodeAllTopics(output, source) ? 0 : 1;
}
