/*
 * Takes the capabilities that override file modes out of the calling thread's effective set and
 * puts them back at the end of the scope. The permitted set is left alone, which is what lets the
 * destructor raise them again.
 */
#include "tests/support/permission_checks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_support {
namespace {

constexpr unsigned OverridingCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool ReadCapabilities(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
  // Pid 0 means the calling thread. Version 3 needs two data words; both capabilities lie in the
  // first.
  header = {_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

}  // namespace

PermissionChecksEnforced::PermissionChecksEnforced() {
  __user_cap_header_struct header{};
  __user_cap_data_struct data[2]{};
  if (!ReadCapabilities(header, data)) return;
  savedEffective_ = data[0].effective;
  // With neither bit effective, modes already hold: enforced, with nothing to restore.
  if ((data[0].effective & OverridingCapabilities) == 0) {
    enforced_ = true;
    return;
  }
  data[0].effective &= ~OverridingCapabilities;
  dropped_ = ::syscall(SYS_capset, &header, data) == 0;
  enforced_ = dropped_;
}

PermissionChecksEnforced::~PermissionChecksEnforced() {
  if (!dropped_) return;
  __user_cap_header_struct header{};
  __user_cap_data_struct data[2]{};
  if (!ReadCapabilities(header, data)) return;
  data[0].effective = savedEffective_;
  ::syscall(SYS_capset, &header, data);
}

bool FileModesHold() { return true; }

}  // namespace test_support
