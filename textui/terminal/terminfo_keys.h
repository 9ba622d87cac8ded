#pragma once
// The key sequences of the terminal that terminfo has loaded (setupterm or newterm), for the key
// decoder.

#include <vector>

#include "textui/terminal/key_decoder.h"

namespace terminal {

std::vector<KeySequence> TerminfoKeySequences();

}  // namespace terminal
