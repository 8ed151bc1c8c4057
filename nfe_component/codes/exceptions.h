// Exceptions raised by the NF-e component: strict code conversions, the DFe
// services and document errors. Plain value types; safe to throw across threads.
// Hierarchy: EFiscalException <- EFiscalDFeException <- EFiscalNFeException.
#pragma once

#include <string>

#include "platform/core/error.h"

namespace nfe {

// Raised by the strict code conversions and as the base of every fiscal error.
class EFiscalException : public platform::Error {
 public:
  explicit EFiscalException(const std::string& message) : platform::Error(message) {}
};

// Errors of the DFe services and utilities (key, URI and lookup helpers).
class EFiscalDFeException : public EFiscalException {
 public:
  explicit EFiscalDFeException(const std::string& message) : EFiscalException(message) {}
};

// Errors about one NF-e or NFC-e document.
class EFiscalNFeException : public EFiscalDFeException {
 public:
  explicit EFiscalNFeException(const std::string& message) : EFiscalDFeException(message) {}
};

}  // namespace nfe
