/*
 * Writes the encoder's progress to one stream and its messages to another, keeping them in order
 * when both are on one terminal. StandardEncoderOutput settles the streams, the terminal checks
 * and the character set once, and the other functions take the result. Progress text is flushed by
 * the function that wrote it, while messages meet in Say, which deals with the progress line
 * first.
 */
#include "encode/progress_output.h"

#include <string_view>

#include "common/files/failure_reason.h"
#include "common/files/output_stream.h"
#include "common/text/cp866.h"
#include "common/text/terminal_charset.h"

namespace encode {

using namespace common;

namespace {

void Show(const EncoderOutput& output, std::string_view cp866Text) {
  WriteText(output.progress, cp866Text, output.codeset);
}

// Only a terminal has a cursor to move; a file takes one name a line.
void ReturnToColumnOne(const EncoderOutput& output) {
  if (output.progressOnTerminal) Show(output, "\r");
}

}  // namespace

EncoderOutput StandardEncoderOutput() {
  EncoderOutput output;
  output.progress = stdout;
  output.errors = stderr;
  output.progressOnTerminal = IsTerminal(stdout);
  output.errorsOnProgressTerminal = OnTheSameTerminal(stdout, stderr);
  output.codeset = LocaleCodeset();
  return output;
}

void ShowBanner(const EncoderOutput& output) {
  Show(output, cp866<"\nКодирование файлов для программы \"ТЕСТ\"\n">);
  FlushOutput(output.progress);
}

void ShowTargetFolder(const EncoderOutput& output, const char* name) {
  // The heading is converted first because name is UTF-8 already, and the joined line must be in
  // one character set.
  WriteUtf8Text(output.progress, Cp866TextToUtf8(encoder_texts::TargetFolderHeading) + name + "\n", output.codeset);
  FlushOutput(output.progress);
}

void ShowFileName(const EncoderOutput& output, const char* name) {
  ReturnToColumnOne(output);
  Show(output, name);
  if (!output.progressOnTerminal) Show(output, "\n");
  FlushOutput(output.progress);
}

void ShowConvertedFileName(const EncoderOutput& output, const char* name, const char* conversion) {
  ReturnToColumnOne(output);
  Show(output, std::string(name) + " (" + conversion + ")\n");
  FlushOutput(output.progress);
}

void ClearProgressLine(const EncoderOutput& output) {
  ReturnToColumnOne(output);
  // Spaces overwrite the name and the second return brings the cursor back; off a terminal the
  // flush alone remains.
  if (output.progressOnTerminal) Show(output, "                  ");
  ReturnToColumnOne(output);
  FlushOutput(output.progress);
}

void ReportFailure(const EncoderOutput& output, const char* name, const char* failure, int error) {
  // Report converts the whole of what from code page 866, so the UTF-8 reason is brought into that
  // set before the two are joined.
  Report(output, name, std::string(failure) + ": " + Utf8ToCp866(FailureReason(error)));
}

namespace {

// A message on standard error, fact and advice in UTF-8, below the progress line, which is
// blanked first where both are on one terminal and it may still show a name.
void Say(const EncoderOutput& output, const std::string& fact, const std::string& advice, bool nameShown = true) {
  // Either branch flushes the progress stream, so that text buffered there comes out before the
  // message.
  if (output.errorsOnProgressTerminal && nameShown) ClearProgressLine(output);
  else FlushOutput(output.progress);
  WriteMessage(output.errors, fact, advice, output.codeset);
  FlushOutput(output.errors);
}

}  // namespace

void Report(const EncoderOutput& output, const char* name, const std::string& what) {
  Report(output, name, what, 0, "");
}

void Report(const EncoderOutput& output, const char* name, const common::Message& message) {
  Say(output, std::string("testencode: ") + name + ": " + Cp866TextToUtf8(message.fact),
      Cp866TextToUtf8(message.advice));
}

void Report(const EncoderOutput& output, const char* name, const std::string& before, char32_t character,
            const std::string& after) {
  std::string fact = std::string("testencode: ") + name + ": " + Cp866TextToUtf8(before);
  // Asked of errors, where the message goes; when refused, the character and its space are left
  // out and before runs straight into after.
  if (IsVisibleCharacter(character) && ShowsCharacter(output.errors, character, output.codeset)) {
    AppendUtf8(fact, character);
    fact += ' ';
  }
  Say(output, fact + Cp866TextToUtf8(after), "");
}

void ReportRun(const EncoderOutput& output, const std::string& what) {
  Say(output, "testencode: " + Cp866TextToUtf8(what), "", false);
}

}  // namespace encode
