/*
 * Turns the NF-e back-end choices into stored positions and registry values. The name lists give
 * each position its meaning, the presets write such positions to CONF_NFE, and the stored SSL type
 * selects the protocol number that the registry preparation writes. Reordering a list would change
 * the meaning of rows already stored.
 */
#include "packages/configuracoes/bibliotecas_nfe.h"

namespace packages::configuracoes {

namespace db = platform::db;

const std::vector<std::string>& NomesSslLib() {
  static const std::vector<std::string> nomes{"libNone",     "libOpenSSL", "libCapicom", "libCapicomDelphiSoap",
                                              "libWinCrypt", "libCustom"};
  return nomes;
}

const std::vector<std::string>& NomesCryptLib() {
  static const std::vector<std::string> nomes{"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt"};
  return nomes;
}

const std::vector<std::string>& NomesHttpLib() {
  static const std::vector<std::string> nomes{"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"};
  return nomes;
}

const std::vector<std::string>& NomesXmlSignLib() {
  static const std::vector<std::string> nomes{"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"};
  return nomes;
}

const std::vector<std::string>& NomesSslType() {
  static const std::vector<std::string> nomes{"LT_all",     "LT_SSLv2",   "LT_SSLv3",   "LT_TLSv1",
                                              "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
  return nomes;
}

// The numbers are positions in NomesSslLib: 2 is "libCapicom" and 4 "libWinCrypt"; 1,
// "libOpenSSL", matches no preset.
std::optional<PadraoSsl> PadraoDaBiblioteca(int64_t sslLib) {
  if (sslLib == 2) return PadraoSsl::kCapicom;
  if (sslLib == 4) return PadraoSsl::kWinCrypt;
  return std::nullopt;
}

void SetPadraoNfe(db::DataSet& confNfe, PadraoSsl padrao) {
  const bool capicom = padrao == PadraoSsl::kCapicom;
  const size_t row = confNfe.Edit(0);
  confNfe.Set(row, "CNFE_SSL_LIB", capicom ? 2 : 4);
  // Each column counts in its own list: WinCrypt is 4 among the SSL libraries but 3 in
  // NomesCryptLib, so the two numbers cannot be shared.
  confNfe.Set(row, "CNFE_CRYPT_LIB", capicom ? 2 : 3);
  confNfe.Set(row, "CNFE_HTTP_LIB", 2);
  confNfe.Set(row, "CNFE_XML_SIGN_LIB", 2);
}

// Cases follow NomesSslType, from 0 "LT_all" to 5 "LT_TLSv1_2". For the last two names there is no
// number, and PrepararRegistro then leaves the stored value alone.
std::optional<int32_t> SecureProtocols(int64_t sslType) {
  switch (sslType) {
    case 0: return 2728;
    case 1: return 8;
    case 2: return 32;
    case 3: return 168;
    case 4: return 544;
    case 5: return 2080;
    default: return std::nullopt;
  }
}

void PrepararRegistro(platform::Registry& registro, int64_t sslType) {
  constexpr char kInternet[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  constexpr char kPublicacao[] =
      "Software\\Microsoft\\Windows\\CurrentVersion\\WinTrust\\Trust Providers\\Software Publishing";
  const auto escreve = [&](const char* chave, const char* nome, int32_t valor) {
    // Returning here skips only this value; the later calls still try their own keys.
    if (!registro.OpenKey(platform::RegistryRoot::kCurrentUser, chave, true)) return;
    registro.WriteInteger(nome, valor);
    registro.CloseKey();
  };
  escreve(kInternet, "CertificateRevocation", 0);
  escreve(kPublicacao, "State", 146944);
  if (const auto protocolos = SecureProtocols(sslType)) escreve(kInternet, "SecureProtocols", *protocolos);
}

}  // namespace packages::configuracoes
