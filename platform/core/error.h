// Exceptions of the platform layer: one base for every failure the layer
// reports by throwing, and the file failures under it. Plain values; safe to
// pass between threads.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Base of every exception thrown by the platform layer.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be read, written or replaced; the text names the file and
// the operation.
class FileError : public Error {
 public:
  using Error::Error;
};

}  // namespace platform
