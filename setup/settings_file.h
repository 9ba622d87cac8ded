#pragma once
// The settings file test.ini in the current directory: one line "index first last" for each
// selected topic, the line "$order$mode$duration", then ten ampersands without a line end.

#include <cstdint>
#include <vector>

namespace setup {

// Reads test.ini into TestSettings. Without the file every field keeps its value; a topic line
// whose index lies outside the catalogue or that holds fewer than three numbers is passed over.
std::int16_t LoadSettings();

// What a load found besides the settings it took, for a report on the file.
struct SettingsFileReading {
  bool settingsLine = false;  // a "$order$mode$duration" line gave at least one of its numbers
  struct PassedOver {
    int line;               // from 1
    std::int16_t topic;     // the index the line names
    bool outsideCatalogue;  // false: the line holds no three numbers
  };
  std::vector<PassedOver> passedOver;  // lines read that set nothing, in order
};

// LoadSettings, telling what it found.
std::int16_t LoadSettings(SettingsFileReading& reading);

// Replaces test.ini with TestSettings, whole or not at all, and says which it was: 0 when saved,
// -1 when the old file stands.
std::int16_t SaveSettings();

}  // namespace setup
