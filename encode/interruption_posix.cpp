#include <csignal>

#include "common/ending_signals.h"
#include "common/exit_actions.h"
#include "encode/interruption.h"

namespace encode {

namespace {

void LeaveOnSignal(int signal) {
  common::RunExitActions();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveTemporaryFileWhenInterrupted() {
  common::IgnoreFileSizeLimitSignal();
  // A signal the run was started with ignored (nohup) stays ignored.
  for (const int signal : common::EndingSignals())
    if (std::signal(signal, LeaveOnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);
  // A reader that goes away (testencode | head) costs the progress line, not the encoding.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace encode
