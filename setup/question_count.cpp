#include "setup/question_count.h"

#include <cstdio>
#include <string_view>

#include "common/files/dos_file_name.h"
#include "common/files/dos_text_file.h"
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

// The questions of the blocks given so far; false once the '&' that ends them is seen.
struct QuestionTally {
  DosPieceCursor cursor;
  std::uint16_t count = 0;

  bool Scan(const char* block, std::size_t size) {
    return ScanDosPieces(cursor, block, size, LineLimit, [this](char first) {
      if (first == '&') return false;
      if (first == '$') ++count;
      return true;
    });
  }
};

}  // namespace

std::int16_t CountQuestions(std::int16_t topic) {
  char name[90];
  std::snprintf(name, sizeof name, "%s.txt", TopicCatalogue.stems[topic]);
  DosTextReader reader;
  if (!OpenDosTextReader(reader, FindDosFileName(name).c_str())) return -1;
  QuestionTally tally;
  while (const std::size_t size = ReadDosBlock(reader, Block, sizeof Block))
    if (!tally.Scan(Block, size)) break;
  CloseDosTextReader(reader);
  return static_cast<std::int16_t>(tally.count);
}

std::int16_t CountQuestionsIn(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\x1a'));
  QuestionTally tally;
  tally.Scan(text.data(), text.size());
  return static_cast<std::int16_t>(tally.count);
}

}  // namespace setup
