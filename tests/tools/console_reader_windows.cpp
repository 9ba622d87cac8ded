// A test tool for Windows: attaches to the console of a running process, found by the name of
// its program, and reads that console back or types into it, as a person at its window would see
// and type. Run once per look or per keystroke burst, from the Linux side through wine.
//
//   console_reader PROGRAM.exe state          the sizes, cursor, modes, title, font and the top
//                                             left 80x25 cells of the active screen buffer
//   console_reader PROGRAM.exe lines          the same with every line of the buffer down to the
//                                             cursor, whole, for a comparison before and after
//   console_reader PROGRAM.exe keys KEY...    key events into the console's input: a key's name
//                                             (enter esc up down left right home end pgup pgdn
//                                             ins del f1 tab) or text:WORDS typed as they stand
//                                             (ctrl-c too, which the console makes its event),
//                                             or click:COLUMN,ROW, a press and release of the left
//                                             button at a 1-based cell of the buffer
//   console_reader PROGRAM.exe window COLS ROWS  the window of the active buffer made that size
//                                             at its top left, as a person drags its edge
//   console_reader PROGRAM.exe processes      how many processes the console has
//   console_reader PROGRAM.exe alive          status 0 while a process of that name runs
//   console_reader PROGRAM.exe end            ends every process of that name, as a test's clean-up
//
//   console_reader host PROGRAM.exe           stands for a shell in a console: writes two lines,
//                                             starts the program on Enter, sharing its console,
//                                             waits for its end and stays until it is ended; it
//                                             survives Ctrl+C, which a shell does too
//
// Status 0 when done, 3 when no such process runs (or more than one), 4 when its console cannot be
// reached.

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

HANDLE output = INVALID_HANDLE_VALUE;

void Write(const std::string& text) {
  DWORD written = 0;
  ::WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Utf8(const wchar_t* text, int length) {
  if (length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring Wide(const char* utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
  return wide;
}

std::vector<DWORD> FindProcesses(const std::wstring& name) {
  std::vector<DWORD> found;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
    if (::_wcsicmp(entry.szExeFile, name.c_str()) == 0 && entry.th32ProcessID != ::GetCurrentProcessId())
      found.push_back(entry.th32ProcessID);
  ::CloseHandle(snapshot);
  return found;
}

void End(const std::vector<DWORD>& processes) {
  for (const DWORD id : processes)
    if (const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
      ::TerminateProcess(process, 1);
      ::WaitForSingleObject(process, 5000);
      ::CloseHandle(process);
    }
}

std::string Format(const char* format, long a, long b = 0, long c = 0, long d = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c, d);
  return line;
}

// The cells of the rectangle from the buffer's top left, as text lines and attribute bytes in
// hex, and the cursor 1-based or hidden, as the suites' golden screens hold them.
std::string Cells(HANDLE screen, const CONSOLE_SCREEN_BUFFER_INFO& info, int columns, int rows) {
  columns = columns < info.dwSize.X ? columns : info.dwSize.X;
  rows = rows < info.dwSize.Y ? rows : info.dwSize.Y;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns * rows));
  SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  if (!::ReadConsoleOutputW(screen, cells.data(), {static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, {0, 0},
                            &region))
    return "unreadable\n";
  std::string text = "text\n", attributes = "attributes\n";
  for (int row = 0; row < rows; ++row) {
    std::wstring line;
    for (int column = 0; column < columns; ++column) {
      const CHAR_INFO& cell = cells[static_cast<std::size_t>(row * columns + column)];
      line += cell.Char.UnicodeChar == 0 ? L' ' : cell.Char.UnicodeChar;
      attributes += Format("%02lX", cell.Attributes & 0xFF);
    }
    text += Utf8(line.data(), static_cast<int>(line.size())) + "\n";
    attributes += "\n";
  }
  CONSOLE_CURSOR_INFO cursor{};
  ::GetConsoleCursorInfo(screen, &cursor);
  const bool shown = cursor.bVisible && info.dwCursorPosition.X < columns && info.dwCursorPosition.Y < rows;
  return text + attributes +
         (shown ? Format("cursor %ld %ld\n", info.dwCursorPosition.X + 1, info.dwCursorPosition.Y + 1)
                : std::string("cursor hidden\n"));
}

int State(bool wholeLines) {
  const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(screen, &info)) return 4;
  DWORD inputMode = 0, outputMode = 0;
  ::GetConsoleMode(input, &inputMode);
  ::GetConsoleMode(screen, &outputMode);
  CONSOLE_CURSOR_INFO cursor{};
  ::GetConsoleCursorInfo(screen, &cursor);
  wchar_t title[512] = {};
  const DWORD titleLength = ::GetConsoleTitleW(title, 511);
  CONSOLE_FONT_INFOEX font{};
  font.cbSize = sizeof font;
  const bool hasFont = ::GetCurrentConsoleFontEx(screen, FALSE, &font) != 0;
  std::string state;
  state += Format("buffer %ld %ld\n", info.dwSize.X, info.dwSize.Y);
  state += Format("window %ld %ld %ld %ld\n", info.srWindow.Left, info.srWindow.Top, info.srWindow.Right,
                  info.srWindow.Bottom);
  state += Format("cursor-at %ld %ld size %ld visible %ld\n", info.dwCursorPosition.X, info.dwCursorPosition.Y,
                  static_cast<long>(cursor.dwSize), cursor.bVisible ? 1 : 0);
  state += Format("attributes %02lX\n", info.wAttributes);
  state += Format("modes %lX %lX\n", static_cast<long>(inputMode), static_cast<long>(outputMode));
  state += "title " + Utf8(title, static_cast<int>(titleLength)) + "\n";
  state += hasFont ? "font " + Utf8(font.FaceName, static_cast<int>(std::wcslen(font.FaceName))) +
                         Format(" %ld %ld family %02lX\n", font.dwFontSize.X, font.dwFontSize.Y,
                                static_cast<long>(font.FontFamily))
                   : std::string("font unknown\n");
  // The user's buffer is read whole, as far down as the cursor, for a comparison before and after.
  state += wholeLines ? Cells(screen, info, info.dwSize.X, info.dwCursorPosition.Y + 1) : Cells(screen, info, 80, 25);
  Write(state);
  return 0;
}

