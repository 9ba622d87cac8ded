#pragma once
// Bytes that go to the terminal beside ncurses' own: written straight to standard output, after
// whatever stdio still holds, and made from the terminfo entry (whose names, as the header defines
// them, would clash with the device's own).

#include <string>
#include <string_view>

namespace terminal {

// The colours set (terminal colour numbers), the cursor home, the screen erased to its end, and
// the colours and attributes reset; empty where the terminal cannot erase in colour.
std::string ColouredClear(int foreground, int background);

// All of bytes to standard output, waiting for the terminal as long as it takes.
void WriteToTerminal(std::string_view bytes);

}  // namespace terminal
