#pragma once
// What testencode shows while it works: a banner, then the name of each file being encoded on the
// line below it, and a line on standard error for each topic that could not be encoded.
//
// On a terminal the names overwrite each other at column 1 of one line, which is blanked at the
// end: a carriage return takes the cursor back to column 1. Anywhere else (a pipe, a log file) no
// cursor is moved: one name a line, nothing blanked.

#include <cstdio>
#include <string>

#include "encode/encoder_texts.h"

namespace encode {

struct EncoderOutput {
  std::FILE* progress = nullptr;          // the banner and the names
  std::FILE* errors = nullptr;            // one line for each topic that failed
  bool progressOnTerminal = false;        // names overwrite each other on one line
  bool errorsOnProgressTerminal = false;  // error lines appear among the progress lines
  std::string codeset = "UTF-8";          // of the terminal or the log
};

// Standard output and standard error, as they are connected, in the locale's character set.
EncoderOutput StandardEncoderOutput();

void ShowBanner(const EncoderOutput& output);
// The folder the files are written into, when it is not the current one, on the line below the
// banner; its name in UTF-8 as messages show names.
void ShowTargetFolder(const EncoderOutput& output, const char* name);
void ShowFileName(const EncoderOutput& output, const char* name);
// The name of a file that is converted, with what it is converted from ("3.txt (из UTF-8)"), on
// a line that stays, on a terminal as well.
void ShowConvertedFileName(const EncoderOutput& output, const char* name, const char* conversion);
// Blanks the progress line and leaves the cursor at its column 1.
void ClearProgressLine(const EncoderOutput& output);
// "testencode: NAME: FAILURE: reason", failure in code page 866, reason that of error (an errno;
// common::NotRegularFile says that the name is no regular file).
void ReportFailure(const EncoderOutput& output, const char* name, const char* failure, int error);
// "testencode: NAME: what", NAME in UTF-8 as messages show names (common::ShownName), what in
// code page 866: a warning, or a note on a conversion.
void Report(const EncoderOutput& output, const char* name, const std::string& what);
// The same with what to do about it, on a line of its own.
void Report(const EncoderOutput& output, const char* name, const common::Message& message);
// "testencode: what", what in code page 866: the line of what the run did, once the progress line
// is blank.
void ReportRun(const EncoderOutput& output, const std::string& what);
// The same, with a character that code page 866 lacks shown and a space after it, between before
// and after, where the output can show it and it is visible.
void Report(const EncoderOutput& output, const char* name, const std::string& before, char32_t character,
            const std::string& after);

}  // namespace encode
