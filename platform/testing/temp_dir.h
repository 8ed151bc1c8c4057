// A private temporary folder for one test, removed with everything in it when
// the object goes away. Owns the folder; not shared between threads.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform::testing {

class TempDir {
 public:
  // Creates a fresh, empty folder under the system temporary folder whose name
  // starts with `prefix`. Throws std::filesystem::filesystem_error on failure.
  explicit TempDir(std::string_view prefix = "varejon-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::testing
