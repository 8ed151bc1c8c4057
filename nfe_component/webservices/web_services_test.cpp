// The tax-authority services against the fake authority on 127.0.0.1 (HTTPS,
// client certificate required, requests checked against the published
// schemas and their signatures).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "nfe_component/component/arquivos_conf.h"
#include "nfe_component/component/dfe_report.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "nfe_component/webservices/web_services.h"
#include "nfe_component/writer/nfe_w.h"
#include "platform/core/whole_file.h"
#include "platform/testing/source_tree.h"

namespace nfe {
namespace {

using teste::Mensagem;
using teste::Roteiro;

// Builds an unsigned NFC-e from the shared fixture. The emitter becomes the certificate's CNPJ and
// the environment the one the fixtures configure, because a note of another environment is refused
// when the address is chosen. The number makes the access key differ from note to note.
std::string XmlNFCe(int numero = 1) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  nfe.emit.CNPJCPF = teste::kCnpjCertificado;
  nfe.ide.tpAmb = taHomologacao;
  nfe.ide.nNF = numero;
  TNFeW w(nfe);
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

// The distribution service's answer with one note summary, packed (gzip, then
// base64) as the authority packs it.
Roteiro DistribuicaoDeUmResumo() {
  // A summary stands for a note issued by somebody else. Its key is what the saved file is later
  // expected to be named after, and its elements must satisfy the published resNFe schema, since
  // one test validates the unpacked file.
  const std::string resumo =
      std::string("<resNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"1.01\"><chNFe>" +
      "35240112345678000195550010000000011123456780</chNFe><CNPJ>11222333000181</CNPJ><xNome>FORNECEDOR</xNome>"
      "<IE>110042490114</IE><dhEmi>2024-01-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>10.00</vNF>"
      "<digVal>abc=</digVal><dhRecbto>2024-01-15T10:00:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
      "<cSitNFe>1</cSitNFe></resNFe>";
  Roteiro distribuicao;
  // The order matters: the text is compressed first and the compressed bytes are then encoded. The
  // schema name travels beside the packed text.
  distribuicao.docZips.push_back({"resNFe_v1.01.xsd", CodificarBase64(CompactarGzip(resumo))});
  return distribuicao;
}

class WebServicesTest : public ::testing::Test {
 protected:
  // Configures an NFC-e component for Sao Paulo in the test environment and connects it to the
  // fake authority. The CSC and its identifier are set because an NFC-e needs them for its QR
  // code. Tests of the NF-e change only the model afterwards.
  void SetUp() override {
    pasta_ = teste::PastaTemporaria("ws");
    teste::ConfigurarPastas(nfe_, pasta_);
    teste::ConfigurarCertificado(nfe_);
    auto& c = nfe_.Configuracoes();
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().SetCSC("CSC0TESTE0VAREJON0123");
    c.Geral().SetIdCSC("1");
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(taHomologacao);
    fake_.Configurar(nfe_);
  }
  // Writes the note to its own file, loads it and returns the item just appended. Some tests rely
  // on the note having come from a file, because an authorised note is written back there. The
  // reference must not be used after the list is cleared.
  NotaFiscal& Carregar(int numero = 1) {
    const std::string caminho = pasta_ + "/nfce" + std::to_string(numero) + ".xml";
    std::ofstream(caminho) << XmlNFCe(numero);
    EXPECT_TRUE(nfe_.NotasFiscais().LoadFromFile(caminho, false));
    return nfe_.NotasFiscais().Items(nfe_.NotasFiscais().Count() - 1);
  }

  // Declared before the component, so it is destroyed after it: the authority the component was
  // configured with outlives it.
  teste::AutoridadeFiscalFake fake_;
  std::string pasta_;
  TFiscalNFe nfe_;
};

// Follows one NFC-e from the request on the wire to the processed document: what was posted, what
// the note holds afterwards, whether the result passes its schema and signature check, and which
// files were kept.
TEST_F(WebServicesTest, SynchronousNFCeIsAuthorisedAndHoldsAVerifiedNfeProc) {
  NotaFiscal& nota = Carregar();
  // Not asked for synchronous processing: an NFC-e always is.
  ASSERT_TRUE(nfe_.Enviar(17, false, false, false));

  const auto pedidos = fake_.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  const auto& p = pedidos[0];
  EXPECT_EQ(p.servico, "NFeAutorizacao4");
  EXPECT_EQ(p.erros, "") << "the request passes the schema and its signature verifies";
  EXPECT_FALSE(p.temCabecalho);
  EXPECT_EQ(p.elementoCorpo, "nfeDadosMsg");
  EXPECT_EQ(p.namespaceCorpo, std::string(kNamespaceNFe) + "/wsdl/NFeAutorizacao4");
  // rfind with position 0 asks whether the text begins with this prefix. The prefix pins the order
  // batch number, indSinc, note, and shows indSinc 1 although the call above asked for an
  // asynchronous batch.
  EXPECT_EQ(p.mensagem.rfind(std::string("<enviNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"4.00\">"
                                 "<idLote>17</idLote><indSinc>1</indSinc><NFe",
                             0),
            0u)
      << p.mensagem.substr(0, 200);
  EXPECT_NE(p.contentType.find("application/soap+xml"), std::string::npos);

  EXPECT_TRUE(nota.Confirmada());
  EXPECT_FALSE(nota.NFe().protNFe.nProt.empty());
  // The service ends with 100, the code of the note's own protocol, and not with the 104 that only
  // says the batch was processed.
  EXPECT_EQ(nfe_.WebServices().Recepcao.cStat, 100);
  const std::string& proc = nota.XMLOriginal();
  ASSERT_NE(proc.find("<nfeProc"), std::string::npos);
  std::string erroSchema;
  EXPECT_TRUE(nfe_.SSL().Validar(proc, platform::testing::SchemasDir() + "procNFe_v4.00.xsd", erroSchema))
      << erroSchema;
  const std::string arquivo = pasta_ + "/proc.xml";
  std::ofstream(arquivo) << proc;
  int rc = -1;
  // A second, independent verification with the xmlsec1 tool. The identifier attribute must be
  // named on the command line, as XML without a DTD does not say which attribute is an ID, and the
  // test authority's root is the only trust given.
  const std::string saida = teste::Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " +
                                                teste::TestPki().caCert + " " + arquivo + " 2>&1",
                                            &rc);
  EXPECT_EQ(rc, 0) << saida;
  // The saved request and answer are named after the batch number given to Enviar.
  EXPECT_TRUE(std::filesystem::exists(pasta_ + "/Docs/17-env-lot.xml"));
  EXPECT_TRUE(std::filesystem::exists(pasta_ + "/Docs/17-pro-lot.xml"));
}

// A report counting what it is asked to print.
class DanfeContador : public TFiscalDFeDANFeReport {
 public:
  // Keeps the address of each note it is asked to print. The addresses can be compared only while
  // the notes are loaded; after the list is cleared the test looks at the count alone.
  void ImprimirDANFE(const TNFe* nfe) override { impressas.push_back(nfe); }
  std::vector<const TNFe*> impressas;
};

// Four sends with printing: without a report, with one, with a rejected note, and with printing
// not asked for. The second argument of Enviar asks for the printing. Only the second send may add
// to the report's list.
TEST_F(WebServicesTest, PrintingAfterSendingTakesOnlyTheAuthorisedNotesOfALinkedReport) {
  Carregar(1);
  EXPECT_TRUE(nfe_.Enviar(3, true, true, false)) << "no report linked: nothing printed, nothing raised";

  DanfeContador danfe;
  nfe_.SetDANFE(&danfe);
  nfe_.NotasFiscais().Clear();
  Carregar(2);
  ASSERT_TRUE(nfe_.Enviar(4, true, true, false));
  ASSERT_EQ(danfe.impressas.size(), 1u);
  // Compared by address: the report must receive the loaded note itself, which by then holds its
  // protocol.
  EXPECT_EQ(danfe.impressas[0], &nfe_.NotasFiscais().Items(0).NFe());

  // A rejection taken by the log hook goes on to the printing step: the
  // rejected note is not printed.
  nfe_.NotasFiscais().Clear();
  Carregar(3);
  Roteiro rejeicao;
  rejeicao.cStat = 204;
  rejeicao.xMotivo = "Rejeição: Duplicidade de NF-e";
  fake_.ProximaResposta("NFeAutorizacao4", rejeicao);
  // The hook takes every line that begins with the error prefix as handled, so the rejection comes
  // back as false instead of an exception, and Enviar continues past the point where it would have
  // thrown.
  nfe_.SetOnGerarLog([](const std::string& linha, bool& tratado) { tratado = linha.rfind("ERRO: ", 0) == 0; });
  EXPECT_FALSE(nfe_.Enviar(5, true, true, false));
  nfe_.SetOnGerarLog(nullptr);

  nfe_.NotasFiscais().Clear();
  Carregar(4);
  ASSERT_TRUE(nfe_.Enviar(6, false, true, false));
  // The count is still the one of note 2, so this also confirms that the rejected note 3 was not
  // printed.
  EXPECT_EQ(danfe.impressas.size(), 1u) << "printing was not asked for";
  // The report is a local variable and the component belongs to the fixture, which lives longer.
  // The link has to be cut before the report goes out of scope.
  nfe_.SetDANFE(nullptr);
}

// The last argument asks for a compressed batch. It changes both the body element and the SOAP
// action, and the authority's checks of schema and signature must still find nothing wrong.
TEST_F(WebServicesTest, ZippedBatchTravelsAsBase64OfGzip) {
  NotaFiscal& nota = Carregar();
  ASSERT_TRUE(nfe_.Enviar(19, false, true, true));
  const auto p = fake_.Pedidos().back();
  EXPECT_EQ(p.elementoCorpo, "nfeDadosMsgZip");
  EXPECT_EQ(p.erros, "");
  EXPECT_EQ(nfe_.WebServices().Recepcao.SoapAction,
            std::string(kNamespaceNFe) + "/wsdl/NFeAutorizacao4/nfeAutorizacaoLoteZIP");
  EXPECT_TRUE(nota.Confirmada());
}

// An authorised note is saved as the settings say: the file it was loaded
// from is rewritten with the nfeProc and a copy goes under its default name;
// with saving off neither file changes.
TEST_F(WebServicesTest, AnAuthorisedNoteIsSavedAsTheSettingsSay) {
  // The rounds use different note and batch numbers, 1 with 17 and 2 with 18. The authority
  // remembers note 1 after the first round and would answer it as a duplicate.
  for (const bool salvar : {true, false}) {
    SCOPED_TRACE(salvar);
    nfe_.NotasFiscais().Clear();
    nfe_.Configuracoes().Arquivos().SetSalvar(salvar);
    NotaFiscal& nota = Carregar(salvar ? 1 : 2);
    // Both names are taken before the send, so the checks below look at the files the note had
    // then and not at a name changed by the authorisation.
    const std::string carregado = nota.NomeArquivo();
    const std::string padrao = nota.NomeArquivoCompleto("", "");
    ASSERT_TRUE(nfe_.Enviar(salvar ? 17 : 18, false, true, false));
    // One comparison covers both rounds: with saving on the file must contain the processed note,
    // with saving off it must not.
    EXPECT_EQ(platform::ReadWholeFile(carregado).find("<nfeProc") != std::string::npos, salvar);
    EXPECT_EQ(std::filesystem::exists(padrao), salvar);
    if (salvar) { EXPECT_EQ(platform::ReadWholeFile(padrao), nota.XMLOriginal()); }
  }
}

// A synchronous batch can fail in three ways here: the note is rejected, the batch is only
// received, or the log hook takes the error. Through all of them the loaded note must keep its own
// XML and an empty protocol.
TEST_F(WebServicesTest, RejectedNoteRaisesTheReasonAndStaysUntouched) {
  NotaFiscal& nota = Carregar();
  Roteiro r;
  r.cStat = 204;
  r.xMotivo = "Rejeição: Duplicidade de NF-e";
  // The script applies to the next call of this service only; later calls get the authority's
  // normal answer again.
  fake_.ProximaResposta("NFeAutorizacao4", r);
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(17, false, true, false); }), "Rejeição: Duplicidade de NF-e");
  // Zero is the value of a note without a protocol. The rejection code is kept in the service,
  // checked below, and not in the note.
  EXPECT_EQ(nota.NFe().protNFe.cStat, 0);
  EXPECT_EQ(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
  EXPECT_EQ(nfe_.WebServices().Recepcao.cStat, 204);

  // A batch only received, to be processed later, is no authorisation either:
  // its status and receipt number are kept, whether the answer gives the
  // receipt at its root or, as the published layout does, inside infRec.
  for (const char* recibo :
       {"<nRec>351000000000009</nRec>", "<infRec><nRec>351000000000009</nRec><tMed>1</tMed></infRec>"}) {
    SCOPED_TRACE(recibo);
    std::vector<std::string> acoes;
    // Replaces the post altogether: the answers come from here and the fake authority sees
    // nothing. The hook also notes each SOAP action, which is how the test tells a send from a
    // receipt query.
    nfe_.OnTransmit = [&](const std::string&, const std::string&, const std::string& acao, const std::string&,
                          std::string& resposta, int& http, int& interno) {
      acoes.push_back(acao);
      // The list is cleared before each Enviar that may post twice, so an odd count means the
      // batch and an even one the receipt query: first action, answer to the batch; second action,
      // answer to the query.
      const bool envio = acoes.size() % 2 == 1;
      const std::string raiz = envio ? "retEnviNFe" : "retConsReciNFe";
      resposta = std::string("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                             "<nfeResultMsg><") +
                 raiz + " xmlns=\"" + kNamespaceNFe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic>"
                 "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>" +
                 (envio ? recibo : "<nRec>351000000000009</nRec>") + "</" + raiz +
                 "></nfeResultMsg></soap:Body></soap:Envelope>";
      http = 200;
      interno = 0;
    };
    // Without a log hook the received batch raises the authority's reason, and the single action
    // counted below shows that the receipt was not asked for.
    EXPECT_EQ(Mensagem([&] { nfe_.Enviar(19, false, true, false); }), "Lote recebido com sucesso");
    EXPECT_EQ(nfe_.WebServices().Recepcao.cStat, 103);
    EXPECT_EQ(nfe_.WebServices().Recepcao.Recibo, "351000000000009");
    EXPECT_EQ(nota.NFe().protNFe.cStat, 0);
    EXPECT_EQ(acoes.size(), 1u);
    // Taken by a log hook, that refusal lets the receipt be asked for.
    nfe_.SetOnGerarLog([](const std::string& linha, bool& tratado) { tratado = linha.rfind("ERRO: ", 0) == 0; });
    acoes.clear();
    // The handled error lets EnviarLote go on. The batch is synchronous, but it has a receipt and
    // status 103, so the receipt goes to the polling service. That answer authorises nothing
    // either, hence false after two posts.
    EXPECT_FALSE(nfe_.Enviar(20, false, true, false));
    ASSERT_EQ(acoes.size(), 2u);
    EXPECT_EQ(acoes[1], std::string(kNamespaceNFe) + "/wsdl/NFeRetAutorizacao4/nfeRetAutorizacaoLote");
    EXPECT_EQ(nfe_.WebServices().RetRecepcao.Recibo, "351000000000009");
    nfe_.SetOnGerarLog(nullptr);
    // The hook captures variables of this loop round by reference, so it must not outlive the
    // round.
    nfe_.OnTransmit = nullptr;
  }

  // A log hook that takes the error turns the rejection into false, never true.
  nfe_.SetOnGerarLog([](const std::string& linha, bool& tratado) { tratado = linha.rfind("ERRO: ", 0) == 0; });
  fake_.ProximaResposta("NFeAutorizacao4", r);
  // This rejection carries no receipt, so there is nothing to poll and the false of the reception
  // service is returned directly.
  EXPECT_FALSE(nfe_.Enviar(18, false, true, false));
}

// Some authorities answer a synchronous batch under another root name, a
// receipt answer's or retEnviNFe in other letters: the protocol in it
// authorises the note all the same.
TEST_F(WebServicesTest, ASynchronousAnswerUnderAnotherRootNameAuthorisesTheNote) {
  // One name belongs to the receipt answer and the other is the usual root in capitals. Both must
  // be recognised, although neither is the root normally expected here.
  for (const char* raiz : {"retConsReciNFe", "RETENVINFE"}) {
    SCOPED_TRACE(raiz);
    nfe_.NotasFiscais().Clear();
    NotaFiscal& nota = Carregar();
    // Key and digest are read from the note when the hook runs. The note has been signed by then,
    // so the protocol built here carries the digest of the very signature just posted.
    nfe_.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                          std::string& resposta, int& http, int& interno) {
      resposta = std::string("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                             "<nfeResultMsg><") +
                 raiz + " xmlns=\"" + kNamespaceNFe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic>"
                 "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
                 "<dhRecbto>2024-05-02T14:03:27-03:00</dhRecbto><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
                 "<verAplic>SP_NFCE</verAplic><chNFe>" + nota.NumID() +
                 "</chNFe><dhRecbto>2024-05-02T14:03:27-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>" +
                 nota.NFe().Signature.DigestValue() +
                 "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></" + raiz +
                 "></nfeResultMsg></soap:Body></soap:Envelope>";
      http = 200;
      interno = 0;
    };
    EXPECT_TRUE(nfe_.Enviar(17, false, true, false)) << nfe_.WebServices().Recepcao.Mensagem;
    // The batch's own code in this answer is 104. The 100 comes from the protocol inside it, which
    // shows that the protocol was read under the unusual root.
    EXPECT_EQ(nfe_.WebServices().Recepcao.cStat, 100);
    EXPECT_EQ(nfe_.WebServices().Recepcao.nProt, "135240000000001");
    EXPECT_EQ(nota.NFe().protNFe.nProt, "135240000000001");
    EXPECT_NE(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
  }
  nfe_.OnTransmit = nullptr;
}

// Three answers that look like an authorisation but do not vouch for this note: another digest,
// another key, and no protocol at all. Each has its own message, and after each the note must
// still be without protocol.
TEST_F(WebServicesTest, ProtocolWithAnotherDigestOrAnotherKeyIsRefused) {
  NotaFiscal& nota = Carregar();
  Roteiro digest;
  digest.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  fake_.ProximaResposta("NFeAutorizacao4", digest);
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(17, false, true, false); }),
            "DigestValue do documento " + nota.NumID() + " não confere.");
  EXPECT_EQ(nota.NFe().protNFe.cStat, 0);

  Roteiro outra;
  // A complete access key of another note. It takes the place of the note's own key in the
  // protocol, so the mismatch is found by the key and the message names the key received.
  outra.chNFe = "35181211222333000181650010000000021202405170";
  fake_.ProximaResposta("NFeAutorizacao4", outra);
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(18, false, true, false); }),
            "Protocolo recebido para chave diferente: 35181211222333000181650010000000021202405170");
  EXPECT_EQ(nota.NFe().protNFe.cStat, 0);
  EXPECT_EQ(nota.XMLOriginal().find("<nfeProc"), std::string::npos);

  // A batch processed whose answer holds no protocol at all.
  nfe_.OnTransmit = [](const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    resposta = std::string("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                           "<nfeResultMsg><retEnviNFe xmlns=\"") +
               kNamespaceNFe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic><cStat>104</cStat>"
               "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2024-05-02T14:03:27-03:00</dhRecbto>"
               "</retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(19, false, true, false); }),
            "Resposta sem protocolo da nota: 104 - Lote processado");
  nfe_.OnTransmit = nullptr;
  EXPECT_EQ(nota.NFe().protNFe.cStat, 0);
  EXPECT_EQ(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
}

// The limits on the number of notes and on the size of the message are enforced on this side. The
// first part uses the fake authority, which must see nothing; the second counts posts through a
// hook.
TEST_F(WebServicesTest, BatchLimitsAreCheckedBeforeAnythingIsSent) {
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(1, false, true); }), "ERRO: Nenhuma NF-e adicionada ao Lote");
  Carregar(1);
  Carregar(2);
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(1, false, true); }),
            "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2");
  EXPECT_TRUE(fake_.Pedidos().empty());

  // The data message is measured in characters: accented letters count once.
  nfe_.NotasFiscais().Clear();
  const std::string naoRespondido = "Erro ao obter resposta do webservice.";
  int postados = 0;
  // Counts the post and answers nothing. A message that passes the size check therefore ends with
  // the missing-answer error, and one that does not ends with the size error and no post.
  nfe_.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                        std::string& resposta, int& http, int& interno) {
    ++postados;
    resposta.clear();
    http = 200;
    interno = 0;
  };
  auto repetido = [](const std::string& texto, size_t vezes) {
    std::string r;
    for (size_t i = 0; i < vezes; ++i) r += texto;
    return r;
  };
  // The limit is 500 times 1024, or 512000. The first text has 600000 bytes and would exceed it,
  // but its 300000 characters do not. The second has 513 times 1024, or 525312 characters, and is
  // refused as 513 Kbytes.
  const struct {
    std::string lote;
    std::string mensagem;
    int postados;
  } tamanhos[] = {
      {repetido("ã", 300000), naoRespondido, 1},  // 600000 bytes, 300000 characters
      {repetido("a", 513 * 1024), "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 513 Kbytes", 0},
  };
  TNFeRecepcao& recepcao = nfe_.WebServices().Recepcao;
  for (const auto& caso : tamanhos) {
    postados = 0;
    recepcao.Limpar();
    // The batch number goes into the data message as given, which makes it a simple way of
    // reaching any size. The service is run directly, so the component's own checks of the loaded
    // notes play no part.
    recepcao.Lote = caso.lote;
    EXPECT_EQ(Mensagem([&] { recepcao.ExecutarServico(); }).rfind(caso.mensagem, 0), 0u) << caso.lote.size();
    EXPECT_EQ(postados, caso.postados) << caso.lote.size();
  }
  nfe_.OnTransmit = nullptr;
}

