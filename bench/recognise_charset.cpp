// Prints what the character-set recogniser costs on a question file of each set and size, beside
// the negation of the same bytes that the encoder does anyway, and beside the least a count of
// neighbouring bytes takes: one increment of a 16-bit cell a byte, in a table of the recogniser's
// size, the cells found beforehand. Microseconds a file and nanoseconds a byte, the best of several rounds. Run it
// pinned to one core:
//   taskset -c 2 build/release/bench/recognise_charset

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/charset_recogniser.h"
#include "common/text/cp866.h"

using namespace common;

namespace {

// The sample course in code page 866, repeated to size.
std::string CourseText(std::size_t size) {
  std::string course;
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR "/course")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    course.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string text;
  while (text.size() < size) text += course;
  text.resize(size);
  return text;
}

// Code page 866 text written in another set; characters the set lacks become '?'.
std::string WrittenIn(const std::string& cp866Text, Charset charset) {
  std::string out;
  for (const char c : cp866Text) {
    const char32_t character = Cp866Glyphs[static_cast<unsigned char>(c)];
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      if (charset == Charset::Utf16Le) out += '\0';
    } else if (charset == Charset::Utf8) {
      AppendUtf8(out, character);
    } else if (charset == Charset::Utf16Le) {
      out += static_cast<char>(character & 0xFF);
      out += static_cast<char>(character >> 8);
    } else {
      int byte = 0x80;
      while (byte < 0x100 && SingleByteCharacter(charset, static_cast<unsigned char>(byte)) != character) ++byte;
      out += byte < 0x100 ? static_cast<char>(byte) : '?';
    }
  }
  return out;
}

template <typename Work>
double BestSeconds(int repeats, Work&& work) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats);
  }
  return best;
}

}  // namespace

int main() {
  const Charset sets[] = {Charset::Cp866, Charset::Windows1251, Charset::Koi8r, Charset::Utf8, Charset::Utf16Le};
  std::printf("%-22s %9s %12s %8s %11s %8s %11s %8s\n", "file", "bytes", "recognise", "ns/byte", "negate", "ns/byte",
              "increment", "ns/byte");
  std::vector<std::uint16_t> cells(PairCells + SpareCells);
  for (const std::size_t size : {std::size_t{20} * 1024, std::size_t{1024} * 1024}) {
    const std::string course = CourseText(size);
    for (const Charset charset : sets) {
      const std::string bytes = WrittenIn(course, charset);
      const int repeats = size < 100000 ? 400 : 10;
      unsigned answers = 0;
      const double recognise = BestSeconds(repeats, [&] {
        CharsetRecogniser recogniser;
        recogniser.bytesExpected = bytes.size();
        FeedCharsetRecogniser(recogniser, bytes);
        answers += static_cast<unsigned>(RecognisedCharset(recogniser).charset);
      });
      std::string negated(bytes.size(), '\0');
      const double negate = BestSeconds(repeats, [&] {
        std::transform(bytes.begin(), bytes.end(), negated.begin(),
                       [](char c) { return static_cast<char>(0u - static_cast<unsigned char>(c)); });
        answers += static_cast<unsigned char>(negated[answers % negated.size()]);
      });
      // The cell of each byte by the byte before it, found beforehand: what is timed is the
      // increments alone.
      std::vector<std::uint16_t> places(bytes.size());
      for (std::size_t at = 0; at < bytes.size(); ++at)
        places[at] = static_cast<std::uint16_t>((at == 0 ? 0u : static_cast<unsigned char>(bytes[at - 1]) & 0x7Fu)
                                                    << 7 |
                                                (static_cast<unsigned char>(bytes[at]) & 0x7Fu));
      const double increment = BestSeconds(repeats, [&] {
        std::fill(cells.begin(), cells.end(), 0);
        for (const std::uint16_t place : places) ++cells[place];
        answers += cells[answers % cells.size()];
      });
      const std::string name = std::to_string(size / 1024) + " KiB " + CharsetOptionName(charset);
      const auto perByte = [&](double seconds) { return seconds * 1e9 / static_cast<double>(bytes.size()); };
      std::printf("%-22s %9zu %9.1f us %8.2f %8.1f us %8.2f %8.1f us %8.2f%s\n", name.c_str(), bytes.size(),
                  recognise * 1e6, perByte(recognise), negate * 1e6, perByte(negate), increment * 1e6,
                  perByte(increment), answers == 0 ? " " : "");
    }
  }
  return 0;
}
