#include "tests/e2e/terminal_keys.h"

#include <fcntl.h>
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace {

struct KeyEntry {
  const char* name;
  const char* capability;  // nullptr: the same byte on every terminal
  const char* fixed;
};

// In the order of Key.
constexpr KeyEntry Keys[KeyCount] = {
    {"Enter", nullptr, "\r"},  {"Esc", nullptr, "\x1b"},   {"Backspace", "kbs", nullptr}, {"Tab", nullptr, "\t"},
    {"Up", "kcuu1", nullptr},  {"Down", "kcud1", nullptr}, {"Left", "kcub1", nullptr},    {"Right", "kcuf1", nullptr},
    {"Home", "khome", nullptr}, {"End", "kend", nullptr},  {"PgUp", "kpp", nullptr},      {"PgDn", "knp", nullptr},
    {"Ins", "kich1", nullptr}, {"Del", "kdch1", nullptr},  {"F1", "kf1", nullptr},
};

}  // namespace

const char* KeyName(Key key) { return Keys[static_cast<int>(key)].name; }

const std::vector<TerminalProfile>& TerminalProfiles() {
  static const std::vector<TerminalProfile> profiles = {
      {"xterm-256color", KeySource::Emulator}, {"xterm", KeySource::Emulator},        {"linux", KeySource::Terminfo},
      {"screen", KeySource::Terminfo},         {"tmux-256color", KeySource::Terminfo},
  };
  return profiles;
}

bool TerminfoKeys(const std::string& term, std::array<std::string, KeyCount>& keys, std::string& error) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int status = 0;
  TERMINAL* const previous = cur_term;
  const bool loaded = setupterm(term.c_str(), null, &status) == OK;
  if (null >= 0) close(null);
  if (!loaded) return error = "no terminfo entry for TERM=" + term, false;
  bool complete = true;
  for (int index = 0; index < KeyCount; ++index) {
    const KeyEntry& entry = Keys[index];
    if (entry.capability == nullptr) {
      keys[index] = entry.fixed;
      continue;
    }
    const char* value = tigetstr(entry.capability);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
      if (complete) error = "TERM=" + term + " has no " + entry.capability;
      complete = false;
      continue;
    }
    keys[index] = value;
  }
  del_curterm(cur_term);
  set_curterm(previous);
  return complete;
}

int TerminfoPairs(const std::string& term) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int status = 0;
  TERMINAL* const previous = cur_term;
  const bool loaded = setupterm(term.c_str(), null, &status) == OK;
  if (null >= 0) close(null);
  if (!loaded) return 0;
  const int pairs = tigetnum("pairs");
  del_curterm(cur_term);
  set_curterm(previous);
  return pairs > 0 ? pairs : 0;
}