// Reads the fields of the status answer, then the use of its average time, then a service that is
// stopped. The stopped service is an answer and not an error: the call returns false and raises
// nothing.
TEST_F(WebServicesTest, StatusServiceReadsTheAnswer) {
  TNFeStatusServico& status = nfe_.WebServices().StatusServico;
  ASSERT_TRUE(status.ExecutarServico());
  EXPECT_EQ(status.cStat, 107);
  EXPECT_EQ(status.xMotivo, "Serviço em Operação");
  // The message is the reason, a line break and the authority's remark. This answer has no remark,
  // so the text ends with the line break.
  EXPECT_EQ(status.Mensagem, "Serviço em Operação\r\n");
  EXPECT_EQ(status.tMed, 1);
  ASSERT_EQ(fake_.Pedidos().size(), 1u);
  EXPECT_EQ(fake_.Pedidos()[0].erros, "");
  EXPECT_NE(fake_.Pedidos()[0].mensagem.find("<cUF>35</cUF><xServ>STATUS</xServ>"), std::string::npos);

  // Told to, the average time of the answer becomes the first wait of later receipt polls.
  auto& ws = nfe_.Configuracoes().WebServices();
  ws.SetAguardarConsultaRet(0);
  ASSERT_TRUE(status.ExecutarServico());
  EXPECT_EQ(ws.AguardarConsultaRet(), 0u) << "not asked to adjust";
  ws.SetAjustaAguardaConsultaRet(true);
  ASSERT_TRUE(status.ExecutarServico());
  // The answer gives the average in seconds and the setting is in milliseconds: 1 becomes 1000.
  EXPECT_EQ(ws.AguardarConsultaRet(), 1000u);
  ws.SetAjustaAguardaConsultaRet(false);

  Roteiro parado;
  parado.cStat = 108;
  parado.xMotivo = "Serviço Paralisado Momentaneamente";
  fake_.ProximaResposta("NFeStatusServico4", parado);
  EXPECT_FALSE(status.ExecutarServico());
  EXPECT_EQ(status.cStat, 108);
  // The component's status must be back at 0 after a refusal too, as it shows whether a service is
  // running.
  EXPECT_EQ(nfe_.Status(), 0);
}

