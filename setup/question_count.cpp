#include "setup/question_count.h"

#include <cstdio>

#include "common/dos_file_name.h"
#include "common/dos_text_file.h"
#include "common/topic_catalogue.h"

namespace setup {

using namespace common;

namespace {

// A longer line comes in pieces of at most 79 characters, and the first character of each piece
// is tested as though it began a line.
constexpr int LineLimit = 80;

}  // namespace

std::int16_t CountQuestions(std::int16_t topic) {
  char name[90];
  std::snprintf(name, sizeof name, "%s.txt", TopicCatalogue.stems[topic]);
  DosTextReader reader;
  if (!OpenDosTextReader(reader, FindDosFileName(name).c_str())) return -1;
  std::uint16_t count = 0;
  char line[LineLimit];
  while (ReadDosLine(reader, line, LineLimit) && line[0] != '&')
    if (line[0] == '$') ++count;
  CloseDosTextReader(reader);
  return static_cast<std::int16_t>(count);
}

}  // namespace setup
