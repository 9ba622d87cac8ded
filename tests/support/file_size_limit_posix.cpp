/*
 * Lowers the file size limit of the whole process and restores it, with the signal handler, on
 * destruction.
 */
#include <sys/resource.h>

#include <csignal>

#include "tests/support/file_size_limit.h"

namespace test_support {

bool FileSizeLimitsExist() { return true; }

FileSizeLimit::FileSizeLimit(long long bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  previousLimit_ = static_cast<long long>(limit.rlim_cur);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG.
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  handlerTaken_ = previousHandler_ != SIG_ERR;
  // Only the soft limit changes, so it can be raised again.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  applied_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  if (applied_ && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = static_cast<rlim_t>(previousLimit_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (handlerTaken_) std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace test_support
