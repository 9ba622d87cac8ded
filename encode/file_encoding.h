#pragma once
// testencode's copy of a question file into its encoded twin: large reads into one buffer, the
// bytes encoded there in place and written whole, with nothing in between.

#include <cstddef>
#include <memory>

#include "common/files/file_replacement.h"
#include "common/files/input_file.h"
#include "common/text/charset_conversion.h"
#include "common/text/charset_recogniser.h"

namespace encode {

enum class EncodeOutcome {
  Complete,     // the input was read to its end and every byte written
  ReadFailed,   // errno tells why; the copy stopped there
  WriteFailed,  // errno tells why; the copy stopped there
  Lossy,        // the conversion lost a character: what was written must not stand
};

// The buffer every copy of a run goes through. Its pages are left untouched until a read fills
// them, so a small course never pays for the whole of it.
struct CopyBuffer {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

CopyBuffer MakeCopyBuffer(std::size_t size);

// Copies the rest of input to output, a replacement begun for block writes, encoded, and shows the
// recogniser, where there is one, every byte read. Closes nothing.
EncodeOutcome EncodeFile(common::FileReplacement& output, common::InputFile& input, const CopyBuffer& buffer,
                         common::CharsetRecogniser* recogniser = nullptr);

// Copies the rest of input to output, a replacement begun for block writes, as it is.
EncodeOutcome CopyFile(common::FileReplacement& output, common::InputFile& input, const CopyBuffer& buffer);

// Copies the rest of input to output converted by converter to code page 866, then encoded: the
// converted text of each buffer read goes through one string, which grows no larger than a
// buffer's text. Lossy when the converter ends incomplete; its notes tell where.
EncodeOutcome EncodeConvertedFile(common::FileReplacement& output, common::InputFile& input, const CopyBuffer& buffer,
                                  common::Cp866Converter& converter);

// Shows the recogniser the first bytes of input, as many as it looks at, and goes back to the
// start of input. False, with errno set, when a read or the return fails.
bool RecogniseInput(common::InputFile& input, const CopyBuffer& buffer, common::CharsetRecogniser& recogniser);

}  // namespace encode
