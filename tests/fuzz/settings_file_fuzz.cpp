// test.ini of any bytes: reading it sets only selection flags of 0 or 1, and what it gave saves to
// a file that reads back to the same record and saves to the same bytes again.

#include <cstring>

#include "setup/program_flow.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "textui/console/console.h"
#include "textui/console/headless_device.h"

using namespace console;
using namespace setup;

namespace {

HeadlessDevice device;  // the save's message stands for a second of its clock

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterScratchDirectory("settings_file_fuzz");
  StartConsole(device);
  WriteScratchFile("test.ini", data, size);
  ResetSetupState();
  FUZZ_CHECK(LoadSettings() == 0);
  for (const std::int16_t flag : TestSettings.selected) FUZZ_CHECK(flag == 0 || flag == 1);
  const TestSettingsRecord read = TestSettings;

  SaveSettings();
  const std::string saved = ReadScratchFile("test.ini");
  ResetSetupState();
  LoadSettings();
  FUZZ_CHECK(std::memcmp(&TestSettings, &read, sizeof read) == 0);
  SaveSettings();
  FUZZ_CHECK(ReadScratchFile("test.ini") == saved);
  return 0;
}
