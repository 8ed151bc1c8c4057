// Write -> read -> write: every document the writer produces reads back into a
// document that writes the same bytes, signature and protocol included, and a
// signed note stored in another shape rewrites to the infNFe its signature
// covers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/writer/test_fixtures.h"
#include "nfe_component/writer/xml_test_support.h"

namespace nfe {
namespace {

std::string Escrever(TNFe& nfe, TpcnTagAssinatura assinatura = taSomenteSeAssinada) {
  TNFeW escritor(nfe);
  escritor.Opcoes().SetGerarTagAssinatura(assinatura);
  escritor.GerarXml();
  return escritor.Gerador().ArquivoFormatoXML();
}

void Ler(TNFe& nfe, const std::string& xml) {
  TNFeR leitor(nfe);
  leitor.Leitor().SetArquivo(xml);
  ASSERT_TRUE(leitor.LerXml());
}

// Reads `xml` into a fresh document and writes it again.
std::string Reescrever(const std::string& xml) {
  TNFe nfe;
  Ler(nfe, xml);
  return Escrever(nfe);
}

// Empty when equal; otherwise both texts around their first difference, so a
// failure does not print whole documents.
std::string Diferenca(const std::string& a, const std::string& b) {
  if (a == b) return {};
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const size_t inicio = i > 60 ? i - 60 : 0;
  return "at byte " + std::to_string(i) + ":\n  " + a.substr(inicio, 120) + "\n  " +
         b.substr(inicio, 120);
}

std::string InfNFe(const std::string& xml) {
  const size_t inicio = xml.find("<infNFe");
  const size_t fim = xml.find("</infNFe>");
  if (inicio == std::string::npos || fim == std::string::npos) return {};
  return xml.substr(inicio, fim + 9 - inicio);
}

struct Fixture {
  const char* nome;
  std::function<void(TNFe&)> preencher;
};

std::vector<Fixture> Fixtures() {
  return {
      {"NFCe400", fixtures::NFCe400},
      {"NFe400GruposICMS", fixtures::NFe400GruposICMS},
      {"NFe400SimplesNacional", fixtures::NFe400SimplesNacional},
      {"NFCe310", fixtures::NFCe310},
      {"NFe310", fixtures::NFe310},
      {"NFe400ComItens", [](TNFe& nfe) { fixtures::NFe400ComItens(nfe, 25); }},
  };
}

TEST(TNFeRIdaVolta, EveryWriterFixtureRewritesToTheSameBytes) {
  for (const Fixture& f : Fixtures()) {
    for (bool comProtocolo : {false, true}) {
      SCOPED_TRACE(std::string(f.nome) + (comProtocolo ? " nfeProc" : " NFe"));
      TNFe original;
      f.preencher(original);
      std::string xml = Escrever(original);
      if (comProtocolo) {
        fixtures::ProtocoloAutorizacao(original);
        xml = Escrever(original);
        ASSERT_NE(xml.find("<nfeProc"), std::string::npos);
      }
      EXPECT_EQ(Diferenca(Reescrever(xml), xml), "");
    }
  }
}

// The writer puts the signature template in, xmlsec1 signs it, and the
// protocol wraps it: the shape of an authorised note as this system stores it.
std::string NotaAutorizada(const testes::AssinadorTeste& assinador,
                           const std::function<void(TNFe&)>& preencher) {
  TNFe nfe;
  preencher(nfe);
  const std::string assinado = assinador.Assinar(Escrever(nfe, taSempre));
  TNFe lida;
  Ler(lida, assinado);
  fixtures::ProtocoloAutorizacao(lida);
  return Escrever(lida);
}

TEST(TNFeRIdaVolta, SignedProcessedNoteRewritesToTheSameBytesAndVerifies) {
  testes::AssinadorTeste assinador;
  const std::vector<Fixture> todas = Fixtures();
  // The three shapes of signed content: NFC-e with the QR code in CDATA, the
  // NF-e with every ICMS group, and a 3.10 NFC-e with its older QR code.
  for (const Fixture& f : {todas[0], todas[1], todas[3]}) {
    SCOPED_TRACE(f.nome);
    const std::string proc = NotaAutorizada(assinador, f.preencher);
    ASSERT_NE(proc.find("<SignatureValue>"), std::string::npos);
    ASSERT_NE(proc.find("<protNFe"), std::string::npos);
    std::string saida;
    EXPECT_TRUE(assinador.Verificar(proc, saida)) << saida;
    const std::string reescrito = Reescrever(proc);
    EXPECT_EQ(Diferenca(reescrito, proc), "");
    EXPECT_TRUE(assinador.Verificar(reescrito, saida)) << saida;
  }
}

// `xml` re-indented by xmllint, the way viewers and other issuers' programs
// store notes after signing; line breaks become CR LF.
std::string Indentado(const std::string& xml) {
  testes::PastaTemporaria pasta;
  const std::string arquivo = pasta.Gravar("nota.xml", xml);
  std::string saida;
  if (testes::Executar("xmllint --format '" + arquivo + "' 2>/dev/null", saida) != 0)
    throw std::runtime_error("xmllint --format: " + saida);
  std::string crlf;
  for (char c : saida) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// The protNFe of an authorisation reply: its own namespace declaration and
// an infProt with Id, as the tax authority sends it.
std::string ComProtocoloDaResposta(std::string proc) {
  const size_t inicio = proc.find("<protNFe");
  const size_t fim = proc.find("</protNFe>") + 10;
  std::string prot = proc.substr(inicio, fim - inicio);
  const size_t chave = prot.find("<chNFe>") + 7;
  const std::string chNFe = prot.substr(chave, 44);
  prot =
      "<protNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
      "<infProt Id=\"ID135180000000001\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
      "<chNFe>" + chNFe + "</chNFe><dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto>"
      "<nProt>135180000000001</nProt><digVal>Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=</digVal>"
      "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
  return proc.replace(inicio, fim - inicio, prot);
}

TEST(TNFeRIdaVolta, PrettyPrintedAuthorisedNoteRewritesToWhatItsSignatureCovers) {
  testes::AssinadorTeste assinador;
  const std::vector<Fixture> todas = Fixtures();
  for (const Fixture& f : {todas[0], todas[4]}) {
    SCOPED_TRACE(f.nome);
    const std::string proc = NotaAutorizada(assinador, f.preencher);
    const std::string real = Indentado(ComProtocoloDaResposta(proc));
    ASSERT_NE(real.find("\r\n    <infNFe"), std::string::npos) << real.substr(0, 400);
    std::string saida;
    ASSERT_FALSE(assinador.Verificar(real, saida))
        << "the indentation inside infNFe breaks the stored signature";

    TNFe nfe;
    Ler(nfe, real);
    EXPECT_EQ(nfe.protNFe.nProt, "135180000000001");
    EXPECT_EQ(nfe.protNFe.cStat, 100);
    if (std::string(f.nome).starts_with("NFCe")) {
      EXPECT_FALSE(nfe.infNFeSupl.qrCode.empty());
    }
    const std::string reescrito = Escrever(nfe);
    EXPECT_TRUE(assinador.Verificar(reescrito, saida)) << saida;
    EXPECT_EQ(Diferenca(InfNFe(reescrito), InfNFe(proc)), "");
  }
}

}  // namespace
}  // namespace nfe
