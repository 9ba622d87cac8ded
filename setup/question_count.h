#pragma once
// How many questions a topic's question file N.txt holds, counted in the text the test will read:
// the file as it is when it is in code page 866 or its set is not told surely, else the file
// converted as testencode --from=auto converts it. The questions are the lines that begin with
// "$", up to a line that begins with "&" or a byte 26.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/files/dos_text_file.h"
#include "common/text/charset.h"
#include "common/text/charset_conversion.h"
#include "common/text/charset_recogniser.h"

namespace setup {

// The questions of a code page 866 text given block by block, in order.
struct QuestionTally {
  common::DosPieceCursor cursor;
  std::int64_t count = 0;
  bool ended = false;  // a line with "&" or a byte 26 was seen: nothing after it counts
};

void TallyQuestions(QuestionTally& tally, std::string_view text);

std::int64_t TalliedCount(const QuestionTally& tally);

// A question file's bytes, given block by block, as the code page 866 text the test will read.
struct QuestionText {
  common::Charset charset = common::Charset::Cp866;
  common::Cp866Converter converter;
  std::string converted;
};

void StartQuestionText(QuestionText& text, common::Charset charset);

// The set a question file is counted in: the one it is recognised as where that is sure, else its
// own bytes, as testencode's default run encodes them.
common::Charset CountedCharset(const common::CharsetRecognition& recognition);

// The text of the next block of the file, valid until the next call.
std::string_view QuestionTextOf(QuestionText& text, std::string_view block);

// The text that the end of the file still gives.
std::string_view FinishQuestionText(QuestionText& text);

// A question file is read in blocks as large as a disk read likes them, each piece tested where it
// lies in the block: the count costs about what reading the file costs. What recognition looks at
// is read first, in one, since the file's character set must be known before the count.
inline constexpr std::size_t QuestionFileBlockBytes = 128 * 1024;

// Asked between two blocks of a long count whether to go on.
using KeepCounting = bool (*)();

// The count of what stream has still to give; a read error ends it as the end of the file does.
// Nothing when keepCounting says no.
std::optional<std::int64_t> CountQuestionsRead(std::FILE* stream, KeepCounting keepCounting);

// Topic index 0 to TopicCount - 1. Nothing when the file cannot be opened or keepCounting says no.
std::optional<std::int64_t> CountQuestions(std::int16_t topic, KeepCounting keepCounting);

// The same, to its end; -1 when the file cannot be opened.
std::int64_t CountQuestions(std::int16_t topic);

// The same count of a question file's bytes already in memory.
std::int64_t CountQuestionsIn(std::string_view bytes);

}  // namespace setup