// With a key, Consultar asks about that key and drops the loaded notes. Without one it asks about
// each loaded note in turn. With neither there is nothing to ask, and the call is refused before
// any request.
TEST_F(WebServicesTest, QueryByKeyReportsTheProtocolOfAnAuthorisedNote) {
  const std::string chave = Carregar().NumID();
  ASSERT_TRUE(nfe_.Enviar(17, false, true));
  const std::string protocolo = nfe_.NotasFiscais().Items(0).NFe().protNFe.nProt;

  ASSERT_TRUE(nfe_.Consultar(chave));
  EXPECT_EQ(nfe_.NotasFiscais().Count(), 0) << "a key drops the loaded notes";
  const TNFeConsulta& consulta = nfe_.WebServices().Consulta;
  EXPECT_EQ(consulta.cStat, 100);
  EXPECT_EQ(consulta.Protocolo, protocolo);
  EXPECT_EQ(fake_.Pedidos().back().erros, "");

  Carregar(2);
  Carregar(3);
  const size_t antes = fake_.Pedidos().size();
  ASSERT_TRUE(nfe_.Consultar());
  EXPECT_EQ(fake_.Pedidos().size() - antes, 2u) << "no key: one query per loaded note";
  EXPECT_EQ(nfe_.NotasFiscais().Count(), 2) << "and the notes stay loaded";
  // The service object holds only the last answer. Two notes were asked about, so this is the
  // result of note 3.
  EXPECT_EQ(nfe_.WebServices().Consulta.cStat, 217) << "the fake never authorised note 3";
  nfe_.NotasFiscais().Clear();
  EXPECT_EQ(Mensagem([&] { nfe_.Consultar(); }), "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
  EXPECT_EQ(fake_.Pedidos().size() - antes, 2u);
  // The key is checked when it is set, before any service runs.
  EXPECT_EQ(Mensagem([&] { nfe_.WebServices().Consulta.SetNFeChave("123"); }), "Chave \"123\" inválida.");
}

// The situation query compares every key of the reply with the one it asked
// about: a reply carrying another note's authorised protocol is refused with
// both keys named, before any field of the service is set, so no caller can
// store that protocol as this note's authorisation.
class ConsultaChaveTest : public WebServicesTest {};

// Runs the refusal twice, once for a key alone and once for a loaded note, because the two ways
// store the answer in different places. Afterwards the query for the other note must still work,
// so nothing of the refusal may stay behind.
TEST_F(ConsultaChaveTest, AnotherNotesProtocolIsRefusedNamingBothKeysAndLeavesEverythingUntouched) {
  // Note 2 is really authorised first, so the foreign protocol in the scripted answer is a genuine
  // one that the authority issued, only for another note.
  const std::string outra = Carregar(2).NumID();
  ASSERT_TRUE(nfe_.Enviar(18, false, true));
  const std::string protocoloOutra = nfe_.NotasFiscais().Items(0).NFe().protNFe.nProt;
  ASSERT_FALSE(protocoloOutra.empty());
  nfe_.NotasFiscais().Clear();

  for (const bool carregada : {false, true}) {
    SCOPED_TRACE(carregada ? "note loaded" : "key only");
    nfe_.NotasFiscais().Clear();
    NotaFiscal& nota = Carregar(1);
    const std::string chave = nota.NumID();
    Roteiro r;
    // The answer is about the other key while the request asks about the loaded one.
    r.chNFe = outra;
    fake_.ProximaResposta("NFeConsultaProtocolo4", r);
    const std::string erro = Mensagem([&] { carregada ? nfe_.Consultar() : nfe_.Consultar(chave); });
    // Both keys must be in the message: the one asked about and the one received. With only one of
    // them the operator could not tell which note got mixed up.
    EXPECT_NE(erro.find(chave), std::string::npos) << erro;
    EXPECT_NE(erro.find(outra), std::string::npos) << erro;
    const TNFeConsulta& consulta = nfe_.WebServices().Consulta;
    // The comparison comes before the fields are filled. These values are the ones after clearing,
    // not remains of the refused answer.
    EXPECT_EQ(consulta.cStat, 0);
    EXPECT_EQ(consulta.Protocolo, "");
    EXPECT_EQ(consulta.procNFe.nProt, "");
    EXPECT_EQ(consulta.procNFe.chNFe, "");
    // With a note loaded, the note itself is the place where a foreign protocol would do harm, so
    // its protocol field and its XML are examined as well.
    if (carregada) {
      EXPECT_EQ(nota.NFe().protNFe.nProt, "");
      EXPECT_EQ(nota.XMLOriginal().find(protocoloOutra), std::string::npos);
      EXPECT_EQ(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
    }
  }

  // The same query for the other note itself is answered as usual.
  ASSERT_TRUE(nfe_.Consultar(outra));
  EXPECT_EQ(nfe_.WebServices().Consulta.cStat, 100);
  EXPECT_EQ(nfe_.WebServices().Consulta.Protocolo, protocoloOutra);
}

// The note is authorised and loaded, so its signature's digest is known. The scripted answer gives
// another digest for the right key, and the query must refuse it with the same message as the
// authorisation does.
TEST_F(ConsultaChaveTest, ScriptedDigestReachesTheQueryReplyAndIsRefusedForTheLoadedNote) {
  NotaFiscal& nota = Carregar(1);
  ASSERT_TRUE(nfe_.Enviar(17, false, true));
  Roteiro r;
  r.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  fake_.ProximaResposta("NFeConsultaProtocolo4", r);
  EXPECT_EQ(Mensagem([&] { nfe_.Consultar(); }), "DigestValue do documento " + nota.NumID() + " não confere.");
}

// The situation query read from answers the fake authority does not give
// (an old-style cancellation, several events, no answer at all), posted
// through the component's transmit hook.
class SituacaoPorChaveTest : public ::testing::Test {
 protected:
  // Sets up a component that talks to a hook instead of the fake authority. Saving is switched on
  // for documents and events, because several checks look for files that must or must not appear.
  void SetUp() override {
    pasta_ = teste::PastaTemporaria("situacao");
    teste::ConfigurarPastas(nfe_, pasta_);
    auto& c = nfe_.Configuracoes();
    c.Geral().SetModeloDF(moNFCe);
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(taHomologacao);
    // Only the situation query gets an address, and nothing needs to listen there, since the hook
    // takes every post.
    c.WebServices().SetParamsTexto("[NFCe_SP_H]\r\nNfeConsultaProtocolo_4.00=https://127.0.0.1:1/sit\r\n");
    c.Arquivos().SetSalvar(true);
    c.Arquivos().SetSalvarEvento(true);
    // The answers form a queue: each post takes the first one and removes it. An empty queue gives
    // an empty answer with HTTP 200, which is how a test produces a query without reply. The
    // requests are kept for later checks.
    nfe_.OnTransmit = [this](const std::string& dados, const std::string&, const std::string&, const std::string&,
                             std::string& resposta, int& http, int& interno) {
      enviados_.push_back(dados);
      resposta = respostas_.empty() ? std::string() : respostas_.front();
      if (!respostas_.empty()) respostas_.erase(respostas_.begin());
      http = 200;
      interno = 0;
    };
  }
  // Only the number varies, so Chave(1) and Chave(2) are keys of the same emitter, month and
  // model. The model is 65, as the component is configured for the NFC-e.
  static std::string Chave(int numero) {
    return MontarChaveAcesso(35, platform::EncodeDateTime(2024, 1, 15, 10, 0, 0), teste::kCnpjCertificado, 1, numero,
                             1, 12345678, 65);
  }
  // Wraps the given elements in the envelope and root of a situation answer. The pieces built by
  // the functions below are joined in the order in which the answer should hold them.
  static std::string Resposta(const std::string& corpo) {
    return std::string("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                       "<nfeResultMsg><retConsSitNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"4.00\">" + corpo +
           "</retConsSitNFe></nfeResultMsg></soap:Body></soap:Envelope>";
  }
  // The beginning of the answer with its own status and key. This key is one of those compared
  // with the key that was asked about, so it must match unless a test wants a refusal.
  static std::string Cabecalho(const std::string& chave, int cStat) {
    return "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>Resposta</xMotivo><cUF>35</cUF><chNFe>" + chave + "</chNFe>";
  }
  // An authorisation protocol with fixed number and date. It also carries the optional message
  // code and text, so that a test can see them read and later see them cleared.
  static std::string Protocolo(const std::string& chave) {
    return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>V1</verAplic><chNFe>" + chave +
           "</chNFe><dhRecbto>2024-01-15T10:00:05-03:00</dhRecbto><nProt>135000000000111</nProt><digVal>d=</digVal>"
           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>5</cMsg><xMsg>Aviso</xMsg></infProt>"
           "</protNFe>";
  }
  // A processed correction letter: the event and its registration in one element. The sequence is
  // written as a zero and one digit at the end of the Id, so seq must be from 1 to 9. For seq 2
  // the Id ends in 02 and the protocol is 135000000000302.
  static std::string CartaCorrecao(const std::string& chave, int seq) {
    const std::string s = std::to_string(seq);
    return "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110110" + chave + "0" + s +
           "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" + teste::kCnpjCertificado + "</CNPJ><chNFe>" + chave +
           "</chNFe><dhEvento>2024-02-10T10:00:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>" + s +
           "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de Correcao"
           "</descEvento></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
           "<cStat>135</cStat><chNFe>" + chave + "</chNFe><tpEvento>110110</tpEvento><nSeqEvento>" + s +
           "</nSeqEvento><dhRegEvento>2024-02-10T10:00:01-03:00</dhRegEvento><nProt>13500000000030" + s +
           "</nProt></infEvento></retEvento></procEventoNFe>";
  }
  // Lists what was saved except the requests and answers of the query itself, recognised by sit in
  // their names. The names are sorted because a directory is read in no fixed order. The iterator
  // throws if the Docs folder does not exist.
  std::vector<std::string> ArquivosSalvos() const {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pasta_ + "/Docs")) {
      const std::string nome = e.path().filename().string();
      if (e.is_regular_file() && nome.find("sit") == std::string::npos) nomes.push_back(nome);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  std::string pasta_;
  std::vector<std::string> respostas_;
  std::vector<std::string> enviados_;
  TFiscalNFe nfe_;
};

// Each query stands on its own answer: the key as digits, the old-style
// cancellation's protocol, and nothing of the query before when the next one
// gets no answer.
TEST_F(SituacaoPorChaveTest, EachQueryStandsOnItsOwnAnswer) {
  TNFeConsulta& consulta = nfe_.WebServices().Consulta;
  const std::string chave = Chave(1);
  // The key is given as people paste it, with blanks, a hyphen and a line break. Only the digits
  // may remain, both in the service and in the request sent.
  consulta.SetNFeChave(" " + chave.substr(0, 4) + " " + chave.substr(4, 4) + "-" + chave.substr(8) + "\r\n");
  EXPECT_EQ(consulta.NFeChave(), chave);

  // Cancelled the old way (retCancNFe, no event): the cancellation's protocol.
  respostas_.push_back(Resposta(Cabecalho(chave, 101) + Protocolo(chave) +
                                "<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><cStat>101</cStat><xMotivo>"
                                "Cancelamento de NF-e homologado</xMotivo><chNFe>" + chave + "</chNFe><dhRecbto>"
                                "2024-01-16T11:00:00-03:00</dhRecbto><nProt>135000000000222</nProt></infCanc>"
                                "</retCancNFe>"));
  ASSERT_TRUE(consulta.ExecutarServico());
  EXPECT_NE(enviados_.back().find("<chNFe>" + chave + "</chNFe>"), std::string::npos) << "the digits are sent";
  // The answer holds two protocols, the authorisation ending in 111 and the cancellation ending in
  // 222. For a cancelled note the service reports the cancellation's, with its own date.
  EXPECT_EQ(consulta.Protocolo, "135000000000222");
  EXPECT_DOUBLE_EQ(consulta.DhRecbto, platform::EncodeDateTime(2024, 1, 16, 11, 0, 0));
  EXPECT_EQ(consulta.retCancNFe.nProt, "135000000000222");
  EXPECT_EQ(consulta.procNFe.xMsg, "Aviso");

  // The next key gets no answer: nothing of the last query's protocol stays.
  consulta.SetNFeChave(Chave(2));
  EXPECT_THROW(consulta.ExecutarServico(), EFiscalDFeException);
  EXPECT_EQ(consulta.Protocolo, "");
  EXPECT_EQ(consulta.retCancNFe.nProt, "");
  EXPECT_EQ(consulta.procNFe.nProt, "");
  EXPECT_EQ(consulta.procNFe.dhRecbto, 0);
  EXPECT_EQ(consulta.procNFe.verAplic, "");
  EXPECT_EQ(consulta.procNFe.cMsg, 0);
  EXPECT_EQ(consulta.procNFe.xMsg, "");
  EXPECT_EQ(consulta.procNFe.versao, "");
}

// Events are saved apart for a key queried alone; a loaded note is touched
// only by an answer about it that the authority processed.
TEST_F(SituacaoPorChaveTest, EventsOfAKeyAloneAreSavedAndOtherNotesAreLeftAlone) {
  const std::string chave = Chave(1);
  respostas_.push_back(Resposta(Cabecalho(chave, 100) + Protocolo(chave) + CartaCorrecao(chave, 1) +
                                CartaCorrecao(chave, 2) + CartaCorrecao(chave, 3)));
  // The second argument asks for the events to be extracted. No note is loaded for this key, so
  // each event goes to a file of its own.
  ASSERT_TRUE(nfe_.Consultar(chave, true));
  // Each name is made of the digits of the event's Id: the kind 110110, the key and the two-digit
  // sequence. The three letters of one note therefore do not overwrite each other.
  EXPECT_EQ(ArquivosSalvos(), (std::vector<std::string>{"110110" + chave + "01-procEventoNFe.xml",
                                                        "110110" + chave + "02-procEventoNFe.xml",
                                                        "110110" + chave + "03-procEventoNFe.xml"}));
  // Removed so that the later check for an empty list speaks only of the queries that follow.
  std::filesystem::remove_all(pasta_ + "/Docs");

  const std::string caminho = pasta_ + "/nfce1.xml";
  std::ofstream(caminho) << XmlNFCe(1);
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromFile(caminho, false));
  NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
  // Text and file are kept before the queries, so that any change to the note can be seen both in
  // memory and on disk.
  const std::string xmlAntes = nota.XMLOriginal();
  const std::string arquivoAntes = platform::ReadWholeFile(caminho);
  // Not known to the authority (217): result false, the note untouched.
  respostas_.push_back(Resposta(Cabecalho(nota.NumID(), 217)));
  // Consultar returns true for the code 217 as well. A caller that wants to know whether the note
  // is authorised has to read the cStat of the service.
  ASSERT_TRUE(nfe_.Consultar());
  EXPECT_EQ(nfe_.WebServices().Consulta.cStat, 217);
  EXPECT_EQ(nota.cStat(), 0);
  EXPECT_EQ(nota.XMLOriginal(), xmlAntes);
  // Another key while the note is loaded: answered, nothing written or saved.
  TNFeConsulta& consulta = nfe_.WebServices().Consulta;
  // The service is run directly. Consultar with a key would drop the loaded note, and this part
  // needs it to stay loaded while another key is asked about.
  consulta.SetNFeChave(chave);
  consulta.ExtrairEventos = true;
  respostas_.push_back(Resposta(Cabecalho(chave, 100) + Protocolo(chave) + CartaCorrecao(chave, 1)));
  ASSERT_TRUE(consulta.ExecutarServico());
  EXPECT_EQ(consulta.Protocolo, "135000000000111");
  EXPECT_EQ(nota.cStat(), 0);
  EXPECT_EQ(nota.XMLOriginal(), xmlAntes);
  // The document that joins a note to its events is built for a loaded note only; here the key
  // belonged to none of them.
  EXPECT_EQ(consulta.XMLNFeDFe, "");
  EXPECT_EQ(ArquivosSalvos(), std::vector<std::string>{});
  EXPECT_EQ(platform::ReadWholeFile(caminho), arquivoAntes);
}

// Every scripted field reaches the reply of the service it is queued for;
// one that reply would ignore is refused when queued, so no test believes it
// exercised a reply it never got.
TEST(AutoridadeFiscalFakeTest, FieldsTheServicesReplyDoesNotUseAreRefusedWhenQueued) {
  // Builds one script for each field in question and queues it for services that use the field and
  // for others that do not. Acceptance is no exception, refusal is std::invalid_argument at the
  // moment of queueing.
  teste::AutoridadeFiscalFake fake;
  struct Caso {
    const char* servico;
    Roteiro roteiro;
    bool aceito;
  };
  Roteiro chave;
  chave.chNFe = "35181211222333000181650010000000021202405170";
  Roteiro digest;
  digest.digVal = "AAAA";
  Roteiro notas;
  notas.cStatNotas = {100};
  Roteiro lote;
  lote.cStatLote = 215;
  // A fault and a status code exclude each other: a SOAP fault has no service answer in which the
  // code could appear.
  Roteiro falhaComStatus;
  falhaComStatus.falhaSoap = true;
  falhaComStatus.cStat = 100;
  Roteiro eventos;
  eventos.eventos.push_back({});
  // The same script may be accepted for one service and refused for another. The digest, for
  // example, fits the situation query but not the distribution or the event service. A service the
  // fake does not know is refused even with an empty script.
  const Caso casos[] = {
      {"NFeConsultaProtocolo4", chave, true},
      {"NFeConsultaProtocolo4", digest, true},
      {"NFeConsultaProtocolo4", eventos, true},
      {"NFeRetAutorizacao4", chave, true},
      {"NFeRetAutorizacao4", notas, true},
      {"NFeAutorizacao4", lote, true},
      {"NFeRecepcaoEvento4", chave, true},
      {"NFeStatusServico4", chave, false},
      {"NFeConsultaProtocolo4", notas, false},
      {"NFeDistribuicaoDFe", digest, false},
      {"NFeInutilizacao4", eventos, false},
      {"NFeRecepcaoEvento4", digest, false},
      {"NFeRetAutorizacao4", lote, false},
      {"NFeStatusServico4", falhaComStatus, false},
      {"ServicoQueNaoExiste", Roteiro{}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.servico);
    if (c.aceito) {
      EXPECT_NO_THROW(fake.ProximaResposta(c.servico, c.roteiro));
    } else {
      EXPECT_THROW(fake.ProximaResposta(c.servico, c.roteiro), std::invalid_argument);
    }
  }
}

// Goes through voiding with a range that succeeds, the folder layout of the saved document, a
// repeated range, and the checks of justification, model and taxpayer number, which are done
// before anything is sent.
TEST_F(WebServicesTest, VoidingSignsTheRequestAndKeepsTheProcessedDocument) {
  TWebServices& ws = nfe_.WebServices();
  nfe_.Configuracoes().Geral().SetSalvar(true);
  ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no caixa", 2026, 65, 1, 15, 17);
  EXPECT_EQ(fake_.Pedidos().back().erros, "");
  EXPECT_EQ(ws.Inutilizacao.cStat, 102);
  EXPECT_FALSE(ws.Inutilizacao.Protocolo.empty());
  // The identifier is built from fixed-width parts: state 35, year 26, the CNPJ, model 65, series
  // 001, first number 000000015 and last number 000000017. A part without its leading zeros would
  // shift all that follow.
  EXPECT_EQ(ws.Inutilizacao.ID, std::string("ID3526") + teste::kCnpjCertificado + "65001000000015000000017");
  EXPECT_TRUE(std::filesystem::exists(ws.Inutilizacao.NomeArquivo));
  EXPECT_NE(ws.Inutilizacao.XML_ProcInutNFe.find("<ProcInutNFe"), std::string::npos);
  // The request, the answer and the processed document share the digits of
  // the request's identifier; the processed one goes to the voiding folder,
  // with a company level only when the folders are separated by CNPJ.
  auto& arquivos = nfe_.Configuracoes().Arquivos();
  // The file names use the identifier without its two letters.
  const std::string prefixo = SomenteNumeros(ws.Inutilizacao.ID);
  const auto naPasta = [](const std::string& pasta, const std::string& nome) {
    return (std::filesystem::path(pasta) / nome).string();
  };
  EXPECT_EQ(ws.Inutilizacao.NomeArquivo, naPasta(arquivos.GetPathInu("", "", "NFCe"), prefixo + "-procInutNFe.xml"));
  for (const char* sufixo : {"-ped-inu.xml", "-inu.xml"}) {
    EXPECT_TRUE(std::filesystem::exists(arquivos.PathSalvar() + "/" + prefixo + sufixo)) << sufixo;
  }
  // Separation by CNPJ adds a folder level to the path. The next range must be saved under it,
  // which is compared both with the path the settings compute and with the CNPJ in the name.
  arquivos.SetSepararPorCNPJ(true);
  arquivos.OrdenacaoPath().clear();
  ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no caixa", 2026, 65, 1, 18, 18);
  EXPECT_EQ(ws.Inutilizacao.NomeArquivo, naPasta(arquivos.GetPathInu(teste::kCnpjCertificado, "", "NFCe"),
                                                 SomenteNumeros(ws.Inutilizacao.ID) + "-procInutNFe.xml"));
  EXPECT_NE(ws.Inutilizacao.NomeArquivo.find(std::string("/") + teste::kCnpjCertificado + "/"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(ws.Inutilizacao.NomeArquivo));

  Roteiro repetida;
  repetida.cStat = 563;
  fake_.ProximaResposta("NFeInutilizacao4", repetida);
  EXPECT_EQ(Mensagem([&] {
              ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no caixa", 2026, 65, 1, 15, 17);
            }),
            "Rejeição: Inutilização já solicitada");
  // 563 says that the range had been voided before. The call raises the reason, yet the document
  // with request and answer is available, because the numbers are void all the same.
  EXPECT_FALSE(ws.Inutilizacao.XML_ProcInutNFe.empty()) << "563 still builds the processed document";

  // Trimmed, this text has 14 characters, one less than required; with its blanks it would have
  // 18. The blanks must not count.
  EXPECT_EQ(Mensagem([&] { ws.Inutiliza(teste::kCnpjCertificado, "  curta demais..  ", 2026, 65, 1, 1, 1); }),
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
            "caracteres");
  // Only blanks is treated as no justification, which has a message of its own, and not as one
  // that is too short.
  EXPECT_EQ(Mensagem([&] { ws.Inutiliza(teste::kCnpjCertificado, "   ", 2026, 65, 1, 1, 1); }),
            "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  ws.Inutiliza(teste::kCnpjCertificado, " quinze letras!! ", 2026, 65, 1, 19, 19);
  EXPECT_EQ(ws.Inutilizacao.Justificativa(), "quinze letras!!") << "fifteen characters after trimming are enough";
  // Characters, not bytes: an accented letter counts once, and line breaks
  // at the ends go with the blanks.
  EXPECT_EQ(Mensagem([&] { ws.Inutiliza(teste::kCnpjCertificado, "\r\nNumeração ação\r\n", 2026, 65, 1, 1, 1); }),
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
            "caracteres");
  // One more letter gives 15 characters, the minimum. The accents must also arrive unchanged in
  // the processed document.
  ws.Inutiliza(teste::kCnpjCertificado, "\r\n Numeração açãos \r\n", 2026, 65, 1, 21, 21);
  EXPECT_EQ(ws.Inutilizacao.Justificativa(), "Numeração açãos");
  EXPECT_EQ(fake_.Pedidos().back().erros, "");
  EXPECT_NE(ws.Inutilizacao.XML_ProcInutNFe.find("<xJust>Numeração açãos</xJust>"), std::string::npos)
      << ws.Inutilizacao.XML_ProcInutNFe;
  // Model 57 is neither an NF-e nor an NFC-e, the two models whose numbers this service voids.
  EXPECT_EQ(Mensagem([&] { ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha", 2026, 57, 1, 1, 1); }),
            "Modelo Inválido: 57");
  // It has 14 digits, so it is checked as a CNPJ, and its check digits are wrong.
  EXPECT_EQ(Mensagem([&] { ws.Inutiliza("11111111111111", "Numeracao pulada por falha", 2026, 65, 1, 1, 1); }),
            "CNPJ: 11111111111111, inválido.");
  // Up to eleven digits are a CPF and checked as one.
  const size_t postados = fake_.Pedidos().size();
  // Without its punctuation the number has 11 digits, so the CPF rule applies, and the last check
  // digit should be 5 and not 4. The message says CNPJ for both kinds and shows the digits without
  // punctuation.
  EXPECT_EQ(Mensagem([&] { ws.Inutiliza("529.982.247-24", "Numeracao pulada por falha", 2026, 65, 1, 1, 1); }),
            "CNPJ: 52998224724, inválido.");
  EXPECT_EQ(fake_.Pedidos().size(), postados) << "refused before any call";
  // The outcome of this call is not examined. What counts is that the corrected number passed the
  // check and led to a request.
  Mensagem([&] { ws.Inutiliza(" 529.982.247-25 ", "Numeracao pulada por falha", 2026, 65, 1, 1, 1); });
  EXPECT_EQ(ws.Inutilizacao.CNPJ, "52998224725");
  EXPECT_EQ(fake_.Pedidos().size(), postados + 1) << "a valid CPF goes to the authority";
}

// Two kinds of broken reply: a SOAP fault, which comes with an HTTP error, and a body that is cut
// off. Both must end in an error that shows what came back, and the second is run again with a
// hook that takes the error.
TEST_F(WebServicesTest, FaultsAndMalformedRepliesSurfaceAsErrors) {
  Roteiro falha;
  falha.falhaSoap = true;
  fake_.ProximaResposta("NFeStatusServico4", falha);
  const std::string erro = Mensagem([&] { nfe_.WebServices().StatusServico.ExecutarServico(); });
  EXPECT_NE(erro.find("Erro HTTP: 500"), std::string::npos) << erro;
  EXPECT_NE(erro.find("Erro interno do servidor"), std::string::npos) << erro;

  Roteiro malformado;
  malformado.corpoMalformado = true;
  fake_.ProximaResposta("NFeStatusServico4", malformado);
  // The raw reply follows the message after a line break, so that the log shows what the server
  // really sent.
  EXPECT_EQ(Mensagem([&] { nfe_.WebServices().StatusServico.ExecutarServico(); }),
            "Erro ao obter resposta do webservice.\r\n<soap:Envelope><soap:Body><nfeResultMsg>");

  std::vector<std::string> log;
  nfe_.SetOnGerarLog([&](const std::string& linha, bool& tratado) {
    log.push_back(linha);
    tratado = linha.rfind("ERRO: ", 0) == 0;
  });
  fake_.ProximaResposta("NFeStatusServico4", malformado);
  EXPECT_FALSE(nfe_.WebServices().StatusServico.ExecutarServico()) << "a handled error ends the call with false";
}

// A cancellation needs the protocol of the authorisation. The note loaded here has none, so
// sending the event must first ask for it. The test goes on to the saved event, to later queries
// and to the note's own file.
TEST_F(WebServicesTest, CancellationOfANoteWithoutProtocolQueriesItFirstAndKeepsTheProcessedEvent) {
  const std::string caminho = pasta_ + "/nfce1.xml";
  std::ofstream(caminho) << XmlNFCe(1);
  std::string protocoloAutorizacao;
  {
    // Another till authorised the note; this component only has the unsigned file.
    TFiscalNFe outro;
    // The other component has its own folders but shares the authority, which is why the authority
    // knows the note when the first component asks.
    teste::ConfigurarPastas(outro, pasta_ + "/outro");
    teste::ConfigurarCertificado(outro);
    outro.Configuracoes().Geral().SetModeloDF(moNFCe);
    outro.Configuracoes().Geral().SetCSC("CSC0TESTE0VAREJON0123");
    outro.Configuracoes().WebServices().SetAmbiente(taHomologacao);
    fake_.Configurar(outro);
    // It works on a copy, because sending rewrites the file a note was loaded from. The original
    // must stay without signature and protocol.
    const std::string copia = pasta_ + "/copia.xml";
    std::filesystem::copy_file(caminho, copia);
    ASSERT_TRUE(outro.NotasFiscais().LoadFromFile(copia, false));
    ASSERT_TRUE(outro.Enviar(1, false, true));
    protocoloAutorizacao = outro.NotasFiscais().Items(0).NFe().protNFe.nProt;
  }
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromFile(caminho, false));
  const std::string chave = nfe_.NotasFiscais().Items(0).NumID();
  nfe_.Configuracoes().Arquivos().SetSalvarEvento(true);

  // Key, taxpayer number and protocol are left out on purpose. Sending the event has to take them
  // from the loaded note and from the query.
  TInfEventoCollectionItem& item = nfe_.EventoNFe().New();
  item.InfEvento.tpEvento = teCancelamento;
  item.InfEvento.dhEvento = platform::Now();
  item.InfEvento.detEvento.xJust = "Cliente desistiu da compra no caixa";
  ASSERT_TRUE(nfe_.EnviarEvento(7));

  const auto pedidos = fake_.Pedidos();
  // One request came from the other component's authorisation. The two that follow are this
  // component's: first the query for the protocol, then the event.
  ASSERT_EQ(pedidos.size(), 3u);
  EXPECT_EQ(pedidos[1].servico, "NFeConsultaProtocolo4");
  EXPECT_EQ(pedidos[2].servico, "NFeRecepcaoEvento4");
  EXPECT_EQ(pedidos[2].erros, "") << "the batch passes its schema and every evento's signature verifies";
  EXPECT_EQ(item.InfEvento.chNFe, chave) << "an event without key takes the first note's";
  EXPECT_EQ(item.InfEvento.CNPJ, teste::kCnpjCertificado);
  EXPECT_EQ(item.RetInfEvento.cStat, 135);
  EXPECT_FALSE(item.RetInfEvento.nProt.empty());
  std::string erro;
  EXPECT_TRUE(nfe_.SSL().Validar(item.RetInfEvento.XML, platform::testing::SchemasDir() + "procEventoCancNFe_v1.00.xsd",
                                 erro))
      << erro << "\n" << item.RetInfEvento.XML;
  EXPECT_TRUE(std::filesystem::exists(item.RetInfEvento.NomeArquivo)) << item.RetInfEvento.NomeArquivo;
  // The name is the event's Id without its letters, in the folder the settings give for
  // cancellations of this CNPJ.
  EXPECT_EQ(item.RetInfEvento.NomeArquivo,
            (std::filesystem::path(nfe_.Configuracoes().Arquivos().GetPathEvento(teCancelamento, teste::kCnpjCertificado,
                                                                                  "")) /
             (SomenteNumeros(item.InfEvento.Id) + "-procEventoNFe.xml"))
                .string());
  // The service keeps the answer, the processed document in its result.
  const TRetEventoNFe& resposta = nfe_.WebServices().EnvEvento.RetEventoNFe;
  // 128 is the status of the batch, processed, and 135 that of the event, registered. Whether a
  // cancellation took effect is read from the event's code.
  EXPECT_EQ(resposta.cStat, 128);
  ASSERT_EQ(resposta.retEvento.size(), 1u);
  EXPECT_EQ(resposta.retEvento[0].XML, item.RetInfEvento.XML);
  EXPECT_EQ(resposta.retEvento[0].NomeArquivo, item.RetInfEvento.NomeArquivo);

  // The situation query now reports the cancellation's protocol, and with
  // ExtrairEventos saves the event apart.
  const std::string salvoNoEnvio = item.RetInfEvento.NomeArquivo;
  // Deleted so that the file found after the query can only have been written by the query.
  std::filesystem::remove(salvoNoEnvio);
  ASSERT_TRUE(nfe_.Consultar(chave, true));
  EXPECT_EQ(nfe_.WebServices().Consulta.cStat, 101);
  // The note has two protocols by now. Since it is cancelled, the query reports the one of the
  // cancellation.
  EXPECT_EQ(nfe_.WebServices().Consulta.Protocolo, item.RetInfEvento.nProt);
  ASSERT_EQ(nfe_.WebServices().Consulta.procEventoNFe.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(salvoNoEnvio)) << salvoNoEnvio;

  // The same query for the note loaded from its file brings the note up to
  // date and rewrites that file: from the authorisation's protocol unless
  // cancelled notes are to be updated, then from the cancellation.
  for (const bool atualizarCancelado : {false, true}) {
    SCOPED_TRACE(atualizarCancelado ? "AtualizarXMLCancelado" : "authorisation kept");
    // Each round starts from the unsigned note, as the query of the round before has rewritten the
    // file with a protocol.
    std::ofstream(caminho, std::ios::trunc) << XmlNFCe(1);
    nfe_.NotasFiscais().Clear();
    ASSERT_TRUE(nfe_.NotasFiscais().LoadFromFile(caminho, false));
    nfe_.Configuracoes().Geral().SetAtualizarXMLCancelado(atualizarCancelado);
    ASSERT_TRUE(nfe_.Consultar());
    const NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
    EXPECT_EQ(nfe_.WebServices().Consulta.Protocolo, item.RetInfEvento.nProt);
    // The setting decides which protocol the note itself keeps: 100 from the authorisation, or 101
    // from the cancellation. The service reports the cancellation in both rounds.
    EXPECT_EQ(nota.cStat(), atualizarCancelado ? 101 : 100);
    EXPECT_EQ(nota.NFe().protNFe.nProt, atualizarCancelado ? item.RetInfEvento.nProt : protocoloAutorizacao);
    const std::string gravado = platform::ReadWholeFile(caminho);
    EXPECT_NE(gravado.find("<nProt>" + nota.NFe().protNFe.nProt + "</nProt>"), std::string::npos)
        << "the file it was loaded from is rewritten";
    // Either way, the note goes with its events into one document, saved by its key.
    const std::string& conjunto = nfe_.WebServices().Consulta.XMLNFeDFe;
    // The position 38 is the length of the XML declaration, so the document must begin with NFeDFe
    // right after it, with nothing between.
    EXPECT_EQ(conjunto.find("<NFeDFe><procNFe versao=\"4.00\"><NFe"), 38u) << conjunto;
    EXPECT_NE(conjunto.find("<nProt>" + item.RetInfEvento.nProt + "</nProt>"), std::string::npos);
    const TNFe& n = nota.NFe();
    auto& arquivos = nfe_.Configuracoes().Arquivos();
    // The folder depends on a setting: either the note's date of emission or the current date
    // decides which one is used, so the test has to compute it in the same way.
    const std::string pastaNota = arquivos.GetPathNFe(arquivos.EmissaoPathNFe() ? n.ide.dhEmi : platform::Now(),
                                                      n.emit.CNPJCPF, n.emit.IE, n.ide.mod);
    EXPECT_EQ(platform::ReadWholeFile(NomeNaPasta(pastaNota, chave + "-NFeDFe.xml")), conjunto);
    // Removed so that the next round has to write it again; a file left from this round would hide
    // a save that did not happen.
    std::filesystem::remove(NomeNaPasta(pastaNota, chave + "-NFeDFe.xml"));
  }
}

// A saved document's file-name ending and the published schema its kind
// and version must pass ("": a document of our own, no published schema).
struct DocumentoSalvo {
  // The word final is special in C++ only after a class name or a function's parameters, so it can
  // be used as a field name.
  std::string final;
  std::string schema;
};

// Every file saved under `pasta` (the SOAP envelopes aside: they are kept as
// they travelled, and no schema covers them) against the schema of the first
// row whose ending it has; a file no row names fails, and so does a row no
// file matched. The more specific endings come first.
void ConferirDocumentosSalvos(TFiscalNFe& nfe, const std::string& pasta,
                              const std::vector<DocumentoSalvo>& documentos) {
  // One counter for each row of the table. At the end a row still at 0 means that an expected
  // document was never saved, which a check of the existing files alone would not notice.
  std::vector<int> achados(documentos.size(), 0);
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta)) {
    if (!e.is_regular_file()) continue;
    const std::string nome = e.path().filename().string();
    if (nome.ends_with("-soap.xml")) continue;
    SCOPED_TRACE(e.path().string());
    // The first matching row wins. A name that ends in -ped-sta.xml also ends in -sta.xml, so the
    // request's row must stand before the answer's, or the request would be checked against the
    // wrong schema.
    const auto documento = std::find_if(documentos.begin(), documentos.end(),
                                        [&](const DocumentoSalvo& d) { return nome.ends_with(d.final); });
    if (documento == documentos.end()) {
      ADD_FAILURE() << "a saved document without its schema in the table";
      continue;
    }
    ++achados[static_cast<size_t>(documento - documentos.begin())];
    // A row without a schema counts the file as expected and leaves its content unchecked.
    if (documento->schema.empty()) continue;
    std::string erro;
    std::string xml = platform::ReadWholeFile(e.path().string());
    // A data message that the service's body carries inside a bare
    // nfeDadosMsg (the distribution's) is kept so; the document is inside.
    const std::string abre = "<nfeDadosMsg>", fecha = "</nfeDadosMsg>";
    // The wrapper is removed only if it encloses the whole document: its opening tag must be at
    // the start or right after the declaration. Without a declaration find gives npos, and adding
    // 2 wraps round to 1, so the tag must then be at position 0 or 1.
    if (const size_t inicio = xml.find(abre);
        inicio != std::string::npos && inicio <= xml.find("?>") + 2 && xml.ends_with(fecha)) {
      // The length is what is left after the part before the tag, the opening tag and the closing
      // tag are taken off. With a declaration of 38 characters, tags of 13 and 14 and a message of
      // 200, that is 265 - 14 - 38 - 13 = 200.
      xml = xml.substr(inicio + abre.size(), xml.size() - fecha.size() - inicio - abre.size());
    }
    EXPECT_TRUE(nfe.SSL().Validar(xml, platform::testing::SchemasDir() + documento->schema, erro))
        << documento->schema << ": " << erro << "\n" << xml;
  }
  for (size_t i = 0; i < documentos.size(); ++i) EXPECT_GT(achados[i], 0) << documentos[i].final << " was not saved";
}

// Every document the component saves passes the published schema of its
// kind and version: the note, the note with its protocol, the processed
// event (also when the situation query saves it again) and the voided range,
// and each request and answer kept. A document saved under another
// document's version or namespace fails here.
class DocumentosSalvosTest : public WebServicesTest {};

// Runs status, authorisation, cancellation, both kinds of query and voiding with all saving
// switched on, then checks every file left in the folder. At the end it tries to replace a valid
// event with one that its schema refuses.
TEST_F(DocumentosSalvosTest, EverySavedDocumentPassesThePublishedSchemaOfItsKind) {
  auto& c = nfe_.Configuracoes();
  c.Geral().SetSalvar(true);
  c.WebServices().SetSalvar(true);
  c.Arquivos().SetSalvar(true);
  c.Arquivos().SetSalvarEvento(true);

  ASSERT_TRUE(nfe_.WebServices().StatusServico.ExecutarServico());
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlNFCe(1), false));
  ASSERT_TRUE(nfe_.Enviar(1, false, true));
  const std::string chave = nfe_.NotasFiscais().Items(0).NumID();
  // The signed note without its protocol. It is loaded again further down, so that the query has
  // something to join the protocol to.
  const std::string assinada = nfe_.NotasFiscais().Items(0).XMLAssinado();
  TInfEventoCollectionItem& item = nfe_.EventoNFe().New();
  item.InfEvento.chNFe = chave;
  item.InfEvento.tpEvento = teCancelamento;
  item.InfEvento.dhEvento = platform::Now();
  item.InfEvento.detEvento.xJust = "Cliente desistiu da compra no caixa";
  ASSERT_TRUE(nfe_.EnviarEvento(7));
  ASSERT_EQ(item.RetInfEvento.cStat, 135);
  // The query saves under this same name, so the path is kept for the last part, where the valid
  // file must survive.
  const std::string salvoNoEnvio = item.RetInfEvento.NomeArquivo;
  // The query of the cancelled note saves the event again, under the same name.
  ASSERT_TRUE(nfe_.Consultar(chave, true));
  ASSERT_EQ(nfe_.WebServices().Consulta.procEventoNFe.size(), 1u);
  {
    // The event as the query gives it is what the programs store as the
    // note's cancellation: a document of its own, in the NF-e namespace.
    std::string erro;
    const std::string& evento = nfe_.WebServices().Consulta.procEventoNFe[0].XML;
    EXPECT_TRUE(nfe_.SSL().Validar(evento, platform::testing::SchemasDir() + "procEventoCancNFe_v1.00.xsd", erro))
        << erro << "\n" << evento;
  }
  // The query of the signed note loaded again joins it to its protocol and,
  // with its events, into one document.
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(assinada, false));
  ASSERT_TRUE(nfe_.Consultar());
  ASSERT_FALSE(nfe_.WebServices().Consulta.XMLNFeDFe.empty());
  nfe_.WebServices().Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no caixa", 2026, 65, 1, 15, 17);

  ConferirDocumentosSalvos(nfe_, pasta_ + "/Docs",
                           {{"-ped-sta.xml", "consStatServ_v4.00.xsd"},
                            {"-sta.xml", "retConsStatServ_v4.00.xsd"},
                            {"-env-lot.xml", "enviNFe_v4.00.xsd"},
                            {"-pro-lot.xml", "retEnviNFe_v4.00.xsd"},
                            {"-nfe.xml", "procNFe_v4.00.xsd"},
                            {"-ped-eve.xml", "envEventoCancNFe_v1.00.xsd"},
                            {"-eve.xml", "retEnvEventoCancNFe_v1.00.xsd"},
                            {"-procEventoNFe.xml", "procEventoCancNFe_v1.00.xsd"},
                            {"-ped-sit.xml", "consSitNFe_v4.00.xsd"},
                            {"-sit.xml", "retConsSitNFe_v4.00.xsd"},
                            {"-ped-inu.xml", "inutNFe_v4.00.xsd"},
                            {"-inu.xml", "retInutNFe_v4.00.xsd"},
                            {"-procInutNFe.xml", "procInutNFe_v4.00.xsd"},
                            {"-NFeDFe.xml", ""}});

  // An answer whose event the schema refuses leaves the valid copy in place.
  const std::string valido = platform::ReadWholeFile(salvoNoEnvio);
  // This hook passes the request on to the real connection and changes the reply on its way back.
  // Replies of other services are returned as they came.
  nfe_.OnTransmit = [this](const std::string& dados, const std::string& url, const std::string& soapAction,
                           const std::string& mimeType, std::string& resposta, int& http, int& interno) {
    std::string pedido = dados;
    resposta = nfe_.SSL().Enviar(pedido, url, soapAction, mimeType);
    http = 200;
    interno = 0;
    if (url.find("ConsultaProtocolo") == std::string::npos) return;
    const std::string de = "<nSeqEvento>1</nSeqEvento>", para = "<nSeqEvento>um</nSeqEvento>";
    // Each replacement continues after the text just inserted, so the loop moves forward and ends.
    // The sequence appears in the event and in its answer, hence more than one replacement.
    for (size_t p = 0; (p = resposta.find(de, p)) != std::string::npos; p += para.size()) {
      resposta.replace(p, de.size(), para);
    }
  };
  ASSERT_TRUE(nfe_.Consultar(chave, true));
  // Confirms that the altered event did reach the component. Without this the next check would
  // also pass if nothing had been changed at all.
  ASSERT_NE(nfe_.WebServices().Consulta.procEventoNFe.at(0).XML.find("<nSeqEvento>um</nSeqEvento>"),
            std::string::npos);
  // The copy on disk was valid and the new one is not, so the file must be byte for byte the old
  // one.
  EXPECT_EQ(platform::ReadWholeFile(salvoNoEnvio), valido);
}

