// screen_svg SCREEN SVG: draws the screen of a golden file as an SVG picture.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/pictures/screen_svg.h"
#include "tests/support/golden_screen.h"

using namespace test_support;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screen_svg SCREEN-FILE SVG-FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "screen_svg: %s: cannot be read\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  // An empty file inserts nothing and only sets the failbit of text, so ParseScreen still gets an
  // empty string to judge.
  text << in.rdbuf();
  ScreenImage image;
  std::string error;
  if (!ParseScreen(text.str(), image, error)) {
    std::fprintf(stderr, "screen_svg: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << RenderScreenSvg(image);
  // Closing writes out what is still buffered, so the check below also catches a write that fails
  // only at the end, as on a full disk.
  out.close();
  if (!out) {
    std::fprintf(stderr, "screen_svg: %s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
