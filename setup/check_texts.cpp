/*
 * Builds the wording of the course check: report lines, problems with their advice, refusals, and
 * the command-line help. The functions decide nothing about the course; they take findings the
 * caller has already made and return text, so calling a problem function for a sound topic would
 * still report a problem. Lines are put together from small helpers for the topic prefix, the
 * counted nouns and the state of the twin, and a CheckLine carries the fact first and the advice
 * second, empty where there is none. Report text is in code page 866, while UnreadableFolder and
 * the command-line wordings are UTF-8, so the two kinds must not be joined without conversion.
 */
#include "setup/check_texts.h"

#include <cstdarg>
#include <cstdio>

#include "common/converting_command.h"
#include "common/text/cp866.h"
#include "common/text/russian_plural.h"
#include "common/topic_catalogue.h"

namespace setup::check_texts {

using namespace common;

namespace {

// The attribute has the compiler check the arguments against a literal format, counting from 1:
// the format is argument 1, the values start at 2.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // vsnprintf cuts the result to 399 bytes and its closing zero. Callers pass numbers and short
  // fixed words through here; file names and reasons, whose length is not bounded, are joined as
  // std::string outside.
  char line[400];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  return line;
}

std::string Questions(std::int64_t count) {
  // The plural form follows the size without its sign, while the number is printed with it.
  // Subtracting from zero in unsigned arithmetic also works for the lowest 64-bit value, whose
  // negation would overflow as a signed number: for -3 the cast gives 2^64 - 3, and 0 minus that
  // wraps to 3.
  const std::uint64_t size = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  // The cast matches %lld on platforms where std::int64_t is long rather than long long.
  return Format("%lld %s", static_cast<long long>(count),
                RussianPlural(size, cp866<"вопрос">, cp866<"вопроса">, cp866<"вопросов">));
}

std::string QuestionsToDraw(int count) {
  // The cast from int extends the sign to 64 bits first, so the same subtraction turns -5 into 5.
  const std::uint64_t size = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  return Format("%d %s", count,
                RussianPlural(size, cp866<"случайный вопрос">, cp866<"случайных вопроса">,
                              cp866<"случайных вопросов">));
}

std::string TopicPrefix(int topic) { return Format(cp866<"тема %d: ">, topic); }

// Where each kind of setting is mended: the program's menu, then its save.
const char* const MendRange = cp866<"исправьте: testsetup, \"Тематика\", Enter на теме, \"Сохранить изменения\"">;
// Given in place of advice about a file when memory ran out, since nothing is then known to be
// wrong with the file itself.
const char* const MendMemory = cp866<"закройте другие программы и запустите проверку снова">;

// The switch names each TwinKind and has no default, so a compiler that warns about unhandled
// enumerators points here when one is added. OutOfDate leaves the switch for the last return,
// which also serves a value outside the enumeration. twinReason is used for Unreadable alone.
std::string TwinState(const TopicText& topic) {
  switch (topic.twin) {
    case TwinKind::Missing:
      return topic.twinName + cp866<" нет">;
    case TwinKind::Unreadable:
      return topic.twinName + cp866<" не читается: "> + topic.twinReason;
    case TwinKind::UpToDate:
      return topic.twinName + cp866<" актуален">;
    case TwinKind::AsItIsFromOther:
      return topic.twinName + cp866<" закодирован без перекодирования, программа \"ТЕСТ\" покажет его неверно">;
    case TwinKind::AsItIsDoubtful:
      return topic.twinName + cp866<" закодирован как есть">;
    case TwinKind::Converted:
      return topic.twinName + cp866<" актуален (закодирован с перекодированием)">;
    case TwinKind::OutOfDate:
      break;
  }
  return topic.twinName + cp866<" не совпадает с "> + topic.textName;
}

}  // namespace

// A const at namespace scope is local to its source file by default; these are visible elsewhere
// because the header, included above, declares them extern.
const char* const FolderHeading = cp866<"Папка курса: ">;
const char* const TopicsHeading = cp866<"Темы курса:">;
const char* const ProblemsHeading = cp866<"Что помешает тесту:">;
const char* const DefaultSettingsHeading = cp866<"Установки (test.ini нет, действуют установки по умолчанию):">;
const char* const Ready = cp866<"Курс готов к тесту.">;

std::string SettingsHeading(const std::string& settingsName) { return cp866<"Установки в "> + settingsName + ":"; }

