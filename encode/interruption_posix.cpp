#include <csignal>

#include "common/file_replacement.h"
#include "encode/interruption.h"

namespace encode {

namespace {

void LeaveOnSignal(int signal) {
  common::RemovePendingReplacement();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveTemporaryFileWhenInterrupted() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, LeaveOnSignal);
  // A reader that goes away (testencode | head) costs the progress line, not the encoding.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace encode
