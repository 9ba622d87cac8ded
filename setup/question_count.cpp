/*
 * Counts the questions of a topic's text as the pieces that begin with '$', up to the first that
 * begins with '&'. The character set is judged from the first block; each block is then converted
 * to code page 866 where needed, and the tally carries its place from one block to the next. A
 * text needs StartQuestionText first, then QuestionTextOf for its blocks in order, then
 * FinishQuestionText once, whose remainder is tallied as well.
 */
#include "setup/question_count.h"

#include <cstdio>
#include <memory>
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

bool ToTheEnd() { return true; }

// Reads up to size bytes into buffer; true when all of them came (more may follow).
bool ReadFull(std::FILE* stream, char* buffer, std::size_t size, std::size_t& filled) {
  // A file that ends exactly with the block looks as if more followed, which costs one further
  // read of 0 bytes and does no harm to the count.
  filled = std::fread(buffer, 1, size, stream);
  return filled == size;
}

}  // namespace

void TallyQuestions(QuestionTally& tally, std::string_view text) {
  // Text after the '&' is ignored, so callers may pass the remainder without asking whether the
  // tally has ended.
  if (tally.ended) return;
  // Pieces beginning with '$', 'a', '$', '&' and '$' give 2, as the scan stops at the fourth.
  tally.ended = !ScanDosPieces(tally.cursor, text.data(), text.size(), LineLimit, [&tally](char first) {
    if (first == '&') return false;
    if (first == '$') ++tally.count;
    return true;
  });
}

std::int64_t TalliedCount(const QuestionTally& tally) { return tally.count; }

void StartQuestionText(QuestionText& text, Charset charset) {
  text = QuestionText{};
  text.charset = charset;
  text.converter.from = charset;
  text.converter.notesKept = 0;
}

// An uncertain recognition is set aside for code page 866, which leaves the bytes as they are.
Charset CountedCharset(const CharsetRecognition& recognition) {
  return recognition.certain ? recognition.charset : Charset::Cp866;
}

// The view points into the caller's block or into text.converted, so it must be used before the
// next call and before the block is overwritten.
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

std::optional<std::int64_t> CountQuestionsRead(std::FILE* stream, KeepCounting keepCounting) {
  // One buffer for the bytes recognition looks at, read in one, then for each block after them.
  const std::unique_ptr<char[]> buffer(new char[RecognitionBytes]);
  std::size_t filled = 0;
  bool more = ReadFull(stream, buffer.get(), RecognitionBytes, filled);
  const std::string_view head(buffer.get(), filled);
  QuestionText text;
  StartQuestionText(text, CountedCharset(RecogniseCharset(head)));
  QuestionTally tally;
  // The head lies in the buffer that the loop reads into, so it is tallied before the first of
  // those reads.
  TallyQuestions(tally, QuestionTextOf(text, head));
  while (more && !tally.ended) {
    // Asked between blocks; a stop gives no value rather than a partial count.
    if (!keepCounting()) return std::nullopt;
    // QuestionFileBlockBytes must not exceed RecognitionBytes, the size of the buffer.
    more = ReadFull(stream, buffer.get(), QuestionFileBlockBytes, filled);
    TallyQuestions(tally, QuestionTextOf(text, {buffer.get(), filled}));
  }
  TallyQuestions(tally, FinishQuestionText(text));
  return TalliedCount(tally);
}

// No value means either that the file did not open or that keepCounting stopped the count. The
// topic is an index from 0 and must lie within the catalogue.
std::optional<std::int64_t> CountQuestions(std::int16_t topic, KeepCounting keepCounting) {
  char name[90];
  std::snprintf(name, sizeof name, "%s.txt", TopicCatalogue.stems[topic]);
  std::FILE* stream = OpenInputFile(FindDosFileName(name).c_str());
  if (stream == nullptr) return std::nullopt;
  const std::optional<std::int64_t> count = CountQuestionsRead(stream, keepCounting);
  std::fclose(stream);
  return count;
}

// As ToTheEnd does not stop the count, -1 here means a file that did not open; one without
// questions gives 0.
std::int64_t CountQuestions(std::int16_t topic) { return CountQuestions(topic, ToTheEnd).value_or(-1); }

std::int64_t CountQuestionsIn(std::string_view bytes) {
  QuestionText text;
  StartQuestionText(text, CountedCharset(RecogniseCharset(bytes)));
  QuestionTally tally;
  TallyQuestions(tally, QuestionTextOf(text, bytes));
  TallyQuestions(tally, FinishQuestionText(text));
  return TalliedCount(tally);
}

}  // namespace setup
