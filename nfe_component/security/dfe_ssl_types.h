// Choices of the security layer: back ends, TLS version, digest, store location
// and hash output form. The ordinals are what the settings tables store, so the
// order of the values never changes. Plain enumerations; thread-safe.
#pragma once

#include <string>

namespace nfe {

enum class TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };

enum class TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };

enum class TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };

enum class TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
// The protocol a new security layer starts with.
inline constexpr TSSLType kSSLTypePadrao = TSSLType::LT_TLSv1_2;

enum class TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };

enum class TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };

enum class TFormatoHash { fhHexa, fhBase64, fhBinario };

// The value's own name ("LT_TLSv1_2"), as messages and logs show it.
std::string SSLTypeToStr(TSSLType value);

// The value's own name ("dgstSHA256").
std::string SSLDgstToStr(TSSLDgst value);

}  // namespace nfe
