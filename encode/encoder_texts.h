#pragma once
// Every text that testencode prints besides its banner and the names of the files it encodes, in
// code page 866: what went wrong with a file and what to do about it, the notes of a conversion,
// and the line of what the run did. Each line of standard error is "testencode: NAME: " and one
// of these; the names of character sets come from their one table. The texts of the command line
// close the file, in UTF-8.

#include <cstddef>
#include <string>

#include "common/command_line.h"
#include "common/text/charset.h"
#include "common/text/message.h"

namespace encode::encoder_texts {

extern const char* const OpenFailure;
extern const char* const ReadFailure;
extern const char* const WriteFailure;
std::string SameFileRefusal(const std::string& otherName);

// A file encoded as it is although it looks like another set than code page 866.
common::Message EncodedFromOtherSet(common::Charset charset);
// A file encoded as it is whose set is not surely recognised (the default run), and one not
// encoded for it (--from=auto).
common::Message EncodedDoubtful(common::Charset likeliest);
common::Message NotEncodedDoubtful(common::Charset likeliest, const std::string& twinName);

// "3.txt (из UTF-8)" on the progress line.
std::string ConvertedFrom(common::Charset charset);

// The notes of a conversion, each after "строка N: ": a character replaced or missing stands
// between before and after where the output can show it.
std::string NoteLine(std::size_t line);
struct NoteText {
  std::string before, after;
};
NoteText ReplacedNote(char32_t character, const char* replacement);
NoteText MissingNote(char32_t character);
extern const char* const NoBreakSpaceNote;
std::string InvalidByteNote(unsigned char byte, common::Charset charset);
std::string MoreNotes(std::size_t rest);
// A file that would lose a character.
common::Message NotEncodedLossy(const std::string& textName, const std::string& twinName);

// A folder without a question file.
common::Message NoQuestionFiles();

// The folder of --to, named on the line after the banner, and what is said of it and in it.
extern const char* const TargetFolderHeading;
common::Message TargetHoldsTheCourse();
extern const char* const FolderNotMade;
extern const char* const FolderNotWritable;
extern const char* const SettingsLeftInTarget;
common::Message NoSettingsAnywhere();
common::Message PlainQuestionsInTarget();
common::Message OldTwinOfAMarkedTopic(const std::string& textName);
std::string OldTwinLeft(const std::string& textName);

// What the run did, the last line of standard error: files encoded (converted among them) and
// files left as they were.
std::string RunSummary(std::size_t encoded, std::size_t converted, std::size_t failed);

// testencode's command line, in UTF-8, in English or in Russian: what --help says and the
// refusals of the options' values. The summary and --from= end in lines of their own language
// from elsewhere, the output's set and the table of sets.
std::string Summary(bool inRussian);
std::string FromHelp(bool inRussian);
extern const common::Wording ToHelp;
extern const common::Wording NoFolderGiven;   // before "--to="
extern const common::Wording UnknownCharset;  // before the value of --from=

}  // namespace encode::encoder_texts
