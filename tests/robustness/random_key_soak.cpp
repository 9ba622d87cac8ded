// The long random-key run, by hand: random_key_soak [KEYS [SEED [READ_ONLY_EVERY]]]. Prints what
// it ran and checked; the exit status is 1 when a check did not hold.

#include <cstdio>
#include <cstdlib>

#include "tests/robustness/random_key_run.h"

int main(int argc, char** argv) {
  RandomKeyRunOptions options;
  // Replaces the default of 30000 that RandomKeyRunOptions carries.
  options.keys = 1000000;
  // The arguments go by position, so setting READ_ONLY_EVERY means giving KEYS and SEED too. Text
  // that does not start with a number reads as 0.
  if (argc > 1) options.keys = std::atoll(argv[1]);
  if (argc > 2) options.seed = std::strtoull(argv[2], nullptr, 10);
  if (argc > 3) options.readOnlyEvery = std::atoi(argv[3]);
  const RandomKeyRunFigures figures = RunRandomKeys(options);
  // A run measured as 0 seconds prints 0 keys/s instead of dividing by zero.
  std::printf("seed %llu: %lld keys in %.1f s, %.0f keys/s\n", static_cast<unsigned long long>(options.seed),
              figures.keys, figures.seconds, figures.seconds > 0 ? figures.keys / figures.seconds : 0.0);
  std::printf("%lld of the keys as clicks or the wheel\n", figures.mouseEvents);
  std::printf("%lld sessions, %lld dialogs checked, %lld saves, %lld saves refused\n", figures.sessions,
              figures.dialogsChecked, figures.saves, figures.refusedSaves);
  std::printf("keys taken at:");
  // Walks the KeyPlace values by number, so a place added to the enum is printed once
  // KeyPlaceCount covers it.
  for (int place = 0; place < KeyPlaceCount; ++place)
    std::printf(" %s %lld%s", KeyPlaceName(static_cast<KeyPlace>(place)),
                figures.keysAt[static_cast<std::size_t>(place)], place + 1 < KeyPlaceCount ? "," : "\n");
  // Checked last, so that a failed run still prints how far it got.
  if (!figures.failure.empty()) {
    std::printf("FAILED: %s\n", figures.failure.c_str());
    return 1;
  }
  std::printf("every check held\n");
  return 0;
}
