#pragma once
// The programs' texts are code page 866; a terminal shows them in the character set of its locale.

#include <string>
#include <string_view>

namespace common {

// The locale's character set as the C library names it ("UTF-8", "KOI8-R", "ANSI_X3.4-1968"); on
// Windows the console's output code page ("CP866", "CP1251", "UTF-8").
std::string LocaleCodeset();

// Code page 866 text in the character set named by codeset. UTF-8 when codeset is UTF-8, when
// the C library cannot convert into it, or when it lacks a character of the text (plain ASCII
// has no Cyrillic): a Russian text in UTF-8 is still readable where raw code page 866 is not.
std::string ToTerminalCharset(std::string_view cp866Text, const std::string& codeset);
// The same for UTF-8 text.
std::string Utf8ToTerminalCharset(std::string_view utf8Text, const std::string& codeset);

// The character set named by codeset holds character (UTF-8 holds every one).
bool TerminalCharsetHas(const std::string& codeset, char32_t character);

}  // namespace common
