// Prints the question count of topic 1, as the range dialog counts it, for the file 1.txt of the
// current directory: the program that bench/count-vs-grep times.

#include <cstdio>

#include "setup/question_count.h"

int main() {
  std::printf("%lld\n", static_cast<long long>(setup::CountQuestions(0)));
  return 0;
}
