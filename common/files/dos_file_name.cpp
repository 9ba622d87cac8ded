/*
 * Carries letter case over place by place: 1.TXT and 1.tst give 1.TST. Places past the end of
 * model keep the case they have in wanted.
 */
#include "common/files/dos_file_name.h"

#include "common/text/ascii_case.h"

namespace common {

std::string NameInCaseOf(const std::string& model, const std::string& wanted) {
  std::string name = wanted;
  for (std::size_t i = 0; i < name.size() && i < model.size(); ++i) {
    if (!IsAsciiLetter(name[i]) || !IsAsciiLetter(model[i])) continue;
    name[i] = model[i] == UpperAscii(model[i]) ? UpperAscii(name[i]) : LowerAscii(name[i]);
  }
  return name;
}

}  // namespace common