std::string NotReady(int problems) {
  // The cast has no guard for a sign, so problems must not be negative: -1 would choose its noun
  // by a huge number. The three nouns are the forms that go with 1, 2 and 5.
  return Format(cp866<"Курс не готов к тесту: %d %s.">, problems,
                RussianPlural(static_cast<std::uint64_t>(problems), cp866<"проблема">, cp866<"проблемы">,
                              cp866<"проблем">));
}

CheckLine TopicLine(const TopicText& topic) {
  // One operand in each arm is made a std::string: in the first so that both arms have the same
  // type, in the second so that + joins text instead of adding pointers.
  const std::string charset = topic.charsetCertain ? std::string(CharsetName(topic.charset))
                                                   : CharsetName(topic.charset) + std::string(cp866<" (не уверенно)">);
  // Topic 3 with 120 questions and a current twin reads "тема 3: 3.txt, 120 вопросов, ", then the
  // character set, then "; 3.tst актуален".
  return {TopicPrefix(topic.topic) + topic.textName + ", " + Questions(topic.count) + ", " + charset + "; " +
              TwinState(topic),
          ""};
}

CheckLine UnreadableTextLine(int topic, const std::string& textName, const std::string& reason, bool memory) {
  // With memory set, reason is left out and the line gains advice; without it the reason stands in
  // the line and the advice is empty.
  if (memory) return {TopicPrefix(topic) + cp866<"не хватает памяти, чтобы прочитать "> + textName, MendMemory};
  return {TopicPrefix(topic) + textName + cp866<" не читается: "> + reason, ""};
}

// The twin leads because the count is about it; the question file is named only as the one that is
// absent.
CheckLine TwinAloneLine(int topic, const std::string& textName, const std::string& twinName, std::int64_t count) {
  return {TopicPrefix(topic) + twinName + ", " + Questions(count) + cp866<" (без "> + textName + ")", ""};
}

CheckLine UnreadableTwinAloneLine(int topic, const std::string& textName, const std::string& twinName,
                                  const std::string& reason, bool memory) {
  if (memory) return {TopicPrefix(topic) + cp866<"не хватает памяти, чтобы прочитать "> + twinName, MendMemory};
  return {TopicPrefix(topic) + twinName + cp866<" не читается: "> + reason + cp866<" (без "> + textName + ")", ""};
}

// The upper number follows TopicCount, while the lower one is written into the text.
std::string NoQuestionFiles() { return Format(cp866<"нет ни одного файла вопросов (от 1.txt до %d.txt)">, TopicCount); }

std::string OrderLine(const char* order, bool byDefault) {
  // order must point to a text, as a std::string is built from it; a number that has no word goes
  // to UnknownOrderLine.
  return cp866<"порядок вопросов: "> + std::string(order) + (byDefault ? cp866<" (по умолчанию)"> : "");
}

std::string UnknownOrderLine(int order) { return Format(cp866<"порядок вопросов: %d (неизвестный)">, order); }

std::string ModeLine(const char* mode, bool byDefault) {
  return cp866<"режим: "> + std::string(mode) + (byDefault ? cp866<" (по умолчанию)"> : "");
}

std::string UnknownModeLine(int mode) { return Format(cp866<"режим: %d (неизвестный)">, mode); }

std::string DurationLine(int minutes, bool byDefault) {
  // The format ends in %s so that the note can be empty: 45 minutes give "время: 45 мин." with or
  // without " (по умолчанию)".
  return Format(cp866<"время: %d мин.%s">, minutes, byDefault ? cp866<" (по умолчанию)"> : "");
}

std::string SequentialRangeLine(int topic, int first, int last) {
  return TopicPrefix(topic) + Format(cp866<"вопросы с %d по %d">, first, last);
}

std::string QuestionsToDrawLine(int topic, int questions) { return TopicPrefix(topic) + QuestionsToDraw(questions); }

const char* const OrderSequentialText = cp866<"последовательный">;
const char* const OrderRandomText = cp866<"случайный">;
const char* const ModeExamText = cp866<"экзамен">;
const char* const ModeWithCommentsText = cp866<"обучение с комментариями">;
const char* const ModeWithoutCommentsText = cp866<"обучение без комментариев">;

const char* const NoSettingsLine =
    cp866<"нет строки установок ($порядок$режим$время): действуют установки по умолчанию">;

