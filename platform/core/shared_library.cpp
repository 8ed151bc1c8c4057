#include "platform/core/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

SharedLibrary::~SharedLibrary() { Close(); }

SharedLibrary SharedLibrary::Open(const std::filesystem::path& path, std::string& erro) {
  erro.clear();
  SharedLibrary library;
  // RTLD_NOW: an unresolved symbol fails here, where it can be reported,
  // rather than at the first call into the package. RTLD_NODELETE: closing
  // gives the library up but leaves its code mapped, so anything a library
  // left behind in a process-wide table (Qt's type and event registrations,
  // exit handlers, thread-local storage) never points into unmapped memory.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    erro = reason != nullptr ? reason : "falha desconhecida ao carregar " + path.string();
    return library;
  }
  library.handle_ = handle;
  library.path_ = path;
  return library;
}

void* SharedLibrary::Symbol(std::string_view name) const {
  if (handle_ == nullptr) return nullptr;
  return dlsym(handle_, std::string(name).c_str());
}

void SharedLibrary::Close() noexcept {
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

}  // namespace platform
