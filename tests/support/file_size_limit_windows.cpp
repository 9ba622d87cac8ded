/*
 * Supplies the interface without a limit: Applied() stays false.
 */
#include "tests/support/file_size_limit.h"

namespace test_support {

bool FileSizeLimitsExist() { return false; }

FileSizeLimit::FileSizeLimit(long long) {}
FileSizeLimit::~FileSizeLimit() = default;

}  // namespace test_support
