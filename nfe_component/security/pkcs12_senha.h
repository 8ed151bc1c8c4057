// Telling a wrong password from a damaged file when a PKCS#12 does not open.
#pragma once

#include <string>

namespace nfe {

// True when `dados` is a PKCS#12 file whose integrity check fails with
// `senha`: the password is wrong (not the file damaged or of another kind).
bool SenhaPkcs12Errada(const std::string& dados, const std::string& senha);

// True when `dados` parses as a PKCS#12 file (whatever its password).
bool EPkcs12(const std::string& dados);

}  // namespace nfe
