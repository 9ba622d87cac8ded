/* The least an encoder of a course must do, for bench/encode-course to hold testencode against:
   for each N.txt of 1..TOPIC_COUNT in the current folder, read it in 128 KiB blocks, negate each
   byte and write it to a temporary file beside N.tst, rename that over N.tst, and flush the
   filesystem once at the end. Built by the benchmark itself, which gives it TOPIC_COUNT; no part
   of the programs. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static unsigned char buffer[128 * 1024];

int main(void) {
  for (int topic = 1; topic <= TOPIC_COUNT; ++topic) {
    char input[16], output[16], temporary[32];
    snprintf(input, sizeof input, "%d.txt", topic);
    snprintf(output, sizeof output, "%d.tst", topic);
    snprintf(temporary, sizeof temporary, ".%d.tst.XXXXXX", topic);
    const int from = open(input, O_RDONLY);
    if (from < 0) continue;
    const int to = mkstemp(temporary);
    if (to < 0) return 1;
    ssize_t count;
    while ((count = read(from, buffer, sizeof buffer)) > 0) {
      for (ssize_t i = 0; i < count; ++i) buffer[i] = (unsigned char)(0u - buffer[i]);
      if (write(to, buffer, (size_t)count) != count) return 1;
    }
    if (count < 0 || close(to) != 0 || rename(temporary, output) != 0) return 1;
    close(from);
  }
  const int folder = open(".", O_RDONLY | O_DIRECTORY);
  return folder >= 0 && syncfs(folder) == 0 ? 0 : 1;
}
