#pragma once
// Where a program's plain output goes, and its text written there so that the reader can read it.

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

// A terminal, or on Windows a console window.
bool IsTerminal(std::FILE* stream);
// Both streams show on the same terminal or console.
bool OnTheSameTerminal(std::FILE* first, std::FILE* second);

// Code page 866 text on stream: into a Windows console as its characters, elsewhere in the
// character set codeset (see ToTerminalCharset).
void WriteText(std::FILE* stream, std::string_view cp866Text, const std::string& codeset);
// The same for UTF-8 text, which may hold characters that code page 866 lacks.
void WriteUtf8Text(std::FILE* stream, std::string_view utf8Text, const std::string& codeset);
// Text written to stream in codeset can show character.
bool ShowsCharacter(std::FILE* stream, char32_t character, const std::string& codeset);

// For --help: the character set of the output that goes to no terminal, in whole lines.
extern const char* const RedirectedOutputCharset;

}  // namespace common
