/*
 * Finds out what a stream is connected to and how wide its window is, and converts text to the
 * wanted character set before PutText writes it, so that terminals and files go through the same
 * path.
 */
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/output_stream.h"
#include "common/text/terminal_charset.h"

namespace common {

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

bool OnTheSameTerminal(std::FILE* first, std::FILE* second) {
  struct stat a {};
  struct stat b {};
  // st_rdev names the device a stream is open on; it is compared only once both are known to be
  // terminals.
  return IsTerminal(first) && IsTerminal(second) && ::fstat(::fileno(first), &a) == 0 &&
         ::fstat(::fileno(second), &b) == 0 && a.st_rdev == b.st_rdev;
}

std::size_t MessageWidth(std::FILE* stream) {
  if (!IsTerminal(stream)) return 0;
  winsize size{};
  const bool known = ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  // 60 columns give 60 and 132 give 80; a failed call or a reported width of 0 gives 80 too.
  return known && size.ws_col < 80 ? size.ws_col : 80;
}

void WriteText(std::FILE* stream, std::string_view cp866Text, const std::string& codeset) {
  PutText(stream, ToTerminalCharset(cp866Text, codeset));
}

void WriteUtf8Text(std::FILE* stream, std::string_view utf8Text, const std::string& codeset) {
  PutText(stream, Utf8ToTerminalCharset(utf8Text, codeset));
}

// The codeset alone decides here, since a terminal gets converted bytes just as a file does.
bool ShowsCharacter(std::FILE*, char32_t character, const std::string& codeset) {
  return TerminalCharsetHas(codeset, character);
}

const char* RedirectedOutputCharset(bool inRussian) {
  return inRussian ? "Вывод в файл или в канал идёт в кодировке локали (LC_ALL, LC_CTYPE, LANG).\n"
                   : "Output to a file or a pipe is in the character set of the locale (LC_ALL,\n"
                     "LC_CTYPE, LANG).\n";
}

}  // namespace common
