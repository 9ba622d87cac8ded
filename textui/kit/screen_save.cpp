/*
 * Hands out screen-save buffers from malloc, keeping a count of those in use and the last size
 * asked for, while two independent countdowns let a test make requests fail.
 */
#include "textui/kit/screen_save.h"

#include <cstdlib>

namespace kit {

namespace {

int allocationsBeforeFailure = -1;
int allocationsBeforeOneFailure = -1;
int buffersInUse = 0;
std::size_t lastRequest = 0;

}  // namespace

void* AllocateScreenSave(std::size_t bytes) {
  lastRequest = bytes;
  // Zero is never counted down further, so each later request fails too until the count is set
  // anew.
  if (allocationsBeforeFailure == 0) return nullptr;
  // Set to 2, it lets two requests pass and fails the third, whose decrement to -1 switches it
  // off.
  if (allocationsBeforeOneFailure >= 0 && allocationsBeforeOneFailure-- == 0) return nullptr;
  // malloc(0) may return nullptr, which would pass for a failure.
  void* buffer = std::malloc(bytes == 0 ? 1 : bytes);
  if (buffer == nullptr) return nullptr;
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  ++buffersInUse;
  return buffer;
}

void FreeScreenSave(void* buffer) {
  if (buffer == nullptr) return;
  std::free(buffer);
  --buffersInUse;
}

void FailScreenSavesAfter(int successes) { allocationsBeforeFailure = successes < 0 ? -1 : successes; }

void FailOneScreenSaveAfter(int successes) { allocationsBeforeOneFailure = successes < 0 ? -1 : successes; }

void ResetScreenSaves() {
  allocationsBeforeFailure = -1;
  allocationsBeforeOneFailure = -1;
  buffersInUse = 0;
  lastRequest = 0;
}

int ScreenSavesInUse() { return buffersInUse; }

std::size_t LastScreenSaveRequest() { return lastRequest; }

}  // namespace kit
