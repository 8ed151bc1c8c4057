// nfeProc built both ways from a signed note, validated against
// procNFe_v4.00.xsd, with the note's signature still verifying.
#include <gtest/gtest.h>

#include "nfe_component/testing/conferencia_xml.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/writer/nfe_w_test_util.h"

namespace nfe {
namespace {

using testes::AssinadorTeste;

// Builds one signed note per test suite and checks that wrapping it with its authorisation leaves
// it valid and its signature intact. The fixture writes and signs the note and keeps the text and
// its access key in static members. The tests then take one of two ways: TNFeW writes a filled
// note again with signature and protocol, or TProcNFe starts from the signed file and gets the
// protocol from fields or from a status reply. The two fixtures derived further down are suites of
// their own, so the set-up and tear-down run again for each.
class NfeProcTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    assinador_ = new AssinadorTeste();
    TNFe nfe;
    fixtures::NFCe400(nfe);
    TNFeW w(nfe);
    // Options have to be set before GerarXml, which is when the text is produced.
    w.Opcoes().SetGerarTagAssinatura(taSempre);
    ASSERT_TRUE(w.GerarXml());
    assinado_ = new std::string(assinador_->Assinar(w.Gerador().ArquivoFormatoXML()));
    // Read after the write, from the same nfe. Dropping three characters removes the NFe prefix
    // and leaves the bare access key.
    chave_ = new std::string(nfe.infNFe.Id.substr(3));
  }
  static void TearDownTestSuite() {
    delete assinador_;
    delete assinado_;
    delete chave_;
  }

  // Held by pointer so that the objects are created and destroyed with the suite and not at
  // program start and exit.
  static AssinadorTeste* assinador_;
  static std::string* assinado_;
  static std::string* chave_;
};

AssinadorTeste* NfeProcTest::assinador_ = nullptr;
std::string* NfeProcTest::assinado_ = nullptr;
std::string* NfeProcTest::chave_ = nullptr;

TEST_F(NfeProcTest, WriterWithProtocolGivesValidProcWhoseSignatureVerifies) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  // Signature values taken back from the signed note, as the reader would.
  const std::string& s = *assinado_;
  // TrechoAte keeps the opening tag, so its length is cut off: 13 characters for DigestValue with
  // its brackets, 16 for SignatureValue and 17 for X509Certificate. If a tag were absent the
  // fragment would be empty and substr would throw, which fails the test.
  nfe.Signature.SetDigestValue(testes::TrechoAte(s, "<DigestValue>", "</DigestValue>").substr(13));
  nfe.Signature.SetSignatureValue(
      testes::TrechoAte(s, "<SignatureValue>", "</SignatureValue>").substr(16));
  nfe.Signature.SetX509Certificate(
      testes::TrechoAte(s, "<X509Certificate>", "</X509Certificate>").substr(17));
  {
    // A write whose text is dropped, done before the protocol is filled in. The output under test
    // comes from the second writer below.
    TNFeW chave(nfe);
    chave.GerarXml();
  }
  fixtures::ProtocoloAutorizacao(nfe);
  TNFeW w(nfe);
  ASSERT_TRUE(w.GerarXml()) << testes::Alertas(w);
  const std::string& proc = w.Gerador().ArquivoFormatoXML();
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix: 0 when it is there, npos otherwise.
  EXPECT_EQ(proc.rfind("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe", 0),
            0u);
  EXPECT_TRUE(testes::Contem(proc, "<dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto>"));
  // Both checkers return their error text, so an empty string means that the document was accepted
  // and a failure prints the reasons.
  EXPECT_EQ(testes::ErrosSchema(proc, "procNFe_v4.00.xsd"), "");
  EXPECT_EQ(testes::ErrosXmllint(proc, "procNFe_v4.00.xsd"), "");
  std::string saida;
  // The signature values were copied and not made anew, so this passes only if the rewritten note
  // still has the content that was signed.
  EXPECT_TRUE(assinador_->Verificar(proc, saida)) << saida;
}

// Both passes use the same signed file and the same clock time and differ only in the prefix of
// verAplic. The expected offset therefore cannot come from the note: SP was on summer time on that
// December day, at -02:00, while AM stayed at -04:00.
TEST_F(NfeProcTest, ProcessedNoteFromFieldsIsValidAndKeepsTheSignature) {
  testes::PastaTemporaria pasta;
  // The authoriser's state (from verAplic) gives the clock of dhRecbto.
  for (const auto& [uf, offset] : {std::pair{"SP", "-02:00"}, std::pair{"AM", "-04:00"}}) {
    SCOPED_TRACE(uf);
    TProcNFe p;
    p.ArquivoNFe = pasta.Gravar("nfe.xml", *assinado_);
    p.tpAmb = taProducao;
    p.verAplic = std::string(uf) + "_NFE_PL009_V4";
    p.nProt = "135180000000001";
    p.digVal = "Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=";
    p.dhRecbto = platform::EncodeDateTime(2018, 12, 1, 10, 20, 30);
    p.cStat = 100;
    // The ampersand is there on purpose: unless it is escaped the result is not well-formed and
    // the checks below fail.
    p.xMotivo = "Autorizado o uso da NF-e & conferido";
    p.versao = "4.00";
    ASSERT_TRUE(p.GerarXML());
    // The test never sets chNFe, so the key has to have been taken from the signed file.
    EXPECT_EQ(p.chNFe, *chave_);
    const std::string& proc = p.Gerador.ArquivoFormatoXML();
    EXPECT_TRUE(testes::Contem(proc, std::string("T10:20:30") + offset + "</dhRecbto>"));
    EXPECT_EQ(testes::ErrosSchema(proc, "procNFe_v4.00.xsd"), "");
    EXPECT_EQ(testes::ErrosXmllint(proc, "procNFe_v4.00.xsd"), "");
    std::string saida;
    EXPECT_TRUE(assinador_->Verificar(proc, saida)) << saida;
  }
}