// topic is the number as it stands in the settings file, counted from 0, hence the limit
// TopicCount - 1. The prefix of the other lines shows topics counted from 1, so the two must not
// be mixed.
std::string TopicOutsideCatalogueLine(int line, int topic) {
  return Format(cp866<"строка %d пропущена: номер темы %d, а номера тем бывают только от 0 до %d">, line, topic,
                TopicCount - 1);
}

std::string UnreadableSettingsLine(int line) {
  return Format(cp866<"строка %d пропущена: в ней нет ни номера темы, ни установок">, line);
}

CheckLine NeitherFileProblem(int topic, const std::string& textName, const std::string& twinName) {
  // The advice asks for the twin alone, since a topic can do without its question file; taking the
  // mark off the topic is the other way out.
  return {TopicPrefix(topic) + cp866<"нет ни "> + textName + cp866<", ни "> + twinName,
          cp866<"положите в папку "> + twinName + cp866<" или снимите отметку с темы в testsetup">};
}

CheckLine UnreadableTwinAloneProblem(int topic, const std::string& twinName, bool memory) {
  if (memory) return {TopicPrefix(topic) + cp866<"не хватает памяти, чтобы прочитать "> + twinName, MendMemory};
  // There is no question file here to encode again, so the advice is to copy the twin;
  // UnreadableTwinProblem, where there is one, advises encoding.
  return {TopicPrefix(topic) + twinName + cp866<" не читается">,
          cp866<"скопируйте "> + twinName + cp866<" из папки курса заново">};
}

CheckLine UnreadableTextProblem(int topic, const std::string& textName, bool memory) {
  if (memory) return {TopicPrefix(topic) + cp866<"не хватает памяти, чтобы прочитать "> + textName, MendMemory};
  return {TopicPrefix(topic) + textName + cp866<" не читается">,
          cp866<"проверьте, что это файл вопросов и его можно открыть">};
}

CheckLine MissingTwinProblem(int topic, const std::string& twinName, const std::string& encode) {
  // encode is a finished command, such as EncodeCommand returns, and is put into the advice
  // unchanged.
  return {TopicPrefix(topic) + cp866<"нет "> + twinName, cp866<"закодируйте: "> + encode};
}

CheckLine UnreadableTwinProblem(int topic, const std::string& twinName, const std::string& encode, bool memory) {
  if (memory) return {TopicPrefix(topic) + cp866<"не хватает памяти, чтобы прочитать "> + twinName, MendMemory};
  return {TopicPrefix(topic) + twinName + cp866<" не читается">, cp866<"закодируйте заново: "> + encode};
}

CheckLine OutOfDateProblem(int topic, const std::string& textName, const std::string& twinName,
                           const std::string& encode) {
  // The question mark keeps the cause a guess: the mismatch is known, a later change to the
  // question file is only its likely reason.
  return {TopicPrefix(topic) + twinName + cp866<" не совпадает с "> + textName + " (" + textName +
              cp866<" изменён после кодирования?)">,
          cp866<"закодируйте заново: "> + encode};
}

// For a set that was surely recognised and is not code page 866. That is why certain is passed as
// true; with Cp866 the advice to convert would name the plain command, which converts nothing.
CheckLine OtherSetProblem(int topic, const std::string& textName, Charset charset) {
  return {TopicPrefix(topic) + textName + cp866<", похоже, в кодировке "> + CharsetName(charset) +
              cp866<", а не в кодовой странице 866">,
          cp866<"перекодируйте: "> + EncodeCommand(charset, true)};
}

CheckLine DoubtfulSetProblem(int topic, const std::string& textName, Charset likeliest) {
  const std::string fact = TopicPrefix(topic) + cp866<"кодировка "> + textName + cp866<" не распознана уверенно">;
  // Code page 866 is what the file is encoded as already: the file itself is what to look at.
  if (likeliest == Charset::Cp866)
    return {fact, cp866<"проверьте "> + textName + cp866<": он не похож на русский текст ни в одной кодировке">};
  // The set is named in the option, under the condition that the file really is in it, because
  // EncodeCommand gives the plain command for a doubtful set.
  return {fact, cp866<"если он в "> + std::string(CharsetName(likeliest)) +
                    cp866<", перекодируйте: testencode --from="> + CharsetOptionName(likeliest)};
}

