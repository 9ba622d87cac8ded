/*
 * Checks what HandleCommandLine answers to an argument list: -1 when the program should go on, 0
 * when it printed help or the version, 2 when an argument was refused or the output was lost. The
 * first four tests share About, and three of them reach the call only through Handle, which
 * returns the status together with both texts. The later tests bring options or operands of their
 * own, so they make the call and drain the streams themselves. The expected texts are English
 * except in the last test, which switches the locale of the whole process and puts it back.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/scratch_files.h"

using namespace common;
using test_support::ScratchStream;

namespace {

// Each text is a pair, English first and Russian second. No options or operands are set, so
// whatever is neither help nor version must be refused.
const ProgramAbout About{"testsetup", "physiotest", "1.0.0", {"Sets up the test.\n", "Настраивает тест.\n"}};

struct Outcome {
  int status;
  std::string out;
  std::string errors;
};

// Closes the stream after reading it, so a stream can be drained once and must not be used
// afterwards.
std::string Drain(std::FILE* stream) {
  std::string text = test_support::StreamBytes(stream);
  std::fclose(stream);
  return text;
}

// The default stream is made anew at each call. The arguments are taken by value because the
// program's name goes in front: {"--help"} becomes a list of two. No null pointer follows the last
// entry as in main's argv, so only the count marks the end.
Outcome Handle(std::vector<const char*> arguments, std::FILE* out = ScratchStream()) {
  arguments.insert(arguments.begin(), "testsetup");
  std::FILE* errors = ScratchStream();
  const int status = HandleCommandLine(static_cast<int>(arguments.size()), arguments.data(), About, out, errors);
  return {status, Drain(out), Drain(errors)};
}

// The closing lines come from WhereToReadMore, where false asks for the English text; only the
// lines before them are pinned word for word here.
const std::string Help =
    "Usage: testsetup [OPTION]\nSets up the test.\n\n  --help     show this help and exit\n"
    "  --version  show the version and exit\n\n" +
    WhereToReadMore("testsetup", false);
const std::string Version = "testsetup (physiotest) 1.0.0\n";

// What a no-break space and "╔" of a refused argument come to in a file: UTF-8 as it is in the C
// locale the tests run in; on Windows the console's output code page, 437 where the suites run,
// which has them at the bytes 866 has them at.
#ifdef _WIN32
constexpr const char* NoBreakSpaceAndCornerInAFile = "\xff\xc9";
#else
constexpr const char* NoBreakSpaceAndCornerInAFile = "\xc2\xa0\xe2\x95\x94";
#endif

// Takes the argument already quoted and escaped, so that each case spells out the escaping it
// expects.
std::string Refusal(const std::string& quoted) {
  return "testsetup: unknown argument " + quoted + " (try 'testsetup --help')\n";
}

}  // namespace

// A lone "--" only ends the options; with nothing after it there is nothing to refuse, and the
// result is the same as for no arguments.
TEST(CommandLine, WithoutArgumentsTheProgramRunsAndNothingIsPrinted) {
  for (const auto& arguments : {std::vector<const char*>{}, std::vector<const char*>{"--"}}) {
    const Outcome outcome = Handle(arguments);
    EXPECT_EQ(outcome.status, -1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.errors, "");
  }
}

// An option may be cut short, even to "--h" or "--v", as long as what is left fits its name.
TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndWithZero) {
  const struct {
    std::vector<const char*> arguments;
    const std::string& out;
  } cases[] = {
      {{"--help"}, Help},
      {{"--h"}, Help},
      {{"--hel"}, Help},
      {{"--version"}, Version},
      {{"--v"}, Version},
      {{"--help", "--bogus"}, Help},  // the first option decides
      {{"--version", "--help"}, Version},
      {{"extra", "--help"}, Help},  // options are taken before the other arguments
  };
  for (const auto& test : cases) {
    const Outcome outcome = Handle(test.arguments);
    // The messages read arguments[0], so a case needs at least one argument.
    EXPECT_EQ(outcome.status, 0) << test.arguments[0];
    EXPECT_EQ(outcome.out, test.out) << test.arguments[0];
    EXPECT_EQ(outcome.errors, "") << test.arguments[0];
  }
}

// Cutting short is the only freedom: "--helpx" is longer than the name, "--help" takes no value,
// and "-h" is no short form. Of several bad arguments the first is named, so "one two" reports
// 'one'. An empty argument is refused too and shows as ''.
TEST(CommandLine, AnyOtherArgumentIsRefusedOnOneLineWithStatusTwo) {
  const struct {
    std::vector<const char*> arguments;
    std::string quoted;
  } cases[] = {
      {{"--x"}, "'--x'"},
      {{"-h"}, "'-h'"},
      {{"--helpx"}, "'--helpx'"},
      {{"--help=yes"}, "'--help=yes'"},
      {{"---help"}, "'---help'"},
      {{"--bogus", "--help"}, "'--bogus'"},
      {{"test.ini"}, "'test.ini'"},
      {{"-"}, "'-'"},
      {{""}, "''"},
      {{"--", "--help"}, "'--help'"},  // after "--" nothing is an option
      {{"one", "two"}, "'one'"},
  };
  for (const auto& test : cases) {
    const Outcome outcome = Handle(test.arguments);
    EXPECT_EQ(outcome.status, 2) << test.quoted;
    EXPECT_EQ(outcome.out, "") << test.quoted;
    EXPECT_EQ(outcome.errors, Refusal(test.quoted));
  }
}

TEST(CommandLine, ARefusedArgumentCannotSendControlsToTheTerminal) {
  const struct {
    // Some literals are split after \x9b because a hex escape takes in every hex digit that
    // follows, and "31" would become part of it.
    const char* argument;
    std::string quoted;
  } cases[] = {
      {"a\x1b[2Jb", "'a\\e[2Jb'"},
      {"line\nbreak\r", "'line\\nbreak\\r'"},
      {"\x7f", "'\\x7F'"},
      {"\xc2\x9b"
       "31m",
       "'\\u009B31m'"},  // the C1 control CSI in UTF-8
      {"\x9b"
       "31m",
       "'\\x9B31m'"},                         // and as a lone byte
      {"\xff\xc3", "'\\xFF\\xC3'"},           // no UTF-8, and a sequence cut short
      {"\xc0\xaf", "'\\xC0\\xAF'"},           // an overlong "/"
      {"\xed\xa0\x80", "'\\xED\\xA0\\x80'"},  // a surrogate
      {"тест.ini", "'тест.ini'"},             // printable UTF-8 stands as it is
      {"\xc2\xa0\xe2\x95\x94", std::string("'") + NoBreakSpaceAndCornerInAFile + "'"},
  };
  for (const auto& test : cases) EXPECT_EQ(Handle({test.argument}).errors, Refusal(test.quoted)) << test.quoted;
}

TEST(CommandLine, HelpThatCannotBeWrittenIsAFailure) {
  // This device opens normally but fails each write for lack of space. A short help text may sit
  // in the stream's buffer until a flush, so the call must notice the failure before it returns.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  std::FILE* errors = ScratchStream();
  const char* arguments[] = {"testsetup", "--help"};
  EXPECT_EQ(HandleCommandLine(2, arguments, About, full, errors), 2);
  std::fclose(full);
  // Only the start is compared; the reason after it is left open.
  EXPECT_EQ(Drain(errors).rfind("testsetup: output lost: ", 0), 0u);
}

// A value may follow "=" or be the next argument. "--from=" gives an empty value and is taken,
// while "--from" at the end has none and is refused.
TEST(CommandLine, TheProgramsOwnOptionsAreTakenWithTheirValues) {
  const ProgramOption options[] = {{"--from", true, {"  --from=SET  convert\n", ""}},
                                   {"--check", false, {"  --check    check\n", ""}}};
  const ProgramAbout about{"testencode", "physiotest", "1.0.0", {"Encodes.\n", ""}, options};
  const struct {
    std::vector<const char*> arguments;
    int status;
    // Stays empty when the status is 0 or 2, even if a good option came first, as with
    // "--from=auto" before "--help".
    std::vector<std::string> given;  // name=value of each option taken
    std::string errors;
  } cases[] = {
      {{"--from=auto"}, -1, {"--from=auto"}, ""},
      {{"--fr=koi8-r"}, -1, {"--from=koi8-r"}, ""},
      {{"--from", "utf-8"}, -1, {"--from=utf-8"}, ""},
      {{"--from="}, -1, {"--from="}, ""},
      {{"--check", "--from=cp866"}, -1, {"--check=", "--from=cp866"}, ""},
      {{"--from"}, 2, {}, "testencode: unknown argument '--from' (try 'testencode --help')\n"},
      {{"--check=yes"}, 2, {}, "testencode: unknown argument '--check=yes' (try 'testencode --help')\n"},
      {{"--from", "auto", "extra"}, 2, {}, "testencode: unknown argument 'extra' (try 'testencode --help')\n"},
      {{"--from=auto", "--help"}, 0, {}, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.arguments[0]);
    std::vector<const char*> arguments = test.arguments;
    arguments.insert(arguments.begin(), "testencode");
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    std::vector<GivenOption> given;
    EXPECT_EQ(HandleCommandLine(static_cast<int>(arguments.size()), arguments.data(), about, out, errors, &given),
              test.status);
    // Drained in every case because that also closes the stream; the text matters only where help
    // was asked for.
    const std::string help = Drain(out);
    EXPECT_EQ(Drain(errors), test.errors);
    std::vector<std::string> taken;
    // This program takes no operands, so each entry has an option behind it and the pointer can be
    // followed unchecked.
    for (const GivenOption& option : given) taken.push_back(std::string(option.option->name) + "=" + option.value);
    EXPECT_EQ(taken, test.given);
    if (test.status == 0) {
      EXPECT_NE(help.find("Encodes.\n\n  --from=SET  convert\n  --check    check\n  --help "), std::string::npos)
          << help;
    }
  }
}

// An operand arrives as an entry with a null option and its text in value. A lone "-" is an
// operand, and "--" itself is not listed but turns a later "--help" into one.
TEST(CommandLine, AProgramThatTakesOperandsGetsThemInOrderAmongItsOptions) {
  const ProgramOption options[] = {{"--check", false, {"  --check    check\n", ""}}};
  ProgramAbout about{"testsetup", "physiotest", "1.0.0", {"Sets up.\n", ""}, options};
  about.operands = {"[FOLDER]", "[ПАПКА]"};
  const struct {
    std::vector<const char*> arguments;
    std::vector<std::string> given;  // an option's name, or the operand in brackets
  } cases[] = {
      {{"--check", "course"}, {"--check", "[course]"}},
      {{"course", "--check"}, {"[course]", "--check"}},
      {{"a", "-", "b"}, {"[a]", "[-]", "[b]"}},
      {{"--check", "--", "--help"}, {"--check", "[--help]"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.arguments[0]);
    std::vector<const char*> arguments = test.arguments;
    arguments.insert(arguments.begin(), "testsetup");
    std::FILE* out = ScratchStream();
    std::FILE* errors = ScratchStream();
    std::vector<GivenOption> given;
    EXPECT_EQ(HandleCommandLine(static_cast<int>(arguments.size()), arguments.data(), about, out, errors, &given), -1);
    EXPECT_EQ(Drain(out) + Drain(errors), "");
    std::vector<std::string> taken;
    for (const GivenOption& option : given)
      taken.push_back(option.option != nullptr ? std::string(option.option->name) : "[" + option.value + "]");
    EXPECT_EQ(taken, test.given);
  }
  const char* help[] = {"testsetup", "--help"};
  std::FILE* out = ScratchStream();
  std::FILE* errors = ScratchStream();
  EXPECT_EQ(HandleCommandLine(2, help, about, out, errors), 0);
  EXPECT_EQ(Drain(out).rfind("Usage: testsetup [OPTION] [FOLDER]\nSets up.\n", 0), 0u);
  // Called only to close the stream.
  Drain(errors);
}

// Where the output can show Cyrillic, --help and the refusals speak Russian, the program's own
// texts and the shared lines alike; the English above is for an output that cannot.
TEST(CommandLine, InAUtf8LocaleHelpAndRefusalsAreRussian) {
  // A null locale only asks for the current one. The answer is copied because a later setlocale
  // may overwrite the string it points to.
  const std::string entry = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  const ProgramOption options[] = {{"--check", false, {"  --check    check\n", "  --check    проверить\n"}}};
  ProgramAbout about = About;
  about.options = options;
  about.operands = {"[FOLDER]", "[ПАПКА]"};
  std::vector<const char*> arguments = {"testsetup", "--help"};
  std::FILE* out = ScratchStream();
  std::FILE* errors = ScratchStream();
  EXPECT_EQ(HandleCommandLine(2, arguments.data(), about, out, errors), 0);
  EXPECT_EQ(Drain(out),
            "Запуск: testsetup [ПАРАМЕТР] [ПАПКА]\nНастраивает тест.\n\n  --check    проверить\n"
            "  --help     показать эту справку и выйти\n  --version  показать версию и выйти\n\n" +
                WhereToReadMore("testsetup", true));
  EXPECT_EQ(Drain(errors), "");
  arguments[1] = "--bogus";
  // Draining closed the earlier streams, so the second call needs new ones.
  out = ScratchStream();
  errors = ScratchStream();
  EXPECT_EQ(HandleCommandLine(2, arguments.data(), about, out, errors), 2);
  EXPECT_EQ(Drain(out), "");
  EXPECT_EQ(Drain(errors), "testsetup: неизвестный аргумент '--bogus' (справка: testsetup --help)\n");
  // RefuseArgument lets a program refuse with its own wording, yet gives the same status and the
  // same closing hint.
  errors = ScratchStream();
  EXPECT_EQ(RefuseArgument(about, {"extra operand", "лишний аргумент"}, "b", errors), 2);
  EXPECT_EQ(Drain(errors), "testsetup: лишний аргумент 'b' (справка: testsetup --help)\n");
  // Later tests in this process expect English. The checks above are EXPECTs, which do not leave
  // the test, so this line is reached even when one fails; a failed ASSERT would skip it.
  std::setlocale(LC_CTYPE, entry.c_str());
}
