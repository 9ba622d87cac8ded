#pragma once
// Where a program's plain output goes, and its text written there so that the reader can read it.

#include <cstddef>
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
// The widest line a message may take on stream (see LayOutMessage): the width of the window, at
// most 80 columns, on a terminal or a console window; 0, no limit, into a file or a pipe.
std::size_t MessageWidth(std::FILE* stream);
// A message, its fact and advice in UTF-8, laid out for stream (see LayOutMessage in
// common/text/message_layout.h) and written in codeset as WriteUtf8Text writes.
void WriteMessage(std::FILE* stream, std::string_view fact, std::string_view advice, const std::string& codeset);
// The bytes of text on stream as they are.
void PutText(std::FILE* stream, const std::string& text);
// Flushes stream. A failure here, as of any write above, is noted for WriteFailure.
bool FlushOutput(std::FILE* stream);
void NoteWriteFailure(std::FILE* stream, int error);
// The errno of the first write or flush above that failed on stream, 0 when none did: a stream
// takes no note of why a write failed, and later flushes that have nothing to write succeed.
int WriteFailure(std::FILE* stream);
// Text written to stream in codeset can show character.
bool ShowsCharacter(std::FILE* stream, char32_t character, const std::string& codeset);

// For --help: the character set of the output that goes to no terminal, in whole lines of UTF-8.
const char* RedirectedOutputCharset(bool inRussian);

}  // namespace common
