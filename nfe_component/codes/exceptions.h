// Exceptions raised by the NF-e component: strict code conversions, the DFe
// services and document errors. Plain value types; safe to throw across threads.
// Hierarchy: EFiscalException <- EFiscalDFeException <- EFiscalNFeException.
#pragma once

#include <stdexcept>
#include <string>

namespace nfe {

// Raised by the strict code conversions and as the base of every fiscal error.
class EFiscalException : public std::runtime_error {
 public:
  explicit EFiscalException(const std::string& message) : std::runtime_error(message) {}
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
