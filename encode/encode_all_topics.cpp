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
#include "common/text/russian_plural.h"
#include "common/topic_catalogue.h"
#include "encode/file_encoding.h"

namespace encode {

using namespace common;

namespace {

// Reads as large as cat makes them: a larger buffer no longer stays in the processor's cache
// between its read and its write.
constexpr std::size_t CopyBufferBytes = 128 * 1024;

const char* const OpenFailure = cp866<"не удалось открыть">;
const char* const ReadFailure = cp866<"ошибка чтения">;
const char* const WriteFailure = cp866<"ошибка записи">;

// What one run reads, its question files and the settings file, and the twins it has written:
// no N.tst may be, nor lead to, one of these, whatever name or link it is reached by.
struct Run {
  const EncoderOutput& output;
  CopyBuffer buffer;
  std::vector<IdentifiedFile> taken;
  InputFile written;  // a twin held open to the end, through which the run flushes its file system
  int notHeld = 0;    // why no twin could be held, while none is
};

// Another run in the folder may have replaced a file this run took note of, and a new file may
// then have its number: the note holds only while the name still leads to that file.
bool StillUnderItsName(const IdentifiedFile& file) {
  FileIdentity identity;
  return IdentifyFile(file.name, identity) && identity == file.identity;
}

// Writes N.tst whole through write, which gets the replacement to write to, or not at all.
template <typename Write>
bool ReplaceEncodedFile(Run& run, const char* inputName, const char* outputName, Write&& write) {
  const EncoderOutput& output = run.output;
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
  if (!BeginFileReplacement(replacement, outputName, options)) {
    if (taken != nullptr)
      Report(output, outputName, std::string(cp866<"не записан: это тот же файл, что и ">) + taken->name);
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
  run.taken.push_back({replacement.identity, outputName});
  if (run.written.descriptor < 0 && !OpenInputFile(outputName, run.written)) run.notHeld = errno;
  return true;
}

// What is said of a file whose set the recogniser cannot tell surely.
std::string UncertainText(Charset likeliest) {
  return std::string(cp866<"набор знаков не определён уверенно, ближе всего ">) + CharsetName(likeliest);
}

std::string TellTheSet(Charset likeliest) {
  return std::string(cp866<". Укажите набор: testencode --from=">) + CharsetOptionName(likeliest);
}

// The bytes as they are; a file that looks like another set is encoded all the same, and said.
bool EncodeTopicAsItIs(Run& run, InputFile& input, const char* inputName, const char* outputName) {
  const EncoderOutput& output = run.output;
  ShowFileName(output, inputName);
  CharsetRecogniser recogniser;
  recogniser.bytesExpected = input.size;
  if (!ReplaceEncodedFile(run, inputName, outputName, [&](FileReplacement& replacement) {
        return EncodeFile(replacement, input, run.buffer, &recogniser);
      }))
    return false;
  // A file taken for code page 866, if not surely (bytes of no text), is what it is said to be.
  const CharsetRecognition recognition = RecognisedCharset(recogniser);
  if (const Charset charset = recognition.charset; charset != Charset::Cp866 && !recognition.certain)
    Report(output, inputName, UncertainText(charset) + TellTheSet(charset));
  else if (charset != Charset::Cp866)
    Report(
        output, inputName,
        std::string(cp866<"похоже на ">) + CharsetName(charset) +
            cp866<", а не на кодовую страницу 866; тест покажет его неверно. Перекодировать: testencode --from=auto">);
  return true;
}

// Notes past this many for one file are only counted: a file taken in the wrong set would
// otherwise fill the screen with a line for each of its letters.
constexpr std::size_t NotesShown = 20;

// A note's line: "строка N: " before the character it is about, where there is one, and the rest.
struct NoteText {
  std::string line;
  char32_t character = 0;
  std::string rest;
};

NoteText TextOfNote(const ConversionNote& note, Charset from) {
  char line[40];
  std::snprintf(line, sizeof line, cp866<"строка %zu: ">, note.line);
  char rest[120];
  switch (note.kind) {
    case ConversionNote::Kind::Replaced:
      if (note.character == 0x00A0) return {line, 0, cp866<"неразрывный пробел заменён пробелом">};
      std::snprintf(rest, sizeof rest, cp866<"(U+%04X) заменён на %s">, static_cast<unsigned>(note.character),
                    note.replacement);
      return {line, note.character, rest};
    case ConversionNote::Kind::Missing:
      std::snprintf(rest, sizeof rest, cp866<"(U+%04X) нет в кодовой странице 866">,
                    static_cast<unsigned>(note.character));
      return {line, note.character, rest};
    case ConversionNote::Kind::Invalid:
      break;
  }
  std::snprintf(rest, sizeof rest, cp866<"байт 0x%02X недопустим в %s">, static_cast<unsigned>(note.byte),
                CharsetName(from));
  return {line, 0, rest};
}

// The notes of a conversion, as many as are shown and the count of the rest.
void ReportNotes(const EncoderOutput& output, const char* inputName, const Cp866Converter& converter) {
  for (const ConversionNote& note : converter.notes) {
    const NoteText text = TextOfNote(note, converter.from);
    Report(output, inputName, text.line, text.character, text.rest);
  }
  if (converter.noteCount > converter.notes.size()) {
    char more[80];
    const std::size_t rest = converter.noteCount - converter.notes.size();
    std::snprintf(more, sizeof more, cp866<"и ещё %zu %s">, rest,
                  RussianPlural(rest, cp866<"такое место">, cp866<"таких места">, cp866<"таких мест">));
    Report(output, inputName, more);
  }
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
      Report(output, inputName,
             UncertainText(recognition.charset) + cp866<"; не закодирован, "> + outputName + cp866<" не изменён"> +
                 TellTheSet(recognition.charset));
      return false;
    }
    converter.from = recognition.charset;
  }
  if (converter.from == Charset::Cp866) {
    ShowFileName(output, inputName);
  } else {
    ShowConvertedFileName(output, inputName, (std::string(cp866<"из ">) + CharsetName(converter.from)).c_str());
  }
  const bool encoded = ReplaceEncodedFile(run, inputName, outputName, [&](FileReplacement& replacement) {
    const EncodeOutcome outcome = EncodeConvertedFile(replacement, input, run.buffer, converter);
    if (outcome == EncodeOutcome::Complete || outcome == EncodeOutcome::Lossy)
      ReportNotes(output, inputName, converter);
    return outcome;
  });
  if (!converter.complete)
    Report(output, inputName, std::string(cp866<"не закодирован, ">) + outputName + cp866<" не изменён">);
  return encoded;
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

bool EncodeAllTopics(const EncoderOutput& output, const SourceCharset& source) {
  ShowBanner(output);
  // A file from a DOS disk may be named 1.TXT; its encoded twin is then 1.TST.
  std::vector<std::string> wanted;
  for (int topic = 0; topic < TopicCount; ++topic) wanted.push_back(std::string(TopicCatalogue.stems[topic]) + ".txt");
  wanted.push_back("test.ini");
  const std::vector<FoundDosFile> found = FindIdentifiedDosFiles(wanted);
  std::vector<std::string> inputNames;
  for (int topic = 0; topic < TopicCount; ++topic) inputNames.push_back(found[topic].file.name);
  std::vector<IdentifiedFile> readFiles;
  for (const FoundDosFile& file : found)
    if (file.identified) readFiles.push_back(file.file);
  Run run{output, MakeCopyBuffer(CopyBufferBytes), std::move(readFiles), {}, 0};
  bool allEncoded = true;
  bool anyQuestionFile = false;
  bool anyWritten = false;
  for (const std::string& inputName : inputNames) {
    const std::string outputName = EncodedTwinName(inputName);
    InputFile input;
    if (!OpenInputFile(inputName.c_str(), input)) {
      // A topic without a question file is no failure; one whose file is there but closed to
      // this program is.
      if (errno == ENOENT) continue;
      anyQuestionFile = true;
      ReportFailure(output, inputName.c_str(), OpenFailure, errno);
      allEncoded = false;
      continue;
    }
    anyQuestionFile = true;
    const bool encoded = source.convert
                             ? EncodeTopicConverted(run, source, input, inputName.c_str(), outputName.c_str())
                             : EncodeTopicAsItIs(run, input, inputName.c_str(), outputName.c_str());
    allEncoded = encoded && allEncoded;
    anyWritten = encoded || anyWritten;
    CloseInputFile(input);
  }
  ClearProgressLine(output);
  if (!anyQuestionFile) {
    // Started where the course is not (a double-click inside a zip runs it in a temporary folder),
    // it would otherwise end as if it had done its work.
    Report(output, CurrentFolderName().c_str(), cp866<"нет ни одного файла вопросов (1.txt - 42.txt)">);
    return false;
  }
  // The N.tst files are on the disk when the encoder ends, so that a stick pulled out then holds them.
  errno = run.notHeld;
  const bool flushed = !anyWritten || (run.written.descriptor >= 0 && FlushFileSystem(run.written.descriptor));
  if (!flushed) ReportFailure(output, CurrentFolderName().c_str(), WriteFailure, errno);
  CloseInputFile(run.written);
  return flushed && allEncoded;
}

}  // namespace encode
