#include "encode/encode_all_topics.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/files/current_folder.h"
#include "common/files/dos_file_name.h"
#include "common/files/encoded_twin.h"
#include "common/files/file_identity.h"
#include "common/files/file_replacement.h"
#include "common/files/input_file.h"
#include "common/text/ascii_case.h"
#include "common/text/charset_conversion.h"
#include "common/text/charset_recogniser.h"
#include "common/text/cp866.h"
#include "common/text/shown_name.h"
#include "common/topic_catalogue.h"
#include "encode/encoder_texts.h"
#include "encode/file_encoding.h"
#include "encode/target_folder.h"

namespace encode {

using namespace common;
using namespace encoder_texts;

namespace {

// Reads as large as cat makes them: a larger buffer no longer stays in the processor's cache
// between its read and its write.
constexpr std::size_t CopyBufferBytes = 128 * 1024;

// What one run reads, its question files and the settings file, and the twins it has written:
// no N.tst may be, nor lead to, one of these, whatever name or link it is reached by.
struct Run {
  const EncoderOutput& output;
  CopyBuffer buffer;
  std::vector<IdentifiedFile> taken;
  InputFile written;          // a twin held open to the end, through which the run flushes its file system
  int notHeld = 0;            // why no twin could be held, while none is
  std::size_t converted = 0;  // twins written from text converted to code page 866
};

// Another run in the folder may have replaced a file this run took note of, and a new file may
// then have its number: the note holds only while the name still leads to that file.
bool StillUnderItsName(const IdentifiedFile& file) {
  FileIdentity identity;
  return IdentifyFile(file.name, identity) && identity == file.identity;
}

// A file's name inside a message's text, which is in code page 866.
std::string NameInText(const std::string& path) { return Utf8ToCp866(ShownName(path)); }

// Writes outputName (N.tst, or test.ini copied) whole through write, which gets the replacement
// to write to, or not at all.
template <typename Write>
bool ReplaceFileOfTheRun(Run& run, const char* inputName, const char* outputPath, Write&& write) {
  const EncoderOutput& output = run.output;
  const std::string shown = ShownName(outputPath);
  const char* const outputName = shown.c_str();
  const IdentifiedFile* taken = nullptr;
  ReplacementOptions options;
  // Not flushed on its own: the run flushes the filesystem once, at its end.
  options.durability = Durability::Flushed;
  options.blockWrites = true;
  options.keep = [&](const FileIdentity& identity) {
    taken = FindFile(run.taken, identity);
    return taken != nullptr && StillUnderItsName(*taken);
  };
  FileReplacement replacement;
  if (!BeginFileReplacement(replacement, outputPath, options)) {
    if (taken != nullptr) Report(output, outputName, SameFileRefusal(NameInText(taken->name)));
    else ReportFailure(output, outputName, WriteFailure, errno);
    return false;
  }
  const EncodeOutcome outcome = write(replacement);
  const int error = errno;
  if (outcome != EncodeOutcome::Complete) {
    AbandonFileReplacement(replacement);
    if (outcome == EncodeOutcome::ReadFailed) ReportFailure(output, inputName, ReadFailure, error);
    else if (outcome == EncodeOutcome::WriteFailed) ReportFailure(output, outputName, WriteFailure, error);
    return false;
  }
  if (!FinishFileReplacement(replacement)) {
    ReportFailure(output, outputName, WriteFailure, errno);
    return false;
  }
  // A later twin that leads here would overwrite this one.
  run.taken.push_back({replacement.identity, outputPath});
  if (run.written.descriptor < 0 && !OpenInputFile(outputPath, run.written)) run.notHeld = errno;
  return true;
}

// The bytes as they are; a file that looks like another set is encoded all the same, and said.
bool EncodeTopicAsItIs(Run& run, InputFile& input, const char* inputName, const char* outputName) {
  const EncoderOutput& output = run.output;
  ShowFileName(output, inputName);
  CharsetRecogniser recogniser;
  recogniser.bytesExpected = input.size;
  if (!ReplaceFileOfTheRun(run, inputName, outputName, [&](FileReplacement& replacement) {
        return EncodeFile(replacement, input, run.buffer, &recogniser);
      }))
    return false;
  const CharsetRecognition recognition = RecognisedCharset(recogniser);
  if (!recognition.certain) Report(output, inputName, EncodedDoubtful(recognition.charset));
  else if (recognition.charset != Charset::Cp866) Report(output, inputName, EncodedFromOtherSet(recognition.charset));
  return true;
}

// Notes past this many for one file are only counted: a file taken in the wrong set would
// otherwise fill the screen with a line for each of its letters.
constexpr std::size_t NotesShown = 20;

// A note's line, with the character it is about, where there is one, between its two parts.
void ReportNote(const EncoderOutput& output, const char* inputName, const ConversionNote& note, Charset from) {
  const std::string line = NoteLine(note.line);
  switch (note.kind) {
    case ConversionNote::Kind::Replaced: {
      if (note.character == 0x00A0) return Report(output, inputName, line + NoBreakSpaceNote);
      const NoteText text = ReplacedNote(note.character, note.replacement);
      return Report(output, inputName, line + text.before, note.character, text.after);
    }
    case ConversionNote::Kind::Missing: {
      const NoteText text = MissingNote(note.character);
      return Report(output, inputName, line + text.before, note.character, text.after);
    }
    case ConversionNote::Kind::Invalid:
      break;
  }
  Report(output, inputName, line + InvalidByteNote(static_cast<unsigned char>(note.byte), from));
}

// The notes of a conversion, as many as are shown and the count of the rest.
void ReportNotes(const EncoderOutput& output, const char* inputName, const Cp866Converter& converter) {
  for (const ConversionNote& note : converter.notes) ReportNote(output, inputName, note, converter.from);
  if (converter.noteCount > converter.notes.size())
    Report(output, inputName, MoreNotes(converter.noteCount - converter.notes.size()));
}

// The file converted to code page 866 first, buffer by buffer, so that a file of any size takes no
// more memory than a small one; one that would lose a character is not encoded.
bool EncodeTopicConverted(Run& run, const SourceCharset& source, InputFile& input, const char* inputName,
                          const char* outputName) {
  const EncoderOutput& output = run.output;
  Cp866Converter converter;
  converter.from = source.charset;
  converter.notesKept = NotesShown;
  if (source.recognise) {
    CharsetRecogniser recogniser;
    recogniser.bytesExpected = input.size;
    if (!RecogniseInput(input, run.buffer, recogniser)) {
      ShowFileName(output, inputName);
      ReportFailure(output, inputName, ReadFailure, errno);
      return false;
    }
    const CharsetRecognition recognition = RecognisedCharset(recogniser);
    if (!recognition.certain) {
      // A guess would as likely give the test garbage as the file's text.
      ShowFileName(output, inputName);
      Report(output, inputName, NotEncodedDoubtful(recognition.charset, NameInText(outputName)));
      return false;
    }
    converter.from = recognition.charset;
  }
  if (converter.from == Charset::Cp866) {
    ShowFileName(output, inputName);
  } else {
    ShowConvertedFileName(output, inputName, ConvertedFrom(converter.from).c_str());
  }
  const bool encoded = ReplaceFileOfTheRun(run, inputName, outputName, [&](FileReplacement& replacement) {
    const EncodeOutcome outcome = EncodeConvertedFile(replacement, input, run.buffer, converter);
    if (outcome == EncodeOutcome::Complete || outcome == EncodeOutcome::Lossy)
      ReportNotes(output, inputName, converter);
    return outcome;
  });
  if (!converter.complete) Report(output, inputName, NotEncodedLossy(inputName, NameInText(outputName)));
  if (encoded && converter.from != Charset::Cp866) ++run.converted;
  return encoded;
}

constexpr const char* SettingsFileName = "test.ini";

// The name of each topic's file with extension, in catalogue order.
std::vector<std::string> TopicFileNames(const char* extension) {
  std::vector<std::string> names;
  for (int topic = 0; topic < TopicCount; ++topic)
    names.push_back(std::string(TopicCatalogue.stems[topic]) + extension);
  return names;
}

// Where the run writes: beside the question files, or in the folder of --to, whose files are
// looked up, in any case of their letters, once it is ready.
struct Target {
  std::string folder;  // empty: beside the question files
  bool ready = false;
  std::vector<FoundDosFile> found;  // in folder: each topic's N.tst, test.ini, then each topic's N.txt
};

// The folder of --to made ready for its first file: never one that holds the course, made where it
// is missing, and one the run may make files in. False when it is none of these, which is said.
bool ReadyTarget(const EncoderOutput& output, const std::vector<FoundDosFile>& course, Target& target) {
  const std::string shown = ShownName(target.folder);
  if (HoldsCurrentFolder(target.folder)) {
    Report(output, shown.c_str(), TargetHoldsTheCourse());
    return false;
  }
  if (!MakeFolderIfMissing(target.folder)) {
    ReportFailure(output, shown.c_str(), FolderNotMade, errno);
    return false;
  }
  if (!MayMakeFilesIn(target.folder)) {
    ReportFailure(output, shown.c_str(), FolderNotWritable, errno);
    return false;
  }
  std::vector<std::string> wanted;
  for (int topic = 0; topic < TopicCount; ++topic) wanted.push_back(EncodedTwinName(course[topic].file.name));
  wanted.push_back(SettingsFileName);
  for (const std::string& name : TopicFileNames(".txt")) wanted.push_back(name);
  target.found = FindIdentifiedDosFiles(wanted, target.folder);
  target.ready = true;
  return true;
}

struct SettingsCopy {
  bool written = false;
  bool failed = false;
  std::string settingsPath;  // the test.ini the target holds now, empty for none
};

// test.ini of the course copied into the target byte for byte, whole or not at all; without one,
// the target's own, if it has one, is what the test program will read.
SettingsCopy CopySettingsFile(Run& run, const FoundDosFile& settings, const Target& target) {
  const FoundDosFile& targetSettings = target.found[TopicCount];
  SettingsCopy copy;
  InputFile input;
  if (!OpenInputFile(settings.file.name.c_str(), input)) {
    if (errno != ENOENT) {
      ReportFailure(run.output, settings.file.name.c_str(), OpenFailure, errno);
      copy.failed = true;
    } else if (targetSettings.identified) {
      Report(run.output, ShownName(targetSettings.file.name).c_str(), SettingsLeftInTarget);
      copy.settingsPath = targetSettings.file.name;
    } else {
      Report(run.output, SettingsFileName, NoSettingsAnywhere());
    }
    return copy;
  }
  copy.written = ReplaceFileOfTheRun(run, settings.file.name.c_str(), targetSettings.file.name.c_str(),
                                     [&](FileReplacement& replacement) {
                                       return CopyFile(replacement, input, run.buffer);
                                     });
  CloseInputFile(input);
  copy.failed = !copy.written;
  copy.settingsPath = copy.written || targetSettings.identified ? targetSettings.file.name : std::string();
  return copy;
}

// What lies in the target that the test program should not find there: a question file in plain
// text, which anyone at that computer could read, and an encoded file of a topic the course no
// longer has, which the test would put to the students if its topic is marked. True when there is
// nothing of the first kind nor a marked one of the second.
bool NothingAmissInTarget(const EncoderOutput& output, const std::vector<FoundDosFile>& course, const Target& target,
                          const std::string& settingsPath) {
  bool nothingAmiss = true;
  for (int topic = 0; topic < TopicCount; ++topic) {
    const FoundDosFile& plain = target.found[TopicCount + 1 + topic];
    if (!plain.identified) continue;
    Report(output, ShownName(plain.file.name).c_str(), PlainQuestionsInTarget());
    nothingAmiss = false;
  }
  const std::vector<bool> marked = MarkedTopics(settingsPath);
  for (int topic = 0; topic < TopicCount; ++topic) {
    const FoundDosFile& twin = target.found[topic];
    if (course[topic].identified || !twin.identified) continue;
    const std::string questionFile = course[topic].file.name;
    if (marked[topic]) {
      Report(output, ShownName(twin.file.name).c_str(), OldTwinOfAMarkedTopic(questionFile));
      nothingAmiss = false;
    } else {
      Report(output, ShownName(twin.file.name).c_str(), OldTwinLeft(questionFile));
    }
  }
  return nothingAmiss;
}

}  // namespace

bool ParseSourceCharset(std::string_view name, SourceCharset& source) {
  if (SameButForAsciiCase(name, "auto")) {
    source = {true, true, Charset::Cp866};
    return true;
  }
  const CharsetRow* const row = CharsetRowNamed(name);
  if (row != nullptr) source = {true, false, row->charset};
  return row != nullptr;
}

bool EncodeAllTopics(const EncoderOutput& output, const SourceCharset& source, const std::string& to) {
  ShowBanner(output);
  Target target;
  if (!to.empty() && !IsCurrentFolder(to)) {
    target.folder = to;
    ShowTargetFolder(output, ShownName(to).c_str());
  }
  // A file from a DOS disk may be named 1.TXT; its encoded twin is then 1.TST.
  std::vector<std::string> wanted = TopicFileNames(".txt");
  wanted.push_back(SettingsFileName);
  const std::vector<FoundDosFile> found = FindIdentifiedDosFiles(wanted);
  std::vector<IdentifiedFile> readFiles;
  for (const FoundDosFile& file : found)
    if (file.identified) readFiles.push_back(file.file);
  Run run{output, MakeCopyBuffer(CopyBufferBytes), std::move(readFiles), {}, 0};
  bool allEncoded = true;
  std::size_t questionFiles = 0, encodedFiles = 0;
  bool anyWritten = false;
  for (int topic = 0; topic < TopicCount; ++topic) {
    const std::string& inputName = found[topic].file.name;
    InputFile input;
    if (!OpenInputFile(inputName.c_str(), input)) {
      // A topic without a question file is no failure; one whose file is there but closed to
      // this program is.
      if (errno == ENOENT) continue;
      ++questionFiles;
      ReportFailure(output, inputName.c_str(), OpenFailure, errno);
      allEncoded = false;
      continue;
    }
    ++questionFiles;
    // The folder of --to is made and checked before the first file is written into it.
    if (!target.folder.empty() && !target.ready && !ReadyTarget(output, found, target)) {
      CloseInputFile(input);
      return false;
    }
    const std::string outputName = target.folder.empty() ? EncodedTwinName(inputName) : target.found[topic].file.name;
    const bool encoded = source.convert
                             ? EncodeTopicConverted(run, source, input, inputName.c_str(), outputName.c_str())
                             : EncodeTopicAsItIs(run, input, inputName.c_str(), outputName.c_str());
    allEncoded = encoded && allEncoded;
    encodedFiles += encoded;
    anyWritten = encoded || anyWritten;
    CloseInputFile(input);
  }
  ClearProgressLine(output);
  if (questionFiles == 0) {
    // Started where the course is not (a double-click inside a zip runs it in a temporary folder),
    // it would otherwise end as if it had done its work.
    Report(output, CurrentFolderName().c_str(), NoQuestionFiles());
    return false;
  }
  if (target.ready) {
    const SettingsCopy copy = CopySettingsFile(run, found[TopicCount], target);
    anyWritten = copy.written || anyWritten;
    allEncoded = !copy.failed && allEncoded;
    allEncoded = NothingAmissInTarget(output, found, target, copy.settingsPath) && allEncoded;
  }
  // The files written are on the disk when the encoder ends, so that a stick pulled out then
  // holds them.
  errno = run.notHeld;
  const bool flushed = !anyWritten || (run.written.descriptor >= 0 && FlushFileSystem(run.written.descriptor));
  if (!flushed)
    ReportFailure(output, target.ready ? ShownName(target.folder).c_str() : CurrentFolderName().c_str(), WriteFailure,
                  errno);
  CloseInputFile(run.written);
  ReportRun(output, RunSummary(encodedFiles, run.converted, questionFiles - encodedFiles));
  return flushed && allEncoded;
}

}  // namespace encode
