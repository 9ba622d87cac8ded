#pragma once
// Root passes every permission check, so a read-only directory or an unreadable file stops only
// other users. While one of these lives, this thread gives up that power, and the files' modes
// hold for it as they would for a teacher's own account.
//
// Windows has no modes of folders and files beyond a file's read-only attribute, and wine
// enforces no access lists: there FileModesHold is false, and a test about modes has nothing to
// show.

namespace test_support {

bool FileModesHold();

class PermissionChecksEnforced {
 public:
  PermissionChecksEnforced();
  ~PermissionChecksEnforced();
  PermissionChecksEnforced(const PermissionChecksEnforced&) = delete;
  PermissionChecksEnforced& operator=(const PermissionChecksEnforced&) = delete;

  // False when the power could not be given up; a test then cannot show what it wants to.
  bool Enforced() const { return enforced_; }

 private:
  bool dropped_ = false;
  bool enforced_ = false;
  unsigned savedEffective_ = 0;
};

}  // namespace test_support
