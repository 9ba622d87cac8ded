#pragma once
// Every text a session says when the program cannot start on its terminal or console window, in
// UTF-8: Russian where standard error can show Cyrillic, English where it cannot. Each says what
// is wrong and, where the teacher can do something, what to do.

#include <string>

#include "common/text/message.h"

namespace console {

using Refusal = common::Message;

// On a terminal. type is the terminal's type (TERM) as names are shown.
Refusal NoTerminal(bool russian);
Refusal NotUtf8Locale(bool russian, const std::string& codeset);
Refusal NoTerminalType(bool russian);
Refusal NoTerminfo(bool russian);
Refusal UnknownTerminalType(bool russian, const std::string& type);
Refusal NoCursorMotion(bool russian, const std::string& type);
Refusal UnreadableTerminalModes(bool russian, int error);  // error: an errno
Refusal NoPipe(bool russian, int error);
Refusal TerminalNotStarted(bool russian);

// In a Windows console; error is the code of the last Windows error.
Refusal NoConsoleWindow(bool russian);
Refusal UnopenableConsoleScreen(bool russian, unsigned long error);
Refusal UnreadableConsoleScreen(bool russian, unsigned long error);
Refusal NoScreenBufferOfItsOwn(bool russian, unsigned long error);

}  // namespace console
