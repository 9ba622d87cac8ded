// Prints what the character-set recogniser costs on a question file of each set and size, beside
// the uchardet library on the same bytes and the negation of them that the encoder does anyway:
// microseconds a file, the best and the median of nine rounds. Run it pinned to one core:
//   taskset -c 2 build/release/bench/recognise_charset

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/charset_recogniser.h"
#include "common/text/cp866.h"

#include <uchardet/uchardet.h>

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

struct Figures {
  double best, median;  // seconds a run
};

// The best and the median of several rounds of repeats runs each.
template <typename Work>
Figures TimeOf(int repeats, Work&& work) {
  std::vector<double> rounds;
  for (int round = 0; round < 9; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) work();
    rounds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats);
  }
  std::sort(rounds.begin(), rounds.end());
  return {rounds.front(), rounds[rounds.size() / 2]};
}

}  // namespace

int main() {
  const Charset sets[] = {Charset::Cp866, Charset::Windows1251, Charset::Koi8r, Charset::Utf8, Charset::Utf16Le};
  std::printf("%-22s %9s %21s %21s %21s\n", "", "", "recogniser", "uchardet", "negation");
  std::printf("%-22s %9s %10s %10s %10s %10s %10s %10s\n", "file", "bytes", "best us", "median us", "best us",
              "median us", "best us", "median us");
  for (const std::size_t size : {std::size_t{20} * 1024, std::size_t{1024} * 1024}) {
    const std::string course = CourseText(size);
    for (const Charset charset : sets) {
      const std::string bytes = WrittenIn(course, charset);
      const int repeats = size < 100000 ? 100 : 4;
      unsigned answers = 0;
      const Figures recognise = TimeOf(repeats, [&] {
        CharsetRecogniser recogniser;
        recogniser.bytesExpected = bytes.size();
        FeedCharsetRecogniser(recogniser, bytes);
        answers += static_cast<unsigned>(RecognisedCharset(recogniser).charset);
      });
      const Figures uchardet = TimeOf(repeats, [&] {
        uchardet_t detector = uchardet_new();
        uchardet_handle_data(detector, bytes.data(), bytes.size());
        uchardet_data_end(detector);
        answers += static_cast<unsigned char>(uchardet_get_charset(detector)[0]);
        uchardet_delete(detector);
      });
      std::string negated(bytes.size(), '\0');
      const Figures negate = TimeOf(repeats, [&] {
        std::transform(bytes.begin(), bytes.end(), negated.begin(),
                       [](char c) { return static_cast<char>(0u - static_cast<unsigned char>(c)); });
        answers += static_cast<unsigned char>(negated[answers % negated.size()]);
      });
      const std::string name = std::to_string(size / 1024) + " KiB " + CharsetOptionName(charset);
      std::printf("%-22s %9zu %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f%s\n", name.c_str(), bytes.size(),
                  recognise.best * 1e6, recognise.median * 1e6, uchardet.best * 1e6, uchardet.median * 1e6,
                  negate.best * 1e6, negate.median * 1e6, answers == 0 ? " " : "");
    }
  }
  return 0;
}
