#pragma once
// While a FileSizeLimit lives, a write past its size fails as on a full disk, and the program is
// not stopped by a signal for it. Only Unix has such a limit that a program sets itself.

namespace test_support {

bool FileSizeLimitsExist();

class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Applied() const { return applied_; }

 private:
  bool applied_ = false;
  long long previousLimit_ = 0;
  bool handlerTaken_ = false;  // the default handler is a null pointer, so it cannot tell
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace test_support
