#pragma once
// A file or folder name as a message shows it: every byte of it visible, nothing a terminal obeys.

#include <string>
#include <string_view>

namespace common {

// The name as the system gives it (UTF-8, or any bytes on Unix) as UTF-8 text that is safe on a
// terminal and stays on one line. Printable characters stay as they are. A control character is
// written as C writes it in a string: \a \b \t \n \v \f \r, \e for Escape, \xNN for the other
// C0 controls and DEL, \u0080 to \u009F for the C1 controls. A byte that is no part of well-formed
// UTF-8 is written \xNN, so that no byte is lost. On Unix a backslash of the name is doubled, so
// that the shown form reads back to one name; on Windows, where it parts the folders of a path,
// it stays single.
std::string ShownName(std::string_view name);

}  // namespace common
