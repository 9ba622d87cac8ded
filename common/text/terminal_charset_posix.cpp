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

// False when codeset is unknown or lacks a character of the text.
bool Convert(std::string_view cp866Text, const std::string& codeset, std::string& converted) {
  const iconv_t conversion = ::iconv_open(codeset.c_str(), "CP866");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return false;
  // No character set the C library knows takes more than 16 bytes for one character.
  std::vector<char> out(cp866Text.size() * 16 + 16);
  std::vector<char> in(cp866Text.begin(), cp866Text.end());
  char* inPosition = in.data();
  std::size_t inLeft = in.size();
  char* outPosition = out.data();
  std::size_t outLeft = out.size();
  bool complete = ::iconv(conversion, &inPosition, &inLeft, &outPosition, &outLeft) != static_cast<std::size_t>(-1);
  complete = complete && ::iconv(conversion, nullptr, nullptr, &outPosition, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(conversion);
  if (!complete) return false;
  converted.assign(out.data(), outPosition);
  return true;
}

}  // namespace

std::string LocaleCodeset() { return ::nl_langinfo(CODESET); }

std::string ToTerminalCharset(std::string_view cp866Text, const std::string& codeset) {
  std::string converted;
  if (!IsUtf8(codeset) && Convert(cp866Text, codeset, converted)) return converted;
  return Cp866TextToUtf8(cp866Text);
}

}  // namespace common
