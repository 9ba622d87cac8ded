/*
 * Puts together the texts of a run from fixed Russian wording and the names, numbers and character
 * sets that callers pass in. Nothing is printed here: fixed texts are constants, and the others
 * are built on each call and returned by value. A Message pairs a fact with the advice that
 * answers it, while a text without advice is a bare string. Wording inside cp866<...> is for the
 * run's own output; the command line's texts at the end are ordinary literals and must stay
 * outside it. Numbers are formatted with snprintf into local arrays, which cuts an overlong text
 * instead of writing past the end.
 */
#include "encode/encoder_texts.h"

#include <cstdio>

#include "common/converting_command.h"
#include "common/files/output_stream.h"
#include "common/text/cp866.h"
#include "common/text/russian_plural.h"
#include "common/topic_catalogue.h"

namespace encode::encoder_texts {

using namespace common;

namespace {

// The opening shared by both doubtful messages. It ends without punctuation, because each caller
// continues it with its own "; ..." part.
std::string LikeliestSet(Charset likeliest) {
  return cp866<"кодировка не распознана уверенно, вероятнее всего "> + std::string(CharsetName(likeliest));
}

// A set to convert from is named only on the teacher's word: code page 866 is what the file is
// encoded as already, so that one is a file to look at.
std::string DoubtfulAdvice(Charset likeliest, const char* convert) {
  if (likeliest == Charset::Cp866) return cp866<"проверьте файл: он не похож на русский текст ни в одной кодировке">;
  // The caller's phrase in convert brings its own colon, so the command follows it directly.
  // CharsetName gives the set as it is shown, CharsetOptionName the value to type after --from=.
  return cp866<"если он в "> + std::string(CharsetName(likeliest)) + ", " + convert +
         " testencode --from=" + CharsetOptionName(likeliest);
}

}  // namespace

// A const at namespace scope is local to its file by default; the extern declarations in the
// included header are what let other files link to these pointers.
const char* const OpenFailure = cp866<"не удалось открыть">;
const char* const ReadFailure = cp866<"ошибка чтения">;
const char* const WriteFailure = cp866<"ошибка записи">;

std::string SameFileRefusal(const std::string& otherName) {
  return cp866<"не записан: это тот же файл, что и "> + otherName;
}

Message EncodedFromOtherSet(Charset charset) {
  return {cp866<"файл, похоже, в кодировке "> + std::string(CharsetName(charset)) +
              cp866<", а не в кодовой странице 866; программа \"ТЕСТ\" покажет его неверно">,
          cp866<"перекодируйте: "> + std::string(ConvertingCommand)};
}

Message EncodedDoubtful(Charset likeliest) {
  return {LikeliestSet(likeliest) + cp866<"; файл закодирован как есть">,
          DoubtfulAdvice(likeliest, cp866<"перекодируйте:">)};
}

// Differs from EncodedDoubtful in its advice: here recognition was already asked for and could not
// decide, so the teacher has to name the set. twinName is quoted to say that the earlier encoded
// file still stands.
Message NotEncodedDoubtful(Charset likeliest, const std::string& twinName) {
  return {LikeliestSet(likeliest) + cp866<"; не закодирован, "> + twinName + cp866<" не изменён">,
          DoubtfulAdvice(likeliest, cp866<"укажите кодировку:">)};
}

std::string ConvertedFrom(Charset charset) { return cp866<"из "> + std::string(CharsetName(charset)); }

// In code page 866 each letter is one byte, so even a 20-digit line number needs 7 + 20 + 2 bytes
// and the terminator, 30 of the 40.
std::string NoteLine(std::size_t line) {
  char text[40];
  std::snprintf(text, sizeof text, cp866<"строка %zu: ">, line);
  return text;
}

// The character itself is in neither part, so the caller can show it or leave it out. For U+2014
// replaced by "-" the parts are "знак " and "(U+2014) заменён на -". %04X pads to four digits, and
// a character above U+FFFF simply takes more. NoteText holds strings, so the local array is copied
// before it goes.
NoteText ReplacedNote(char32_t character, const char* replacement) {
  char after[120];
  std::snprintf(after, sizeof after, cp866<"(U+%04X) заменён на %s">, static_cast<unsigned>(character), replacement);
  return {cp866<"знак ">, after};
}

// "знака" is in the genitive because "нет" follows it, so the opening cannot be shared with
// ReplacedNote.
NoteText MissingNote(char32_t character) {
  char after[80];
  std::snprintf(after, sizeof after, cp866<"(U+%04X) нет в кодовой странице 866">, static_cast<unsigned>(character));
  return {cp866<"знака ">, after};
}

const char* const NoBreakSpaceNote = cp866<"неразрывный пробел заменён на обычный">;

// The byte is taken as unsigned char so that widening it for %02X cannot extend a sign: 0x98
// prints as 98, not FFFFFF98.
std::string InvalidByteNote(unsigned char byte, Charset charset) {
  char text[160];
  std::snprintf(text, sizeof text, cp866<"байт 0x%02X не может стоять в %s (файл испорчен или в другой кодировке)">,
                static_cast<unsigned>(byte), CharsetName(charset));
  return text;
}

// The number is printed by the format and only the words after it are chosen: 1 "такое место", 3
// "таких места", 5 "таких мест".
std::string MoreNotes(std::size_t rest) {
  char text[80];
  std::snprintf(text, sizeof text, cp866<"и ещё %zu %s">, rest,
                RussianPlural(rest, cp866<"такое место">, cp866<"таких места">, cp866<"таких мест">));
  return text;
}

Message NotEncodedLossy(const std::string& textName, const std::string& twinName) {
  return {cp866<"не закодирован, "> + twinName + cp866<" не изменён">,
          cp866<"замените эти знаки в "> + textName + cp866<" и запустите снова">};
}

// The upper bound in the text comes from TopicCount, so it follows the catalogue when topics are
// added.
Message NoQuestionFiles() {
  char fact[80];
  std::snprintf(fact, sizeof fact, cp866<"нет ни одного файла вопросов (от 1.txt до %d.txt)">, TopicCount);
  return {fact, cp866<"запустите testencode в папке курса">};
}

const char* const TargetFolderHeading = cp866<"Папка для программы \"ТЕСТ\": ">;

Message TargetHoldsTheCourse() {
  return {cp866<"в этой папке лежит папка курса">, cp866<"укажите в --to= другую папку">};
}

const char* const FolderNotMade = cp866<"не удалось создать папку">;
const char* const FolderNotWritable = cp866<"в папку нельзя записать">;
// This text and the next have no subject: they are predicates that read on from a file name
// printed before them, so they make no sense alone.
const char* const SettingsLeftInTarget = cp866<"оставлен как есть: в папке курса нет test.ini">;

Message NoSettingsAnywhere() {
  return {cp866<"нет в папке курса: программа \"ТЕСТ\" возьмёт установки по умолчанию">,
          cp866<"сохраните установки: testsetup, \"Сохранить изменения\"">};
}

Message PlainQuestionsInTarget() {
  return {cp866<"вопросы открытым текстом: их прочтёт любой за этим компьютером">, cp866<"удалите этот файл">};
}

// Carries advice because a marked topic would show students outdated questions; OldTwinLeft below
// covers the unmarked topic, where nothing has to be done, and so is a plain string.
Message OldTwinOfAMarkedTopic(const std::string& textName) {
  return {cp866<"в папке курса нет "> + textName +
              cp866<", а тема отмечена: программа \"ТЕСТ\" возьмёт эти старые вопросы">,
          cp866<"удалите этот файл или снимите отметку с темы в testsetup">};
}

std::string OldTwinLeft(const std::string& textName) {
  return cp866<"в папке курса нет "> + textName + cp866<"; тема не отмечена, файл оставлен">;
}

// RunSummary(5, 2, 1) gives "закодировано 5 файлов (2 с перекодированием), не закодирован 1". The
// middle and last parts are left out when their counts are zero, but the first is printed even for
// 0.
std::string RunSummary(std::size_t encoded, std::size_t converted, std::size_t failed) {
  char text[200];
  // RussianPlural picks the whole format here, not just a word, since the verb changes with the
  // number too. Each form must therefore keep exactly one %zu.
  int length = std::snprintf(text, sizeof text,
                             RussianPlural(encoded, cp866<"закодирован %zu файл">, cp866<"закодировано %zu файла">,
                                           cp866<"закодировано %zu файлов">),
                             encoded);
  // length is where the next part starts, over the previous terminator. With three 20-digit
  // numbers the line takes about 120 bytes, so the remaining size stays positive; longer wording
  // has to keep it so, as snprintf returns the untruncated length.
  if (converted > 0)
    length += std::snprintf(text + length, sizeof text - length, cp866<" (%zu с перекодированием)">, converted);
  if (failed > 0)
    std::snprintf(text + length, sizeof text - length,
                  RussianPlural(failed, cp866<", не закодирован %zu">, cp866<", не закодировано %zu">,
                                cp866<", не закодировано %zu">),
                  failed);
  return text;
}

// testencode's command line.

std::string Summary(bool inRussian) {
  // The exit status promised here is the one main derives from EncodeAllTopics, so the two have to
  // change together.
  return std::string(inRussian ? "Кодирует каждый файл вопросов N.txt текущей папки в файл N.tst для\n"
                                 "программы \"ТЕСТ\". Файл, который, похоже, сохранён не в кодовой странице 866\n"
                                 "(UTF-8, UTF-16, Windows-1251, KOI8-R, ISO-8859-5, Mac Cyrillic), и файл,\n"
                                 "кодировка которого не распознана уверенно, кодируются как есть, и о каждом\n"
                                 "из них сообщается в стандартный поток ошибок.\n"
                                 "Код завершения 0, если закодированы все файлы N.txt, иначе 1.\n"
                               : "Encodes every question file N.txt of the current directory into N.tst.\n"
                                 "A file that looks like another set than code page 866 (UTF-8, UTF-16,\n"
                                 "Windows-1251, KOI8-R, ISO-8859-5, Mac Cyrillic), or whose set cannot be\n"
                                 "told surely, is encoded as it is and named on standard error.\n"
                                 "Exit status 0 when every N.txt was encoded, 1 otherwise.\n") +
         RedirectedOutputCharset(inRussian);
}

// The literal must end with a newline, since the lines of the character set table are appended
// straight after it. The result is a temporary string: main stores it before taking c_str() for
// the option table.
std::string FromHelp(bool inRussian) {
  return std::string(inRussian ? "  --from=КОДИРОВКА\n"
                                 "             сначала перекодировать каждый N.txt в кодовую страницу 866 из\n"
                                 "             указанной кодировки: auto (той, которую программа распознаёт в\n"
                                 "             каждом файле; файл, кодировка которого не распознана уверенно,\n"
                                 "             не кодируется) или одной из этих (сам N.txt не меняется):\n"
                               : "  --from=SET convert each N.txt to code page 866 first, from SET: auto (the set\n"
                                 "             each file is recognised as; a file it cannot tell surely is not\n"
                                 "             encoded) or one of these; N.txt itself is never changed:\n") +
         CharsetHelpLines("    ", inRussian);
}

// In a Wording the English text comes first and the Russian second.
const Wording ToHelp = {
    "  --to=FOLDER write each N.tst into FOLDER instead of beside N.txt, and copy\n"
    "             test.ini there: the folder the test program reads on the students'\n"
    "             computers; FOLDER is made if it is missing, and a plain N.txt or an\n"
    "             N.tst of a topic the course lacks found there is named\n",
    "  --to=ПАПКА записать каждый N.tst не рядом с N.txt, а в указанную папку, и\n"
    "             скопировать туда test.ini: это папка, которую программа \"ТЕСТ\"\n"
    "             читает на компьютерах студентов; если папки нет, она создаётся,\n"
    "             а найденные в ней файлы N.txt и файлы N.tst тем, которых нет в\n"
    "             курсе, называются в сообщениях\n"};
const Wording NoFolderGiven = {"no folder given to", "не указана папка:"};
const Wording UnknownCharset = {"unknown character set", "неизвестная кодировка"};

}  // namespace encode::encoder_texts