// Two events for two notes in one batch: each gets its own answer and, when
// registered (135), registered without a link to the note (136) or
// registered out of time (155), its own processed event with its own signed
// event, saved; a refused one (573) gets its code only.
TEST_F(WebServicesTest, EachEventOfABatchGetsItsOwnAnswerAndProcessedEvent) {
  // Saving of events is switched on, as the test compares each processed event with its file.
  nfe_.Configuracoes().Arquivos().SetSalvarEvento(true);
  std::vector<std::string> chaves;
  for (int numero : {1, 2}) {
    chaves.push_back(MontarChaveAcesso(35, platform::EncodeDateTime(2024, 5, 2), teste::kCnpjCertificado, 1, numero, 1,
                                       12345678, 65));
  }
  TNFeEnvEvento& servico = nfe_.WebServices().EnvEvento;
  for (const int cStat : {135, 136, 155, 573}) {
    SCOPED_TRACE(cStat);
    // The list is emptied for each code. Otherwise the events of the round before would be sent
    // again and the batch would hold more than two.
    nfe_.EventoNFe().Evento.clear();
    for (const std::string& chave : chaves) {
      TInfEvento& evento = nfe_.EventoNFe().New().InfEvento;
      evento.tpEvento = teCCe;
      evento.CNPJ = teste::kCnpjCertificado;
      evento.chNFe = chave;
      evento.dhEvento = platform::Now();
      evento.nSeqEvento = 1;
      evento.detEvento.xCorrecao = "Endereco do destinatario corrigido";
    }
    Roteiro roteiro;
    // One code for the whole script, given to both events of the batch.
    roteiro.cStat = cStat;
    fake_.ProximaResposta("NFeRecepcaoEvento4", roteiro);
    servico.idLote = cStat;
    // The result of the call speaks of the batch. Even in the round in which both events are
    // refused with 573 it is true, so a caller has to look at each event.
    ASSERT_TRUE(servico.ExecutarServico()) << "the batch was processed, whatever each event's code";
    EXPECT_EQ(fake_.Pedidos().back().erros, "");
    ASSERT_EQ(servico.RetEventoNFe.retEvento.size(), 2u);
    for (size_t i = 0; i < chaves.size(); ++i) {
      const TInfEventoCollectionItem& item = *nfe_.EventoNFe().Evento[i];
      EXPECT_EQ(item.RetInfEvento.cStat, cStat);
      EXPECT_FALSE(item.RetInfEvento.nProt.empty());
      // A refused event has no processed document, hence neither XML nor file name, and the checks
      // below do not apply to it.
      if (cStat == 573) {
        EXPECT_TRUE(item.RetInfEvento.XML.empty());
        EXPECT_TRUE(item.RetInfEvento.NomeArquivo.empty());
        continue;
      }
      const std::string& proc = item.RetInfEvento.XML;
      const std::string propria = "<chNFe>" + chaves[i] + "</chNFe>";
      // The key must appear twice in the processed event: first in the signed event, then in the
      // authority's answer. The second search starts after the first find.
      const size_t noEvento = proc.find(propria);
      ASSERT_NE(noEvento, std::string::npos) << proc;
      EXPECT_NE(proc.find(propria, noEvento + 1), std::string::npos) << "its answer names its own key";
      // With two events, 1 - i is the index of the other one.
      EXPECT_EQ(proc.find(chaves[1 - i]), std::string::npos) << "nothing of the other event";
      EXPECT_NE(proc.find("<nProt>" + item.RetInfEvento.nProt + "</nProt>"), std::string::npos);
      std::string erro;
      EXPECT_TRUE(nfe_.SSL().Validar(proc, platform::testing::SchemasDir() + "procCCeNFe_v1.00.xsd", erro))
          << erro << "\n" << proc;
      EXPECT_EQ(platform::ReadWholeFile(item.RetInfEvento.NomeArquivo), proc);
    }
  }
}

// Two correction letters of one note in one batch: each takes the answer
// that repeats its own sequence, and its processed event joins its own signed
// event to that answer.
TEST_F(WebServicesTest, TwoEventsOfOneNoteEachTakeTheirOwnAnswer) {
  // Both events name the same note, so the key cannot tell their answers apart. What differs is
  // the sequence.
  nfe_.Configuracoes().Arquivos().SetSalvarEvento(true);
  const std::string chave =
      MontarChaveAcesso(35, platform::EncodeDateTime(2024, 5, 2), teste::kCnpjCertificado, 1, 5, 1, 12345678, 65);
  for (const int sequencia : {1, 2}) {
    TInfEvento& evento = nfe_.EventoNFe().New().InfEvento;
    evento.tpEvento = teCCe;
    evento.CNPJ = teste::kCnpjCertificado;
    evento.chNFe = chave;
    evento.dhEvento = platform::Now();
    evento.nSeqEvento = sequencia;
    evento.detEvento.xCorrecao = "Correcao numero " + std::to_string(sequencia) + " do endereco";
  }
  TNFeEnvEvento& servico = nfe_.WebServices().EnvEvento;
  servico.idLote = 12;
  ASSERT_TRUE(servico.ExecutarServico());
  EXPECT_EQ(fake_.Pedidos().back().erros, "");
  ASSERT_EQ(servico.RetEventoNFe.retEvento.size(), 2u);
  for (int sequencia : {1, 2}) {
    SCOPED_TRACE(sequencia);
    // The events stay in the order in which they were added, so sequence 1 is at index 0.
    const TInfEventoCollectionItem& item = *nfe_.EventoNFe().Evento[sequencia - 1];
    // The answer is looked up by its sequence and not by its position, as the order of the answers
    // is not assumed here.
    const auto resposta = std::find_if(servico.RetEventoNFe.retEvento.begin(), servico.RetEventoNFe.retEvento.end(),
                                       [&](const TRetInfEvento& r) { return r.nSeqEvento == sequencia; });
    ASSERT_NE(resposta, servico.RetEventoNFe.retEvento.end());
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(item.RetInfEvento.nProt, resposta->nProt);
    const std::string& proc = item.RetInfEvento.XML;
    const std::string propria = "<nSeqEvento>" + std::to_string(sequencia) + "</nSeqEvento>";
    const size_t noEvento = proc.find(propria);
    ASSERT_NE(noEvento, std::string::npos) << proc;
    EXPECT_NE(proc.find(propria, noEvento + 1), std::string::npos) << "its answer repeats its own sequence\n" << proc;
    // 3 - sequencia is the other sequence, 2 for 1 and 1 for 2. It must not appear anywhere in
    // this event's document.
    EXPECT_EQ(proc.find("<nSeqEvento>" + std::to_string(3 - sequencia) + "</nSeqEvento>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<nProt>" + resposta->nProt + "</nProt>"), std::string::npos) << proc;
    std::string erro;
    EXPECT_TRUE(nfe_.SSL().Validar(proc, platform::testing::SchemasDir() + "procCCeNFe_v1.00.xsd", erro)) << erro;
    EXPECT_EQ(platform::ReadWholeFile(item.RetInfEvento.NomeArquivo), proc);
  }
  // The sequence is part of the event's Id and so of the file name. With equal names the second
  // letter would have overwritten the first.
  EXPECT_NE(nfe_.EventoNFe().Evento[0]->RetInfEvento.NomeArquivo, nfe_.EventoNFe().Evento[1]->RetInfEvento.NomeArquivo);
}

// An answer belongs to one event only. A refused result may name the key
// alone (kind and sequence are optional there), so the results that repeat an
// event's kind and sequence are paired first and the key-only ones go to the
// events still without an answer, in order.
TEST_F(WebServicesTest, EachAnswerOfABatchGoesToOneEventOnly) {
  nfe_.Configuracoes().Arquivos().SetSalvarEvento(true);
  const std::string chave =
      MontarChaveAcesso(35, platform::EncodeDateTime(2024, 5, 2), teste::kCnpjCertificado, 1, 5, 1, 12345678, 65);
  // A result: registered ones name a kind and a sequence, 0 means a key-only one.
  struct Resultado {
    int cStat;
    int sequencia;
    const char* tipo = "110110";
  };
  // Writes one result as the authority would. The variants differ in whether kind and sequence are
  // named and whether the event was registered.
  const auto resultado = [&](const Resultado& res) {
    const int cStat = res.cStat;
    const int sequencia = res.sequencia;
    std::string r = "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
                    "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>Motivo " + std::to_string(cStat) +
                    "</xMotivo><chNFe>" + chave + "</chNFe>";
    // A sequence of 0 leaves out both kind and sequence, so the key is all that links this result
    // to an event.
    if (sequencia > 0) {
      r += std::string("<tpEvento>") + res.tipo + "</tpEvento><xEvento>Evento</xEvento><nSeqEvento>" +
           std::to_string(sequencia) + "</nSeqEvento>";
    }
    // Only a registered event has a time and a protocol. The protocol ends in the sequence, which
    // shows later to which event the result was given.
    if (cStat == 135) {
      r += "<dhRegEvento>2024-05-02T10:00:00-03:00</dhRegEvento><nProt>13524000000000" + std::to_string(sequencia) +
           "</nProt>";
    }
    return r + "</infEvento></retEvento>";
  };
  struct Caso {
    const char* nome;
    std::vector<Resultado> resultados;
    int cStatPrimeira, cStatSegunda;  // 0: no result of its own
  };
  // In the second row, for example, the result for sequence 2 is paired first. The key-only
  // refusal then goes to sequence 1, the one still without an answer, although it stands second in
  // the reply. Pairing by position would have swapped them.
  const Caso casos[] = {
      {"the first registered, the second refused by key only", {{135, 1}, {573, 0}}, 135, 573},
      {"the second registered first, the first refused by key only", {{135, 2}, {573, 0}}, 573, 135},
      {"both registered, answered in the opposite order", {{135, 2}, {135, 1}}, 135, 135},
      // A result that names the key but another sequence or another kind
      // is some other event's: taking it would say an event was registered
      // that never was.
      {"a registered result of a sequence neither event has", {{135, 3}}, 0, 0},
      {"a registered result of another kind of event of the key", {{135, 1, "110111"}}, 0, 0},
      {"another kind's result, then the first's own", {{135, 2, "110111"}, {135, 1}}, 135, 0},
  };
  TNFeEnvEvento& servico = nfe_.WebServices().EnvEvento;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The service object and the event list serve all rows, so the events are built anew for each
    // one and no result of the row before can remain.
    nfe_.EventoNFe().Evento.clear();
    for (const int sequencia : {1, 2}) {
      TInfEvento& evento = nfe_.EventoNFe().New().InfEvento;
      evento.tpEvento = teCCe;
      evento.CNPJ = teste::kCnpjCertificado;
      evento.chNFe = chave;
      evento.dhEvento = platform::Now();
      evento.nSeqEvento = sequencia;
      evento.detEvento.xCorrecao = "Correcao numero " + std::to_string(sequencia) + " do endereco";
    }
    std::string resposta =
        "<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>3</idLote><tpAmb>2</tpAmb>"
        "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>";
    for (const Resultado& r : caso.resultados) resposta += resultado(r);
    resposta += "</retEnvEvento>";
    // The whole reply is scripted because the fake authority answers each event in full, and these
    // rows need results that are incomplete or belong to no event.
    nfe_.OnTransmit = [&resposta](const std::string&, const std::string&, const std::string&, const std::string&,
                                  std::string& corpo, int& http, int& interno) {
      corpo = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeResultMsg "
              "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\">" +
              resposta + "</nfeResultMsg></soap12:Body></soap12:Envelope>";
      http = 200;
      interno = 0;
    };
    servico.idLote = 3;
    ASSERT_TRUE(servico.ExecutarServico());
    for (const int sequencia : {1, 2}) {
      SCOPED_TRACE(sequencia);
      const TRetInfEvento& r = nfe_.EventoNFe().Evento[sequencia - 1]->RetInfEvento;
      const int esperado = sequencia == 1 ? caso.cStatPrimeira : caso.cStatSegunda;
      EXPECT_EQ(r.cStat, esperado);
      // Covers both the refused events and those that got no result: neither may show a protocol,
      // a processed document or a file.
      if (esperado != 135) {
        EXPECT_TRUE(r.nProt.empty());
        EXPECT_TRUE(r.XML.empty()) << r.XML;
        EXPECT_TRUE(r.NomeArquivo.empty());
        continue;
      }
      EXPECT_EQ(r.nProt, "13524000000000" + std::to_string(sequencia));
      // The search starts at position 1 to skip the document's own declaration. Another one
      // further in would mean that a whole document was pasted inside this one.
      EXPECT_EQ(r.XML.find("<?xml", 1), std::string::npos) << "one document, not one inside another\n" << r.XML;
      EXPECT_EQ(r.XML.find("<nSeqEvento>" + std::to_string(3 - sequencia) + "</nSeqEvento>"), std::string::npos)
          << r.XML;
      std::string erro;
      EXPECT_TRUE(nfe_.SSL().Validar(r.XML, platform::testing::SchemasDir() + "procCCeNFe_v1.00.xsd", erro)) << erro;
      EXPECT_EQ(platform::ReadWholeFile(r.NomeArquivo), r.XML);
    }
  }
  EXPECT_TRUE(fake_.Pedidos().empty()) << "every answer came from the script";
}

// Refusals that must come before any request: no events, too many events, and an event for a note
// that is not loaded. The last part checks that a handled refusal does not lead to an empty batch
// being sent.
TEST_F(WebServicesTest, EventBatchLimitsAndMissingNotesAreRefused) {
  EXPECT_EQ(Mensagem([&] { nfe_.EnviarEvento(1); }), "ERRO: Nenhum Evento adicionado ao Lote");
  // The events are left blank. The count is therefore checked before their content, or another
  // message would have come first.
  for (int i = 0; i < 21; ++i) nfe_.EventoNFe().New();
  EXPECT_EQ(Mensagem([&] { nfe_.EnviarEvento(1); }),
            "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21");
  nfe_.EventoNFe().Evento.clear();
  Carregar();
  nfe_.EventoNFe().New().InfEvento.chNFe = "35181211222333000181650010000000021202405170";
  EXPECT_EQ(Mensagem([&] { nfe_.EnviarEvento(1); }),
            "Não existe NFe com a chave [35181211222333000181650010000000021202405170] carregada");
  EXPECT_TRUE(fake_.Pedidos().empty());

  // A log hook that takes the refusal of an empty batch as handled lets the
  // call go on: there is still nothing to send, and nothing is posted.
  nfe_.EventoNFe().Evento = decltype(nfe_.EventoNFe().Evento){};
  nfe_.SetOnGerarLog([](const std::string& linha, bool& tratado) { tratado = linha.rfind("ERRO: ", 0) == 0; });
  // Whether the call returns false or raises something is not fixed here; both are accepted as
  // long as nothing reaches the authority.
  const std::string mensagem = Mensagem([&] { EXPECT_FALSE(nfe_.EnviarEvento(2)); });
  EXPECT_TRUE(fake_.Pedidos().empty()) << mensagem;
}

// What each service writes to the log after its answer, and what it says
// when the request cannot be signed or an event's details fail their schema.
class ServicoLogTest : public WebServicesTest {
 protected:
  // Extends the fixture with a hook that records each log line. It marks none as handled, so
  // errors are still raised as they are without a hook.
  void SetUp() override {
    WebServicesTest::SetUp();
    nfe_.SetOnGerarLog([this](const std::string& linha, bool& tratado) {
      log_.push_back(linha);
      tratado = false;
    });
  }
  // The last answer's log text (the one that begins with the layout version).
  std::string UltimoTextoLog() const {
    // Searches from the end, as the log of a test may hold the answers of several calls.
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
      if (it->rfind("Versão Layout: ", 0) == 0) return *it;
    }
    return {};
  }
  // Adds a correction letter complete enough to pass the checks and returns it, so that a test can
  // spoil one field, such as its kind, and leave the rest valid.
  TInfEvento& CartaCorrecao(const std::string& chave, const std::string& correcao) {
    TInfEvento& evento = nfe_.EventoNFe().New().InfEvento;
    evento.tpEvento = teCCe;
    evento.CNPJ = teste::kCnpjCertificado;
    evento.chNFe = chave;
    evento.dhEvento = platform::Now();
    evento.nSeqEvento = 1;
    evento.detEvento.xCorrecao = correcao;
    return evento;
  }
  // A key of May 2024 in which number and model can be chosen; the model has to fit the one
  // configured in the test.
  static std::string Chave(int numero, int modelo = 65) {
    return MontarChaveAcesso(35, platform::EncodeDateTime(2024, 5, 2), teste::kCnpjCertificado, 1, numero, 1,
                             12345678, modelo);
  }
  std::vector<std::string> log_;
};

// Checks the log text of a voiding word for word, takes the processed document apart into request
// and answer, and repeats the voiding with 563 to see that the document is built and saved again.
TEST_F(ServicoLogTest, VoidingLogsItsAnswerAndKeepsTheSignedRequestFollowedByTheAnswer) {
  TWebServices& ws = nfe_.WebServices();
  nfe_.Configuracoes().Geral().SetSalvar(true);
  ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no caixa", 2026, 65, 1, 15, 17);
  ASSERT_EQ(ws.Inutilizacao.cStat, 102);
  const std::string texto = UltimoTextoLog();
  // The time is the one piece that cannot be known beforehand, so it is matched by its digits
  // while the rest of the text is fixed.
  EXPECT_TRUE(std::regex_match(
      texto, std::regex("Versão Layout: 4\\.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: " + ws.Inutilizacao.verAplic +
                        " \r\nStatus Código: 102 \r\nStatus Descrição: " + ws.Inutilizacao.xMotivo +
                        " \r\nUF: SP \r\nRecebimento: \\d\\d/\\d\\d/\\d{4} "
                        "\\d\\d:\\d\\d:\\d\\d \r\n")))
      << texto;

  // The processed document: the declaration, ProcInutNFe with its version
  // then its namespace, the signed request as posted, the answer as read.
  const std::string& proc = ws.Inutilizacao.XML_ProcInutNFe;
  const std::string inicio =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><inutNFe ";
  ASSERT_EQ(proc.rfind(inicio, 0), 0u) << proc;
  const size_t fimPedido = proc.find("</inutNFe>");
  ASSERT_NE(fimPedido, std::string::npos) << proc;
  // The expected beginning already includes the opening of inutNFe, which is 9 characters long, so
  // the request starts 9 before its end. The closing tag has 10 characters, which are added to
  // include it.
  const std::string pedido = proc.substr(inicio.size() - 9, fimPedido + 10 - (inicio.size() - 9));
  std::string postado = ws.Inutilizacao.DadosMsg;
  // The posted message may start with an XML declaration. Inside the processed document there is
  // none, so it is removed before comparing.
  if (postado.rfind("<?xml", 0) == 0) postado = postado.substr(postado.find("?>") + 2);
  EXPECT_EQ(pedido, postado) << "the request as it was signed and posted";
  EXPECT_TRUE(XMLEstaAssinado(pedido));
  // After the request comes the answer exactly as read, then the closing tag, and nothing else.
  EXPECT_EQ(proc.substr(fimPedido + 10), ws.Inutilizacao.RespostaWS + "</ProcInutNFe>");
  EXPECT_EQ(proc.compare(fimPedido + 10, 12, "<retInutNFe "), 0) << proc;
  std::string erro;
  EXPECT_TRUE(nfe_.SSL().Validar(proc, platform::testing::SchemasDir() + "procInutNFe_v4.00.xsd", erro)) << erro << "\n"
                                                                                                         << proc;
  EXPECT_EQ(platform::ReadWholeFile(ws.Inutilizacao.NomeArquivo), proc);

  // A range already asked for (563) is not voided now, but its processed
  // document is built and saved all the same.
  const std::string arquivo = ws.Inutilizacao.NomeArquivo;
  // The second voiding has the same range and so the same name. With the first file deleted, the
  // one found below must be new.
  std::filesystem::remove(arquivo);
  Roteiro repetida;
  repetida.cStat = 563;
  fake_.ProximaResposta("NFeInutilizacao4", repetida);
  EXPECT_EQ(Mensagem([&] {
              ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no caixa", 2026, 65, 1, 15, 17);
            }),
            "Rejeição: Inutilização já solicitada");
  EXPECT_EQ(ws.Inutilizacao.NomeArquivo, arquivo);
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  EXPECT_EQ(platform::ReadWholeFile(arquivo), ws.Inutilizacao.XML_ProcInutNFe);
  EXPECT_NE(ws.Inutilizacao.XML_ProcInutNFe.find("<cStat>563</cStat>"), std::string::npos);
  EXPECT_NE(UltimoTextoLog().find(" \r\nStatus Código: 563 \r\n"), std::string::npos) << UltimoTextoLog();
}

// Three answers of the event service and the log line each produces for the registration time:
// filled, present but empty, and absent.
TEST_F(ServicoLogTest, AnEventBatchLogsTheFirstResultsRegistrationTimeEvenWhenItHasNone) {
  TNFeEnvEvento& servico = nfe_.WebServices().EnvEvento;
  CartaCorrecao(Chave(1), "Endereco do destinatario corrigido");
  servico.idLote = 5;
  ASSERT_TRUE(servico.ExecutarServico());
  const std::string texto = UltimoTextoLog();
  EXPECT_TRUE(std::regex_match(
      texto, std::regex("Versão Layout: 1\\.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: " + servico.verAplic +
                        " \r\nStatus Código: 128 \r\nStatus Descrição: " + servico.xMotivo +
                        " \r\nRecebimento: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \r\n")))
      << texto;

  // An answer whose result carries no registration time still has the line,
  // with an empty date; a batch the authority did not process has none.
  const std::string semHorario =
      "<retEnvEvento versao=\"1.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>6</"
      "idLote><tpAmb>2</tpAmb>"
      "<verAplic>SP-TESTE</verAplic><cOrgao>35</cOrgao><cStat>128</"
      "cStat><xMotivo>Lote de Evento Processado"
      "</xMotivo><retEvento "
      "versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP-TESTE</"
      "verAplic><cOrgao>35"
      "</cOrgao><cStat>573</cStat><xMotivo>Rejeicao: Duplicidade de "
      "Evento</xMotivo><chNFe>" +
      Chave(1) +
      "</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento></"
      "infEvento></retEvento>"
      "</retEnvEvento>";
  // A batch refused as a whole: it has a status and a reason but no event results, so there is no
  // first result whose time could be logged.
  const std::string semLote =
      "<retEnvEvento versao=\"1.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>7</"
      "idLote><tpAmb>2</tpAmb>"
      "<verAplic>SP-TESTE</verAplic><cOrgao>35</cOrgao><cStat>580</"
      "cStat><xMotivo>Rejeicao: Lote com erro"
      "</xMotivo></retEnvEvento>";
  for (const auto& [resposta, esperado, processado] :
       {std::tuple{semHorario,
                   std::string("Versão Layout: 1.00 \r\nAmbiente: 2 \r\nVersão "
                               "Aplicativo: SP-TESTE \r\nStatus Código: "
                               "128 \r\nStatus Descrição: Lote de Evento "
                               "Processado \r\nRecebimento:  \r\n"),
                   true},
        std::tuple{semLote,
                   std::string("Versão Layout: 1.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: "
                               "SP-TESTE \r\nStatus Código: "
                               "580 \r\nStatus Descrição: Rejeicao: Lote com erro \r\n"),
                   false}}) {
    SCOPED_TRACE(esperado);
    // The hook captures a name from the structured binding above, which C++20 allows. It is
    // replaced in each round, before the reply it refers to goes away.
    nfe_.OnTransmit = [&resposta](const std::string&, const std::string&, const std::string&, const std::string&,
                                  std::string& corpo, int& http, int& interno) {
      corpo =
          "<soap12:Envelope "
          "xmlns:soap12=\"http://www.w3.org/2003/05/"
          "soap-envelope\"><soap12:Body>"
          "<nfeResultMsg "
          "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
          "NFeRecepcaoEvento4\">" +
          resposta + "</nfeResultMsg></soap12:Body></soap12:Envelope>";
      http = 200;
      interno = 0;
    };
    // The batch with 128 returns true although its only event was refused with 573. The batch with
    // 580 returns false and raises nothing.
    EXPECT_EQ(servico.ExecutarServico(), processado);
    EXPECT_EQ(UltimoTextoLog(), esperado);
  }
}

