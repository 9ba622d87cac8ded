#pragma once
// What both programs say besides their screens, in the language their output can show, and the
// check at their end that nothing they wrote was lost.

#include <cstdio>

namespace common {

// The programs' own texts on stream are Russian where its character set has Cyrillic (a UTF-8
// or KOI8-R locale, a Windows console window, a pipe in such a locale), English where it has
// not (LC_ALL=C). Takes the locale's character set: LC_CTYPE must be set from the environment.
bool RussianOn(std::FILE* stream);

// Ends what the program wrote on out (standard output) and errors (standard error). Returns
// status when out took everything; when it lost some (a full disk, a closed pipe), says so in
// one line on errors and returns lostStatus; where errors lose that line too, the status alone
// tells. Both mains call it last, before a window of their own is held open.
int FinishOutput(const char* program, std::FILE* out, std::FILE* errors, int status, int lostStatus);

}  // namespace common
