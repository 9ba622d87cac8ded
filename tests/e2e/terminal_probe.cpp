// A small full-screen program for the harness's own tests, written on ncursesw alone. It draws
// every PC text attribute the way the terminal device does, some code page 866 glyphs and a
// visible cursor, then names each key it gets on row 3. A few letters make it behave as the
// harness must cope with: wait with and without a time-out, write a file, write a lot, hang, end.

#include <ncursesw/curses.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr int PcToAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A PC attribute as the terminal device shows it: bright foregrounds as colours 8-15 where there
// are 16 colours, else as bold; blink as blink.
attr_t Looks(int attribute) {
  const bool sixteen = COLORS >= 16;
  const int foreground = PcToAnsi[attribute & 7] + (sixteen && (attribute & 8) ? 8 : 0);
  const int background = PcToAnsi[(attribute >> 4) & 7];
  // Pair 0 is the terminal's default colours; light grey on black is what it stands for.
  const int pair = sixteen ? 1 + background * 16 + foreground : background * 8 + (7 - foreground);
  attr_t looks = COLOR_PAIR(pair);
  if (!sixteen && (attribute & 8)) looks |= A_BOLD;
  if (attribute & 0x80) looks |= A_BLINK;
  return looks;
}

void DefinePairs() {
  start_color();
  const bool sixteen = COLORS >= 16;
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < (sixteen ? 16 : 8); ++foreground) {
      const int pair = sixteen ? 1 + background * 16 + foreground : background * 8 + (7 - foreground);
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(foreground), static_cast<short>(background));
    }
}

void DrawScreen() {
  attrset(A_NORMAL);
  erase();
  mvaddstr(0, 0, "terminal probe");
  mvaddwstr(1, 0, L"Тест ╔═╗ • ▓ ё");
  for (int attribute = 0; attribute < 256; ++attribute) {
    attrset(Looks(attribute));
    mvaddch(4 + attribute / 16, attribute % 16, 'x');
  }
  attrset(A_NORMAL);
  mvaddstr(2, 0, "ready");
  move(21, 9);
}

void Show(int count, const char* text) {
  attrset(A_NORMAL);
  move(2, 0);
  clrtoeol();
  mvprintw(2, 0, "key %d: %s", count, text);
  move(21, 9);
  refresh();
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  DefinePairs();
  DrawScreen();
  refresh();
  int count = 0;
  bool cursorShown = true;
  for (;;) {
    wint_t key = 0;
    const int kind = get_wch(&key);
    if (kind == ERR) continue;
    ++count;
    char text[64];
    if (kind == KEY_CODE_YES) {
      std::snprintf(text, sizeof text, "%s", keyname(static_cast<int>(key)));
    } else if (key == 'q') {
      endwin();
      return 3;
    } else if (key == 'e') {
      // Ends without giving the terminal back.
      _exit(5);
    } else if (key == 'k') {
      signal(SIGABRT, SIG_DFL);
      raise(SIGABRT);
      continue;
    } else if (key == 'h') {
      Show(count, "hanging");
      for (;;) pause();
    } else if (key == 's') {
      Show(count, "sleeping");
      napms(300);
      std::snprintf(text, sizeof text, "slept");
    } else if (key == 'p') {
      Show(count, "polling");
      timeout(300);
      wint_t ignored;
      get_wch(&ignored);
      timeout(-1);
      std::snprintf(text, sizeof text, "polled");
    } else if (key == 'w') {
      std::FILE* file = std::fopen("probe.out", "wb");
      if (file != nullptr) {
        static char block[100000];
        std::memset(block, 'w', sizeof block);
        std::fwrite(block, 1, sizeof block, file);
        std::fclose(file);
      }
      std::snprintf(text, sizeof text, file != nullptr ? "file written" : "no file");
    } else if (key == 'b') {
      for (int round = 0; round < 40; ++round) {
        for (int row = 4; row < 20; ++row) {
          attrset(Looks((round * 16 + row) & 0x7F));
          for (int column = 20; column < 80; ++column)
            mvaddch(row, column, static_cast<chtype>('a' + (round + column) % 26));
        }
        refresh();
      }
      DrawScreen();
      std::snprintf(text, sizeof text, "burst done");
    } else if (key == 'c') {
      cursorShown = !cursorShown;
      curs_set(cursorShown ? 1 : 0);
      std::snprintf(text, sizeof text, cursorShown ? "cursor shown" : "cursor hidden");
    } else {
      std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(key));
    }
    Show(count, text);
  }
}
