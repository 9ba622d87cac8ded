// A question file of any bytes is counted as a plain reading of the rules counts it: text mode
// drops every CR and ends at Ctrl-Z, lines come in pieces of at most 79 characters through their
// line end, and the pieces that begin with "$" before one that begins with "&" are the questions,
// counted in 16 bits. The count scans the file in blocks, so it is also held against the pieces
// the line reads of the settings file give, and against the count of the same bytes in memory.

#include <algorithm>
#include <string>

#include "common/files/dos_text_file.h"
#include "setup/question_count.h"
#include "tests/fuzz/fuzz_support.h"

using namespace common;
using namespace setup;

namespace {

std::int16_t PlainCount(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size && data[i] != 26; ++i)
    if (data[i] != 13) text += static_cast<char>(data[i]);
  std::uint16_t count = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(start + 79, text.size());
    const std::size_t lineEnd = text.find('\n', start);
    if (lineEnd != std::string::npos && lineEnd < end) end = lineEnd + 1;
    if (text[start] == '&') break;
    if (text[start] == '$') ++count;
    start = end;
  }
  return static_cast<std::int16_t>(count);
}

std::int16_t PiecewiseCount(const char* name) {
  DosTextReader reader;
  if (!OpenDosTextReader(reader, name)) return -1;
  std::uint16_t count = 0;
  char line[80];
  while (ReadDosLine(reader, line, sizeof line) && line[0] != '&')
    if (line[0] == '$') ++count;
  CloseDosTextReader(reader);
  return static_cast<std::int16_t>(count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterScratchDirectory("question_count_fuzz");
  WriteScratchFile("7.txt", data, size);
  const std::int16_t count = CountQuestions(6);
  FUZZ_CHECK(count == PlainCount(data, size));
  FUZZ_CHECK(count == PiecewiseCount("7.txt"));
  FUZZ_CHECK(count == CountQuestionsIn({reinterpret_cast<const char*>(data), size}));
  return 0;
}
