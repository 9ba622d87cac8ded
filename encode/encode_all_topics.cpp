#include "encode/encode_all_topics.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/cp866.h"
#include "common/dos_file_name.h"
#include "common/file_replacement.h"
#include "common/input_file.h"
#include "common/topic_catalogue.h"
#include "encode/file_encoding.h"

namespace encode {

using namespace common;

namespace {

// Stream buffers of a megabyte: the copy then reads and writes the disk in a few large calls. One
// input and one output are open at a time, so one buffer each serves every topic.
constexpr std::size_t StreamBufferBytes = 1024 * 1024;
char InputBuffer[StreamBufferBytes];
char OutputBuffer[StreamBufferBytes];

const char* const OpenFailure = cp866<"не удалось открыть">;
const char* const ReadFailure = cp866<"ошибка чтения">;
const char* const WriteFailure = cp866<"ошибка записи">;

bool EncodeTopic(const EncoderOutput& output, std::FILE* input, const char* inputName, const char* outputName) {
  std::setvbuf(input, InputBuffer, _IOFBF, sizeof InputBuffer);
  FileReplacement replacement;
  // N.txt stays beside it, so a crash costs at most a run of the encoder: no wait for the disk.
  if (!BeginFileReplacement(replacement, outputName, Durability::Flushed)) {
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

bool EncodeAllTopics(const EncoderOutput& output) {
  ShowBanner(output);
  bool allEncoded = true;
  for (int topic = 0; topic < TopicCount; ++topic) {
    const std::string stem = TopicCatalogue.stems[topic];
    // A file from a DOS disk may be named 1.TXT; its encoded twin is then 1.TST.
    const std::string inputName = FindDosFileName(stem + ".txt");
    const std::string outputName = NameInCaseOf(inputName, stem + ".tst");
    std::FILE* input = OpenInputFile(inputName.c_str());
    if (input == nullptr) {
      // A topic without a question file is no failure; one whose file is there but closed to
      // this program is.
      if (errno == ENOENT) continue;
      ReportFailure(output, inputName.c_str(), OpenFailure, errno);
      allEncoded = false;
      continue;
    }
    ShowFileName(output, inputName.c_str());
    allEncoded = EncodeTopic(output, input, inputName.c_str(), outputName.c_str()) && allEncoded;
    std::fclose(input);
  }
  ClearProgressLine(output);
  return allEncoded;
}

}  // namespace encode
