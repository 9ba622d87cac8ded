#pragma once
// The program's console window. A console program started by a double click gets a window of its
// own, which closes the moment the program ends: what it wrote would never be read. Such a program
// ends with a line asking for a key and waits for it; started from a shell, a batch file or with
// its output redirected, it never waits.

namespace common {

// The program is the only one in a console window, which closes when it ends (started by a double
// click): never on systems without such windows.
bool InAWindowOfItsOwn();

// Waits for a key after "Нажмите любую клавишу, чтобы закрыть окно." when the program is in a
// window of its own; does nothing otherwise.
void HoldOwnWindowOpen();

#ifdef _WIN32
// The program runs under wine (its ntdll has wine_get_version).
bool UnderWine();
// No other process shares the program's console, looked at once a run.
bool ConsoleOfThisProgramAlone();
// The console shows a window that a person sees and may resize: on Windows always; under wine
// only in its windowed console, not on a Unix terminal, where the terminal's window stays.
bool ConsoleHasWindow();
#endif

}  // namespace common