// counted is the name of the file whose questions were counted, and it appears in both the fact
// and the advice. With 32768 questions the fact gives that number and the limit 32767.
CheckLine TooManyQuestionsProblem(int topic, const std::string& counted, std::int64_t count) {
  return {TopicPrefix(topic) + cp866<"в "> + counted + " " + Questions(count) +
              Format(cp866<", а программа \"ТЕСТ\" берёт не больше %d">, MostQuestions),
          cp866<"оставьте в "> + counted + " " + Format(cp866<"не больше %d">, MostQuestions) + cp866<" вопросов">};
}

CheckLine NoQuestionsToDrawProblem(int topic, int questions) {
  return {TopicPrefix(topic) + QuestionsToDraw(questions) + cp866<", нужен хотя бы 1">, MendRange};
}

CheckLine MoreToDrawProblem(int topic, int questions, const std::string& counted, std::int64_t count) {
  // With 30 questions to draw from a file of 20, this reads "30 случайных вопросов, а в 3.tst
  // всего 20 вопросов" after the prefix; each number gets its noun form separately.
  return {
      TopicPrefix(topic) + QuestionsToDraw(questions) + cp866<", а в "> + counted + cp866<" всего "> + Questions(count),
      MendRange};
}

CheckLine FirstBeforeOneProblem(int topic, int first) {
  return {TopicPrefix(topic) + Format(cp866<"первый вопрос %d, а вопросы нумеруются с 1">, first), MendRange};
}

CheckLine FirstAfterLastProblem(int topic, int first, int last) {
  // The arguments follow the order of the text, first and then last: 20 and 10 give "первый вопрос
  // (20) больше последнего (10)".
  return {TopicPrefix(topic) + Format(cp866<"первый вопрос (%d) больше последнего (%d)">, first, last), MendRange};
}

CheckLine LastPastCountProblem(int topic, int last, const std::string& counted, std::int64_t count) {
  // Format ends before the file name, which is added by + so that neither its length nor a percent
  // sign in it matters.
  return {TopicPrefix(topic) + Format(cp866<"последний вопрос %d, а в ">, last) + counted + cp866<" всего "> +
              Questions(count),
          MendRange};
}

// The accepted values are written into the text, here 1 or 2 and in UnknownModeProblem 1 to 3, so
// a new order or mode needs its text changed as well.
CheckLine UnknownOrderProblem(int order) {
  return {Format(cp866<"порядок вопросов %d неизвестен программе \"ТЕСТ\" (бывает 1 или 2)">, order),
          cp866<"выберите его: testsetup, \"Порядок вопросов\", \"Сохранить изменения\"">};
}

CheckLine UnknownModeProblem(int mode) {
  return {Format(cp866<"режим %d неизвестен программе \"ТЕСТ\" (бывает 1, 2 или 3)">, mode),
          cp866<"выберите его: testsetup, \"Режим\", \"Сохранить изменения\"">};
}

CheckLine DurationProblem(int minutes) {
  return {Format(cp866<"время теста %d мин.: нужно больше нуля">, minutes),
          cp866<"задайте его: testsetup, \"Время тестирования\", \"Сохранить изменения\"">};
}

CheckLine NoTopicMarkedProblem() {
  // This problem belongs to the whole settings file rather than to one topic, so it has no topic
  // prefix.
  return {cp866<"ни одна тема не отмечена">,
          cp866<"отметьте темы: testsetup, \"Тематика\", Ins на теме, \"Сохранить изменения\"">};
}

CheckLine NoSettingsLineProblem(const std::string& settingsName) {
  return {cp866<"в "> + settingsName + cp866<" нет строки установок ($порядок$режим$время)">,
          cp866<"сохраните установки заново: testsetup, \"Сохранить изменения\"">};
}

std::string EncodeCommand(Charset charset, bool certain) {
  // The condition is the whole of "Cp866 or not certain". A sure set other than Cp866 gives
  // ConvertingCommand; the same set in doubt gives "testencode", so that a guess never converts a
  // file.
  return charset == Charset::Cp866 || !certain ? "testencode" : ConvertingCommand;
}

std::string UnreadableFolder(const std::string& folder, const std::string& reason) {
  // folder is UTF-8 already and goes in as it is; the fixed words and reason are in code page 866
  // and are converted around it. Converting the joined line instead would garble the name.
  return Cp866TextToUtf8(cp866<"не удалось прочитать папку курса ">) + folder + ": " + Cp866TextToUtf8(reason);
}

CheckLine ShortOfMemory() { return {cp866<"Не хватает памяти.">, MendMemory}; }

