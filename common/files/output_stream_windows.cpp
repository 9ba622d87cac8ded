#include <io.h>
#include <windows.h>

#include "common/files/output_stream.h"
#include "common/text/cp866.h"
#include "common/text/terminal_charset.h"
#include "common/text/wide_text.h"

namespace common {

namespace {

HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))); }

}  // namespace

bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(HandleOf(stream), &mode) != 0;
}

// A process has one console: every stream that is a console shows in it.
bool OnTheSameTerminal(std::FILE* first, std::FILE* second) { return IsTerminal(first) && IsTerminal(second); }

// The console moves to the next line as soon as the last column of one is written, so that a
// line as wide as the window and its new-line would leave an empty line: the last column stays free.
std::size_t MessageWidth(std::FILE* stream) {
  if (!IsTerminal(stream)) return 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(HandleOf(stream), &info)) return 80;
  const int width = info.srWindow.Right - info.srWindow.Left;
  return width > 0 && width < 80 ? static_cast<std::size_t>(width) : 80;
}

void WriteText(std::FILE* stream, std::string_view cp866Text, const std::string& codeset) {
  if (!IsTerminal(stream)) PutText(stream, ToTerminalCharset(cp866Text, codeset));
  else WriteUtf8Text(stream, Cp866TextToUtf8(cp866Text), codeset);
}

void WriteUtf8Text(std::FILE* stream, std::string_view utf8Text, const std::string& codeset) {
  if (!IsTerminal(stream)) {
    PutText(stream, Utf8ToTerminalCharset(utf8Text, codeset));
    return;
  }
  // The console shows every character whatever its code page when it is given them as such.
  FlushOutput(stream);
  const std::wstring wide = WideFromUtf8(utf8Text);
  DWORD written = 0;
  if (!::WriteConsoleW(HandleOf(stream), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
    NoteWriteFailure(stream, ErrnoFromWindowsError(::GetLastError()));
}

bool ShowsCharacter(std::FILE* stream, char32_t character, const std::string& codeset) {
  return IsTerminal(stream) || TerminalCharsetHas(codeset, character);
}

const char* RedirectedOutputCharset(bool inRussian) {
  return inRussian ? "Вывод в файл или в канал идёт в кодовой странице вывода консоли (её показывает\n"
                     "chcp: 866 в русской Windows); после chcp 65001 он в UTF-8, который читает\n"
                     "Блокнот.\n"
                   : "Output to a file or a pipe is in the console's output code page (chcp shows\n"
                     "it: 866 on a Russian Windows); after chcp 65001 it is UTF-8, which Notepad\n"
                     "reads.\n";
}

}  // namespace common
