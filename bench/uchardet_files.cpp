// Asks the uchardet library the character set of each file named, read whole: what recognition
// alone costs with it, which bench/encode-course times beside testencode.
//   uchardet_files FILE...

#include <uchardet/uchardet.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  unsigned answers = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.data(), bytes.size());
    uchardet_data_end(detector);
    answers += static_cast<unsigned char>(uchardet_get_charset(detector)[0]);
    uchardet_delete(detector);
  }
  return answers == 0 && argc > 1 ? 1 : 0;
}
