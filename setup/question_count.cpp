#include "setup/question_count.h"

#include <cstdio>
#include <string_view>

#include "common/files/dos_file_name.h"
#include "common/files/input_file.h"
#include "common/text/charset_recogniser.h"
#include "common/topic_catalogue.h"

namespace setup {

using namespace common;

namespace {

// A longer line comes in pieces of at most 79 characters, and the first character of each piece
// is tested as though it began a line.
constexpr int LineLimit = 80;

// The file is read in blocks as large as a disk read likes them, each piece tested where it lies
// in the block: the count costs about what reading the file costs. The blocks that recognition
// looks at are kept until the file's character set is known.
constexpr std::size_t BlockBytes = 128 * 1024;

bool ToTheEnd() { return true; }

// Reads up to BlockBytes more into bytes; false once nothing more comes (end or read error).
bool ReadMore(std::FILE* stream, std::string& bytes) {
  const std::size_t start = bytes.size();
  bytes.resize(start + BlockBytes);
  bytes.resize(start + std::fread(bytes.data() + start, 1, BlockBytes, stream));
  return bytes.size() == start + BlockBytes;
}

}  // namespace

void TallyQuestions(QuestionTally& tally, std::string_view text) {
  if (tally.ended) return;
  const std::size_t endOfText = text.find('\x1a');
  text = text.substr(0, endOfText);
  tally.ended = !ScanDosPieces(tally.cursor, text.data(), text.size(), LineLimit, [&tally](char first) {
    if (first == '&') return false;
    if (first == '$') ++tally.count;
    return true;
  });
  tally.ended = tally.ended || endOfText != std::string_view::npos;
}

std::int16_t TalliedCount(const QuestionTally& tally) { return static_cast<std::int16_t>(tally.count); }

void StartQuestionText(QuestionText& text, Charset charset) {
  text = QuestionText{};
  text.charset = charset;
  text.converter.from = charset;
  text.converter.notesKept = 0;
}

std::string_view QuestionTextOf(QuestionText& text, std::string_view block) {
  if (text.charset == Charset::Cp866) return block;
  text.converted.clear();
  ConvertBlockToCp866(text.converter, block, text.converted);
  return text.converted;
}

std::string_view FinishQuestionText(QuestionText& text) {
  text.converted.clear();
  if (text.charset != Charset::Cp866) FinishCp866Conversion(text.converter, text.converted);
  return text.converted;
}

std::optional<std::int16_t> CountQuestionsRead(std::FILE* stream, KeepCounting keepCounting) {
  std::string block;
  bool more = true;
  while (more && block.size() < RecognitionBytes) {
    more = ReadMore(stream, block);
    if (more && !keepCounting()) return std::nullopt;
  }
  QuestionText text;
  StartQuestionText(text, RecogniseCharset(block).charset);
  QuestionTally tally;
  TallyQuestions(tally, QuestionTextOf(text, block));
  while (more && !tally.ended) {
    if (!keepCounting()) return std::nullopt;
    block.clear();
    more = ReadMore(stream, block);
    TallyQuestions(tally, QuestionTextOf(text, block));
  }
  TallyQuestions(tally, FinishQuestionText(text));
  return TalliedCount(tally);
}

std::optional<std::int16_t> CountQuestions(std::int16_t topic, KeepCounting keepCounting) {
  char name[90];
  std::snprintf(name, sizeof name, "%s.txt", TopicCatalogue.stems[topic]);
  std::FILE* stream = OpenInputFile(FindDosFileName(name).c_str());
  if (stream == nullptr) return std::nullopt;
  const std::optional<std::int16_t> count = CountQuestionsRead(stream, keepCounting);
  std::fclose(stream);
  return count;
}

std::int16_t CountQuestions(std::int16_t topic) { return CountQuestions(topic, ToTheEnd).value_or(-1); }

std::int16_t CountQuestionsIn(std::string_view bytes) {
  QuestionText text;
  StartQuestionText(text, RecogniseCharset(bytes).charset);
  QuestionTally tally;
  TallyQuestions(tally, QuestionTextOf(text, bytes));
  TallyQuestions(tally, FinishQuestionText(text));
  return TalliedCount(tally);
}

}  // namespace setup
