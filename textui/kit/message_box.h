#pragma once
// A one-line message in a red box with a shadow in the middle of the screen, taken away again
// with the screen as it was.
//
// Rule of the tree: windows.h is included only by platform files that include no header using a
// name that windows.h defines as a macro (MessageBox, DrawText, CreateWindow, ReplaceFile,
// DeleteFile and the other names it has in an A and a W form). Its macros rewrite a name whatever
// namespace it is in: in such a file kit::MessageBox would be read as kit::MessageBoxA and no
// longer match its definition.

#include <cstdint>

namespace kit {

// Shows text until a key is pressed or the left button clicked (wait non-zero; the key and every
// key and click typed ahead are consumed) or for one second (wait zero; keys stay waiting). 1 when shown, 0 when no
// save buffer could be had, with nothing drawn. A text of more than 72 characters is cut to 72, the widest box that
// fits on the screen with its shadow.
std::int16_t MessageBox(const char* text, std::int16_t wait);

// Asks until Y or N is typed, in either case; 89 or 78, or 0 when no save buffer could be had.
std::int16_t AskYesNo(const char* text);

}  // namespace kit