// Failures that happen while an event or a voiding is prepared: the details do not fit their
// schema, the kind has no schema, or the certificate cannot be opened. Each message begins with
// the service's own words and then gives the cause.
TEST_F(ServicoLogTest, SigningAndDetailFailuresAreSaidBeforeAnythingIsPosted) {
  TWebServices& ws = nfe_.WebServices();
  // A correction shorter than its schema allows passes the batch's schema
  // and fails the details'.
  CartaCorrecao(Chave(1), "curta");
  ws.EnvEvento.idLote = 8;
  std::string mensagem = Mensagem([&] { ws.EnvEvento.ExecutarServico(); });
  EXPECT_EQ(mensagem.rfind("Falha na validação dos dados do Evento: ", 0), 0u) << mensagem;
  // The message must be longer than its fixed beginning, so that the validator's explanation is
  // really included.
  EXPECT_GT(mensagem.size(), std::string("Falha na validação dos dados do Evento: ").size()) << "the validator's words";

  // A kind without a detail schema is written without its detail, which the
  // batch's own schema refuses first: the validator's words are said.
  nfe_.EventoNFe().Evento.clear();
  nfe_.Configuracoes().Geral().SetModeloDF(moNFe);
  // The kind is changed after the letter was built. Everything else is valid, so the kind alone
  // causes the refusal.
  CartaCorrecao(Chave(1, 55), "Endereco do destinatario corrigido").tpEvento = teEncerramento;
  EXPECT_EQ(SchemaDoEvento(teEncerramento), schErro);
  mensagem = Mensagem([&] { ws.EnvEvento.ExecutarServico(); });
  EXPECT_EQ(mensagem.rfind("Falha na validação da Mensagem do Evento: ", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("detEvento"), std::string::npos) << mensagem;
  // With a batch schema that takes the batch as written, the missing detail
  // schema is said in its own words.
  const std::string esquemaAberto = pasta_ + "/esquema-aberto/";
  // A folder with a single schema, under the name of the batch schema, that accepts any content.
  // It lets the batch pass its first check so that the second one, for the details, is reached.
  std::filesystem::create_directories(esquemaAberto);
  std::ofstream(esquemaAberto + "envEvento_v1.00.xsd")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
         "targetNamespace=\"http://www.portalfiscal.inf.br/nfe\" elementFormDefault=\"qualified\"><xs:element "
         "name=\"envEvento\"><xs:complexType><xs:sequence><xs:any processContents=\"skip\" minOccurs=\"0\" "
         "maxOccurs=\"unbounded\"/></xs:sequence><xs:anyAttribute processContents=\"skip\"/></xs:complexType>"
         "</xs:element></xs:schema>";
  nfe_.Configuracoes().Arquivos().SetPathSchemas(esquemaAberto);
  EXPECT_EQ(Mensagem([&] { ws.EnvEvento.ExecutarServico(); }),
            "Falha na validação da Mensagem do Evento: Schema do Evento não foi definido");
  // The published schemas and the model are put back, because the certificate checks below need a
  // batch that is otherwise in order.
  nfe_.Configuracoes().Arquivos().SetPathSchemas(platform::testing::SchemasDir());
  nfe_.Configuracoes().Geral().SetModeloDF(moNFCe);

  // A certificate that cannot be opened: the service's own words, a line
  // break, then the cause.
  nfe_.Configuracoes().Certificados().SetSenha("nao-e-a-senha");
  nfe_.EventoNFe().Evento.clear();
  CartaCorrecao(Chave(1), "Endereco do destinatario corrigido");
  mensagem = Mensagem([&] { ws.EnvEvento.ExecutarServico(); });
  EXPECT_EQ(mensagem.rfind("Falha ao assinar o Envio de Evento \r\n", 0), 0u) << mensagem;
  EXPECT_GT(mensagem.size(), std::string("Falha ao assinar o Envio de Evento \r\n").size()) << "the cause";
  mensagem = Mensagem(
      [&] { ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no caixa", 2026, 65, 1, 20, 21); });
  EXPECT_EQ(mensagem.rfind("Falha ao assinar Inutilização Nota Fiscal Eletrônica \r\n", 0), 0u) << mensagem;
  EXPECT_GT(mensagem.size(), std::string("Falha ao assinar Inutilização Nota Fiscal Eletrônica \r\n").size());
  // Covers the whole test: none of the failures above got as far as a request.
  EXPECT_TRUE(fake_.Pedidos().empty());
}

// The NF-e counterpart of XmlNFCe, from another fixture: same taxpayer and environment, with the
// number that tells the notes apart.
std::string XmlNFe(int numero) {
  TNFe nfe;
  fixtures::NFe400SimplesNacional(nfe);
  nfe.emit.CNPJCPF = teste::kCnpjCertificado;
  nfe.ide.tpAmb = taHomologacao;
  nfe.ide.nNF = numero;
  TNFeW w(nfe);
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

// NF-e (model 55), whose batches may go by receipt, polled every second.
class NFeModelo55Test : public WebServicesTest {
 protected:
  // Changes the model after the common setup, then sets the polling: 1000 milliseconds between
  // attempts and three further attempts after the first.
  void SetUp() override {
    WebServicesTest::SetUp();
    nfe_.Configuracoes().Geral().SetModeloDF(moNFe);
    nfe_.Configuracoes().WebServices().SetIntervaloTentativas(1000);
    nfe_.Configuracoes().WebServices().SetTentativas(3);
  }
};

// Fifty NF-e go in one batch, fifty-one are refused before anything is
// built; a note of another environment than the configured one is refused
// when the address is chosen.
TEST_F(NFeModelo55Test, FiftyNotesMakeABatchAndFiftyOneAreTooMany) {
  for (int numero = 1; numero <= 50; ++numero) ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlNFe(numero), false));
  // The notes were written for the test environment, so this setting makes the call fail. It fails
  // after the count was accepted, which shows that fifty are allowed without sending them.
  nfe_.Configuracoes().WebServices().SetAmbiente(taProducao);
  TNFeRecepcao& recepcao = nfe_.WebServices().Recepcao;
  recepcao.Lote = "1";
  EXPECT_EQ(Mensagem([&] { recepcao.ExecutarServico(); }),
            "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)");
  // With one more note the same call reports the count and no longer the environment, so the count
  // is checked first.
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlNFe(51), false));
  EXPECT_EQ(Mensagem([&] { recepcao.ExecutarServico(); }),
            "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
  // The component reports the same limit. It does so before signing, as the empty digest below
  // shows.
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(2, false, false); }),
            "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
  EXPECT_TRUE(nfe_.NotasFiscais().Items(0).NFe().Signature.DigestValue().empty()) << "nothing was signed";
  EXPECT_TRUE(fake_.Pedidos().empty());
}

// Two NF-e, numbers 1 and 2, are loaded for every test, so that each can give the notes different
// results. They come from text and not from files.
class LoteAssincronoTest : public NFeModelo55Test {
 protected:
  void SetUp() override {
    NFeModelo55Test::SetUp();
    for (int numero : {1, 2}) ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlNFe(numero), false));
  }
};

// The register query, the CSC administration and the distribution save
// their requests and answers, and the distribution each document it
// unpacks, under the published schema of each kind where there is one.
TEST_F(DocumentosSalvosTest, RegisterQueryCscAndDistributionSaveEachDocumentUnderItsPublishedSchema) {
  auto& c = nfe_.Configuracoes();
  c.Geral().SetSalvar(true);
  c.WebServices().SetSalvar(true);
  c.Arquivos().SetSalvar(true);
  TWebServices& ws = nfe_.WebServices();
  // The model is switched between the calls: the register query and the distribution are run as
  // NF-e services, the CSC administration as an NFC-e one.
  c.Geral().SetModeloDF(moNFe);
  ws.ConsultaCadastro.UF = "SP";
  ws.ConsultaCadastro.CNPJ = teste::kCnpjCertificado;
  ASSERT_TRUE(ws.ConsultaCadastro.ExecutarServico());
  c.Geral().SetModeloDF(moNFCe);
  ws.AdministrarCSCNFCe.raizCNPJ = "12345678";
  ws.AdministrarCSCNFCe.indOp = iocNovo;
  ASSERT_TRUE(ws.AdministrarCSCNFCe.ExecutarServico());
  const Roteiro distribuicao = DistribuicaoDeUmResumo();
  fake_.ProximaResposta("NFeDistribuicaoDFe", distribuicao);
  c.Geral().SetModeloDF(moNFe);
  ws.DistribuicaoDFe.CNPJCPF = teste::kCnpjCertificado;
  ws.DistribuicaoDFe.ultNSU = "0";
  ASSERT_TRUE(ws.DistribuicaoDFe.ExecutarServico());
  // One packed document went in, so one file must come out; its content is then validated with the
  // others below.
  ASSERT_EQ(ws.DistribuicaoDFe.ListaArqs.size(), 1u);
  // Request endings stand before the answer endings they contain: -con-dist-dfe.xml also ends in
  // -dist-dfe.xml. The CSC messages have no published schema and are only required to exist.
  ConferirDocumentosSalvos(nfe_, pasta_ + "/Docs",
                           {{"-ped-cad.xml", "consCad_v2.00.xsd"},
                            {"-cad.xml", "retConsCad_v2.00.xsd"},
                            {"-ped-csc.xml", ""},
                            {"-csc.xml", ""},
                            {"-con-dist-dfe.xml", "distDFeInt_v1.01.xsd"},
                            {"-dist-dfe.xml", "retDistDFeInt_v1.01.xsd"},
                            {"-resNFe.xml", "resNFe_v1.01.xsd"}});
}

// The asynchronous NF-e road saves its batch, the receipt, the receipt
// query and its answer, and the note with its protocol, each under the
// published schema of its kind and version.
class DocumentosSalvosNFeTest : public NFeModelo55Test {};

TEST_F(DocumentosSalvosNFeTest, TheAsynchronousRoadSavesEachDocumentUnderItsPublishedSchema) {
  auto& c = nfe_.Configuracoes();
  c.Geral().SetSalvar(true);
  c.WebServices().SetSalvar(true);
  c.Arquivos().SetSalvar(true);
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlNFe(1), false));
  // The third argument is false, which for model 55 means a real asynchronous batch: the first
  // answer is a receipt and the notes' protocols come with the query.
  ASSERT_TRUE(nfe_.Enviar(30, false, false));
  ASSERT_TRUE(nfe_.NotasFiscais().Items(0).Confirmada());
  // The endings -ped-rec.xml and -pro-rec.xml also end in -rec.xml, so the shorter one comes after
  // them. It is the answer to the batch, the one that holds the receipt.
  ConferirDocumentosSalvos(nfe_, pasta_ + "/Docs",
                           {{"-env-lot.xml", "enviNFe_v4.00.xsd"},
                            {"-ped-rec.xml", "consReciNFe_v4.00.xsd"},
                            {"-pro-rec.xml", "retConsReciNFe_v4.00.xsd"},
                            {"-rec.xml", "retEnviNFe_v4.00.xsd"},
                            {"-nfe.xml", "procNFe_v4.00.xsd"}});
}

// Follows a batch of two from receipt to protocols, with one answer that says it is still being
// processed. Then it looks at the end of the polling in the other cases: attempts used up, and a
// query that fails.
TEST_F(LoteAssincronoTest, ReceiptIsPolledUntilProcessedWithTheConfiguredInterval) {
  Roteiro processando;
  // 105 means still in process, the answer that makes the poller wait and ask again. The script
  // covers the first query only, so the second gets the real result.
  processando.cStat = 105;
  fake_.ProximaResposta("NFeRetAutorizacao4", processando);
  ASSERT_TRUE(nfe_.Enviar(30, false, false));
  const auto pedidos = fake_.Pedidos();
  // The batch, the query answered with 105, and the query that found it processed.
  ASSERT_EQ(pedidos.size(), 3u);
  EXPECT_EQ(pedidos[0].servico, "NFeAutorizacao4");
  EXPECT_NE(pedidos[0].mensagem.find("<indSinc>0</indSinc>"), std::string::npos);
  EXPECT_EQ(pedidos[1].servico, "NFeRetAutorizacao4");
  EXPECT_EQ(pedidos[1].erros, "");
  EXPECT_EQ(pedidos[2].servico, "NFeRetAutorizacao4");
  EXPECT_GE(pedidos[2].recebido - pedidos[1].recebido, std::chrono::milliseconds(1000)) << "the interval was waited";
  EXPECT_EQ(nfe_.WebServices().RetRecepcao.Resposta().ProtDFe.Count(), 2) << "the poller keeps the protocols";
  // The one-shot receipt query reads the same answer without touching notes.
  TNFeRecibo& recibo = nfe_.WebServices().Recibo;
  recibo.Recibo = nfe_.WebServices().Recepcao.Recibo;
  ASSERT_TRUE(recibo.ExecutarServico());
  EXPECT_EQ(recibo.Resposta().ProtDFe.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(nfe_.NotasFiscais().Items(i).Confirmada());
    EXPECT_NE(nfe_.NotasFiscais().Items(i).XMLOriginal().find("<nfeProc"), std::string::npos);
  }
  EXPECT_EQ(nfe_.Status(), 0);

  // With one further attempt the receipt is asked twice; still in process
  // then, the batch is not authorised and says so.
  nfe_.Configuracoes().WebServices().SetTentativas(1);
  TNFeRetRecepcao& poller = nfe_.WebServices().RetRecepcao;
  poller.Recibo = recibo.Recibo;
  fake_.ProximaResposta("NFeRetAutorizacao4", processando);
  fake_.ProximaResposta("NFeRetAutorizacao4", processando);
  const size_t antes = fake_.Pedidos().size();
  // Running out of attempts is a result and not an exception: the last code and reason stay in the
  // service, and the caller can ask for the same receipt later.
  EXPECT_FALSE(poller.ExecutarServico());
  EXPECT_EQ(fake_.Pedidos().size(), antes + 2);
  EXPECT_EQ(poller.cStat, 105);
  EXPECT_EQ(poller.Mensagem, "Lote em processamento");
  EXPECT_EQ(nfe_.Status(), 0);

  // An attempt that fails ends the polling with its error; the status is reset.
  Roteiro falha;
  falha.falhaSoap = true;
  fake_.ProximaResposta("NFeRetAutorizacao4", processando);
  // The first query asks for patience and the second fails. One further attempt is allowed, so
  // exactly two requests are expected, with the error of the second.
  fake_.ProximaResposta("NFeRetAutorizacao4", falha);
  const size_t antesDaFalha = fake_.Pedidos().size();
  EXPECT_NE(Mensagem([&] { poller.ExecutarServico(); }), "");
  EXPECT_EQ(fake_.Pedidos().size(), antesDaFalha + 2);
  EXPECT_EQ(nfe_.Status(), 0);
}

// Three receipt answers for the same two notes: one authorised, none authorised, and protocols
// that belong to another note. One authorised note is enough for a true result; none raises the
// list of unconfirmed notes.
TEST_F(LoteAssincronoTest, OneRejectedNoteOfTwoIsListedAsUnconfirmed) {
  Roteiro umRejeitado;
  // The codes are given in the order of the notes in the batch: 100 for the first and 204 for the
  // second.
  umRejeitado.cStatNotas = {100, 204};
  fake_.ProximaResposta("NFeRetAutorizacao4", umRejeitado);
  ASSERT_TRUE(nfe_.Enviar(31, false, false)) << "one note was authorised";
  // Each line of the list begins with the note's number, here 2, followed by code and reason. The
  // authorised note is not listed.
  EXPECT_EQ(nfe_.WebServices().RetRecepcao.Mensagem,
            "Nota(s) não confirmadas:\r\n2->204-Rejeição: Duplicidade de NF-e\r\n");
  EXPECT_TRUE(nfe_.NotasFiscais().Items(0).Confirmada());
  EXPECT_FALSE(nfe_.NotasFiscais().Items(1).Confirmada());

  // A second poll first clears what the previous answer wrote into the notes.
  TNFeRetRecepcao& poller = nfe_.WebServices().RetRecepcao;
  // A receipt the authority never issued, answered with 106. The protocol of the first note must
  // be gone afterwards, as the notes are cleared before the new answer is read.
  poller.Recibo = "351999999999999";
  EXPECT_FALSE(poller.ExecutarServico());
  EXPECT_EQ(poller.cStat, 106);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(nfe_.NotasFiscais().Items(i).NFe().protNFe.nProt, "") << i;
    EXPECT_EQ(nfe_.NotasFiscais().Items(i).cStat(), 0) << i;
  }

  Roteiro todosRejeitados;
  todosRejeitados.cStatNotas = {204, 204};
  fake_.ProximaResposta("NFeRetAutorizacao4", todosRejeitados);
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(32, false, false); }),
            "Nota(s) não confirmadas:\r\n1->204-Rejeição: Duplicidade de NF-e\r\n"
            "2->204-Rejeição: Duplicidade de NF-e\r\n");

  // An answer whose protocols are all another note's holds none for these.
  Roteiro outraNota;
  // The answer is complete and in order but names a key that neither note has, so both are
  // reported as having no protocol.
  outraNota.chNFe = "35181211222333000181550010000000021202405170";
  fake_.ProximaResposta("NFeRetAutorizacao4", outraNota);
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(33, false, false); }),
            "Nota(s) não confirmadas:\r\n1->sem protocolo na resposta\r\n2->sem protocolo na resposta\r\n");
}

// The first query of the receipt waits AguardarConsultaRet, longer here than
// the interval between attempts.
TEST_F(LoteAssincronoTest, TheFirstQueryOfTheReceiptWaitsTheConfiguredDelay) {
  nfe_.Configuracoes().WebServices().SetAguardarConsultaRet(1500);
  ASSERT_TRUE(nfe_.Enviar(33, false, false));
  const auto pedidos = fake_.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[1].servico, "NFeRetAutorizacao4");
  // The delay must reach the full 1500 milliseconds. The interval of 1000 used between attempts
  // would not be enough, so the two settings cannot be confused.
  EXPECT_GE(pedidos[1].recebido - pedidos[0].recebido, std::chrono::milliseconds(1500));
}

// A protocol whose digest is not its note's stops the distribution with the
// digest message: the note joined before it keeps its protocol and nfeProc,
// the note after it is left as it was, and the status is back to 0.
TEST_F(LoteAssincronoTest, ADigestMismatchStopsTheRestAndKeepsWhatWasJoinedBefore) {
  nfe_.Configuracoes().Geral().SetValidarDigest(true);
  int respostas = 0;
  nfe_.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                        std::string& resposta, int& http, int& interno) {
    std::string corpo;
    // The first post is the batch and gets a receipt. Later ones are receipt queries and get both
    // protocols.
    if (++respostas == 1) {
      corpo = std::string("<retEnviNFe xmlns=\"") + kNamespaceNFe +
              "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>103</cStat>"
              "<xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF><infRec><nRec>351000000000009</nRec>"
              "<tMed>1</tMed></infRec></retEnviNFe>";
    } else {
      corpo = std::string("<retConsReciNFe xmlns=\"") + kNamespaceNFe +
              "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><nRec>351000000000009</nRec>"
              "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>";
      // The first protocol carries the digest of its note's real signature, the second one a
      // digest that fits no note here. The protocols are read in this order.
      for (int i = 0; i < 2; ++i) {
        const NotaFiscal& nota = nfe_.NotasFiscais().Items(i);
        corpo += "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>" + nota.NumID() +
                 "</chNFe><dhRecbto>2024-05-02T14:03:27-03:00</dhRecbto><nProt>13524000000000" + std::to_string(i) +
                 "</nProt><digVal>" +
                 (i == 0 ? nota.NFe().Signature.DigestValue() : std::string("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")) +
                 "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
      }
      corpo += "</retConsReciNFe>";
    }
    resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>" +
               corpo + "</nfeResultMsg></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  // Both references stay valid through the send, since the list of notes is not changed by it.
  const NotaFiscal& primeira = nfe_.NotasFiscais().Items(0);
  const NotaFiscal& segunda = nfe_.NotasFiscais().Items(1);
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(34, false, false); }),
            "DigestValue do documento " + segunda.NumID() + " não confere.");
  EXPECT_EQ(respostas, 2);
  EXPECT_EQ(primeira.NFe().protNFe.nProt, "135240000000000");
  // The first note is authorised whatever happened to the second, so its protocol must not be
  // taken back when the error is raised.
  EXPECT_TRUE(primeira.Confirmada());
  EXPECT_NE(primeira.XMLOriginal().find("<nfeProc"), std::string::npos);
  EXPECT_EQ(segunda.NFe().protNFe.nProt, "");
  EXPECT_EQ(segunda.cStat(), 0);
  EXPECT_EQ(segunda.XMLOriginal().find("<nfeProc"), std::string::npos);
  EXPECT_EQ(nfe_.Status(), 0);
  nfe_.OnTransmit = nullptr;
}

