#include "setup/question_count.h"

#include <cstdio>
#include <string_view>

#include "common/files/dos_file_name.h"
#include "common/topic_catalogue.h"

namespace setup {

using namespace common;

namespace {

// A longer line comes in pieces of at most 79 characters, and the first character of each piece
// is tested as though it began a line.
constexpr int LineLimit = 80;

// The file is scanned in blocks as large as a disk read likes them, each piece tested where it
// lies in the block: the count costs about what reading the file costs.
constexpr std::size_t BlockBytes = 128 * 1024;
char Block[BlockBytes];

bool ToTheEnd() { return true; }

}  // namespace

void TallyQuestions(QuestionTally& tally, const char* block, std::size_t size) {
  if (tally.ended) return;
  tally.ended = !ScanDosPieces(tally.cursor, block, size, LineLimit, [&tally](char first) {
    if (first == '&') return false;
    if (first == '$') ++tally.count;
    return true;
  });
}

std::int16_t TalliedCount(const QuestionTally& tally) { return static_cast<std::int16_t>(tally.count); }

std::optional<std::int16_t> CountQuestionsRead(DosTextReader& reader, KeepCounting keepCounting) {
  QuestionTally tally;
  while (const std::size_t size = ReadDosBlock(reader, Block, sizeof Block)) {
    TallyQuestions(tally, Block, size);
    if (tally.ended || reader.ended || reader.failed) break;
    if (!keepCounting()) return std::nullopt;
  }
  return TalliedCount(tally);
}

std::optional<std::int16_t> CountQuestions(std::int16_t topic, KeepCounting keepCounting) {
  char name[90];
  std::snprintf(name, sizeof name, "%s.txt", TopicCatalogue.stems[topic]);
  DosTextReader reader;
  if (!OpenDosTextReader(reader, FindDosFileName(name).c_str())) return std::nullopt;
  const std::optional<std::int16_t> count = CountQuestionsRead(reader, keepCounting);
  CloseDosTextReader(reader);
  return count;
}

std::int16_t CountQuestions(std::int16_t topic) { return CountQuestions(topic, ToTheEnd).value_or(-1); }

std::int16_t CountQuestionsIn(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\x1a'));
  QuestionTally tally;
  TallyQuestions(tally, text.data(), text.size());
  return TalliedCount(tally);
}

}  // namespace setup
