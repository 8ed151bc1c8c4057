// AbortSilencioso: a step refused after its reason was already shown to the
// user (the data-access layer's silent abort, e.g. a post error handler that
// showed its alert): whoever catches it shows nothing more.
#pragma once

#include <stdexcept>

namespace packages {

class AbortSilencioso : public std::runtime_error {
 public:
  AbortSilencioso() : std::runtime_error("operação abortada") {}
};

}  // namespace packages
