// Any bytes through the character sets' recogniser and conversion: the recogniser gives the same
// answer however the bytes are cut into pieces; every set converts them without fault, block by
// block as whole, each line number of a note within the text, and the text is whole exactly when
// no note says a character was lost; and code page 866 shown as UTF-8 converts back to the very
// same bytes, but for the non-breaking space 0xFF, which becomes a plain one.

#include <algorithm>
#include <string>
#include <string_view>

#include "common/text/charset_conversion.h"
#include "common/text/charset_recogniser.h"
#include "common/text/cp866.h"
#include "tests/fuzz/fuzz_support.h"

using namespace common;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  CharsetRecogniser pieces;
  const std::size_t cut = size == 0 ? 0 : data[0] % size;
  FeedCharsetRecogniser(pieces, bytes.substr(0, cut));
  FeedCharsetRecogniser(pieces, bytes.substr(cut));
  const CharsetRecognition whole = RecogniseCharset(bytes), inPieces = RecognisedCharset(pieces);
  FUZZ_CHECK(inPieces.charset == whole.charset && inPieces.certain == whole.certain);

  const std::size_t lines = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  for (const Charset charset : {Charset::Cp866, Charset::Utf8, Charset::Windows1251, Charset::Koi8r, Charset::Utf16Le,
                                Charset::Utf16Be, Charset::Iso88595, Charset::MacCyrillic}) {
    const Cp866Text text = ConvertToCp866(bytes, charset);
    Cp866Converter blocks;
    blocks.from = charset;
    std::string blockBytes;
    for (std::size_t at = 0; at < size; at += cut + 1)
      ConvertBlockToCp866(blocks, bytes.substr(at, cut + 1), blockBytes);
    FinishCp866Conversion(blocks, blockBytes);
    FUZZ_CHECK(blockBytes == text.bytes && blocks.noteCount == text.notes.size() && blocks.complete == text.complete);
    bool lost = false;
    std::size_t line = 1;
    for (const ConversionNote& note : text.notes) {
      FUZZ_CHECK(note.line >= line && note.line <= lines);
      line = note.line;
      lost = lost || note.kind != ConversionNote::Kind::Replaced;
    }
    FUZZ_CHECK(text.complete == !lost);
  }

  std::string spaced(bytes);
  std::replace(spaced.begin(), spaced.end(), '\xFF', ' ');
  const Cp866Text back = ConvertToCp866(Cp866TextToUtf8(bytes), Charset::Utf8);
  FUZZ_CHECK(back.complete && back.bytes == spaced);
  FUZZ_CHECK(back.notes.size() == static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\xFF')));
  return 0;
}
