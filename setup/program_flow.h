#pragma once
// The set-up program from start to end: the title screen, the settings read from test.ini, the
// main screen with its menu, the action of each item, and the way out, which saves nothing.

#include <cstdint>

namespace setup {

// The whole program; its result is the exit status, 1 on every way out.
int RunSetup();

// Waits for any key; the key and every key typed ahead are consumed.
std::int16_t ShowTitleScreen();

// The main screen with the menu items, drawn once: every action gives back what it covers.
void DrawMainScreen();

// The program-wide state as at the start of the program: the settings record and the bar state.
void ResetSetupState();

}  // namespace setup
