#include <windows.h>

#include <cstdlib>
#include <string>

#include "common/text/cp866.h"
#include "common/text/terminal_charset.h"
#include "common/text/wide_text.h"

namespace common {

namespace {

constexpr unsigned Utf8CodePage = 65001;

// "CP1251" names code page 1251, "UTF-8" code page 65001; 0 for any other name.
unsigned CodePageOf(const std::string& codeset) {
  if (codeset == "UTF-8") return Utf8CodePage;
  if (codeset.size() < 3 || codeset.compare(0, 2, "CP") != 0) return 0;
  char* end = nullptr;
  const unsigned long number = std::strtoul(codeset.c_str() + 2, &end, 10);
  return *end == '\0' && number <= 0xFFFF ? static_cast<unsigned>(number) : 0;
}

// False when the code page lacks a character of the text.
bool Convert(std::string_view utf8Text, unsigned codePage, std::string& converted) {
  const std::wstring wide = WideFromUtf8(utf8Text);
  const int size = static_cast<int>(wide.size());
  BOOL lacksCharacter = FALSE;
  const int length = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr,
                                           &lacksCharacter);
  if (length < 0 || lacksCharacter || (length == 0 && size != 0)) return false;
  converted.assign(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, converted.data(), length, nullptr, nullptr);
  return true;
}

}  // namespace

// The console's output code page, which a program's redirected output is read in on Windows; the
// OEM code page of the system for a program started without a console.
std::string LocaleCodeset() {
  unsigned codePage = ::GetConsoleOutputCP();
  if (codePage == 0) codePage = ::GetOEMCP();
  return codePage == Utf8CodePage ? "UTF-8" : "CP" + std::to_string(codePage);
}

std::string ToTerminalCharset(std::string_view cp866Text, const std::string& codeset) {
  if (CodePageOf(codeset) == 866) return std::string(cp866Text);
  return Utf8ToTerminalCharset(Cp866TextToUtf8(cp866Text), codeset);
}

std::string Utf8ToTerminalCharset(std::string_view utf8Text, const std::string& codeset) {
  const unsigned codePage = CodePageOf(codeset);
  std::string converted;
  if (codePage == 0 || codePage == Utf8CodePage || !Convert(utf8Text, codePage, converted))
    return std::string(utf8Text);
  return converted;
}

bool TerminalCharsetHas(const std::string& codeset, char32_t character) {
  const unsigned codePage = CodePageOf(codeset);
  if (codePage == Utf8CodePage) return true;
  std::string utf8, converted;
  AppendUtf8(utf8, character);
  return codePage != 0 && Convert(utf8, codePage, converted);
}

}  // namespace common
