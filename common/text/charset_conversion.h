#pragma once
// Question files turned into code page 866, the set the test program reads. Characters the page
// lacks become the nearest it has where there is one (quotation marks, dashes, the ellipsis, the
// signs of a physiology text); every such replacement, every character without a near one and
// every byte the source set does not have is noted with its line. Line ends and all other
// characters below 0x80 stay as they are.

#include <cstddef>
#include <cstdint>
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

// A conversion fed block by block: a character cut by the edge of a block is finished with the
// next one, so a file of any size goes through a buffer of fixed size.
struct Cp866Converter {
  Charset from = Charset::Cp866;
  std::size_t line = 1;
  bool atStart = true;  // no character converted yet: a byte-order mark here is dropped
  unsigned char pending[4] = {};
  std::size_t pendingCount = 0;  // the first bytes of a character the next block finishes
  // The notes kept, at most notesKept of them; noteCount counts them all.
  std::size_t notesKept = SIZE_MAX;
  std::vector<ConversionNote> notes;
  std::size_t noteCount = 0;
  bool complete = true;  // false once a note is Missing or Invalid: the text has lost something
};

// The next bytes of the file, their code page 866 text appended to out.
void ConvertBlockToCp866(Cp866Converter& converter, std::string_view block, std::string& out);

// The end of the file: a character it cuts short is noted as invalid bytes.
void FinishCp866Conversion(Cp866Converter& converter, std::string& out);

struct Cp866Text {
  std::string bytes;
  std::vector<ConversionNote> notes;
  bool complete = true;  // false when a note is Missing or Invalid: the text has lost something
};

// text, written in from, in code page 866. A byte-order mark at the start is dropped.
Cp866Text ConvertToCp866(std::string_view text, Charset from);

}  // namespace common
