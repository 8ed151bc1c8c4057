// Exceptions of the security layer: every failure of certificate loading,
// hashing, signing and posting is an EFiscalDFeException or one of these.
// Plain value types; safe to throw across threads.
#pragma once

#include <string>

#include "nfe_component/codes/exceptions.h"

namespace nfe {

// The certificate's private key cannot be exported for a TLS stack.
class EFiscalDFeExceptionNoPrivateKey : public EFiscalDFeException {
 public:
  explicit EFiscalDFeExceptionNoPrivateKey(const std::string& message)
      : EFiscalDFeException(message) {}
};

// A post ended with socket error 10060; raised by the web-service template.
class EFiscalDFeExceptionTimeOut : public EFiscalDFeException {
 public:
  explicit EFiscalDFeExceptionTimeOut(const std::string& message)
      : EFiscalDFeException(message) {}
};

}  // namespace nfe
