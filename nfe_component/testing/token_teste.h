// A SoftHSM2 token for tests: its own token folder and configuration in a
// temporary folder (SOFTHSM2_CONF points there for the whole test process),
// holding the test PKI's e-CNPJ key and certificate, an ECDSA key with its
// certificate from the test CA, and a certificate whose key is not on the
// token. Made on first use.
#pragma once

#include <string>

namespace nfe::teste {

struct TokenTeste {
  std::string modulo;      // path of SoftHSM2's PKCS#11 module
  std::string rotulo;      // the token's label
  std::string pin;
  std::string serieComChave;  // the e-CNPJ certificate, key on the token
  std::string serieSemChave;  // a certificate whose key is elsewhere
  std::string serieEcdsa;     // same CNPJ, P-256 key on the token
};

const TokenTeste& TokenSoftHsm();

}  // namespace nfe::teste
