#pragma once
// The list of the topics over the whole screen but row 25: Ins marks a topic for the test,
// Enter opens the question range dialog of the topic under the bar, F1 shows the total number of
// questions selected, Esc goes back. The list opens where it was left.

#include <cstdint>

namespace setup {

std::int16_t TopicListScreen();

}  // namespace setup