std::string UnopenableSettings(const std::string& settingsName, const std::string& reason) {
  // Stays in code page 866 throughout, unlike UnreadableFolder, so settingsName and reason must be
  // in that set too.
  return settingsName + cp866<": не удалось открыть: "> + reason;
}

// testsetup's command line.

#ifdef _WIN32
const Wording Summary = {
    "Sets up the normal physiology test: topics, question ranges, order, mode\n"
    "and duration, saved to test.ini in the current directory. Needs a console\n"
    "window of at least 80x25.\n"
    "Exit status: 1 after a run; 2 without a console window (input or output\n"
    "redirected); 70 after an internal failure; 74 when the console's input\n"
    "fails; -1073741510 (0xC000013A, 3221225786) after Ctrl+C, Ctrl+Break or the\n"
    "window closed.\n"
    "The report of --check redirected to a file is in the console's output code\n"
    "page (chcp shows it); after chcp 65001 it is UTF-8, which Notepad reads.\n",
    "Настройка теста по нормальной физиологии: темы, диапазоны вопросов, порядок,\n"
    "режим и время тестирования; установки сохраняются в test.ini текущей папки.\n"
    "Нужно окно консоли не меньше 80x25.\n"
    "Код завершения: 1 после работы; 2 без окна консоли (ввод или вывод\n"
    "перенаправлен); 70 после внутреннего сбоя; 74, если перестал работать ввод\n"
    "с консоли; -1073741510 (0xC000013A, 3221225786) после Ctrl+C, Ctrl+Break\n"
    "или закрытия окна.\n"
    "Отчёт --check, перенаправленный в файл, идёт в кодовой странице вывода\n"
    "консоли (её показывает chcp); после chcp 65001 он в UTF-8, который читает\n"
    "Блокнот.\n"};
#else
// English comes first and Russian second, as in the wordings below. The Windows text above is a
// separate copy with its own exit statuses, so a change to what both systems share has to be made
// in both.
const Wording Summary = {
    "Sets up the normal physiology test: topics, question ranges, order, mode\n"
    "and duration, saved to test.ini in the current directory. Needs a terminal\n"
    "of at least 80x25 in a UTF-8 locale. Exit status 1 after a run, 2 without a\n"
    "terminal.\n",
    "Настройка теста по нормальной физиологии: темы, диапазоны вопросов, порядок,\n"
    "режим и время тестирования; установки сохраняются в test.ini текущей папки.\n"
    "Нужен терминал не меньше 80x25 в локали UTF-8. Код завершения 1 после\n"
    "работы, 2 без терминала.\n"};
#endif

// Explanations start after 13 columns, here and in NoMouseHelp, so that the options line up when
// printed one below the other. The exit statuses 0, 1 and 2 are stated in both languages and must
// be changed together.
const Wording CheckHelp = {
    "  --check    without the screen, report whether the course in FOLDER (the\n"
    "             current directory when none is given) is ready for the test, as\n"
    "             a course folder or as the folder the test reads, test.ini and\n"
    "             the N.tst files alone: exit status 0 when it is, 1 when something\n"
    "             will go wrong in the test (a missing test.ini too), 2 when\n"
    "             test.ini is there but cannot be read, or the folder cannot be\n"
    "             read\n",
    "  --check    без экрана проверить, готов ли к тесту курс в указанной папке\n"
    "             (если она не указана, в текущей): как папка курса или как\n"
    "             папка, которую читает программа \"ТЕСТ\" (только test.ini и файлы\n"
    "             N.tst); код завершения 0, если готов, 1, если что-то помешает\n"
    "             тесту (в том числе нет test.ini), 2, если test.ini есть, но не\n"
    "             читается, или не читается папка\n"};

const Wording NoMouseHelp = {
    "  --no-mouse without the mouse: clicks are left to the terminal or the\n"
    "             console window, to select text (also when TESTSETUP_NO_MOUSE is\n"
    "             set and not empty)\n",
    "  --no-mouse без мыши: щелчки остаются терминалу или окну консоли, чтобы\n"
    "             выделять текст (так же, если переменная TESTSETUP_NO_MOUSE\n"
    "             задана и не пуста)\n"};

const Wording FolderOperand = {"[FOLDER]", "[ПАПКА]"};
const Wording ExtraOperand = {"extra operand", "лишний аргумент"};
// The colon is part of the wording because the folder's name is to follow it.
const Wording FolderWithoutCheck = {"a folder is taken only with --check:", "папка указывается только с --check:"};

}  // namespace setup::check_texts
