#include "encode/encode_all_topics.h"

#include <cerrno>
#include <cstdio>

#include "common/cp866.h"
#include "common/file_replacement.h"
#include "common/topic_catalogue.h"
#include "encode/file_encoding.h"

namespace {

// Stream buffers of a megabyte: the copy then reads and writes the disk in a few large calls. One
// input and one output are open at a time, so one buffer each serves every topic.
constexpr std::size_t StreamBufferBytes = 1024 * 1024;
char InputBuffer[StreamBufferBytes];
char OutputBuffer[StreamBufferBytes];

const char* const OpenFailure = cp866<"не удалось открыть">;
const char* const ReadFailure = cp866<"ошибка чтения">;
const char* const WriteFailure = cp866<"ошибка записи">;

bool EncodeTopic(EncoderOutput& output, std::FILE* input, const char* inputName, const char* outputName) {
  std::setvbuf(input, InputBuffer, _IOFBF, sizeof InputBuffer);
  FileReplacement replacement;
  if (!BeginFileReplacement(replacement, outputName)) {
    ReportFailure(output, outputName, WriteFailure, errno);
    return false;
  }
  std::setvbuf(replacement.stream, OutputBuffer, _IOFBF, sizeof OutputBuffer);
  const EncodeOutcome outcome = EncodeFile(replacement.stream, input);
  const int error = errno;
  if (outcome != EncodeOutcome::Complete) {
    AbandonFileReplacement(replacement);
    if (outcome == EncodeOutcome::ReadFailed) ReportFailure(output, inputName, ReadFailure, error);
    else ReportFailure(output, outputName, WriteFailure, error);
    return false;
  }
  if (!FinishFileReplacement(replacement)) {
    ReportFailure(output, outputName, WriteFailure, errno);
    return false;
  }
  return true;
}

}  // namespace

bool EncodeAllTopics(EncoderOutput& output) {
  ShowBanner(output);
  bool allEncoded = true;
  for (int topic = 0; topic < TopicCount; ++topic) {
    char inputName[20];
    char outputName[20];
    std::snprintf(inputName, sizeof inputName, "%s.txt", TopicCatalogue.stems[topic]);
    std::snprintf(outputName, sizeof outputName, "%s.tst", TopicCatalogue.stems[topic]);
    std::FILE* input = std::fopen(inputName, "rb");
    if (input == nullptr) {
      // A topic without a question file is no failure; one whose file is there but closed to
      // this program is.
      if (errno == ENOENT) continue;
      ReportFailure(output, inputName, OpenFailure, errno);
      allEncoded = false;
      continue;
    }
    ShowFileName(output, inputName);
    allEncoded = EncodeTopic(output, input, inputName, outputName) && allEncoded;
    std::fclose(input);
  }
  ClearProgressLine(output);
  return allEncoded;
}
