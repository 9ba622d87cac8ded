/*
 * Carries events from signal handlers to a polling loop: a bit mask holds what happened, so
 * repeats merge, and a non-blocking pipe only wakes the waiter.
 */
#include "textui/terminal/signal_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace terminal {

namespace {

int eventPipe[2] = {-1, -1};
// Lock-free, so a handler may touch it.
std::atomic<unsigned> postedEvents{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

}  // namespace

bool OpenSignalEvents() {
  if (eventPipe[0] >= 0) return true;
  if (::pipe2(eventPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    eventPipe[0] = eventPipe[1] = -1;
    return false;
  }
  postedEvents = 0;
  return true;
}

void CloseSignalEvents() {
  for (int& fd : eventPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int SignalEventsFd() { return eventPipe[0]; }

void PostSignalEvent(SignalEvent event) {
  const int savedErrno = errno;
  // The bit is set before the byte is written, so a reader the byte wakes finds it.
  postedEvents.fetch_or(event);
  if (eventPipe[1] >= 0) {
    const char byte = 1;
    // A full pipe already wakes the reader.
    [[maybe_unused]] const ssize_t written = ::write(eventPipe[1], &byte, 1);
  }
  errno = savedErrno;
}

unsigned TakeSignalEvents() {
  char drain[64];
  // Draining comes before taking the mask: a signal between the two leaves a spare byte and a
  // later mask of 0, not a flag without its wake-up.
  if (eventPipe[0] >= 0) {
    while (::read(eventPipe[0], drain, sizeof drain) > 0) {
    }
  }
  return postedEvents.exchange(0);
}

}  // namespace terminal
