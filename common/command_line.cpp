#include "common/command_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/files/output_stream.h"
#include "common/program_output.h"
#include "common/text/shown_name.h"
#include "common/text/terminal_charset.h"

namespace common {

// The arguments as typed, argv[0] first; platform files give them.
std::vector<std::string> ArgumentsAsTyped(int argc, char** argv);

namespace {

enum class Request { Run, Help, Version, Refuse };

// A long option given whole or by a shortened form of at least one letter after the dashes.
bool NamesOption(std::string_view argument, std::string_view option) {
  return argument.size() > 2 && argument.size() <= option.size() && option.substr(0, argument.size()) == argument;
}

// The argument as it may safely stand in a message on a terminal, as names are shown.
std::string Quoted(std::string_view argument) { return "'" + ShownName(argument) + "'"; }

// The program's own option that argument names, with its value: "--from=auto", "--fr=auto" or
// "--from" followed by the value in the next argument, which is then taken. nullptr when the
// argument names none of them, or when a value is missing or given to a flag.
const ProgramOption* OwnOption(const ProgramAbout& about, int argc, const char* const* argv, int& i,
                               std::string& value) {
  const std::string_view argument = argv[i];
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  for (const ProgramOption& option : about.options) {
    if (!NamesOption(name, option.name)) continue;
    if (!option.takesValue) return equals == std::string_view::npos ? &option : nullptr;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
      return &option;
    }
    if (i + 1 >= argc) return nullptr;
    value = argv[++i];
    return &option;
  }
  return nullptr;
}

// GNU order: options are taken in turn, and the first of --help, --version or an unknown option
// decides; arguments that are no options ("file", "-", anything after "--") are operands of a
// program that takes them, and refused only once every option has been seen by one that does not.
Request Classify(int argc, const char* const* argv, const ProgramAbout& about, std::optional<std::string>& refused,
                 std::vector<GivenOption>& given) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      if (about.operands.english != nullptr) given.push_back({nullptr, std::string(argument)});
      else if (!refused) refused = argument;
      continue;
    }
    std::string value;
    if (argument == "--") {
      optionsEnded = true;
    } else if (NamesOption(argument, "--help")) {
      return Request::Help;
    } else if (NamesOption(argument, "--version")) {
      return Request::Version;
    } else if (const ProgramOption* own = OwnOption(about, argc, argv, i, value)) {
      given.push_back({own, value});
    } else {
      refused = argument;
      return Request::Refuse;
    }
  }
  return refused ? Request::Refuse : Request::Run;
}

std::string Help(const ProgramAbout& about, bool russian) {
  std::string text = std::string(russian ? "Запуск: " : "Usage: ") + about.name +
                     (russian ? " [ПАРАМЕТР]" : " [OPTION]");
  if (const char* operands = about.operands.In(russian)) text += std::string(" ") + operands;
  text += std::string("\n") + about.summary.In(russian) + "\n";
  for (const ProgramOption& option : about.options) text += option.help.In(russian);
  text += russian ? "  --help     показать эту справку и выйти\n"
                    "  --version  показать версию и выйти\n"
                  : "  --help     show this help and exit\n"
                    "  --version  show the version and exit\n";
  return text + "\n" + WhereToReadMore(about.name, russian);
}

}  // namespace

int HandleCommandLine(int argc, const char* const* argv, const ProgramAbout& about, std::FILE* out, std::FILE* errors,
                      std::vector<GivenOption>* given) {
  std::optional<std::string> refused;
  std::vector<GivenOption> options;
  switch (Classify(argc, argv, about, refused, options)) {
    case Request::Run:
      if (given != nullptr) *given = std::move(options);
      return -1;
    case Request::Help:
      WriteUtf8Text(out, Help(about, RussianOn(out)), LocaleCodeset());
      return FinishOutput(about.name, out, errors, 0, 2);
    case Request::Version:
      PutText(out, std::string(about.name) + " (" + about.package + ") " + about.version + "\n");
      return FinishOutput(about.name, out, errors, 0, 2);
    case Request::Refuse:
      break;
  }
  return RefuseArgument(about, {"unknown argument", "неизвестный аргумент"}, *refused, errors);
}

int HandleCommandLine(int argc, const char* const* argv, const ProgramAbout& about, std::vector<GivenOption>* given) {
  return HandleCommandLine(argc, argv, about, stdout, stderr, given);
}

int RefuseArgument(const ProgramAbout& about, const Wording& what, std::string_view argument, std::FILE* errors) {
  const bool russian = RussianOn(errors);
  const std::string name = about.name;
  WriteUtf8Text(errors,
                name + ": " + what.In(russian) + " " + Quoted(argument) +
                    (russian ? " (справка: " + name + " --help)\n" : " (try '" + name + " --help')\n"),
                LocaleCodeset());
  return 2;
}

ProgramArguments::ProgramArguments(int argc, char** argv) : text_(ArgumentsAsTyped(argc, argv)) {
  for (const std::string& argument : text_) values_.push_back(argument.c_str());
}

}  // namespace common
