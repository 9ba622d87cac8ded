#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>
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

void WriteLine(std::FILE* stream, const std::string& line) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  if (!::GetConsoleMode(handle, &mode)) {
    std::fputs(line.c_str(), stream);
    return;
  }
  std::fflush(stream);
  const std::wstring wide = WideFromUtf8(line);
  DWORD written = 0;
  ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

std::string WhereToReadMore(const char*) { return "More in README-RU.txt, which comes with the programs.\n"; }

}  // namespace common
