#pragma once
// Every screen-save buffer of the program is taken and given back here, so that a test can make
// the allocation fail and see the "not enough memory" paths for real.

#include <cstddef>

namespace kit {

// nullptr when the buffer cannot be had.
void* AllocateScreenSave(std::size_t bytes);
void FreeScreenSave(void* buffer);

// For tests: the next `successes` allocations succeed and every one after them fails; a negative
// count lets every allocation succeed again.
void FailScreenSavesAfter(int successes);
// For tests: the allocation after the next `successes` ones fails, and those after it succeed, so
// that the message telling of the failure can take its own buffer.
void FailOneScreenSaveAfter(int successes);
// For tests: every allocation succeeds again, and the count of buffers in use and the last
// request start from zero.
void ResetScreenSaves();
// Buffers taken and not yet given back.
int ScreenSavesInUse();
// The size of the last buffer asked for, whether it was had or not.
std::size_t LastScreenSaveRequest();

}  // namespace kit
