/*
 * Leaves access checks as they are, so Enforced() stays false here.
 */
#include "tests/support/permission_checks.h"

namespace test_support {

bool FileModesHold() { return false; }

PermissionChecksEnforced::PermissionChecksEnforced() = default;
PermissionChecksEnforced::~PermissionChecksEnforced() = default;

}  // namespace test_support
