/*
 * Builds the texts that explain why a session cannot start, each a fact and an advice, in Russian
 * or English as the caller's flag says. The functions only compose and return strings: they print
 * nothing, keep no state and can be called in any order. Refuse can take such a message and puts
 * the program's name and a colon before the fact, which is why the facts start in lower case and
 * end without a full stop. An errno is turned into words, while a Windows error is given as its
 * bare number in brackets.
 */
#include "textui/console/start_refusals.h"

#include <cstring>

#include "common/files/failure_reason.h"

namespace console {

namespace {

// The reason of an errno in the language of the refusal.
std::string Reason(bool russian, int error) { return russian ? common::FailureReason(error) : std::strerror(error); }

// The leading space and the brackets let the result be appended straight to a fact: error 5 gives
// " (Windows error 5)" in English.
std::string WindowsCode(bool russian, unsigned long error) {
  return std::string(russian ? " (ошибка Windows " : " (Windows error ") + std::to_string(error) + ")";
}

// Advice for the Russian branches alone; their English counterparts leave the advice empty.
constexpr const char* OtherTerminal = "запустите программу в другом терминале или с TERM=xterm-256color";

}  // namespace

Refusal NoTerminal(bool russian) {
  if (russian) return {"нужен терминал", "запустите программу в окне терминала, не перенаправляя ввод и вывод"};
  return {"standard input and output must be a terminal", "start it in a terminal window"};
}

Refusal NotUtf8Locale(bool russian, const std::string& codeset) {
  if (russian)
    return {"нужен терминал в кодировке UTF-8, а кодировка локали " + codeset,
            "запустите программу в локали UTF-8, например с LANG=C.UTF-8"};
  return {"Russian text and box drawing need a UTF-8 terminal, but the locale's character set is " + codeset,
          "start it in a UTF-8 locale, for example with LANG=C.UTF-8"};
}

Refusal NoTerminalType(bool russian) {
  if (russian)
    return {"тип терминала неизвестен: переменная TERM не задана", "задайте её, например: TERM=xterm-256color"};
  return {"TERM is not set, so the type of the terminal is unknown", "set it, for example TERM=xterm-256color"};
}

Refusal NoTerminfo(bool russian) {
  if (russian) return {"не найдена база описаний терминалов (terminfo)", ""};
  return {"the terminfo database cannot be found", ""};
}

// The type goes in unchanged between quotes, so the caller must already have made it fit to show.
// With "dumb" the English fact reads: the terminal type "dumb" (TERM) is unknown or cannot address
// the screen.
Refusal UnknownTerminalType(bool russian, const std::string& type) {
  if (russian) return {"тип терминала \"" + type + "\" (TERM) неизвестен или не управляет экраном", OtherTerminal};
  return {"the terminal type \"" + type + "\" (TERM) is unknown or cannot address the screen", ""};
}

Refusal NoCursorMotion(bool russian, const std::string& type) {
  if (russian) return {"терминал типа \"" + type + "\" (TERM) не умеет перемещать курсор", OtherTerminal};
  return {"the terminal type \"" + type + "\" (TERM) cannot move its cursor", ""};
}

// The brackets around the choice of language are needed: + binds tighter than ?:, so without them
// the reason would be joined to the English text only and the Russian one would lose it.
Refusal UnreadableTerminalModes(bool russian, int error) {
  return {(russian ? "не удалось прочитать режимы терминала: " : "the terminal's modes cannot be read: ") +
              Reason(russian, error),
          ""};
}

// The error comes as an argument, so the caller must pick up errno before another call can
// overwrite it.
Refusal NoPipe(bool russian, int error) {
  return {(russian ? "не удалось создать канал: " : "cannot make a pipe: ") + Reason(russian, error), ""};
}

Refusal TerminalNotStarted(bool russian) {
  return {russian ? "не удалось начать работу с терминалом" : "the terminal cannot be started", ""};
}

Refusal NoConsoleWindow(bool russian) {
  if (russian) return {"нужен терминал (окно консоли)", "запустите программу двойным щелчком или из cmd"};
  return {"standard input and output must be a console window", "start it from cmd or by a double click"};
}

Refusal UnopenableConsoleScreen(bool russian, unsigned long error) {
  return {(russian ? "не удалось открыть экран консоли" : "the console's screen cannot be opened") +
              WindowsCode(russian, error),
          ""};
}

Refusal UnreadableConsoleScreen(bool russian, unsigned long error) {
  return {(russian ? "не удалось прочитать экран консоли" : "the console's screen cannot be read") +
              WindowsCode(russian, error),
          ""};
}

// With error 8 the English fact ends "can be had (Windows error 8)"; the advice stays empty.
Refusal NoScreenBufferOfItsOwn(bool russian, unsigned long error) {
  return {(russian ? "не удалось создать свой буфер экрана консоли" : "no screen buffer of its own can be had") +
              WindowsCode(russian, error),
          ""};
}

}  // namespace console
