#pragma once
// The question range of one topic, over the topic list: the number of questions its N.txt holds,
// then under sequential order the first and the last question to use, under random order the
// number of questions to draw. Numbers are shown and typed from 1 and stored from 0; each is
// stored in TestSettings the moment its field is confirmed with Enter.

#include <cstdint>

namespace setup {

std::int16_t QuestionRangeDialog(std::int16_t order, std::int16_t topic);

}  // namespace setup
