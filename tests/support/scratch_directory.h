#pragma once
// A fresh folder for one test or one run of a program, removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return std::filesystem::path(path_) / name; }

  void Write(const std::string& name, std::string_view bytes) const;
  // The bytes of the file, or nothing when there is none.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Every file of a folder, copied in.
  void CopyFrom(const std::string& folder) const;
  // Every name in the folder, sorted: temporary files left behind show here.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

}  // namespace test_support
