// A question file of any bytes is counted as a plain reading of the rules counts the code page 866
// text the test will read: the bytes as they are when they are taken for code page 866 or their set
// is not told surely, else the bytes converted from the set they are taken for. Text mode drops
// every CR and ends at Ctrl-Z, lines come in pieces of at most 79 characters through their line
// end, and the pieces that begin with "$" before one that begins with "&" are the questions. The
// count scans the file in blocks, so it is also held against the pieces the line reads of the
// settings file give where the bytes are read as they are, and against the count of the same
// bytes in memory.

#include <algorithm>
#include <string>
#include <string_view>

#include "common/files/dos_text_file.h"
#include "common/text/charset_conversion.h"
#include "common/text/charset_recogniser.h"
#include "setup/question_count.h"
#include "tests/fuzz/fuzz_support.h"

using namespace common;
using namespace setup;

namespace {

std::int64_t PlainCount(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != 26; ++i)
    if (bytes[i] != 13) text += bytes[i];
  std::int64_t count = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(start + 79, text.size());
    const std::size_t lineEnd = text.find('\n', start);
    if (lineEnd != std::string::npos && lineEnd < end) end = lineEnd + 1;
    if (text[start] == '&') break;
    if (text[start] == '$') ++count;
    start = end;
  }
  return count;
}

std::int64_t PiecewiseCount(const char* name) {
  DosTextReader reader;
  if (!OpenDosTextReader(reader, name)) return -1;
  std::int64_t count = 0;
  char line[80];
  while (ReadDosLine(reader, line, sizeof line) && line[0] != '&')
    if (line[0] == '$') ++count;
  CloseDosTextReader(reader);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterScratchDirectory("question_count_fuzz");
  WriteScratchFile("7.txt", data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CharsetRecognition recognition = RecogniseCharset(bytes);
  const Charset charset = recognition.certain ? recognition.charset : Charset::Cp866;
  const std::int64_t count = CountQuestions(6);
  FUZZ_CHECK(count ==
             PlainCount(charset == Charset::Cp866 ? std::string(bytes) : ConvertToCp866(bytes, charset).bytes));
  if (charset == Charset::Cp866) FUZZ_CHECK(count == PiecewiseCount("7.txt"));
  FUZZ_CHECK(count == CountQuestionsIn(bytes));
  return 0;
}