// A note is written again and again by the program that holds it (uplinker
// runs for months): each write starts clean, so the signature's and the
// writer's generators keep no tag path or alerts of earlier writes, and the
// thousandth write is the first one byte for byte. (Time and memory of the
// repetition are measured by bench_nfe_xml's repetition figures.)
class EscritaRepetidaTest : public NfeProcTest {};

TEST_F(EscritaRepetidaTest, WritingTheSameSignedNoteManyTimesKeepsTheGeneratorsStateFlat) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  const std::string& s = *assinado_;
  nfe.Signature.SetDigestValue(testes::TrechoAte(s, "<DigestValue>", "</DigestValue>").substr(13));
  nfe.Signature.SetSignatureValue(testes::TrechoAte(s, "<SignatureValue>", "</SignatureValue>").substr(16));
  nfe.Signature.SetX509Certificate(testes::TrechoAte(s, "<X509Certificate>", "</X509Certificate>").substr(17));
  fixtures::ProtocoloAutorizacao(nfe);

  // Snapshot of both generators: length of the tag path, number of alerts and current level. The
  // defaulted comparison covers all six members, so a member added here is compared too.
  struct Estado {
    size_t caminhoAssinatura, alertasAssinatura, caminhoEscritor, alertasEscritor;
    int nivelAssinatura, nivelEscritor;
    bool operator==(const Estado&) const = default;
  };
  TNFeW w(nfe);
  auto estado = [&] {
    const TGerador& a = nfe.Signature.Gerador();
    const TGerador& e = w.Gerador();
    return Estado{a.CaminhoTags().size(), a.ListaDeAlertas().size(), e.CaminhoTags().size(),
                  e.ListaDeAlertas().size(), a.Opcoes().NivelAtual(), e.Opcoes().NivelAtual()};
  };
  // The first write sets the baseline, and the snapshot is taken after it, so the loop compares
  // finished writes with a finished write.
  w.GerarXml();
  const std::string primeira = w.Gerador().ArquivoFormatoXML();
  const Estado inicial = estado();
  for (int i = 0; i < 1000; ++i) {
    w.GerarXml();
    // The baseline was write 1, so pass 0 is write 2 and the last pass is write 1001. The
    // assertion ends the test at the first difference instead of reporting it on each later pass.
    ASSERT_TRUE(estado() == inicial) << "write " << i + 2 << ": signature path "
                                     << nfe.Signature.Gerador().CaminhoTags().size() << ", alerts "
                                     << nfe.Signature.Gerador().ListaDeAlertas().size();
  }
  // The loop shows only that the state does not change. These two checks add that the level is
  // back at zero, which a first write that left a group open could otherwise hide.
  EXPECT_EQ(inicial.nivelAssinatura, 0);
  EXPECT_EQ(inicial.nivelEscritor, 0);
  EXPECT_EQ(w.Gerador().ArquivoFormatoXML(), primeira);
  std::string saida;
  EXPECT_TRUE(assinador_->Verificar(w.Gerador().ArquivoFormatoXML(), saida)) << saida;
}

// A status-query reply of an authorised note gives a processed note that the
// schema accepts: no empty message elements.
class NfeProcSituacaoTest : public NfeProcTest {};

// Apart from the version only the two file paths are set, so the protocol data has to come out of
// the reply. The reply carries the key of the signed note in both places where a key appears,
// which makes the two files belong together.
TEST_F(NfeProcSituacaoTest, ProcessedNoteFromAStatusReplyIsValid) {
  testes::PastaTemporaria pasta;
  TProcNFe p;
  p.versao = "4.00";
  p.ArquivoNFe = pasta.Gravar("nfe.xml", *assinado_);
  p.ArquivoRetSituacao = pasta.Gravar(
      "sit.xml",
      "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
      "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
      "<cUF>35</cUF><dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto><chNFe>" +
          *chave_ +
          "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
          "<chNFe>" +
          *chave_ +
          "</chNFe><dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto><nProt>135180000000001</nProt>"
          "<digVal>Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=</digVal><cStat>100</cStat>"
          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retConsSitNFe>");
  ASSERT_TRUE(p.GerarXML());
  const std::string& proc = p.Gerador.ArquivoFormatoXML();
  EXPECT_EQ(testes::ErrosSchema(proc, "procNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_TRUE(assinador_->Verificar(proc, saida)) << saida;
}

}  // namespace
}  // namespace nfe
