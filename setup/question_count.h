#pragma once
// How many questions a topic's plain question file N.txt holds: the lines that begin with "$",
// up to a line that begins with "&".

#include <cstdint>
#include <string_view>

namespace setup {

// Topic index 0 to 41. -1 when the file cannot be opened; a read error ends the count.
std::int16_t CountQuestions(std::int16_t topic);

// The same count of a question file's bytes already in memory.
std::int16_t CountQuestionsIn(std::string_view bytes);

}  // namespace setup
