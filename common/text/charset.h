#pragma once
// The character sets a question file turns up in: code page 866, which the test program reads,
// and those of today's editors and of old archives, in one table that everything about a set
// is read from.

#include <span>
#include <string>
#include <string_view>

#include "common/text/utf8.h"

namespace common {

enum class Charset { Cp866, Utf8, Windows1251, Koi8r, Utf16Le, Utf16Be, Iso88595, MacCyrillic };

struct CharsetRow {
  Charset charset;
  const char* name;         // the name a teacher knows the set by, in code page 866
  const char* englishName;  // the same for the English --help
  // The names testencode's --from= takes for the set, in any case, ended by nullptr. The first
  // is the one --help, the advice of messages and the manual pages give.
  const char* optionNames[5];
  // Where the recogniser weighs the set among the single-byte sets, from 1: a tie goes to the
  // lower. 0 for a set told by the form of its bytes.
  int weighingPlace;
  // The characters of the bytes 0x80 to 0xFF, 0 for a byte the set does not have; nullptr for a
  // set of more than one byte a character. The bytes below stand for themselves in every set.
  const char32_t* upperHalf;
};

// Every set, one row each, in the order of their values, which --help lists them in.
std::span<const CharsetRow> CharsetTable();

const CharsetRow& CharsetRowOf(Charset charset);

// The row one of the names of --from= names, in any case; nullptr for no set's name.
const CharsetRow* CharsetRowNamed(std::string_view optionName);

// "UTF-8", "Windows-1251", "кодовая страница 866" (in code page 866).
const char* CharsetName(Charset charset);

// The name of --from= that --help and the messages give: "utf-8", "cp1251", "cp866".
const char* CharsetOptionName(Charset charset);

// A line of --help for each set, in UTF-8: indent, the set's name for --from=, the name a
// teacher knows it by in the help's language, and in brackets the other names --from= takes.
std::string CharsetHelpLines(std::string_view indent, bool inRussian);

bool IsSingleByte(Charset charset);

// The character of a byte 0x80 to 0xFF in a single-byte set; 0 for a byte the set does not have.
char32_t SingleByteCharacter(Charset charset, unsigned char byte);

}  // namespace common
