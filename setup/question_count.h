#pragma once
// How many questions a topic's plain question file N.txt holds: the lines that begin with "$",
// up to a line that begins with "&".

#include <cstdint>

namespace setup {

// Topic index 0 to 41. -1 when the file cannot be opened; a read error ends the count.
std::int16_t CountQuestions(std::int16_t topic);

}  // namespace setup
