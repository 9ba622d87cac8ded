#pragma once
// Question files turned into code page 866, the set the test program reads. Characters the page
// lacks become the nearest it has where there is one (quotation marks, dashes, the ellipsis);
// every such replacement, every character without a near one and every byte the source set does
// not have is noted with its line. Line ends and all other bytes below 0x80 stay as they are.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/charset.h"

namespace common {

struct ConversionNote {
  enum class Kind {
    Replaced,  // character became replacement
    Missing,   // code page 866 has nothing near character
    Invalid,   // byte belongs to no character of the source set
  };
  Kind kind;
  std::size_t line;  // from 1
  char32_t character = 0;
  const char* replacement = nullptr;
  unsigned char byte = 0;
};

struct Cp866Text {
  std::string bytes;
  std::vector<ConversionNote> notes;
  bool complete = true;  // false when a note is Missing or Invalid: the text has lost something
};

// text, written in from, in code page 866. A UTF-8 byte-order mark at the start is dropped.
Cp866Text ConvertToCp866(std::string_view text, Charset from);

}  // namespace common