// Some authorities write the receipt answer as escaped text inside the result
// element: it reads as the plain one does.
TEST_F(LoteAssincronoTest, AnEscapedReceiptAnswerReadsLikeAPlainOne) {
  const std::string resposta = std::string("<retConsReciNFe xmlns=\"") + kNamespaceNFe +
                               "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009</verAplic>"
                               "<nRec>351000000000009</nRec><cStat>106</cStat><xMotivo>Lote não localizado</xMotivo>"
                               "<cUF>35</cUF></retConsReciNFe>";
  // Replaces the angle brackets only, which is enough here because the answer contains no
  // ampersand. Each character is looked at once, so nothing is escaped twice.
  auto escapado = [](const std::string& texto) {
    std::string r;
    for (char c : texto) r += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    return r;
  };
  for (const std::string& corpo : {resposta, escapado(resposta)}) {
    SCOPED_TRACE(corpo.substr(0, 20));
    nfe_.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                          std::string& r, int& http, int& interno) {
      r = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>" + corpo +
          "</nfeResultMsg></soap:Body></soap:Envelope>";
      http = 200;
      interno = 0;
    };
    TNFeRecibo& recibo = nfe_.WebServices().Recibo;
    // Cleared between the rounds, so that the second answer has to fill the fields by itself and
    // cannot pass on the values of the first.
    recibo.Limpar();
    recibo.Recibo = "351000000000009";
    EXPECT_FALSE(recibo.ExecutarServico());
    EXPECT_EQ(recibo.cStat, 106);
    EXPECT_EQ(recibo.xMotivo, "Lote não localizado");
    EXPECT_EQ(recibo.Resposta().nRec, "351000000000009");
  }
  nfe_.OnTransmit = nullptr;
}

// The log text of each answer on the road of a batch: the synchronous NFC-e,
// the asynchronous NF-e batch (its receipt time is the answer's own, beside
// the receipt group), its receipt poll (the receipt as the answer gives it,
// whatever blanks the caller left around it) and the one-shot query.
TEST_F(ServicoLogTest, EachAnswerOfABatchLogsItsFields) {
  // Stands for a field whose value is not fixed, up to the end of its line. It cannot run over
  // into the next field, because it stops at the carriage return.
  const std::string v = "[^\r]*";
  const std::string data = "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d";
  auto confere = [](const std::string& texto, const std::string& padrao) {
    EXPECT_TRUE(std::regex_match(texto, std::regex(padrao))) << texto << "\n---\n" << padrao;
  };
  // Takes the answer texts out of the log and empties it, so each check sees only the texts of the
  // calls made since the last one.
  auto textos = [&] {
    std::vector<std::string> r;
    for (const std::string& linha : log_) {
      if (linha.rfind("Versão Layout: ", 0) == 0) r.push_back(linha);
    }
    log_.clear();
    return r;
  };
  Carregar();
  ASSERT_TRUE(nfe_.Enviar(17, false, true, false));
  auto t = textos();
  ASSERT_EQ(t.size(), 1u);
  // A synchronous answer has no chNFe of its own: the key is in its protocol.
  confere(t[0], "Versão Layout: 4\\.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: " + v + " \r\nStatus Código: 100 \r\n"
                "Status Descrição: Autorizado o uso da NF-e \r\nUF: SP \r\ndhRecbto: " + data + " \r\nchNFe:  \r\n");

  // A batch refused as a whole carries no protocol: its log gives the
  // batch's own code and reason, and no receipt time when there is none.
  nfe_.OnTransmit = [](const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    resposta = std::string("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                           "<nfeResultMsg><retEnviNFe xmlns=\"") +
               kNamespaceNFe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic><cStat>225</cStat>"
               "<xMotivo>Rejeição: Falha no Schema XML do lote de NFe</xMotivo><cUF>35</cUF></retEnviNFe>"
               "</nfeResultMsg></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  // The reason comes from the batch itself, since there is no protocol in the answer that could
  // give one.
  EXPECT_EQ(Mensagem([&] { nfe_.Enviar(18, false, true, false); }), "Rejeição: Falha no Schema XML do lote de NFe");
  nfe_.OnTransmit = nullptr;
  t = textos();
  ASSERT_EQ(t.size(), 1u);
  confere(t[0], "Versão Layout: 4\\.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFCE \r\nStatus Código: 225 \r\n"
                "Status Descrição: Rejeição: Falha no Schema XML do lote de NFe \r\nUF: SP \r\ndhRecbto:  \r\n"
                "chNFe:  \r\n");

  nfe_.NotasFiscais().Clear();
  nfe_.Configuracoes().Geral().SetModeloDF(moNFe);
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlNFe(1), false));
  ASSERT_TRUE(nfe_.Enviar(30, false, false));
  const std::string recibo = nfe_.WebServices().Recepcao.Recibo;
  ASSERT_EQ(recibo.size(), 15u);
  t = textos();
  // Two answers, two texts: the batch with its receipt and the query with the result.
  ASSERT_EQ(t.size(), 2u);
  confere(t[0], "Versão Layout: 4\\.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: " + v + " \r\nStatus Código: 103 \r\n"
                "Status Descrição: " + v + " \r\nUF: SP \r\nRecibo: " + recibo +
                " \r\nRecebimento: " + data + " \r\nTempo Médio: \\d+ \r\n");
  // The part that the poller and the one-shot query have in common. The poller adds the
  // authority's message code and text; the one-shot query ends here.
  const std::string consulta = "Versão Layout: 4\\.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: " + v + " \r\nRecibo: " +
                               recibo + " \r\nStatus Código: 104 \r\nStatus Descrição: " + v + " \r\nUF: SP \r\n";
  confere(t[1], consulta + "cMsg: 0 \r\nxMsg:  \r\n");

  TNFeRetRecepcao& poller = nfe_.WebServices().RetRecepcao;
  poller.Limpar();
  // The blanks and the line break are only in the caller's input. The log must show the receipt
  // without them, as the answer gives it.
  poller.Recibo = "  " + recibo + " \r\n";
  EXPECT_TRUE(poller.ExecutarServico());
  t = textos();
  ASSERT_EQ(t.size(), 1u);
  confere(t[0], consulta + "cMsg: 0 \r\nxMsg:  \r\n");

  TNFeRecibo& umaVez = nfe_.WebServices().Recibo;
  umaVez.Limpar();
  umaVez.Recibo = recibo + " ";
  EXPECT_TRUE(umaVez.ExecutarServico());
  t = textos();
  ASSERT_EQ(t.size(), 1u);
  confere(t[0], consulta);
}

// With ValidarDigest on, a protocol is joined to a note we signed only when it
// vouches for that note. In the reply to our own send (the authorisation
// reply, the receipt query of the batch) it answers the note just sent: the
// same digest or none is the note's, another digest is refused. In the
// situation query the authority may hold another version of the key: the
// same digest is joined, another one is refused, and an authorisation
// without any digest is not joined and says so.
class DigestProtocoloTest : public NFeModelo55Test {};

// Runs each script on one of three paths with the digest check on or off, and compares the
// refusal, the data carried by the exception and the state of the note.
TEST_F(DigestProtocoloTest, EachPathJoinsOnlyAProtocolThatVouchesForTheSignedNote) {
  enum Via { kAutorizacao, kRecibo, kConsulta };
  Roteiro mesmo;
  Roteiro semDigest;
  semDigest.semDigVal = true;
  // 150 is an authorisation given late. It has to be treated like 100, with the code set for the
  // direct answer here and for each note of a receipt answer below.
  Roteiro tardiaSemDigest = semDigest;
  tardiaSemDigest.cStat = 150;
  Roteiro reciboTardioSemDigest = semDigest;
  reciboTardioSemDigest.cStatNotas = {150};
  Roteiro outroDigest;
  outroDigest.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  struct Caso {
    const char* nome;
    Via via;
    Roteiro roteiro;
    bool validar;
    const char* recusa;  // the start of the refusal, after "<key>"; empty when joined
  };
  // The two texts are named arrays because the table is later compared with them by address, as in
  // c.recusa == kSem. A literal with the same words written into a row would not be recognised.
  constexpr char kOutro[] = " não confere.";
  constexpr char kSem[] = " não traz o digVal: nada confirma qual versão a SEFAZ autorizou.";
  const Caso casos[] = {
      {"authorisation, same digest", kAutorizacao, mesmo, true, ""},
      {"authorisation, other digest", kAutorizacao, outroDigest, true, kOutro},
      {"authorisation, no digest", kAutorizacao, semDigest, true, ""},
      {"late authorisation, no digest", kAutorizacao, tardiaSemDigest, true, ""},
      {"authorisation, other digest, check off", kAutorizacao, outroDigest, false, ""},
      {"receipt, same digest", kRecibo, mesmo, true, ""},
      {"receipt, other digest", kRecibo, outroDigest, true, kOutro},
      {"receipt, no digest", kRecibo, semDigest, true, ""},
      {"receipt, late, no digest", kRecibo, reciboTardioSemDigest, true, ""},
      {"situation query, same digest", kConsulta, mesmo, true, ""},
      {"situation query, other digest", kConsulta, outroDigest, true, kOutro},
      {"situation query, no digest", kConsulta, semDigest, true, kSem},
      {"situation query, no digest, check off", kConsulta, semDigest, false, ""},
  };
  // Raised before each use, so the rows send notes 41, 42 and so on. A number used twice would be
  // answered as a duplicate.
  int numero = 40;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe_.NotasFiscais().Clear();
    ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlNFe(++numero), false));
    NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
    nfe_.Configuracoes().Geral().SetValidarDigest(c.validar);
    std::string antes;
    // A situation query needs a note the authority knows, so it is sent normally first. The script
    // is queued only afterwards and changes the query alone.
    if (c.via == kConsulta) {
      ASSERT_TRUE(nfe_.Enviar(numero, false, true, false));
      antes = nota.XMLOriginal();
      fake_.ProximaResposta("NFeConsultaProtocolo4", c.roteiro);
    } else {
      fake_.ProximaResposta(c.via == kRecibo ? "NFeRetAutorizacao4" : "NFeAutorizacao4", c.roteiro);
    }
    bool semDigest = false;
    std::string protocolo;
    std::string erro;
    try {
      if (c.via == kConsulta) {
        nfe_.Consultar();
      } else {
        // The third argument chooses the path: synchronous for the authorisation answer,
        // asynchronous for the receipt.
        nfe_.Enviar(numero, false, c.via == kAutorizacao, false);
      }
    } catch (const EDigestNaoConfere& e) {
      // The digest error is caught before the general one, which would take it as well. Any other
      // failure gets a prefix, so it cannot be mistaken for the expected text.
      erro = e.what();
      semDigest = e.SemDigest();
      protocolo = e.Protocolo();
    } catch (const std::exception& e) {
      erro = std::string("outra falha: ") + e.what();
    }
    if (!*c.recusa) {
      EXPECT_EQ(erro, "");
      EXPECT_NE(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
      EXPECT_FALSE(nota.NFe().protNFe.nProt.empty());
      continue;
    }
    const std::string inicio = c.recusa == kSem ? "O protocolo de autorização do documento "
                                                : "DigestValue do documento ";
    // The message is put together from three parts: the beginning that belongs to the kind of
    // refusal, the note's key, and the ending from the table.
    EXPECT_EQ(erro, inicio + nota.NumID() + c.recusa);
    EXPECT_EQ(semDigest, c.recusa == kSem);
    // The exception carries the protocol number that was refused, so the caller still learns which
    // one the authority gave.
    EXPECT_FALSE(protocolo.empty());
    // On the query path the note already held its processed XML from the send, which must be
    // unchanged. On the other two it had no protocol and must still have none.
    if (c.via == kConsulta) {
      EXPECT_EQ(nota.XMLOriginal(), antes);
    } else {
      EXPECT_TRUE(nota.NFe().protNFe.nProt.empty());
      EXPECT_EQ(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
    }
  }
}

// A note the authority already authorised is answered as a real authority
// answers it: 204 naming the key and the first protocol, which the
// situation query then reports; no second protocol is issued.
class DuplicidadeAutoridadeTest : public WebServicesTest {};

// Sends the same note twice, loading it again in between as a till would after losing the first
// answer. The first protocol has to remain the only one.
TEST_F(DuplicidadeAutoridadeTest, ANoteAuthorisedBeforeIsAnsweredAsADuplicateAndKeepsItsFirstProtocol) {
  NotaFiscal& nota = Carregar(7);
  ASSERT_TRUE(nfe_.Enviar(17, false, true, false));
  const std::string chave = nota.NumID();
  const std::string primeiro = nota.NFe().protNFe.nProt;
  ASSERT_FALSE(primeiro.empty());
  EXPECT_EQ(fake_.ProtocoloEmitido(chave), primeiro);

  // Loaded again from a newly written file, so this copy knows nothing of its authorisation; only
  // the authority does.
  nfe_.NotasFiscais().Clear();
  Carregar(7);
  const std::string erro = Mensagem([&] { nfe_.Enviar(18, false, true, false); });
  // The reason carries the key and the first protocol in brackets, which is how a program can
  // learn that the note was in fact authorised.
  EXPECT_EQ(erro, "Rejeição: Duplicidade de NF-e [chNFe:" + chave + "][nProt:" + primeiro + "]");
  EXPECT_EQ(nfe_.WebServices().Recepcao.cStat, 204);
  EXPECT_EQ(fake_.ProtocoloEmitido(chave), primeiro);

  ASSERT_TRUE(nfe_.Consultar(chave));
  EXPECT_EQ(nfe_.WebServices().Consulta.cStat, 100);
  EXPECT_EQ(nfe_.WebServices().Consulta.Protocolo, primeiro);
}

