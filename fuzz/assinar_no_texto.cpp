// Fuzz target: signing a note straight from its text against signing it over
// libxml2's tree. Whenever the text reader takes an input, both must give the
// same bytes (or the same error); a difference is a crash. Inputs it refuses
// go to the tree as Assinar sends them, which must not crash either.
#include <openssl/evp.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "nfe_component/security/canonico_do_texto.h"
#include "nfe_component/security/certificado_demo.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/dfe_ssl_xml_sign_libxml2.h"
#include "platform/core/whole_file.h"

namespace {

nfe::TDFeSSL* Assinador() {
  static nfe::TDFeSSL* ssl = [] {
    char modelo[] = "/tmp/fuzz-assinar-no-texto-XXXXXX";
    const char* pasta = mkdtemp(modelo);
    if (pasta == nullptr) std::abort();
    const nfe::CertificadoDemo demo{"01", "11222333000181", "LOJA FUZZ LTDA", "fuzz"};
    const std::filesystem::path pfx = nfe::GravarCertificadoDemo(pasta, demo);
    auto* s = new nfe::TDFeSSL();
    s->SetSSLCryptLib(nfe::TSSLCryptLib::cryOpenSSL);
    s->SetSSLXmlSignLib(nfe::TSSLXmlSignLib::xsLibXml2);
    s->SetDadosPFX(platform::ReadWholeFile(pfx.string()));
    s->SetSenha(demo.senha);
    s->GarantirCertificadoCarregado();
    std::filesystem::remove_all(pasta);
    return s;
  }();
  return ssl;
}

void Nada(void*, const char*, size_t) {}

std::string Assinar(nfe::TDFeSSLXmlSignLibXml2& signer, bool pelaArvore, const std::string& xml, const char* doc,
                    const char* inf, std::string& erro) {
  try {
    return pelaArvore ? signer.AssinarNaArvore(xml, doc, inf, "", "", "", "Id", "")
                      : signer.Assinar(xml, doc, inf, "", "", "", "Id", "");
  } catch (const nfe::EFiscalDFeException& e) {
    erro = e.what();
    return "";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nfe::TDFeSSL* ssl = Assinador();
  auto& signer = dynamic_cast<nfe::TDFeSSLXmlSignLibXml2&>(ssl->SSLXmlSignClass());
  ssl->SetSSLDgst(size % 2 == 0 ? nfe::TSSLDgst::dgstSHA1 : nfe::TSSLDgst::dgstSHA256);
  const std::string xml(reinterpret_cast<const char*>(data), size);
  bool algumAceito = false;
  for (const auto& [doc, inf] : {std::pair{"NFe", "infNFe"}, std::pair{"", ""}, std::pair{"evento", "infEvento"}}) {
    nfe::PontosDoTexto pontos;
    if (!nfe::CanonicoDoTexto(xml, nfe::AlvosNoTexto{inf, doc, "Signature"}, Nada, nullptr, pontos)) continue;
    algumAceito = true;
    std::string erroTexto, erroArvore;
    const std::string texto = Assinar(signer, false, xml, doc, inf, erroTexto);
    const std::string arvore = Assinar(signer, true, xml, doc, inf, erroArvore);
    if (texto != arvore || erroTexto != erroArvore) __builtin_trap();
  }
  if (!algumAceito) {
    std::string erro;
    Assinar(signer, false, xml, "NFe", "infNFe", erro);
  }
  return 0;
}
