// A company's CONF_NFE settings applied to an NF-e component: document
// version, security back ends (the Windows libraries a row may name have no
// counterpart here, so every row works through OpenSSL and libxml2 with the
// certificate named by its serial in the certificate folder or on the token
// of the installation's PKCS#11 module), web-service
// timing, certificate, files, environment, web-service state and proxy. The
// `nfe` package and the settings editor both configure their component this
// way; what differs is where the row comes from. One thread at a time, like
// the component.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "nfe_component/component/fiscal_nfe.h"

namespace nfe {

struct OpcoesConfNfe {
  bool nfce = false;               // NFC-e model, security code and QR-code version
  // Program folder with its trailing separator: certificates, the services
  // table, the trusted roots of its "varejon.ini" and a relative schema folder
  // are found from it.
  std::string pastaProgramaBarra;
  std::string pastaSalvar;         // where the component saves its files
};

// Section and key of "varejon.ini" naming a PEM file of the roots trusted
// for the tax authorities' servers besides the system's (a shop points it at
// the ICP-Brasil roots; the demo at its simulator's CA).
inline constexpr std::string_view kSecaoNFeIni = "NFe";
inline constexpr std::string_view kChaveArquivoCA = "ArquivoCA";

// Key of the same section naming the PKCS#11 module (the token maker's
// library) of the shop's hardware-token certificate.
inline constexpr std::string_view kChaveModuloPKCS11 = "ModuloPKCS11";

// That file for the installation in `pastaPrograma` (a relative name is taken
// from that folder); empty when "varejon.ini" or the key is absent.
std::string ArquivoCAInstalacao(const std::filesystem::path& pastaPrograma);
// The token module of the installation, found the same way.
std::string ModuloPKCS11Instalacao(const std::filesystem::path& pastaPrograma);
// The root of this OS user's own certificate store (TDFeSSL's
// PastaCertificadosUsuario) for the installation in `pastaPrograma`:
// "Certificados" in the user's run-time folder (platform::PastaExecucao), so
// the installation's owner keeps it beside the programs and every other user
// in a private folder of their own. Empty for an empty `pastaPrograma`.
std::string PastaCertificadosDoUsuario(const std::string& pastaPrograma);

// `coluna` gives a CONF_NFE column as display text ("" for null); `avisa`
// (may be empty) is told each group as it is applied, never a value.
// Returns the protocol version flag: true for 4.00. Throws
// EFiscalDFeException, in words the user can act on, for a CNFE_SSL_TYPE
// outside the security layer's protocol types (0 to 7); the groups before it
// are applied by then.
bool AplicaConfNfe(TFiscalNFe& componente, const std::function<std::string(std::string_view)>& coluna,
                   const OpcoesConfNfe& opcoes, const std::function<void(const std::string&)>& avisa = {});

}  // namespace nfe
