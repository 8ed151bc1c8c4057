/*
 * Finds a certificate and its private key and hands them to Adotar, after which the inherited
 * OpenSSL code does the cryptographic work. The search by serial asks the PKCS#11 token first,
 * when a module is configured, and then the PKCS#12 files of the store folders; a separate path
 * takes PFX data straight from the facade. The bytes of a file chosen from a folder stay in
 * dadosDoStore_, which DadosPFXCertificado prefers until the certificate is unloaded or PFX data
 * is loaded.
 */
#include "nfe_component/security/dfe_win_crypt.h"

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <algorithm>
#include <filesystem>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/onde_corrigir.h"
#include "nfe_component/security/pkcs12_senha.h"
#include "nfe_component/security/token_pkcs11.h"
#include "platform/core/ascii_text.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"

namespace nfe {


// Keeps the order of PastasStore, which decides which folder is searched first. The error_code
// overload makes a path that cannot be examined count as absent instead of throwing.
std::vector<std::string> TDFeWinCrypt::PastasExistentes() const {
  std::vector<std::string> pastas;
  std::error_code ec;
  for (const std::string& pasta : ssl_.PastasStore()) {
    if (std::filesystem::is_directory(pasta, ec)) pastas.push_back(pasta);
  }
  return pastas;
}

// Builds the place named in error messages: one folder gives na pasta "A", two give nas pastas
// "A", "B". An empty list would leave the phrase without a name, so the not-found error passes
// PastaStore in that case.
std::string TDFeWinCrypt::NaPasta(const std::vector<std::string>& pastas) {
  if (pastas.size() == 1) return "na pasta \"" + pastas.front() + "\"";
  std::string lista;
  for (const std::string& pasta : pastas) lista += (lista.empty() ? "\"" : ", \"") + pasta + "\"";
  return "nas pastas " + lista;
}

// Reads each candidate file whole, so callers work on bytes and need no further disk access.
// Having no folder at all is an error, while folders without certificates give an empty list.
std::vector<TDFeWinCrypt::ArquivoStore> TDFeWinCrypt::ArquivosDoStore() const {
  const std::vector<std::string> pastas = PastasExistentes();
  if (pastas.empty()) {
    throw EFiscalDFeException("Pasta de certificados \"" + ssl_.PastaStore() + "\" não encontrada" +
                              (ssl_.NumeroSerie().empty() ? std::string() : " (certificado Série: \"" + ssl_.NumeroSerie() + "\")") +
                              ".\r" + kOndeCorrigirCertificado);
  }
  std::vector<ArquivoStore> out;
  std::error_code ec;
  for (const std::string& pasta : pastas) {
    std::vector<std::string> caminhos;
    // Subfolders are not entered, and with ec a folder that cannot be opened simply yields no
    // entries.
    for (const auto& entry : std::filesystem::directory_iterator(pasta, ec)) {
      // Lowercased so that LOJA.PFX is accepted just like loja.pfx.
      const std::string ext = platform::ToLower(entry.path().extension().string());
      if (entry.is_regular_file() && (ext == ".pfx" || ext == ".p12")) caminhos.push_back(entry.path().string());
    }
    // A fixed order, so the first match is the same on every machine; the
    // user's own store before the installation's.
    std::sort(caminhos.begin(), caminhos.end());
    for (const auto& caminho : caminhos) {
      // A file that cannot be read (another user's) holds no certificate to choose.
      try {
        out.push_back({caminho, platform::ReadWholeFile(caminho)});
      } catch (const platform::FileError&) {
      }
    }
  }
  return out;
}

// The second attempt runs only when a password is configured and did not open the data. A file
// opened that way counts as readable, so the serial search never reports it as a password failure.
bool TDFeWinCrypt::AbrirArquivo(const std::string& dados, Pkcs12Conteudo& conteudo) const {
  std::string erro;
  if (LerPkcs12(dados, ssl_.Senha(), conteudo, erro)) return true;
  return !ssl_.Senha().empty() && LerPkcs12(dados, "", conteudo, erro);
}

// Returns false only when no token certificate has the serial, which sends the caller on to the
// folders. An exception from the module or from fetching the key is not caught here and ends the
// search.
bool TDFeWinCrypt::CarregarDoToken(const std::string& serial) {
  auto modulo = AbrirModuloPkcs11(ssl_.ModuloPKCS11());
  for (auto& certificado : modulo->Certificados()) {
    if (!MesmoNumeroSerie(NumeroSerieHex(certificado.certificado.get()), serial)) continue;
    Pkcs12Conteudo conteudo;
    // The key is requested while the entry still owns its certificate; the next line moves that
    // certificate out.
    conteudo.key = modulo->ChavePrivada(certificado, ssl_.Senha());
    conteudo.certificate = std::move(certificado.certificado);
    Adotar(std::move(conteudo));
    // Set after Adotar, so tcA3 stands whatever type the adoption recorded.
    dados_.SetTipo(TTipoCertificado::tcA3);
    return true;
  }
  return false;
}

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie() {
  const std::string serial = ssl_.NumeroSerie();
  const bool comToken = !ssl_.ModuloPKCS11().empty();
  if (comToken && CarregarDoToken(serial)) return;
  const std::string ondeToken = comToken ? "no token do módulo PKCS#11 \"" + ssl_.ModuloPKCS11() + "\" e " : "";
  // With a token, a shop may have no store folder at all.
  if (comToken && PastasExistentes().empty()) {
    throw EFiscalDFeException("Certificado Série: \"" + serial + "\", não encontrado!\rProcurado " + ondeToken +
                              "na pasta \"" + ssl_.PastaStore() + "\" (que não existe).\r" +
                              kOndeCorrigirCertificado);
  }
  // Files the password does not open: when the certificate is not found,
  // the password is what the user has to fix, not the serial.
  std::vector<std::string> senhaNaoAbre;
  for (const auto& arquivo : ArquivosDoStore()) {
    Pkcs12Conteudo conteudo;
    if (!AbrirArquivo(arquivo.dados, conteudo)) {
      // Files that fail for another reason, such as damaged data, are skipped without being named
      // in the error.
      if (SenhaPkcs12Errada(arquivo.dados, ssl_.Senha())) {
        senhaNaoAbre.push_back(std::filesystem::path(arquivo.caminho).filename().string());
      }
      continue;
    }
    // A certificate without its private key cannot sign, so the search goes on even if its serial
    // would match.
    if (!conteudo.key) continue;
    if (!MesmoNumeroSerie(NumeroSerieHex(conteudo.certificate.get()), serial)) continue;
    // The original bytes are kept so that DadosPFXCertificado can hand back the very file that was
    // chosen.
    dadosDoStore_ = arquivo.dados;
    Adotar(std::move(conteudo));
    return;
  }
  const std::vector<std::string> pastas = PastasExistentes();
  if (!senhaNaoAbre.empty()) {
    std::string arquivos;
    for (const std::string& nome : senhaNaoAbre) arquivos += (arquivos.empty() ? "\"" : ", \"") + nome + "\"";
    const std::string origem =
        pastas.size() == 1 ? " da pasta \"" + pastas.front() + "\"" : " (" + NaPasta(pastas) + ")";
    throw EFiscalDFeException("Senha do certificado incorreta (certificado Série: \"" + serial + "\"): " + arquivos +
                              origem + " não abre com a senha informada.\r" + kOndeCorrigirCertificado);
  }
  throw EFiscalDFeException("Certificado Série: \"" + serial + "\", não encontrado!\rProcurado " + ondeToken +
                            NaPasta(pastas.empty() ? std::vector<std::string>{ssl_.PastaStore()} : pastas) + ".\r" +
                            kOndeCorrigirCertificado);
}

// Appends to lista_ without clearing it; LerCertificadosStore does that first. PreencherDados
// writes into dados_, so the loaded certificate's data is set aside and put back around each
// entry.
void TDFeWinCrypt::ListarToken() {
  for (auto& certificado : AbrirModuloPkcs11(ssl_.ModuloPKCS11())->Certificados()) {
    TDadosCertificado salvo = dados_;
    PreencherDados(certificado.certificado.get());
    dados_.SetTipo(TTipoCertificado::tcA3);
    lista_.New() = dados_;
    dados_ = salvo;
  }
}

void TDFeWinCrypt::LerCertificadosStore() {
  lista_.Clear();
  if (!ssl_.ModuloPKCS11().empty()) {
    ListarToken();
    // The token's certificates alone make a store when there is no folder.
    if (PastasExistentes().empty()) return;
  }
  // Files that do not open are left out silently. Unlike the search by serial, the listing does
  // not check for a private key, so an entry here is no promise that it can be loaded.
  for (const auto& arquivo : ArquivosDoStore()) {
    Pkcs12Conteudo conteudo;
    if (!AbrirArquivo(arquivo.dados, conteudo)) continue;
    // The listing reuses the one routine that fills the loaded certificate's data.
    TDadosCertificado salvo = dados_;
    PreencherDados(conteudo.certificate.get());
    lista_.New() = dados_;
    dados_ = salvo;
  }
}

void TDFeWinCrypt::CarregarCertificadoDeDadosPFX() {
  // Bytes left from an earlier store file would otherwise be returned by DadosPFXCertificado in
  // place of this certificate's.
  dadosDoStore_.clear();
  const std::string& dados = ssl_.DadosPFX();
  const std::string onde = "\r" + std::string(kOndeCorrigirCertificado);
  // The format is tested first, so that data that is not PKCS#12 is not reported as a wrong
  // password.
  if (!EPkcs12(dados)) throw EFiscalDFeException("PFXDataToCertContextWinApi: DadosPFX informado não são válidos" + onde);
  // The password is checked before anything is taken from the data.
  if (SenhaPkcs12Errada(dados, ssl_.Senha())) {
    throw EFiscalDFeException("PFXDataToCertContextWinApi: Senha informada está errada" + onde);
  }
  // Opened with the right password, the data gives no certificate paired
  // with a private key (a file exported without its key).
  Pkcs12Conteudo conteudo;
  std::string erro;
  // Only the configured password is tried here, without the second attempt that AbrirArquivo makes
  // for store files.
  if (!LerPkcs12(dados, ssl_.Senha(), conteudo, erro) || !conteudo.key) {
    throw EFiscalDFeException("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada." +
                              onde);
  }
  Adotar(std::move(conteudo));
}

std::string TDFeWinCrypt::DadosPFXCertificado() {
  if (!dadosDoStore_.empty()) return dadosDoStore_;
  return TDFeOpenSSL::DadosPFXCertificado();
}

std::string TDFeWinCrypt::VersaoBiblioteca() { return "Store PKCS#12 " + TDFeOpenSSL::VersaoBiblioteca(); }

// Both CalcHash and ValidarHash pass through here, so a hash made with dgstSHA is also checked as
// SHA-1. Digests other than dgstRMD160 and dgstSHA pass unchanged.
TSSLDgst TDFeWinCrypt::DigestDoProvedor(TSSLDgst digest) const {
  if (digest == TSSLDgst::dgstRMD160) {
    throw EFiscalDFeException("Digest " + SSLDgstToStr(digest) + " não suportado em " + ClassName());
  }
  // OpenSSL's "sha" is the withdrawn SHA-0; the store's provider means SHA-1.
  return digest == TSSLDgst::dgstSHA ? TSSLDgst::dgstSHA1 : digest;
}

std::string TDFeWinCrypt::CalcHash(std::istream& stream, TSSLDgst digest, bool assina) {
  return TDFeOpenSSL::CalcHash(stream, DigestDoProvedor(digest), assina);
}

bool TDFeWinCrypt::ValidarHash(std::istream& stream, TSSLDgst digest, bool assinado, const std::string& hash) {
  return TDFeOpenSSL::ValidarHash(stream, DigestDoProvedor(digest), assinado, hash);
}

void TDFeWinCrypt::DescarregarCertificado() {
  // Without this, DadosPFXCertificado would go on returning the file of a certificate that is no
  // longer loaded.
  dadosDoStore_.clear();
  TDFeOpenSSL::DescarregarCertificado();
}

}  // namespace nfe
