/*
 * Finds the bytes a key sends on a terminal and the number of its colour pairs, both from
 * terminfo. TerminfoKeys and TerminfoPairs hand a callback to ReadTerminfo, which makes the wanted
 * entry current while the callback runs, because tigetstr and tigetnum read the global cur_term.
 */
#include "tests/e2e/terminal_keys.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>

namespace {

struct KeyEntry {
  const char* name;
  const char* capability;  // nullptr: the same byte on every terminal
  const char* fixed;
};

// In the order of Key.
constexpr KeyEntry Keys[KeyCount] = {
    {"Enter", nullptr, "\r"},   {"Esc", nullptr, "\x1b"},   {"Backspace", "kbs", nullptr}, {"Tab", nullptr, "\t"},
    {"Up", "kcuu1", nullptr},   {"Down", "kcud1", nullptr}, {"Left", "kcub1", nullptr},    {"Right", "kcuf1", nullptr},
    {"Home", "khome", nullptr}, {"End", "kend", nullptr},   {"PgUp", "kpp", nullptr},      {"PgDn", "knp", nullptr},
    {"Ins", "kich1", nullptr},  {"Del", "kdch1", nullptr},  {"F1", "kf1", nullptr},
};

}  // namespace

const char* KeyName(Key key) { return Keys[static_cast<int>(key)].name; }

const std::vector<TerminalProfile>& TerminalProfiles() {
  static const std::vector<TerminalProfile> profiles = {
      {"xterm-256color", KeySource::Emulator}, {"xterm", KeySource::Emulator},         {"linux", KeySource::Terminfo},
      {"screen", KeySource::Terminfo},         {"tmux-256color", KeySource::Terminfo},
  };
  return profiles;
}

namespace {

// Loads the terminfo entry of term for read, then puts back the one that was loaded before; false
// when there is no such entry.
template <typename Read>
bool ReadTerminfo(const std::string& term, Read read) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int status = 0;
  TERMINAL* const previous = cur_term;
  // With a status pointer setupterm returns an error for an unknown terminal; without one it would
  // print a message and exit.
  const bool loaded = setupterm(term.c_str(), null, &status) == OK;
  if (null >= 0) close(null);
  if (!loaded) return false;
  read();
  // Frees the strings tigetstr returned, so read must have copied what it wants to keep.
  del_curterm(cur_term);
  set_curterm(previous);
  return true;
}

}  // namespace

bool TerminfoKeys(const std::string& term, std::array<std::string, KeyCount>& keys, std::string& error) {
  bool complete = true;
  const bool loaded = ReadTerminfo(term, [&] {
    for (int index = 0; index < KeyCount; ++index) {
      const KeyEntry& entry = Keys[index];
      if (entry.capability == nullptr) {
        keys[index] = entry.fixed;
        continue;
      }
      const char* value = tigetstr(entry.capability);
      // Null means the entry lacks the capability, -1 that the name is no string capability.
      if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        // Only the first missing key is reported, though the loop still fills in the others.
        if (complete) error = "TERM=" + term + " has no " + entry.capability;
        complete = false;
        continue;
      }
      keys[index] = value;
    }
  });
  if (!loaded) return error = "no terminfo entry for TERM=" + term, false;
  return complete;
}

int TerminfoPairs(const std::string& term) {
  int pairs = 0;
  // tigetnum answers with a negative number when there is no value, which becomes 0 here.
  ReadTerminfo(term, [&] { pairs = std::max(tigetnum("pairs"), 0); });
  return pairs;
}
