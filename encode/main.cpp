#include <clocale>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console_window.h"
#include "common/exit_actions.h"
#include "common/files/file_replacement.h"
#include "common/files/output_stream.h"
#include "common/program_output.h"
#include "common/text/charset.h"
#include "encode/encode_all_topics.h"
#include "encode/interruption.h"

namespace {

// The run, after which the window the program may have alone is held open for its report.
int Encode(int argc, char** argv) {
  const std::string summary[] = {
      std::string("Encodes every question file N.txt of the current directory into N.tst.\n"
                  "A file that looks like another set than code page 866 (UTF-8, UTF-16,\n"
                  "Windows-1251, KOI8-R, ISO-8859-5, Mac Cyrillic), or whose set cannot be\n"
                  "told surely, is encoded as it is and named on standard error.\n"
                  "Exit status 0 when every N.txt was encoded, 1 otherwise.\n") +
          common::RedirectedOutputCharset(false),
      std::string("Кодирует каждый файл вопросов N.txt текущей папки в файл N.tst для\n"
                  "программы \"ТЕСТ\". Файл, который, похоже, сохранён не в кодовой странице 866\n"
                  "(UTF-8, UTF-16, Windows-1251, KOI8-R, ISO-8859-5, Mac Cyrillic), и файл,\n"
                  "кодировка которого не распознана уверенно, кодируются как есть, и о каждом\n"
                  "из них сообщается в стандартный поток ошибок.\n"
                  "Код завершения 0, если закодированы все файлы N.txt, иначе 1.\n") +
          common::RedirectedOutputCharset(true)};
  const std::string fromHelp[] = {
      "  --from=SET convert each N.txt to code page 866 first, from SET: auto (the set\n"
      "             each file is recognised as; a file it cannot tell surely is not\n"
      "             encoded) or one of these; N.txt itself is never changed:\n" +
          common::CharsetHelpLines("    "),
      "  --from=КОДИРОВКА\n"
      "             сначала перекодировать каждый N.txt в кодовую страницу 866 из\n"
      "             указанной кодировки: auto (той, которую программа распознаёт в\n"
      "             каждом файле; файл, кодировка которого не распознана уверенно,\n"
      "             не кодируется) или одной из этих (сам N.txt не меняется):\n" +
          common::CharsetHelpLines("    ")};
  const common::ProgramOption options[] = {
      {"--from", true, {fromHelp[0].c_str(), fromHelp[1].c_str()}},
      {"--to",
       true,
       {"  --to=FOLDER write each N.tst into FOLDER instead of beside N.txt, and copy\n"
        "             test.ini there: the folder the test program reads on the students'\n"
        "             computers; FOLDER is made if it is missing, and a plain N.txt or an\n"
        "             N.tst of a topic the course lacks found there is named\n",
        "  --to=ПАПКА записать каждый N.tst не рядом с N.txt, а в указанную папку, и\n"
        "             скопировать туда test.ini: это папка, которую программа \"ТЕСТ\"\n"
        "             читает на компьютерах студентов; если папки нет, она создаётся,\n"
        "             а найденные в ней файлы N.txt и файлы N.tst тем, которых нет в\n"
        "             курсе, называются в сообщениях\n"}}};
  const common::ProgramAbout about{
      "testencode", "physiotest", PROGRAM_VERSION, {summary[0].c_str(), summary[1].c_str()}, options};
  std::vector<common::GivenOption> given;
  const common::ProgramArguments arguments(argc, argv);
  if (const int status = common::HandleCommandLine(arguments.Count(), arguments.Values(), about, &given); status >= 0)
    return status;
  encode::SourceCharset source;
  std::string to;
  for (const common::GivenOption& option : given) {
    if (option.option == &options[1]) {
      if (option.value.empty())
        return common::RefuseArgument(about, {"no folder given to", "не указана папка:"}, "--to=", stderr);
      to = option.value;
    } else if (!encode::ParseSourceCharset(option.value, source)) {
      return common::RefuseArgument(about, {"unknown character set", "неизвестная кодировка"}, option.value, stderr);
    }
  }
  encode::RemoveTemporaryFileWhenInterrupted();
  encode::EncoderOutput output = encode::StandardEncoderOutput();
  // A window held open for its report keeps the names of the files done one to a line, as they
  // come into a file, instead of each over the one before it.
  if (common::InAWindowOfItsOwn()) output.progressOnTerminal = false;
  return common::FinishOutput("testencode", stdout, stderr, encode::EncodeAllTopics(output, source, to) ? 0 : 1, 1);
}

}  // namespace

int main(int argc, char** argv) {
  common::AddExitAction(common::RemovePendingReplacement);
  // The character set alone is taken from the locale, for the language of the texts and the
  // characters the output can show; the system's reasons outside the Russian table stay English.
  std::setlocale(LC_CTYPE, "");
  const int status = Encode(argc, argv);
  common::HoldOwnWindowOpen();
  return status;
}
