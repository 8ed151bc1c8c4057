// Exceptions of the XML layer: structural DOM errors (EFiscalXmlException) and
// the conversion error raised when a text or value is not the date, time or
// number a field kind needs (EConvertError). Plain value types.
#pragma once

#include <string>

#include "platform/core/error.h"

namespace nfe {

// A structural error of the DOM document: parse failure, null node, refused
// attribute or namespace, save failure.
class EFiscalXmlException : public platform::Error {
 public:
  explicit EFiscalXmlException(const std::string& message) : platform::Error(message) {}
};

// A value that cannot be converted to the date, time or number asked for.
class EConvertError : public platform::Error {
 public:
  explicit EConvertError(const std::string& message) : platform::Error(message) {}
};

}  // namespace nfe
