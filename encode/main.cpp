#include <clocale>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console_window.h"
#include "common/exit_actions.h"
#include "common/files/file_replacement.h"
#include "common/program_output.h"
#include "encode/encode_all_topics.h"
#include "encode/encoder_texts.h"
#include "encode/interruption.h"

namespace {

// The run, after which the window the program may have alone is held open for its report.
int Encode(int argc, char** argv) {
  const std::string summary[] = {encode::encoder_texts::Summary(false), encode::encoder_texts::Summary(true)};
  const std::string fromHelp[] = {encode::encoder_texts::FromHelp(false), encode::encoder_texts::FromHelp(true)};
  const common::ProgramOption options[] = {{"--from", true, {fromHelp[0].c_str(), fromHelp[1].c_str()}},
                                           {"--to", true, encode::encoder_texts::ToHelp}};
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
        return common::RefuseArgument(about, encode::encoder_texts::NoFolderGiven, "--to=", stderr);
      to = option.value;
    } else if (!encode::ParseSourceCharset(option.value, source)) {
      return common::RefuseArgument(about, encode::encoder_texts::UnknownCharset, option.value, stderr);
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
