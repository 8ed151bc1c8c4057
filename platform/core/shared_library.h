// SharedLibrary: one run-time loaded shared object (dlopen), given up when
// the owner goes. Move-only. Symbols found in it may be used only while the
// owner lives, so whoever keeps a function or object from the library must
// keep the owner too (the code itself stays mapped after closing, so a stray
// process-wide reference into it cannot crash the program). Loading and closing are safe from any thread; one owner is used
// by one thread at a time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // Loads `path` with its symbols kept local and bound at once. Returns an
  // empty owner with the loader's reason in `erro` when it cannot be loaded
  // (missing file, unresolved symbol, wrong architecture). Never throws.
  static SharedLibrary Open(const std::filesystem::path& path, std::string& erro);

  bool IsOpen() const { return handle_ != nullptr; }
  const std::filesystem::path& Path() const { return path_; }

  // The address of `name`, or null when the library does not export it.
  void* Symbol(std::string_view name) const;

  // Closes the library now (no effect when empty). Never throws.
  void Close() noexcept;

 private:
  void* handle_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace platform
