#pragma once
// How many questions a topic's plain question file N.txt holds: the lines that begin with "$",
// up to a line that begins with "&".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/files/dos_text_file.h"

namespace setup {

// The questions of a file's text given block by block, in order, byte 26 and what follows it
// left out.
struct QuestionTally {
  common::DosPieceCursor cursor;
  std::uint16_t count = 0;  // wraps as the 16-bit count does
  bool ended = false;       // the line with "&" was seen: nothing after it counts
};

void TallyQuestions(QuestionTally& tally, const char* block, std::size_t size);

std::int16_t TalliedCount(const QuestionTally& tally);

// Asked between two blocks of a long count whether to go on.
using KeepCounting = bool (*)();

// The count of what reader has still to give; a read error ends it as the end of the file does.
// Nothing when keepCounting says no.
std::optional<std::int16_t> CountQuestionsRead(common::DosTextReader& reader, KeepCounting keepCounting);

// Topic index 0 to 41. Nothing when the file cannot be opened or keepCounting says no.
std::optional<std::int16_t> CountQuestions(std::int16_t topic, KeepCounting keepCounting);

// The same, to its end; -1 when the file cannot be opened.
std::int16_t CountQuestions(std::int16_t topic);

// The same count of a question file's bytes already in memory.
std::int16_t CountQuestionsIn(std::string_view bytes);

}  // namespace setup
