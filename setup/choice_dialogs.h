#pragma once
// The three small dialogs of the main menu, each changing one field of TestSettings: the question
// order, the test mode and the test duration. Esc leaves the field as it was; the screen under
// each dialog comes back as it was.

#include <cstdint>

namespace setup {

std::int16_t OrderDialog();
std::int16_t ModeDialog();
std::int16_t DurationDialog();

}  // namespace setup
