#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/text/wide_text.h"

namespace common {

// The command line split as the C library splits it for argv; argv itself when the two disagree
// on the count, which only a program started with a hand-made command line could bring about.
std::vector<std::string> ArgumentsAsTyped(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide != nullptr && count == argc)
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  else arguments.assign(argv, argv + argc);
  if (wide != nullptr) ::LocalFree(wide);
  return arguments;
}

std::string WhereToReadMore(const char*, bool inRussian) {
  return inRussian ? "Подробнее в README-RU.txt, который приложен к программам.\n"
                   : "More in README-RU.txt, which comes with the programs.\n";
}

}  // namespace common