// One call each of the register query, the CSC administration and the distribution, reading back
// the main fields. The model is changed on the way, as the CSC service belongs to the NFC-e.
TEST_F(WebServicesTest, RegisterQueryCscAdministrationAndDistributionRoundTrips) {
  TWebServices& ws = nfe_.WebServices();
  ws.ConsultaCadastro.UF = "SP";
  ws.ConsultaCadastro.CNPJ = teste::kCnpjCertificado;
  // The state registration must be empty, because it takes precedence and the query would go out
  // without the CNPJ.
  ws.ConsultaCadastro.IE.clear();
  nfe_.Configuracoes().Geral().SetModeloDF(moNFe);
  ASSERT_TRUE(ws.ConsultaCadastro.ExecutarServico());
  EXPECT_EQ(fake_.Pedidos().back().erros, "");
  EXPECT_EQ(ws.ConsultaCadastro.cStat, 111);
  ASSERT_EQ(ws.ConsultaCadastro.RetConsCad.InfCad.size(), 1u);
  EXPECT_EQ(ws.ConsultaCadastro.RetConsCad.InfCad[0].xNome, "EMPRESA TESTE LTDA");
  EXPECT_EQ(ws.ConsultaCadastro.RetConsCad.InfCad[0].CEP, "1001000");

  nfe_.Configuracoes().Geral().SetModeloDF(moNFCe);
  ws.AdministrarCSCNFCe.raizCNPJ = "12345678";
  ws.AdministrarCSCNFCe.indOp = iocNovo;
  ASSERT_TRUE(ws.AdministrarCSCNFCe.ExecutarServico());
  EXPECT_TRUE(fake_.Pedidos().back().temCabecalho) << "CSC administration always sends the header";
  ASSERT_EQ(ws.AdministrarCSCNFCe.RetAdmCSCNFCe.dadosCsc.size(), 1u);
  EXPECT_EQ(ws.AdministrarCSCNFCe.RetAdmCSCNFCe.dadosCsc[0].codigoCsc, "CSCNOVO0123456789");
  EXPECT_EQ(ws.AdministrarCSCNFCe.ElementoCabecalho, "nfeCabecMsg");

  // Distribution: one note summary packed by the test.
  const Roteiro distribuicao = DistribuicaoDeUmResumo();
  fake_.ProximaResposta("NFeDistribuicaoDFe", distribuicao);
  nfe_.Configuracoes().Geral().SetModeloDF(moNFe);
  ws.DistribuicaoDFe.CNPJCPF = teste::kCnpjCertificado;
  ws.DistribuicaoDFe.ultNSU = "0";
  ASSERT_TRUE(ws.DistribuicaoDFe.ExecutarServico());
  EXPECT_EQ(fake_.Pedidos().back().erros, "");
  EXPECT_FALSE(fake_.Pedidos().back().temCabecalho);
  ASSERT_EQ(ws.DistribuicaoDFe.ListaArqs.size(), 1u);
  // The file is named after the key inside the unpacked summary and the kind of document.
  EXPECT_NE(ws.DistribuicaoDFe.ListaArqs[0].find("35240112345678000195550010000000011123456780-resNFe.xml"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(ws.DistribuicaoDFe.ListaArqs[0]));

  // Clearing drops the list of files of the first call. The script has been used up, so the second
  // call finds no documents.
  ws.DistribuicaoDFe.Limpar();
  ASSERT_TRUE(ws.DistribuicaoDFe.ExecutarServico()) << "137: nothing found is a valid answer";
  EXPECT_TRUE(ws.DistribuicaoDFe.ListaArqs.empty());
}

// The authority shared by several states answers with a clock that may be an hour off. The test
// builds answers at a chosen distance from the present time and looks at what the service makes of
// them.
TEST(StatusSvrsTest, TransmitHookPostsAndTheSharedAuthorityClockIsCorrected) {
  TFiscalNFe nfe;
  const std::string pasta = teste::PastaTemporaria("svrs");
  teste::ConfigurarPastas(nfe, pasta);
  nfe.Configuracoes().WebServices().SetUF("RS");
  nfe.Configuracoes().WebServices().SetParamsTexto(
      "[NFe_RS_H]\r\nNfeStatusServico_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/"
      "NfeStatusServico4.asmx\r\n");
  int postagens = 0;
  double atrasoMinutos = 60;
  nfe.OnTransmit = [&](const std::string& dados, const std::string& url, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    ++postagens;
    EXPECT_NE(dados.find("<consStatServ"), std::string::npos);
    EXPECT_NE(url.find("svrs.rs.gov.br"), std::string::npos);
    // A date is a number of days, so minutes are divided by 1440: 60 minutes are about 0.0417 of a
    // day.
    const platform::TDateTime quando = platform::Now() - atrasoMinutos / (24 * 60);
    resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
               "<retConsStatServ versao=\"4.00\"><cStat>107</cStat><cUF>43</cUF><dhRecbto>" +
               platform::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", quando) +
               "-03:00</dhRecbto></retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  TNFeStatusServico& status = nfe.WebServices().StatusServico;
  ASSERT_TRUE(status.ExecutarServico());
  EXPECT_EQ(postagens, 1) << "the hook does the post; nothing leaves the machine";
  // The answer was written 60 minutes in the past, and the correction moves it another 60, which
  // gives 120. Two minutes of tolerance allow for the time the test takes.
  EXPECT_NEAR((platform::Now() - status.dhRecbto) * 24 * 60, 120, 2) << "60 minutes behind: one more hour back";
  atrasoMinutos = 40;
  ASSERT_TRUE(status.ExecutarServico());
  // 40 is below the limit of 50 minutes, so the time is taken as the answer gives it.
  EXPECT_NEAR((platform::Now() - status.dhRecbto) * 24 * 60, 40, 2) << "40 minutes behind: no shift";
}

// The shared authority's clock: shifted back an hour only at its own host,
// more than 50 minutes away from ours in either direction, and outside the
// summer time of the states that kept one.
TEST(StatusSvrsTest, TheShiftDependsOnTheHostTheDistanceAndTheStatesSummerTime) {
  struct Caso {
    const char* nome;
    const char* url;
    double minutosAtras;  // answer time relative to ours (negative: ahead)
    const char* dhRecbto;  // a fixed answer time instead, written with its offset
    int cUF;
    bool desloca;
  };
  const char* svrs = "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx";
  const char* outra = "https://homologacao.nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx";
  // The two fixed dates lie years in the past and so are far more than 50 minutes away. What
  // separates them is the state: 43 had summer time on that day and is left alone, 29 had none by
  // this rule and is shifted.
  const Caso casos[] = {
      {"60 minutes ahead", svrs, -60, nullptr, 43, true},
      {"another authority, 60 minutes behind", outra, 60, nullptr, 43, false},
      {"RS answer inside its summer time", svrs, 0, "2015-12-01T10:00:00-02:00", 43, false},
      {"BA kept no summer time of this rule", svrs, 0, "2011-12-01T10:00:00-02:00", 29, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TFiscalNFe nfe;
    teste::ConfigurarPastas(nfe, teste::PastaTemporaria("svrs"));
    nfe.Configuracoes().WebServices().SetUF("RS");
    // The address decides whether the answer counts as coming from the shared authority, so each
    // row configures its own.
    nfe.Configuracoes().WebServices().SetParamsTexto(std::string("[NFe_RS_H]\r\nNfeStatusServico_4.00=") + caso.url +
                                                     "\r\n");
    std::string quando;
    nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                         std::string& resposta, int& http, int& interno) {
      quando = caso.dhRecbto != nullptr
                   ? caso.dhRecbto
                   : platform::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss",
                                              platform::Now() - caso.minutosAtras / (24 * 60)) + "-03:00";
      resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
                 "<retConsStatServ versao=\"4.00\"><cStat>107</cStat><cUF>" + std::to_string(caso.cUF) +
                 "</cUF><dhRecbto>" + quando + "</dhRecbto></retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";
      http = 200;
      interno = 0;
    };
    TNFeStatusServico& status = nfe.WebServices().StatusServico;
    ASSERT_TRUE(status.ExecutarServico());
    // Reads one field of the written time by position: year at 0, month at 5, day at 8, hour at
    // 11, minutes at 14 and seconds at 17.
    const auto campo = [&](size_t pos, size_t n) { return std::stoi(quando.substr(pos, n)); };
    const platform::TDateTime escrito =
        platform::EncodeDateTime(campo(0, 4), campo(5, 2), campo(8, 2), campo(11, 2), campo(14, 2), campo(17, 2));
    // Compared with the time as it was written and not with the clock, so the tolerance can be
    // small: the difference is either exactly an hour or nothing.
    EXPECT_NEAR((escrito - status.dhRecbto) * 24 * 60, caso.desloca ? 60 : 0, 0.01);
  }
}

// The status call's log text and messages, from a reply with every field,
// its older result element names, and a failure that is not the authority's.
TEST(StatusRespostaTest, LogTextMessageAndErrorTextOfTheStatusCall) {
  // No certificate is configured and no log line is taken as handled, so what is tested is the
  // reading of the answer and the texts made from it.
  TFiscalNFe nfe;
  teste::ConfigurarPastas(nfe, teste::PastaTemporaria("status"));
  nfe.Configuracoes().WebServices().SetParamsTexto("[NFe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:1/s4\r\n");
  std::vector<std::string> log;
  nfe.SetOnGerarLog([&](const std::string& linha, bool&) { log.push_back(linha); });
  std::string elemento;
  nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" + elemento +
               "><retConsStatServ versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>107"
               "</cStat><xMotivo>Serviço em Operação</xMotivo><cUF>35</cUF><dhRecbto>2026-03-04T10:11:12-03:00"
               "</dhRecbto><tMed>3</tMed><dhRetorno>2026-03-05T01:02:03-03:00</dhRetorno><xObs>Janela às 22h</xObs>"
               "</retConsStatServ></" + elemento + "></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  TNFeStatusServico& status = nfe.WebServices().StatusServico;
  // The answer may sit in any of these three elements, and the service must find it in each. The
  // name is changed through the variable that the hook reads.
  for (const char* nome : {"nfeResultMsg", "nfeStatusServicoNF2Result", "NfeStatusServicoNFResult"}) {
    SCOPED_TRACE(nome);
    elemento = nome;
    log.clear();
    ASSERT_TRUE(status.ExecutarServico());
    // With a remark in the answer, it follows the reason after the line break.
    EXPECT_EQ(status.Mensagem, "Serviço em Operação\r\nJanela às 22h");
    // A call without error leaves two lines: the start with the class name and the text of the
    // answer. The log is emptied in each round for this count.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Inicio TNFeStatusServico");
    EXPECT_EQ(log[1],
              "Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo: SP_NFE_PL009_V4 \r\nStatus Código: 107\r\n"
              "Status Descrição: Serviço em Operação\r\nUF: SP\r\nRecebimento: 04/03/2026 10:11:12\r\nTempo Médio: 3\r\n"
              "Retorno: 05/03/2026 01:02:03\r\nObservação: Janela às 22h\r\n");
  }
  // Fails with an ordinary exception and no HTTP code, like a connection that breaks. The message
  // then has the service's own explanation first and the cause in the last line.
  nfe.OnTransmit = [](const std::string&, const std::string&, const std::string&, const std::string&, std::string&,
                      int&, int&) { throw std::runtime_error("conexão perdida"); };
  EXPECT_EQ(Mensagem([&] { status.ExecutarServico(); }),
            "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\nconexão perdida");
  // The code of the last successful call must not remain, or a caller could take the service for
  // running.
  EXPECT_EQ(status.cStat, 0);
}

// Two switches control what is kept: one for the messages and one for the SOAP envelopes. With
// only the second on, the folder may contain envelopes and nothing else.
TEST_F(WebServicesTest, OnlyTheSoapFilesAreSavedWhenOnlyTheWebServiceSwitchIsOn) {
  nfe_.Configuracoes().Geral().SetSalvar(false);
  nfe_.Configuracoes().WebServices().SetSalvar(true);
  ASSERT_TRUE(nfe_.WebServices().StatusServico.ExecutarServico());
  int soap = 0, outros = 0;
  for (const auto& arquivo : std::filesystem::directory_iterator(pasta_ + "/Docs")) {
    const std::string nome = arquivo.path().filename().string();
    (nome.find("-soap.xml") != std::string::npos ? soap : outros) += 1;
  }
  EXPECT_EQ(soap, 2) << "ped-sta-soap and sta-soap";
  EXPECT_EQ(outros, 0);
}

// The copies of the request and reply kept for diagnosis are written without
// waiting for the disk; each one must still hold the whole text it copies,
// the message inside the posted envelope or the reply received, with no
// temporary file left beside them.
TEST(CopiasGuardadasTest, TheKeptRequestAndReplyHoldTheWholeTextsTheyCopy) {
  TFiscalNFe nfe;
  const std::string pasta = teste::PastaTemporaria("copias");
  teste::ConfigurarPastas(nfe, pasta);
  nfe.Configuracoes().Geral().SetSalvar(true);
  nfe.Configuracoes().WebServices().SetSalvar(true);
  nfe.Configuracoes().WebServices().SetUF("SP");
  nfe.Configuracoes().WebServices().SetParamsTexto(
      "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:1/status\r\n");
  // Removes the XML declaration from a text if it has one. The copies and the texts passed to the
  // hook may differ in that, so it is taken off both sides before comparing.
  const auto semDeclaracao = [](std::string texto) {
    if (texto.rfind("<?xml", 0) == 0) texto.erase(0, texto.find("?>") + 2);
    return texto;
  };
  std::vector<std::string> envelopes, respostas;
  // Long enough for a copy that is cut short or written over a longer one to be noticed. The hook
  // reads it by reference, so changing it below changes the second answer.
  std::string motivo(200000, 'x');
  nfe.OnTransmit = [&](const std::string& dados, const std::string&, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    envelopes.push_back(semDeclaracao(dados));
    resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
               "<retConsStatServ versao=\"4.00\"><cStat>107</cStat><xMotivo>" + motivo +
               "</xMotivo><cUF>35</cUF></retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";
    respostas.push_back(resposta);
    http = 200;
    interno = 0;
  };
  // A long reply, then a short one: a copy replaced in place would keep the tail of the first.
  ASSERT_TRUE(nfe.WebServices().StatusServico.ExecutarServico());
  motivo = "curto";
  ASSERT_TRUE(nfe.WebServices().StatusServico.ExecutarServico());
  ASSERT_EQ(envelopes.size(), 2u);

  int soap = 0, mensagens = 0;
  for (const auto& arquivo : std::filesystem::directory_iterator(pasta + "/Docs")) {
    const std::string nome = arquivo.path().filename().string();
    SCOPED_TRACE(nome);
    ASSERT_NE(nome.front(), '.') << "a temporary file was left behind";
    const std::string texto = semDeclaracao(platform::ReadWholeFile(arquivo.path()));
    // The file name tells the two directions apart: requests have -ped- in it, answers do not.
    const bool pedido = nome.find("-ped-") != std::string::npos;
    if (nome.find("-soap.xml") != std::string::npos) {
      ++soap;
      // An envelope must equal one of the texts posted or received as a whole. It may be either
      // call's, as the name does not say which one it belongs to.
      const bool inteiro = pedido ? std::find(envelopes.begin(), envelopes.end(), texto) != envelopes.end()
                                  : std::find(respostas.begin(), respostas.end(), texto) != respostas.end();
      EXPECT_TRUE(inteiro) << texto.substr(0, 200);
    } else {
      ++mensagens;
      // An empty text would be found in any other, so the check for containment below would pass
      // without meaning anything.
      ASSERT_GT(texto.size(), 20u);
      bool dentro = false;
      for (const auto& copiado : pedido ? envelopes : respostas) dentro = dentro || copiado.find(texto) != std::string::npos;
      EXPECT_TRUE(dentro) << texto.substr(0, 200);
    }
  }
  // At least two and not exactly four: file names carry the time in seconds, and two calls within
  // the same second may write to the same names.
  EXPECT_GE(soap, 2);
  EXPECT_GE(mensagens, 2);
  EXPECT_EQ(soap, mensagens);
}

// The generic service sends a request of the caller's own making. An asterisk as action is
// special: it is posted as an empty action and appears as the namespace of the body element.
TEST(EnvioGenericoTest, StarActionIsPostedEmptyAndNamesTheBodyNamespace) {
  TFiscalNFe nfe;
  teste::ConfigurarPastas(nfe, teste::PastaTemporaria("generico"));
  std::vector<std::string> acoesPostadas;
  std::string envelope;
  nfe.OnTransmit = [&](const std::string& dados, const std::string&, const std::string& acao, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    acoesPostadas.push_back(acao);
    envelope = dados;
    resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><ok>sim</ok>"
               "</soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  TNFeEnvioWebService& envio = nfe.WebServices().EnvioWebService;
  envio.XMLPedido = "<consStatServ versao=\"4.00\"><tpAmb>2</tpAmb></consStatServ>";
  envio.URLPedido = "https://127.0.0.1:1/ws";
  envio.SoapAction = "*";
  // The same request sent twice: the caller's action stays "*" between calls.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    ASSERT_TRUE(envio.ExecutarServico());
    ASSERT_EQ(acoesPostadas.size(), static_cast<size_t>(vez));
    EXPECT_EQ(acoesPostadas.back(), "");
    EXPECT_NE(envelope.find("<nfeDadosMsg xmlns=\"*\">"), std::string::npos) << envelope;
    EXPECT_EQ(envio.RespostaWS, "<ok>sim</ok>");
    // The asterisk must still be there after the call. If the service stored the empty action it
    // posted, the second call would no longer be the same request.
    EXPECT_EQ(envio.SoapAction, "*");
  }
}

// One call of the template, posted through the component's transmit hook
// (nothing leaves the machine): the envelope of each layout, the encoding of
// an unsigned envelope, and what the transmit-error handler may decide.
TEST(ChamadaModeloTest, EnvelopeEncodingAndTransmitErrorRulesOfOneCall) {
  const std::string kResposta =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
      "<retConsStatServ versao=\"4.00\"><cStat>107</cStat><cUF>35</cUF></retConsStatServ></nfeResultMsg>"
      "</soap:Body></soap:Envelope>";
  // One row describes a whole call: the error of each attempt, what the error handler decides, and
  // how the call must end.
  struct Caso {
    const char* nome;
    TpcnVersaoDF versao;
    std::vector<int> errosInternos;  // one per attempt; 0 answers
    bool retentar;
    bool tratado;
    const char* erro;  // the message the call ends with (its start); nullptr: it answers
    size_t tentativas;
    bool vencido = false;  // the configured certificate expired yesterday
  };
  // In the sixth row the first attempt fails with 7, the handler asks for another and the second
  // one answers, which makes two posts. The time-out row asks for a retry too and gets none, so it
  // stays at one.
  const Caso casos[] = {
      {"4.00 answered", ve400, {0}, false, false, nullptr, 1},
      {"3.10 answered", ve310, {0}, false, false, nullptr, 1},
      {"internal error, no decision", ve400, {7}, false, false, "Erro ao Transmitir", 1},
      {"socket time-out although a retry is asked", ve400, {10060}, true, false, "Connection Time Out", 1},
      {"handled: an empty reply", ve400, {7}, false, true, "Erro ao obter resposta do webservice.", 1},
      {"retried, then answered", ve400, {7, 0}, true, false, nullptr, 2},
      {"retried for as long as the handler asks", ve400, {7, 7, 7, 7, 7, 7, 7, 0}, true, false, nullptr, 8},
      {"an expired certificate is never posted", ve400, {0}, false, false,
       "Data de Validade do Certificado já expirou: ", 0, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TFiscalNFe nfe;
    teste::ConfigurarPastas(nfe, teste::PastaTemporaria("modelo"));
    nfe.Configuracoes().Geral().SetVersaoDF(caso.versao);
    nfe.Configuracoes().WebServices().SetParamsTexto(
        "[NFe_SP_H]\r\nNfeStatusServico_3.10=https://127.0.0.1:1/s3\r\nNfeStatusServico_4.00=https://127.0.0.1:1/s4\r\n");
    std::vector<std::string> envelopes;
    nfe.OnTransmit = [&](const std::string& dados, const std::string&, const std::string&, const std::string&,
                         std::string& resposta, int& http, int& interno) {
      // The number of envelopes kept so far is the index of this attempt, which is why it is read
      // before the new one is added. Past the end of the list its last value is repeated.
      interno = caso.errosInternos[std::min(envelopes.size(), caso.errosInternos.size() - 1)];
      envelopes.push_back(dados);
      resposta = interno == 0 ? kResposta : "";
      http = interno == 0 ? 200 : 0;
    };
    // The handler has two separate decisions: try again, or take the error as handled. In the
    // handled row the call goes on with an empty reply and fails for that reason.
    nfe.OnTransmitError = [&](int, int, const std::string&, const std::string&, const std::string&, bool& retentar,
                              bool& tratado) {
      retentar = caso.retentar;
      tratado = caso.tratado;
    };
    if (caso.vencido) {
      teste::ConfigurarCertificado(nfe);
      // Replaces the valid certificate by an expired one. Its date is checked before the post,
      // which the expected number of attempts, 0, confirms.
      nfe.Configuracoes().Certificados().SetArquivoPFX(teste::CertificadoVencidoP12());
      nfe.Configuracoes().Certificados().SetSenha(teste::TestPki().senha);
    }
    TNFeStatusServico& status = nfe.WebServices().StatusServico;
    if (caso.erro == nullptr) {
      EXPECT_TRUE(status.ExecutarServico());
    } else if (caso.vencido) {
      EXPECT_EQ(Mensagem([&] { status.ExecutarServico(); }),
                caso.erro + platform::FormatDateTime("dd/mm/yyyy", nfe.SSL().GetCertDataVenc()));
      EXPECT_LT(nfe.SSL().GetCertDataVenc(), platform::Now());
    } else {
      EXPECT_EQ(Mensagem([&] { status.ExecutarServico(); }), caso.erro);
    }
    ASSERT_EQ(envelopes.size(), caso.tentativas);
    EXPECT_EQ(nfe.Status(), 0);
    // Nothing was posted for the expired certificate, so there is no envelope to examine.
    if (caso.tentativas == 0) continue;
    const std::string& env = envelopes.back();
    EXPECT_EQ(env.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:xsi=", 0), 0u)
        << "an unsigned envelope gains the declaration";
    // The name of the service changes with the layout version, and the same name is expected in
    // the header and in the body.
    const std::string servico = std::string(kNamespaceNFe) + "/wsdl/" +
                                (caso.versao == ve400 ? "NFeStatusServico4" : "NfeStatusServico2");
    if (caso.versao == ve400) {
      // Layout 4.00 has no SOAP header. In 3.10 the header carries the state and the version of
      // the data.
      EXPECT_EQ(env.find("Header"), std::string::npos) << env;
    } else {
      EXPECT_NE(env.find("<soap12:Header><nfeCabecMsg xmlns=\"" + servico +
                         "\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg></soap12:Header>"),
                std::string::npos)
          << env;
    }
    EXPECT_NE(env.find("<soap12:Body><nfeDadosMsg xmlns=\"" + servico + "\"><consStatServ"), std::string::npos);
    EXPECT_EQ(status.ElementoCabecalho, "nfeCabecMsg");
    EXPECT_EQ(nfe.Status(), 0);
  }
}

// A service made of the template's steps, each one left to the template
// (which must name what is missing) or filled in as a service would.
class TServicoTeste : public TNFeWebService {
 public:
  using TNFeWebService::TNFeWebService;
  std::string NomeClasse() const override { return "TServicoTeste"; }
  // Sets a status that no other code here uses, so that the test can recognise it in the component
  // while the call runs.
  void Limpar() override {
    TNFeWebService::Limpar();
    Status = 9;
  }
  std::string url = "https://127.0.0.1:1/teste";
  std::string servico = "urn:teste";
  std::string acao = "urn:teste/acao";
  // Each switch set to false hands its step back to the base class, whose version must fail and
  // name the step and the class.
  bool temAcao = true, temDados = true, temLeitura = true;
  std::string falhaLeitura;  // a plain error the reading throws
  std::string textoErro;
  int statusNoEnvio = -1;

 protected:
  void DefinirURL() override { URL = url; }
  void DefinirServicoEAction() override {
    if (!temAcao) return TNFeWebService::DefinirServicoEAction();
    Servico = servico;
    SoapAction = acao;
  }
  void DefinirDadosMsg() override {
    if (!temDados) return TNFeWebService::DefinirDadosMsg();
    DadosMsg = "<pedido/>";
  }
  // Notes the component's status immediately before the post, the moment at which the service's
  // own status must be visible.
  void EnviarEnvelope() override {
    statusNoEnvio = componente_.Status();
    TNFeWebService::EnviarEnvelope();
  }
  bool TratarResposta() override {
    if (!temLeitura) return TNFeWebService::TratarResposta();
    // The answer is extracted before the failure is raised, so it is available for the log even
    // when the reading ends with an error.
    ExtrairResposta({"nfeResultMsg"});
    if (!falhaLeitura.empty()) throw std::runtime_error(falhaLeitura);
    return true;
  }
  std::string TextoLog() const override { return "Resposta: " + RespostaWS; }
  std::string TextoErro() const override { return textoErro; }
};

// What one call reports for each step a service leaves out or gets wrong,
// what it logs and keeps, and the component status around it.
TEST(ChamadaModeloTest, EachFailureOfACallIsSaidInItsOwnWordsAndTheCallStillCleansUp) {
  // A row changes one thing in a service that otherwise works, so the message can only come from
  // that change.
  struct Caso {
    const char* nome;
    std::function<void(TServicoTeste&)> preparar;
    const char* erro;  // nullptr: the call answers true
    bool postado;
    bool leitura = true;  // the answer was extracted before the reading ended
  };
  const Caso casos[] = {
      {"answered", [](TServicoTeste&) {}, nullptr, true},
      {"no endpoint", [](TServicoTeste& s) { s.url.clear(); }, "URL não definida para: TServicoTeste", false},
      {"no service namespace", [](TServicoTeste& s) { s.servico.clear(); }, "Servico não definido para: TServicoTeste",
       false},
      {"no SOAP action", [](TServicoTeste& s) { s.acao.clear(); }, "SoapAction não definido para: TServicoTeste", false},
      {"service and action left out", [](TServicoTeste& s) { s.temAcao = false; },
       "DefinirServicoEAction não implementado para: TServicoTeste", false},
      {"data message left out", [](TServicoTeste& s) { s.temDados = false; },
       "DefinirDadosMsg não implementado para: TServicoTeste", false},
      {"reading left out", [](TServicoTeste& s) { s.temLeitura = false; },
       "TratarResposta não implementado para: TServicoTeste", true, false},
      {"reading fails: the service's error text, a line break and the cause",
       [](TServicoTeste& s) {
         s.falhaLeitura = "leitura falhou";
         s.textoErro = "WebService Teste:\r\n- Inativo";
       },
       "WebService Teste:\r\n- Inativo\r\nleitura falhou", true},
      {"reading fails, no error text: only the cause", [](TServicoTeste& s) { s.falhaLeitura = "leitura falhou"; },
       "leitura falhou", true},
  };
  const std::string resposta =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg><ret>1</ret>"
      "</nfeResultMsg></soap:Body></soap:Envelope>";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TFiscalNFe nfe;
    const std::string pasta = teste::PastaTemporaria("falhas");
    teste::ConfigurarPastas(nfe, pasta);
    // Of the two saving switches only the one for envelopes is on, so any other file in the folder
    // would be a mistake.
    nfe.Configuracoes().Geral().SetSalvar(false);
    nfe.Configuracoes().WebServices().SetSalvar(true);
    std::vector<std::string> log;
    nfe.SetOnGerarLog([&](const std::string& linha, bool&) { log.push_back(linha); });
    int postagens = 0;
    nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                         std::string& r, int& http, int& interno) {
      ++postagens;
      r = resposta;
      http = 200;
      interno = 0;
    };
    TServicoTeste servico(nfe);
    // Only the answer gets a suffix for its file name, and the test expects only the answer's
    // envelope in the folder.
    servico.SufixoResposta = "ret-teste";
    caso.preparar(servico);
    if (caso.erro == nullptr) {
      EXPECT_TRUE(servico.ExecutarServico());
    } else {
      EXPECT_EQ(Mensagem([&] { servico.ExecutarServico(); }), caso.erro);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Inicio TServicoTeste");
    EXPECT_EQ(postagens, caso.postado ? 1 : 0);
    EXPECT_EQ(nfe.Status(), 0);
    EXPECT_EQ(servico.ElementoCabecalho, "nfeCabecMsg");
    if (!caso.postado) continue;
    EXPECT_EQ(servico.statusNoEnvio, 9) << "the service's status while it runs";
    // After the post the answer is logged and kept, also when reading it fails.
    const auto texto = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Resposta: ", 0) == 0; });
    ASSERT_NE(texto, log.end());
    // When the step that reads the answer is left out, nothing was extracted and the log line has
    // no content. In the other rows it holds the inner element.
    EXPECT_EQ(*texto, caso.leitura ? "Resposta: <ret>1</ret>" : "Resposta: ");
    // Looks for an error line in front of the answer's line. Finding none, the search returns the
    // end of its range, which is the answer's line itself.
    EXPECT_EQ(std::find_if(log.begin(), texto, [](const std::string& l) { return l.rfind("ERRO: ", 0) == 0; }), texto)
        << "the answer is logged before the error";
    int guardadas = 0;
    for (const auto& arquivo : std::filesystem::directory_iterator(pasta + "/Docs")) {
      // The name is a time of 14 digits, then the suffix and the mark for an envelope.
      EXPECT_TRUE(std::regex_match(arquivo.path().filename().string(), std::regex("[0-9]{14}-ret-teste-soap\\.xml")))
          << arquivo.path();
      ++guardadas;
    }
    EXPECT_EQ(guardadas, 1);
  }
}

// The service namespace and SOAP action each service posts, by layout, state,
// model and emission form (the services table gives only addresses here).
TEST(ServicoEAcaoTest, EachServiceNamesItsNamespaceAndActionByLayoutAndState) {
  // Calls every service once for each row and captures what is posted. The address table is the
  // same throughout, so the names can only depend on layout, state, model and kind of call.
  const std::string w = std::string(kNamespaceNFe) + "/wsdl/";
  enum Servico { kStatus, kConsulta, kInutilizacao, kCadastro, kCsc, kLote, kLoteZip, kRecibo, kEvento };
  struct Caso {
    const char* nome;
    Servico servico;
    const char* uf;
    TpcnVersaoDF versao;
    TpcnModeloDF modelo;
    std::string namespaceEsperado;
    std::string acaoEsperada;
    bool cabecalho;
    std::string elementoDados = "nfeDadosMsg";
    bool indSinc = false;
  };
  // Bahia has names of its own in layout 3.10 for the status, the query and voiding, but its NFC-e
  // and layout 4.00 follow the other states. The last two columns say where the data element or
  // indSinc differs.
  const Caso casos[] = {
      {"status BA 3.10", kStatus, "BA", ve310, moNFe, w + "NfeStatusServico", w + "NfeStatusServico/NfeStatusServicoNF",
       true},
      {"status SP 3.10", kStatus, "SP", ve310, moNFe, w + "NfeStatusServico2", w + "NfeStatusServico2", true},
      {"status BA NFC-e 3.10", kStatus, "BA", ve310, moNFCe, w + "NfeStatusServico2", w + "NfeStatusServico2", true},
      {"status BA 4.00", kStatus, "BA", ve400, moNFe, w + "NFeStatusServico4", w + "NFeStatusServico4/nfeStatusServicoNF",
       false},
      {"query BA 3.10", kConsulta, "BA", ve310, moNFe, w + "NfeConsulta", w + "NfeConsulta", true},
      {"query SP 3.10", kConsulta, "SP", ve310, moNFe, w + "NfeConsulta2", w + "NfeConsulta2", true},
      {"query SP 4.00", kConsulta, "SP", ve400, moNFe, w + "NFeConsultaProtocolo4",
       w + "NFeConsultaProtocolo4/nfeConsultaNF", false},
      {"voiding BA 3.10", kInutilizacao, "BA", ve310, moNFe, w + "NfeInutilizacao", w + "NfeInutilizacao/NfeInutilizacao",
       true},
      {"voiding SP 3.10", kInutilizacao, "SP", ve310, moNFe, w + "NfeInutilizacao2", w + "NfeInutilizacao2", true},
      {"voiding SP 4.00", kInutilizacao, "SP", ve400, moNFe, w + "NFeInutilizacao4",
       w + "NFeInutilizacao4/nfeInutilizacaoNF", false},
      {"register SP 3.10", kCadastro, "SP", ve310, moNFe, w + "CadConsultaCadastro2", w + "CadConsultaCadastro2", true},
      {"register SP 4.00", kCadastro, "SP", ve400, moNFe, w + "CadConsultaCadastro4",
       w + "CadConsultaCadastro4/consultaCadastro", false},
      {"CSC SP 4.00 keeps its header", kCsc, "SP", ve400, moNFCe, w + "CscNFCe", w + "CscNFCe/admCscNFCe", true},
      {"batch SP 2.00", kLote, "SP", ve200, moNFe, w + "NfeRecepcao2", w + "NfeRecepcao2", true},
      {"batch SP 3.10", kLote, "SP", ve310, moNFe, w + "NfeAutorizacao", w + "NfeAutorizacao", true, "nfeDadosMsg",
       true},
      {"zipped batch SP 3.10", kLoteZip, "SP", ve310, moNFe, w + "NfeAutorizacao", w + "NfeAutorizacaoLoteZip", true,
       "nfeDadosMsgZip"},
      {"batch SP 4.00", kLote, "SP", ve400, moNFe, w + "NFeAutorizacao4", w + "NFeAutorizacao4/nfeAutorizacaoLote",
       false, "nfeDadosMsg", true},
      {"receipt SP 2.00", kRecibo, "SP", ve200, moNFe, w + "NfeRetRecepcao2", w + "NfeRetRecepcao2", true},
      {"receipt SP 3.10", kRecibo, "SP", ve310, moNFe, w + "NfeRetAutorizacao", w + "NfeRetAutorizacao", true},
      {"receipt SP 4.00", kRecibo, "SP", ve400, moNFe, w + "NFeRetAutorizacao4",
       w + "NFeRetAutorizacao4/nfeRetAutorizacaoLote", false},
      {"event SP 3.10", kEvento, "SP", ve310, moNFe, w + "RecepcaoEvento", w + "RecepcaoEvento", true},
      {"event SP 4.00", kEvento, "SP", ve400, moNFe, w + "NFeRecepcaoEvento4", w + "NFeRecepcaoEvento4/nfeRecepcaoEvento",
       false},
  };
  // Gives an address to every service in every section and version used. A row can then not end
  // early because an address is missing.
  std::string tabela;
  for (const char* modelo : {"NFe", "NFCe"}) {
    for (const char* uf : {"BA", "SP"}) {
      tabela += std::string("[") + modelo + "_" + uf + "_H]\r\n";
      for (const char* servico : {"NfeStatusServico", "NfeConsultaProtocolo", "NfeInutilizacao", "NfeConsultaCadastro"}) {
        for (const char* v : {"3.10", "4.00"}) tabela += std::string(servico) + "_" + v + "=https://127.0.0.1:1/x\r\n";
      }
      tabela += "AdministrarCSCNFCe_1.00=https://127.0.0.1:1/csc\r\n";
      tabela += "RecepcaoEvento_1.00=https://127.0.0.1:1/evento\r\n";
      for (const char* servico : {"NfeRecepcao", "NfeAutorizacao", "NfeRetRecepcao", "NfeRetAutorizacao"}) {
        for (const char* v : {"2.00", "3.10", "4.00"}) {
          tabela += std::string(servico) + "_" + v + "=https://127.0.0.1:1/x\r\n";
        }
      }
    }
  }
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TFiscalNFe nfe;
    teste::ConfigurarPastas(nfe, teste::PastaTemporaria("acoes"));
    teste::ConfigurarCertificado(nfe);
    auto& c = nfe.Configuracoes();
    c.Geral().SetVersaoDF(caso.versao);
    c.Geral().SetModeloDF(caso.modelo);
    c.WebServices().SetUF(caso.uf);
    c.WebServices().SetParamsTexto(tabela);
    std::string envelope, acao;
    nfe.OnTransmit = [&](const std::string& dados, const std::string&, const std::string& soapAction,
                         const std::string&, std::string& resposta, int& http, int& interno) {
      envelope = dados;
      acao = soapAction;
      resposta.clear();  // nothing to read: the call ends there
      http = 200;
      interno = 0;
    };
    TWebServices& ws = nfe.WebServices();
    // Fills only the inputs each service needs before it runs. The functions throw when the empty
    // answer arrives, so the call is wrapped as a whole and its message checked.
    auto chamar = [&] {
      switch (caso.servico) {
        case kStatus: ws.StatusServico.ExecutarServico(); break;
        case kConsulta:
          ws.Consulta.SetNFeChave(MontarChaveAcesso(c.WebServices().UFCodigo(), platform::EncodeDateTime(2024, 5, 2),
                                                    teste::kCnpjCertificado, 1, 1, 1, 12345678, 55, -1));
          ws.Consulta.ExecutarServico();
          break;
        case kInutilizacao:
          ws.Inutiliza(teste::kCnpjCertificado, "Numeracao pulada por falha no sistema", 2024, 55, 1, 5, 7);
          break;
        case kCadastro:
          ws.ConsultaCadastro.CNPJ = teste::kCnpjCertificado;
          ws.ConsultaCadastro.ExecutarServico();
          break;
        case kCsc:
          ws.AdministrarCSCNFCe.raizCNPJ = "12345678";
          ws.AdministrarCSCNFCe.indOp = iocConsultar;
          ws.AdministrarCSCNFCe.ExecutarServico();
          break;
        case kLote:
        case kLoteZip:
          ws.Recepcao.Lote = "1";
          ws.Recepcao.Zipado = caso.servico == kLoteZip;
          ws.Recepcao.ExecutarServico();
          break;
        case kRecibo:
          ws.RetRecepcao.Recibo = "351000000000001";
          ws.RetRecepcao.ExecutarServico();
          break;
        case kEvento: {
          TInfEvento& evento = nfe.EventoNFe().New().InfEvento;
          evento.tpEvento = teCCe;
          evento.tpAmb = taHomologacao;
          evento.CNPJ = teste::kCnpjCertificado;
          evento.chNFe = MontarChaveAcesso(c.WebServices().UFCodigo(), platform::EncodeDateTime(2024, 5, 2),
                                           teste::kCnpjCertificado, 1, 1, 1, 12345678, 55);
          evento.dhEvento = platform::Now();
          evento.nSeqEvento = 1;
          evento.detEvento.xCorrecao = "Endereco do destinatario corrigido";
          ws.EnvEvento.idLote = 1;
          ws.EnvEvento.ExecutarServico();
          break;
        }
      }
    };
    // All rows end in this error, which comes after the post. An earlier failure, such as a
    // missing address, would have another text and would show that nothing was captured.
    EXPECT_EQ(Mensagem(chamar).rfind("Erro ao obter resposta do webservice.", 0), 0u);
    EXPECT_EQ(acao, caso.acaoEsperada);
    EXPECT_NE(envelope.find("<soap12:Body><" + caso.elementoDados + " xmlns=\"" + caso.namespaceEsperado + "\">"),
              std::string::npos)
        << envelope;
    // The element belongs to batches from layout 3.10 on. In the zipped row the batch is
    // compressed, so it cannot be seen in the envelope.
    EXPECT_EQ(envelope.find("<indSinc>0</indSinc>") != std::string::npos, caso.indSinc) << envelope;
    if (caso.servico == kLote) { EXPECT_EQ(ws.Recepcao.VersaoLote(), caso.versao); }
    EXPECT_EQ(envelope.find("<soap12:Header>") != std::string::npos, caso.cabecalho) << envelope;
    if (caso.servico == kInutilizacao) {
      // A signature is valid for the text as it was signed, so this envelope goes out without the
      // declaration that is added to unsigned ones.
      EXPECT_EQ(envelope.rfind("<soap12:Envelope ", 0), 0u) << "a signed envelope is posted as built";
      EXPECT_TRUE(XMLEstaAssinado(envelope));
    }
  }
}

// Where a batch of events goes, decided by its first event: the kind, the
// key's state and model, the emission form and, for an EPEC, the configured
// state and model. The address is taken before anything is signed.
TEST(ServicoEAcaoTest, EachEventKindGoesToItsAuthority) {
  struct Caso {
    const char* nome;
    TpcnTpEvento tipo;
    int modeloChave;
    TpcnModeloDF modeloConfigurado;
    TpcnTipoEmissao forma;
    TLayOutNFe layout;
    const char* endereco;
    bool semSchema = false;  // no detail schema for the kind: refused before anything is posted
  };
  // The same kind may go to different places: an EPEC goes to the state's own service for an NFC-e
  // and to the national environment for an NF-e. The contingency moves a cancellation of model 55
  // but leaves the NFC-e row where it was.
  const Caso casos[] = {
      {"an NFC-e's cancellation goes to its state", teCancelamento, 65, moNFCe, teNormal, LayNFeEvento, "nfce-sp"},
      {"a correction letter goes to the note's state", teCCe, 55, moNFe, teNormal, LayNFeEvento, "nfe-sp"},
      {"a manifestation goes to the national environment", teManifDestConfirmacao, 55, moNFe, teNormal,
       LayNFeEventoAN, "nfe-an"},
      {"an NFC-e's EPEC in Sao Paulo has its own service", teEPECNFe, 65, moNFCe, teNormal, LayNFCeEPEC,
       "nfce-sp-epec"},
      {"an NF-e's EPEC goes to the national environment", teEPECNFe, 55, moNFe, teNormal, LayNFeEventoAN, "nfe-an"},
      {"a failed delivery goes to SVRS", teInsucessoEntregaNFe, 55, moNFe, teNormal, LayNFeEvento, "nfe-svrs"},
      {"an NF-e's financial reconciliation goes to SVRS", teConcFinanceira, 55, moNFe, teNormal, LayNFeEvento,
       "nfe-svrs"},
      {"an NFC-e's financial reconciliation stays in its state, also in contingency", teCancConcFinanceira, 65,
       moNFCe, teSVCAN, LayNFeEvento, "nfce-sp"},
      {"a cancellation in SVC-AN contingency goes there", teCancelamento, 55, moNFe, teSVCAN, LayNFeEvento,
       "nfe-svc-an"},
      {"another document's closing shares the substitution's code but not its route", teEncerramento, 55, moNFe,
       teNormal, LayNFeEventoAN, "nfe-an", true},
      {"a kind without a detail schema", teRegistroCTe, 55, moNFe, teNormal, LayNFeEventoAN, "nfe-an", true},
  };
  std::string tabela;
  for (const char* secao : {"NFe_SP", "NFCe_SP", "NFe_AN", "NFe_SVRS", "NFe_SVC-AN"}) {
    // The last part of each address is the section's name in small letters with hyphens, so
    // NFe_SVC-AN gives nfe-svc-an. The address chosen then tells which section it was taken from.
    std::string nome = MinusculasAscii(secao);
    std::replace(nome.begin(), nome.end(), '_', '-');
    tabela += std::string("[") + secao + "_H]\r\nRecepcaoEvento_4.00=https://127.0.0.1:1/" + nome + "\r\n";
    if (std::string(secao) == "NFCe_SP") tabela += "EventoEPEC_4.00=https://127.0.0.1:1/nfce-sp-epec\r\n";
  }
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TFiscalNFe nfe;
    teste::ConfigurarPastas(nfe, teste::PastaTemporaria("eventos"));
    teste::ConfigurarCertificado(nfe);
    auto& c = nfe.Configuracoes();
    c.Geral().SetModeloDF(caso.modeloConfigurado);
    c.Geral().SetFormaEmissao(caso.forma);
    c.WebServices().SetUF("SP");
    c.WebServices().SetParamsTexto(tabela);
    TInfEvento& evento = nfe.EventoNFe().New().InfEvento;
    evento.tpEvento = caso.tipo;
    evento.tpAmb = taHomologacao;
    evento.CNPJ = teste::kCnpjCertificado;
    // The key is always one of Sao Paulo, with the model of the row. The model of the key and the
    // configured one are separate inputs.
    evento.chNFe = MontarChaveAcesso(35, platform::EncodeDateTime(2024, 5, 2), teste::kCnpjCertificado, 1, 1, 1,
                                     12345678, caso.modeloChave);
    TNFeEnvEvento& servico = nfe.WebServices().EnvEvento;
    servico.idLote = 1;
    int postados = 0;
    nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                         std::string& resposta, int& http, int& interno) {
      ++postados;
      resposta.clear();
      http = 200;
      interno = 0;
    };
    // Each row ends in an error, either the missing answer or the schema. The message matters only
    // for the kinds without a schema.
    const std::string mensagem = Mensagem([&] { servico.ExecutarServico(); });
    if (caso.semSchema) {
      EXPECT_EQ(mensagem.rfind("Falha na validação da Mensagem do Evento: ", 0), 0u) << mensagem;
      EXPECT_EQ(postados, 0);
    }
    // Layout and address are set even in the rows that are refused before the post, because the
    // address is chosen first.
    EXPECT_EQ(servico.Layout, caso.layout);
    EXPECT_EQ(servico.URL, std::string("https://127.0.0.1:1/") + caso.endereco);
  }
}

