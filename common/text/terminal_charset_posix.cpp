/*
 * Turns text into the locale's character set through iconv, with UTF-8 as the common form. Code
 * page 866 text is made UTF-8 first and then converted whole; when that fails, the UTF-8 text is
 * returned instead, so a result is never half converted. TerminalCharsetHas puts a single
 * character through the same conversion.
 */
#include "common/text/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <vector>

#include "common/text/cp866.h"

namespace common {

namespace {

bool IsUtf8(const std::string& codeset) {
  return ::strcasecmp(codeset.c_str(), "UTF-8") == 0 || ::strcasecmp(codeset.c_str(), "UTF8") == 0;
}

// False when codeset is unknown or lacks a character of the UTF-8 text.
bool Convert(std::string_view utf8Text, const std::string& codeset, std::string& converted) {
  const iconv_t conversion = ::iconv_open(codeset.c_str(), "UTF-8");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return false;
  // No character set the C library knows takes more than 16 bytes for one character.
  std::vector<char> out(utf8Text.size() * 16 + 16);
  // A copy, as iconv takes a pointer to non-const input.
  std::vector<char> in(utf8Text.begin(), utf8Text.end());
  char* inPosition = in.data();
  std::size_t inLeft = in.size();
  char* outPosition = out.data();
  std::size_t outLeft = out.size();
  bool complete = ::iconv(conversion, &inPosition, &inLeft, &outPosition, &outLeft) != static_cast<std::size_t>(-1);
  // Without input, iconv writes what returns a stateful set to its initial state; the 16 spare
  // bytes leave room for it.
  complete = complete && ::iconv(conversion, nullptr, nullptr, &outPosition, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(conversion);
  if (!complete) return false;
  // iconv has moved outPosition just past the last byte written.
  converted.assign(out.data(), outPosition);
  return true;
}

}  // namespace

// Follows the locale chosen with setlocale; before that call it names the C locale's set.
std::string LocaleCodeset() { return ::nl_langinfo(CODESET); }

std::string ToTerminalCharset(std::string_view cp866Text, const std::string& codeset) {
  return Utf8ToTerminalCharset(Cp866TextToUtf8(cp866Text), codeset);
}

std::string Utf8ToTerminalCharset(std::string_view utf8Text, const std::string& codeset) {
  std::string converted;
  if (!IsUtf8(codeset) && Convert(utf8Text, codeset, converted)) return converted;
  return std::string(utf8Text);
}

bool TerminalCharsetHas(const std::string& codeset, char32_t character) {
  if (IsUtf8(codeset)) return true;
  std::string utf8, converted;
  AppendUtf8(utf8, character);
  return Convert(utf8, codeset, converted);
}

}  // namespace common
