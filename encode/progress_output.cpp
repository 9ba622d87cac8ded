#include "encode/progress_output.h"

#include <string_view>

#include "common/files/output_stream.h"
#include "common/files/regular_file.h"
#include "common/text/cp866.h"
#include "common/text/terminal_charset.h"
#include "textui/console/console.h"

namespace encode {

using namespace common;
using namespace console;

namespace {

// The console takes the text as the PC's screen took it from standard output in text mode, where
// a new-line also returned the cursor to column 1.
void WriteIntoConsole(std::string_view cp866Text) {
  for (const char byte : cp866Text) {
    if (byte == '\n') WriteChar('\r');
    WriteChar(static_cast<unsigned char>(byte));
  }
}

void Show(const EncoderOutput& output, std::FILE* stream, std::string_view cp866Text) {
  WriteText(stream, cp866Text, output.codeset);
  WriteIntoConsole(cp866Text);
}

void ReturnToColumnOne(const EncoderOutput& output) {
  MoveCursor(1, CursorRow());
  if (output.progressOnTerminal) WriteText(output.progress, "\r", output.codeset);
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
  Show(output, output.progress, cp866<"\nКодирование файлов для программы \"ТЕСТ\"\n">);
  std::fflush(output.progress);
}

void ShowFileName(const EncoderOutput& output, const char* name) {
  ReturnToColumnOne(output);
  Show(output, output.progress, name);
  if (!output.progressOnTerminal) Show(output, output.progress, "\n");
  std::fflush(output.progress);
}

void ShowConvertedFileName(const EncoderOutput& output, const char* name, const char* conversion) {
  ReturnToColumnOne(output);
  Show(output, output.progress, std::string(name) + " (" + conversion + ")\n");
  std::fflush(output.progress);
}

void ClearProgressLine(const EncoderOutput& output) {
  ReturnToColumnOne(output);
  if (output.progressOnTerminal) Show(output, output.progress, "                  ");
  ReturnToColumnOne(output);
  std::fflush(output.progress);
}

void ReportFailure(const EncoderOutput& output, const char* name, const char* failure, int error) {
  Report(output, name, std::string(failure) + ": " + common::FailureReason(error));
}

void Report(const EncoderOutput& output, const char* name, const std::string& what) {
  Report(output, name, what, 0, "");
}

void Report(const EncoderOutput& output, const char* name, const std::string& before, char32_t character,
            const std::string& after) {
  std::string line = std::string("testencode: ") + name + ": " + Cp866TextToUtf8(before);
  if (IsVisibleCharacter(character) && ShowsCharacter(output.errors, character, output.codeset)) {
    AppendUtf8(line, character);
    line += ' ';
  }
  line += Cp866TextToUtf8(after + "\n");
  if (output.errorsOnProgressTerminal) {
    ClearProgressLine(output);
    WriteIntoConsole(Utf8ToCp866(line));
  } else {
    std::fflush(output.progress);
  }
  WriteUtf8Text(output.errors, line, output.codeset);
  std::fflush(output.errors);
}

}  // namespace encode
