#pragma once
// The settings file test.ini in the current directory: one line "index first last" for each
// selected topic, the line "$order$mode$duration", then ten ampersands without a line end.

#include <cstdint>

namespace setup {

// Reads test.ini into TestSettings. Without the file every field keeps its value; a topic line
// whose index lies outside the catalogue or that holds fewer than three numbers is passed over.
std::int16_t LoadSettings();

// Replaces test.ini with TestSettings, whole or not at all, and says which it was: 0 when saved,
// -1 when the old file stands.
std::int16_t SaveSettings();

}  // namespace setup
