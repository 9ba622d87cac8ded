/*
 * Writes text through C streams and keeps, in one list for the whole process, the first error of
 * each stream that failed, for WriteFailure to look up later.
 */
#include "common/files/output_stream.h"

#include <cerrno>
#include <vector>

#include "common/text/message_layout.h"

namespace common {

namespace {

struct Failure {
  std::FILE* stream;
  int error;
};

std::vector<Failure>& Failures() {
  static std::vector<Failure> failures;
  return failures;
}

}  // namespace

void NoteWriteFailure(std::FILE* stream, int error) {
  // A later failure of the same stream is dropped, and an error of 0 is stored as EIO, since 0
  // from WriteFailure means that nothing failed.
  if (WriteFailure(stream) == 0) Failures().push_back({stream, error != 0 ? error : EIO});
}

int WriteFailure(std::FILE* stream) {
  for (const Failure& failure : Failures())
    if (failure.stream == stream) return failure.error;
  return 0;
}

void PutText(std::FILE* stream, const std::string& text) {
  // Cleared so that an older call's errno is not noted as the reason.
  errno = 0;
  if (std::fputs(text.c_str(), stream) == EOF) NoteWriteFailure(stream, errno);
}

bool FlushOutput(std::FILE* stream) {
  errno = 0;
  if (std::fflush(stream) == 0) return true;
  NoteWriteFailure(stream, errno);
  return false;
}

void WriteMessage(std::FILE* stream, std::string_view fact, std::string_view advice, const std::string& codeset) {
  WriteUtf8Text(stream, LayOutMessage(fact, advice, MessageWidth(stream)), codeset);
}

}  // namespace common
