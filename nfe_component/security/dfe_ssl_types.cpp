#include "nfe_component/security/dfe_ssl_types.h"

namespace nfe {

std::string SSLTypeToStr(TSSLType value) {
  static const char* const kNames[] = {"LT_all",     "LT_SSLv2",   "LT_SSLv3",   "LT_TLSv1",
                                       "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
  return kNames[static_cast<int>(value)];
}

std::string SSLDgstToStr(TSSLDgst value) {
  static const char* const kNames[] = {"dgstMD2", "dgstMD4",  "dgstMD5",    "dgstRMD160",
                                       "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};
  return kNames[static_cast<int>(value)];
}

}  // namespace nfe