// Three calls on one service object: Mato Grosso with a state registration, then Sao Paulo with a
// CNPJ, then with no identification. What one state needs must not remain in the envelope of the
// next.
TEST(ConsultaCadastroTest, MatoGrossoWrapsTheRequestAndTheNextStateDoesNot) {
  TFiscalNFe nfe;
  teste::ConfigurarPastas(nfe, teste::PastaTemporaria("cadastro"));
  nfe.Configuracoes().WebServices().SetParamsTexto(
      "[NFe_MT_H]\r\nNfeConsultaCadastro_4.00=https://127.0.0.1:1/mt\r\n"
      "[NFe_SP_H]\r\nNfeConsultaCadastro_4.00=https://127.0.0.1:1/sp\r\n");
  std::vector<std::string> envelopes;
  nfe.OnTransmit = [&](const std::string& dados, const std::string&, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    envelopes.push_back(dados);
    resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
               "<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><infCad><CNPJ>123456780001</CNPJ>"
               "<CPF>1234567890</CPF><dIniAtiv>2001-05-02</dIniAtiv><dUltSit>2019-11-30</dUltSit>"
               "<dBaixa>2024-02-29</dBaixa></infCad></infCons></retConsCad></nfeResultMsg></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro;
  cad.UF = "MT";
  // Registration and CNPJ are both given here, to see that only the first is sent.
  cad.IE = "131234567";
  cad.CNPJ = "12345678000195";
  ASSERT_TRUE(cad.ExecutarServico());
  ASSERT_EQ(cad.RetConsCad.InfCad.size(), 1u);
  // The answer gave 12 digits and the number is filled up with zeros to 14. The CPF below goes
  // from 10 to 11 digits in the same way.
  EXPECT_EQ(cad.RetConsCad.InfCad[0].CNPJ, "00123456780001");
  EXPECT_EQ(cad.RetConsCad.InfCad[0].CPF, "01234567890");
  EXPECT_DOUBLE_EQ(cad.RetConsCad.InfCad[0].dIniAtiv, platform::EncodeDateTime(2001, 5, 2, 0, 0, 0));
  EXPECT_DOUBLE_EQ(cad.RetConsCad.InfCad[0].dUltSit, platform::EncodeDateTime(2019, 11, 30, 0, 0, 0));
  EXPECT_DOUBLE_EQ(cad.RetConsCad.InfCad[0].dBaixa, platform::EncodeDateTime(2024, 2, 29, 0, 0, 0));
  cad.UF = "SP";
  cad.IE.clear();
  ASSERT_TRUE(cad.ExecutarServico());
  cad.CNPJ.clear();
  ASSERT_TRUE(cad.ExecutarServico());
  ASSERT_EQ(envelopes.size(), 3u);
  EXPECT_NE(envelopes[2].find("<UF>SP</UF><CPF></CPF></infCons>"), std::string::npos) << "no identification: an empty CPF";
  // Mato Grosso expects one more element around the data message, and the namespace moves to that
  // outer element. For the others it is on nfeDadosMsg itself.
  EXPECT_NE(envelopes[0].find("<consultaCadastro xmlns="), std::string::npos);
  EXPECT_NE(envelopes[0].find("<nfeDadosMsg><ConsCad"), std::string::npos);
  EXPECT_NE(envelopes[0].find("<IE>131234567</IE></infCons>"), std::string::npos) << "IE wins over CNPJ";
  EXPECT_NE(envelopes[1].find("<nfeDadosMsg xmlns="), std::string::npos);
  EXPECT_NE(envelopes[1].find("<CNPJ>12345678000195</CNPJ>"), std::string::npos);
}

// An empty state asks the configured one, as the settings stand at each call.
TEST(ConsultaCadastroTest, AnEmptyStateFollowsTheConfiguredStateOnEveryCall) {
  TFiscalNFe nfe;
  teste::ConfigurarPastas(nfe, teste::PastaTemporaria("cadastro-uf"));
  nfe.Configuracoes().WebServices().SetParamsTexto(
      "[NFe_MT_H]\r\nNfeConsultaCadastro_4.00=https://127.0.0.1:1/mt\r\n"
      "[NFe_SP_H]\r\nNfeConsultaCadastro_4.00=https://127.0.0.1:1/sp\r\n"
      "[NFe_RJ_H]\r\nNfeConsultaCadastro_4.00=https://127.0.0.1:1/rj\r\n");
  std::vector<std::string> envelopes, enderecos;
  nfe.OnTransmit = [&](const std::string& dados, const std::string& url, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    envelopes.push_back(dados);
    enderecos.push_back(url);
    resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
               "<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat></infCons></retConsCad></nfeResultMsg>"
               "</soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro;
  cad.CNPJ = "12345678000195";
  const struct {
    const char* configurada;
    const char* endereco;
    bool mt;
  } casos[] = {{"SP", "https://127.0.0.1:1/sp", false},
               {"RJ", "https://127.0.0.1:1/rj", false},
               {"MT", "https://127.0.0.1:1/mt", true}};
  // The same service object is used for all three states. If the state of one call were stored in
  // the service, the next would go to the wrong address.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.configurada);
    nfe.Configuracoes().WebServices().SetUF(caso.configurada);
    ASSERT_TRUE(cad.ExecutarServico());
    EXPECT_EQ(enderecos.back(), caso.endereco);
    EXPECT_NE(envelopes.back().find(std::string("<UF>") + caso.configurada + "</UF>"), std::string::npos);
    // The wrapping of Mato Grosso must follow the state actually used, even when it comes from the
    // settings and not from the caller.
    EXPECT_EQ(envelopes.back().find("<consultaCadastro xmlns=") != std::string::npos, caso.mt) << envelopes.back();
    EXPECT_EQ(cad.UF, "") << "the caller's input stays empty";
  }
}

class TempoEsgotadoTest : public WebServicesTest {};

TEST_F(TempoEsgotadoTest, StallingAuthorityGivesTheTimeOutAndRestoresTheSettings) {
  // One second, far below the delay of the scripted answer, so the time-out must be what ends the
  // call.
  nfe_.Configuracoes().WebServices().SetTimeOut(1000);
  nfe_.Configuracoes().Geral().SetVersaoDF(ve400);
  Roteiro parado;
  parado.atraso = std::chrono::seconds(120);  // far past the time-out; the fake's end cuts it short
  fake_.ProximaResposta("NFeStatusServico4", parado);
  const TSSLType antes = nfe_.SSL().SSLType();
  // Written with try because the type matters: callers tell a time-out from other errors by its
  // class. A call that returns normally is reported as a failure.
  try {
    nfe_.WebServices().StatusServico.ExecutarServico();
    ADD_FAILURE() << "no time-out";
  } catch (const EFiscalDFeExceptionTimeOut& e) {
    EXPECT_STREQ(e.what(), "Connection Time Out");
  }
  // The TLS setting, the header name and the status are all back to what they were, so the next
  // call on this component is not affected by the one that was cut off.
  EXPECT_EQ(nfe_.SSL().SSLType(), antes);
  EXPECT_EQ(nfe_.WebServices().StatusServico.ElementoCabecalho, "nfeCabecMsg");
  EXPECT_EQ(nfe_.Status(), 0);
}

// Two notes and two events are written at the same time, each with its own time zone. An offset
// kept in a place shared by all components would be overwritten by another thread and show up in
// the wrong text.
TEST(FusoPorComponenteTest, EachComponentWritesItsOwnOffsetOnItsOwnThread) {
  auto gerar = [](const std::string& fuso, std::string& dhEmi) {
    TFiscalNFe nfe;
    nfe.Configuracoes().WebServices().SetTimeZoneConf({tzManual, fuso});
    // Repeated so that the threads overlap. A single round might finish before the next thread has
    // started.
    for (int i = 0; i < 20; ++i) {
      nfe.NotasFiscais().Clear();
      NotaFiscal& nota = nfe.NotasFiscais().Add();
      fixtures::NFCe400(nota.NFe());
      const std::string xml = nota.GerarXML();
      // The tag dhEmi with its brackets has 7 characters, and a time with its offset has 25. The
      // event's tag further down has 10.
      dhEmi = xml.substr(xml.find("<dhEmi>") + 7, 25);
    }
  };
  auto evento = [](const std::string& fuso, std::string& dhEvento) {
    for (int i = 0; i < 20; ++i) {
      TEventoNFe lote;
      // An event batch used without a component gets its time zone directly, as there are no
      // settings it could take it from.
      lote.FusoHorario = {tzManual, fuso};
      lote.Versao = "1.00";
      TInfEvento& e = lote.New().InfEvento;
      e.tpEvento = teCancelamento;
      e.chNFe = "35181211222333000181650010000000011202405170";
      e.dhEvento = platform::EncodeDateTime(2024, 1, 15, 10, 30, 0);
      lote.GerarXml();
      dhEvento = lote.XML.substr(lote.XML.find("<dhEvento>") + 10, 25);
    }
  };
  // Each thread writes to a string of its own, and the strings are read only after all four
  // threads have been joined, so they need no lock.
  std::string a, b, c, d;
  std::thread ta([&] { gerar("-04:00", a); });
  std::thread tb([&] { gerar("-05:00", b); });
  std::thread tc([&] { evento("-04:00", c); });
  std::thread td([&] { evento("-05:00", d); });
  ta.join();
  tb.join();
  tc.join();
  td.join();
  // The hour is the same in each pair and only the offset differs: the time zone is attached to
  // the local time and does not convert it.
  EXPECT_EQ(a, "2018-12-01T10:15:00-04:00");
  EXPECT_EQ(b, "2018-12-01T10:15:00-05:00");
  EXPECT_EQ(c, "2024-01-15T10:30:00-04:00");
  EXPECT_EQ(d, "2024-01-15T10:30:00-05:00");
}

}  // namespace
}  // namespace nfe
