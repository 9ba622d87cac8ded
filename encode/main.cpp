#include <clocale>
#include <csignal>

#include "common/command_line.h"
#include "common/file_replacement.h"
#include "encode/encode_all_topics.h"

namespace {

// An interrupted run leaves the previous N.tst and no temporary file, then ends as the signal
// would have ended it.
void LeaveOnSignal(int signal) {
  common::RemovePendingReplacement();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
  const common::ProgramAbout about{"testencode", "physiotest", PROGRAM_VERSION,
                                   "Encodes every question file N.txt of the current directory into N.tst.\n"
                                   "Exit status 0 when every N.txt was encoded, 1 otherwise.\n"};
  if (const int status = common::HandleCommandLine(argc, argv, about); status >= 0) return status;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, LeaveOnSignal);
  // A reader that goes away (testencode | head) costs the progress line, not the encoding.
  std::signal(SIGPIPE, SIG_IGN);
  // The character set alone is taken from the locale; system error texts stay in English, which
  // every character set can show.
  std::setlocale(LC_CTYPE, "");
  const encode::EncoderOutput output = encode::StandardEncoderOutput();
  return encode::EncodeAllTopics(output) ? 0 : 1;
}
