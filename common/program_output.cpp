/*
 * Settles the program's exit status by whether its output got through, and picks the language of
 * its own messages by what the stream can show.
 */
#include "common/program_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/files/failure_reason.h"
#include "common/files/output_stream.h"
#include "common/text/terminal_charset.h"

namespace common {

namespace {

// A stream that lost some of what was written to it, and why.
bool Lost(std::FILE* stream, int& error) {
  // Flushed before the look-up: bytes still in the buffer may fail only now, and that failure must
  // be noted first.
  const bool flushed = FlushOutput(stream);
  const int noted = WriteFailure(stream);
  error = noted != 0 ? noted : EIO;
  // After an earlier failed write a flush may succeed with nothing left to write; ferror still
  // tells of the loss.
  return !flushed || std::ferror(stream) != 0;
}

}  // namespace

bool RussianOn(std::FILE* stream) { return ShowsCharacter(stream, U'Ж', LocaleCodeset()); }

int FinishOutput(const char* program, std::FILE* out, std::FILE* errors, int status, int lostStatus) {
  int error = 0;
  if (!Lost(out, error)) return status;
  const bool russian = RussianOn(errors);
  const std::string line = std::string(program) + (russian ? ": вывод не записан: " : ": output lost: ") +
                           (russian ? FailureReason(error) : std::strerror(error));
  WriteMessage(errors, line, "", LocaleCodeset());
  int ignored = 0;
  // Pushes the line out; the result is dropped, as no stream is left to report it on.
  static_cast<void>(Lost(errors, ignored));
  return lostStatus;
}

}  // namespace common