struct NamedKey {
  const char* name;
  WORD virtualKey;
  wchar_t character;
  DWORD controlKeys;
};

// Ctrl+C as the keyboard gives it, which the console turns into its control event.
constexpr NamedKey NamedKeys[] = {
    {"enter", VK_RETURN, L'\r', 0},
    {"esc", VK_ESCAPE, 0x1B, 0},
    {"tab", VK_TAB, L'\t', 0},
    {"up", VK_UP, 0, ENHANCED_KEY},
    {"down", VK_DOWN, 0, ENHANCED_KEY},
    {"left", VK_LEFT, 0, ENHANCED_KEY},
    {"right", VK_RIGHT, 0, ENHANCED_KEY},
    {"home", VK_HOME, 0, ENHANCED_KEY},
    {"end", VK_END, 0, ENHANCED_KEY},
    {"pgup", VK_PRIOR, 0, ENHANCED_KEY},
    {"pgdn", VK_NEXT, 0, ENHANCED_KEY},
    {"ins", VK_INSERT, 0, ENHANCED_KEY},
    {"del", VK_DELETE, 0, ENHANCED_KEY},
    {"f1", VK_F1, 0, 0},
    {"ctrl-c", 'C', 0x03, LEFT_CTRL_PRESSED},
};

void AddKey(std::vector<INPUT_RECORD>& records, WORD virtualKey, wchar_t character, DWORD controlKeys) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = controlKeys;
  record.Event.KeyEvent.bKeyDown = TRUE;
  records.push_back(record);
  record.Event.KeyEvent.bKeyDown = FALSE;
  records.push_back(record);
}

void AddClick(std::vector<INPUT_RECORD>& records, SHORT column, SHORT row) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition = {static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
  record.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
  records.push_back(record);
  record.Event.MouseEvent.dwButtonState = 0;
  records.push_back(record);
}

int Keys(int count, char** keys) {
  const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return 4;
  std::vector<INPUT_RECORD> records;
  for (int index = 0; index < count; ++index) {
    const char* key = keys[index];
    if (std::strncmp(key, "text:", 5) == 0) {
      for (const wchar_t character : Wide(key + 5)) {
        const SHORT scan = ::VkKeyScanW(character);
        AddKey(records, scan == -1 ? 0 : static_cast<WORD>(scan & 0xFF), character, 0);
      }
      continue;
    }
    if (int column = 0, row = 0; std::sscanf(key, "click:%d,%d", &column, &row) == 2) {
      AddClick(records, static_cast<SHORT>(column), static_cast<SHORT>(row));
      continue;
    }
    bool known = false;
    for (const NamedKey& named : NamedKeys)
      if (std::strcmp(named.name, key) == 0) {
        AddKey(records, named.virtualKey, named.character, named.controlKeys);
        known = true;
      }
    if (!known) {
      Write(std::string("no key named ") + key + "\n");
      return 2;
    }
  }
  DWORD written = 0;
  return ::WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
                 written == records.size()
             ? 0
             : 4;
}

BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

int Host(const char* program) {
  ::SetConsoleCtrlHandler(KeepRunning, TRUE);
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE screen = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  ::WriteConsoleW(screen, L"line-one\r\nline-two\r\n", 20, &written, nullptr);
  for (INPUT_RECORD record{}; ::ReadConsoleInputW(input, &record, 1, &written);)
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
      break;
  std::wstring commandLine = L"\"" + Wide(program) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
    return 4;
  ::WaitForSingleObject(child.hProcess, INFINITE);
  for (;;) ::Sleep(1000);
}

}  // namespace

int main(int argc, char** argv) {
  output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc == 3 && std::strcmp(argv[1], "host") == 0) return Host(argv[2]);
  if (argc < 3) {
    std::fputs(
        "usage: console_reader PROGRAM.exe state|lines|keys KEY...|window COLS ROWS|processes|alive|end\n"
        "       console_reader host PROGRAM.exe\n",
        stderr);
    return 2;
  }
  const std::vector<DWORD> processes = FindProcesses(Wide(argv[1]));
  const std::string command = argv[2];
  if (command == "end") return End(processes), 0;
  if (command == "alive") return processes.empty() ? 3 : 0;
  // A test runs one program of a name at a time.
  if (processes.size() != 1) return 3;
  const DWORD process = processes.front();
  ::FreeConsole();
  if (!::AttachConsole(process)) return 4;
  if (command == "state" || command == "lines") return State(command == "lines");
  if (command == "keys") return Keys(argc - 3, argv + 3);
  if (command == "processes") {
    DWORD attached[16];
    // This tool is one of them for as long as it is attached.
    Write(Format("%ld\n", static_cast<long>(::GetConsoleProcessList(attached, 16)) - 1));
    return 0;
  }
  if (command == "window" && argc == 5) {
    const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    const SMALL_RECT window{0, 0, static_cast<SHORT>(std::atoi(argv[3]) - 1),
                            static_cast<SHORT>(std::atoi(argv[4]) - 1)};
    return ::SetConsoleWindowInfo(screen, TRUE, &window) ? 0 : 4;
  }
  return 2;
}
