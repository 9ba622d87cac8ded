/*
 * Builds a coloured screen clear from the loaded terminfo entry and writes bytes straight to
 * standard output; the clear is only returned as a string, so nothing shows until it is written.
 */
#include "textui/terminal/terminal_output.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace terminal {

namespace {

// tigetstr gives null for a capability the entry lacks and -1 for a name that is no string
// capability; neither may be read as text.
bool Usable(const char* capability) { return capability != nullptr && capability != reinterpret_cast<char*>(-1); }

}  // namespace

std::string ColouredClear(int foreground, int background) {
  const char* home = tigetstr("home");
  const char* eraseDown = tigetstr("ed");
  const char* setForeground = tigetstr("setaf");
  const char* setBackground = tigetstr("setab");
  const char* originalPair = tigetstr("op");
  const char* normal = tigetstr("sgr0");
  // Without bce an erase ignores the background just set.
  if (tigetflag("bce") <= 0 || !Usable(home) || !Usable(eraseDown) || !Usable(setForeground) ||
      !Usable(setBackground) || !Usable(originalPair) || !Usable(normal))
    return {};
  std::string bytes = tiparm(setForeground, foreground);
  bytes += tiparm(setBackground, background);
  bytes += home;
  bytes += eraseDown;
  bytes += originalPair;
  bytes += normal;
  return bytes;
}

void WriteToTerminal(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    // A write may take only part; EINTR tries the same bytes again.
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace terminal
