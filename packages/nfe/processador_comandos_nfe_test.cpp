// The command mailbox end to end: a command line in WindowsParams, TfNfe
// opened modally offscreen through the host's protocol (a watchdog closes a
// form that does not close itself), the fake authority on 127.0.0.1, the
// reply read from WindowsReturn; and the service-order sender's side played
// by a double.
#include "packages/nfe/processador_comandos_nfe.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <any>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/db/testing/consulta.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {
namespace {

struct Envio {
  std::string resposta;
  bool fechouSozinho = false;
};

class ComandosNfeMailboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    host_.Registra(ui::Register, "nfe");
    auto* destino = new packages::ui::HostSlot(ui::kSlotDestinoDanfe, host_.MainForm());
    destino->SetValor(static_cast<DestinoDanfe*>(&pdf_));
    auto* configurar = new packages::ui::HostSlot(ui::kSlotAposConfigurarNFe, host_.MainForm());
    configurar->SetValor(std::function<void(::nfe::TFiscalNFe&)>([this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    }));
  }

  // The sample note as note `id` of order `pedido`, origin `origem`, ready
  // to be numbered.
  void Nota(int id, int origem, int pedido, int situacao = 0) {
    exemplo_.NotaRegimeNormal(id);
    exemplo_.Executa(
        "UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = -1, NTFI_ORIGEM_NOTA = :ORIGEM, "
        "NTFI_PEDIDO = :PEDIDO, NTFI_PEDIDO_EMPRESA = 1, NTFI_SITUACAO_NFE = :SIT WHERE NTFI_ID = :ID",
        {{"ID", id}, {"ORIGEM", origem}, {"PEDIDO", pedido}, {"SIT", situacao}});
  }
  int Situacao(int id) { return static_cast<int>(Campo(id, "NTFI_SITUACAO_NFE").AsInteger()); }
  std::string Log(int id) {
    const auto v = Campo(id, "NTFI_VALIDACAO");
    return v.IsNull() ? std::string() : v.AsText();
  }
  platform::db::Value Campo(int id, const std::string& coluna) {
    return platform::db::testing::PrimeiroValor(
        host_.Conexao(), "SELECT " + coluna + " FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID", {{"ID", id}});
  }
  size_t Pedidos(const std::string& servico) {
    size_t n = 0;
    for (const auto& p : fake_.Pedidos()) n += p.servico == servico;
    return n;
  }

  // Sends `linha` as a sender does and reads the reply once the form closed.
  Envio Envia(const std::string& linha, int vigiaMs = 120000,
              std::function<void(ui::TfNfe&)> preparar = {}) {
    host_.Funcoes().SetWindowsParams(linha);
    bool vigiou = false;
    const auto abertura = host_.Abre("TfNfe", "", [&](QWidget* form) {
      if (preparar) preparar(*dynamic_cast<ui::TfNfe*>(form));
      QTimer::singleShot(vigiaMs, form, [&vigiou, form] {
        vigiou = true;
        form->close();
      });
    });
    EXPECT_TRUE(abertura.aberto) << abertura.erro;
    return {host_.Funcoes().WindowsReturn(), !vigiou};
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  ::nfe::testes::PastaTemporaria pastaPdf_;
  DestinoDanfePdf pdf_{pastaPdf_.Caminho().string()};
};

TEST_F(ComandosNfeMailboxTest, SendsQueriesAndPrintsTheNamedNotesAndAnswersExactly) {
  Nota(950, 1, 70);
  // Waiting note: sent, authorised, printed, "OK"; the form closed itself.
  Envio e = Envia("SERVICEORDERS;950;-999;ENVIAR");
  EXPECT_TRUE(e.fechouSozinho);
  EXPECT_EQ(e.resposta, "OK") << Log(950);
  EXPECT_EQ(Situacao(950), 3);
  EXPECT_EQ(pdf_.Impressos().size(), 1u);
  EXPECT_EQ(host_.Funcoes().WindowsParams(), "");

  // Authorised now: ENVIAR does nothing and says nothing; IMPRIMIR prints.
  EXPECT_EQ(Envia("SERVICEORDERS;950;-999;ENVIAR").resposta, "");
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 1u);
  EXPECT_EQ(Envia("SERVICEORDERS;950;-999;IMPRIMIR").resposta, "OK");
  EXPECT_EQ(pdf_.Impressos().size(), 2u);
  EXPECT_EQ(Envia("SERVICEORDERS;950;-999;CONSULTAR").resposta, "OK");

  // A part of the command list that is no command: nothing runs, no reply.
  EXPECT_EQ(Envia("SERVICEORDERS;950;-999;IAR").resposta, "");
  const Envio desconhecido = Envia("SERVICEORDERS;950;-999;EXCLUIR");
  EXPECT_TRUE(desconhecido.fechouSozinho);
  EXPECT_EQ(desconhecido.resposta,
            "Erro interno, não foi possível identificar o comando para ser executado pelo Zozerirorad de NFE\r\r"
            "Comando Enviado:SERVICEORDERS;950;-999;EXCLUIR");

  // A note not yet sent cannot be printed.
  Nota(951, 0, 71, 1);
  EXPECT_EQ(Envia("PEDIDO_VENDAS;951;-999;IMPRIMIR").resposta,
            "ERROR;Não é possível imprimir a nota, ela ainda não foi transmitida para Sefaz.");
  // Nor queried into "OK" while the authority does not know it.
  const Envio consulta = Envia("PEDIDO_VENDAS;951;-999;CONSULTAR");
  EXPECT_EQ(consulta.resposta.rfind("ERROR;", 0), 0u) << consulta.resposta;
  // A note of another origin is not the service orders' to touch.
  EXPECT_EQ(Envia("SERVICEORDERS;951;-999;IMPRIMIR").resposta,
            "ERROR;Não é possível imprimir a nota, ela ainda não foi transmitida para Sefaz.");

  // A note id that names no note of the origin: nothing is selected.
  EXPECT_EQ(Envia("SERVICEORDERS;999999;-999;CANCELAR;Cliente desistiu da compra").resposta,
            "ERROR;Nenhuma nota fiscal foi selecionada.");
  EXPECT_EQ(Envia("SERVICEORDERS;999999;-999;CONSULTAR").resposta, "ERROR;Nenhuma Nota Fiscal foi selecionada");

  // No caller tag: the form is left to the user, no reply is written.
  const Envio semChamador = Envia("OUTRO;950;-999;ENVIAR", 1500);
  EXPECT_FALSE(semChamador.fechouSozinho);
  EXPECT_EQ(semChamador.resposta, "");
}

TEST_F(ComandosNfeMailboxTest, OrderIdWinsOverNoteIdAndInvoiceGeneratorSendsTheOrdersWaitingNotes) {
  Nota(960, 1, 77);
  Nota(961, 1, 77);
  Nota(962, 1, 78);
  // Both ids: the order's notes, not the note.
  EXPECT_EQ(Envia("SERVICEORDERS;962;77;ENVIAR").resposta, "OK");
  EXPECT_EQ(Situacao(960), 3);
  EXPECT_EQ(Situacao(961), 3);
  EXPECT_EQ(Situacao(962), 0);

  Nota(970, 1, 55);
  Nota(971, 1, 55);
  Nota(972, 0, 55);  // the sales order 55 is another order
  EXPECT_EQ(Envia("INVOICEGENS;1;55").resposta, "OK");
  EXPECT_EQ(Situacao(970), 3);
  EXPECT_EQ(Situacao(971), 3);
  EXPECT_EQ(Situacao(972), 0);
  // No order named: not understood.
  EXPECT_EQ(Envia("INVOICEGENS;1;x").resposta.rfind("Erro interno", 0), 0u);
  // An order without an origin: no note of it is the caller's, nothing is said.
  Nota(973, 1, 56);
  const Envio semOrigem = Envia("INVOICEGENS;x;56");
  EXPECT_TRUE(semOrigem.fechouSozinho);
  EXPECT_EQ(semOrigem.resposta, "");
  EXPECT_EQ(Situacao(973), 0);

  // An order whose last note is authorised still has its waiting note sent.
  Nota(975, 1, 57);
  Nota(976, 1, 57);
  ASSERT_EQ(Envia("SERVICEORDERS;976;-999;ENVIAR").resposta, "OK");
  EXPECT_EQ(Envia("SERVICEORDERS;-999;57;ENVIAR").resposta, "OK");
  EXPECT_EQ(Situacao(975), 3);
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 6u);

  // Another company's note bearing this company's order: never loaded,
  // signed or sent with this company's certificate.
  Nota(978, 1, 58);
  exemplo_.Executa(
      "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_TIPO_NFE, NTFI_ORIGEM_NOTA, "
      "NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA) VALUES (979, 2, 0, 0, 1, 58, 1)");
  EXPECT_EQ(Envia("SERVICEORDERS;-999;58;ENVIAR").resposta, "OK");
  EXPECT_EQ(Situacao(978), 3);
  EXPECT_EQ(Situacao(979), 0);
  EXPECT_EQ(Log(979), "");
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 7u);
}

TEST_F(ComandosNfeMailboxTest, NoteThatIsNotAuthorisedAnswersErrorWithTheReasonAlsoInItsLog) {
  Nota(980, 1, 80);
  Nota(981, 1, 81);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_DEST_MUNICIPIO_CODIGO = NULL WHERE NTFI_ID = 980");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_TIPO_NFE = 2 WHERE NTFI_ID = 981");
  for (int id : {980, 981}) {
    SCOPED_TRACE(id);
    const Envio e = Envia("SERVICEORDERS;" + std::to_string(id) + ";-999;ENVIAR");
    EXPECT_TRUE(e.fechouSozinho);
    ASSERT_EQ(e.resposta.rfind("ERROR;", 0), 0u) << e.resposta;
    const std::string log = Log(id);
    EXPECT_FALSE(log.empty());
    // Every text of the reply is in the note's log.
    EXPECT_NE(log.find(e.resposta.substr(7, 20)), std::string::npos) << e.resposta << "\n" << log;
    EXPECT_NE(Situacao(id), 3);
  }
  EXPECT_EQ(Pedidos("NFeAutorizacao4"), 0u);
}

TEST_F(ComandosNfeMailboxTest, CancelsAtTheAuthorityWithTheCommandsReason) {
  Nota(985, 1, 85);
  ASSERT_EQ(Envia("SERVICEORDERS;985;-999;ENVIAR").resposta, "OK");
  EXPECT_EQ(Envia("SERVICEORDERS;985;-999;CANCELAR;Motivo curto 1").resposta,
            "ERROR;Motivo para cancelamento tem que ter pelo menos 15 caracteres!");
  EXPECT_EQ(Situacao(985), 3);
  const Envio e = Envia("SERVICEORDERS;985;-999;CANCELAR;Cliente desistiu da compra");
  EXPECT_TRUE(e.fechouSozinho);
  EXPECT_EQ(e.resposta.rfind("OK;", 0), 0u) << e.resposta;
  EXPECT_EQ(Situacao(985), 4) << Log(985);
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4"), 1u);
}

TEST_F(ComandosNfeMailboxTest, CancelReplyFollowsWhatTheCancellationLeft) {
  Nota(990, 1, 90, 3);
  struct Caso {
    const char* motivo;
    std::function<void(TdmNfe&, const std::string&)> cancelamento;
    const char* resposta;
  };
  const Caso casos[] = {
      {"Motivo curto 1", [](TdmNfe& dm, const std::string&) {
         dm.Funcoes().SetWindowsReturn("Motivo para cancelamento tem que ter pelo menos 15 caracteres!");
       }, "ERROR;Motivo para cancelamento tem que ter pelo menos 15 caracteres!"},
      {"Cliente desistiu da compra", [](TdmNfe& dm, const std::string&) {
         dm.StatusNota("Editar");
         dm.AdicionaLog("Nfe cancelada com sucesso.");
         dm.StatusNota("Gravar");
       }, "OK; Nfe cancelada com sucesso."},
      {"Cliente desistiu da compra", [](TdmNfe& dm, const std::string&) { dm.Funcoes().SetWindowsReturn("OK;"); },
       "OK;"},
      // A cancellation that says nothing and leaves the note authorised is
      // no cancellation: the sender must not take it for one.
      {"Cliente desistiu da compra", [](TdmNfe&, const std::string&) {},
       "ERROR;O cancelamento da nota 990 não foi confirmado: ela continua na situação 3. "
       "Consulte a nota na tela de NF-e antes de tentar de novo."},
      // A reason holding the separator reaches the cancellation whole.
      {"Venda em dobro; cliente pagou na outra", [](TdmNfe& dm, const std::string&) {
         dm.Funcoes().SetWindowsReturn("OK;");
       }, "OK;"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    std::string motivoRecebido;
    const Envio e = Envia(std::string("SERVICEORDERS;990;-999;CANCELAR;") + c.motivo, 120000, [&](ui::TfNfe& form) {
      TdmNfe& dm = form.Dm();
      form.Comandos().CancelarMarcadas = [&](const std::vector<size_t>& marcadas, const std::string& motivo) {
        ASSERT_EQ(marcadas, std::vector<size_t>{0});
        motivoRecebido = motivo;
        c.cancelamento(dm, motivo);
      };
    });
    EXPECT_EQ(e.resposta, c.resposta);
    EXPECT_EQ(motivoRecebido, c.motivo);
  }
}

TEST_F(ComandosNfeMailboxTest, OpeningListOfNumbersSendsThemAndClosesOnceAuthorised) {
  exemplo_.NotaRegimeNormal(999);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1 WHERE NTFI_ID = 999");
  host_.Funcoes().SetWindowsParams({});
  bool vigiou = false;
  const auto abertura = host_.Abre("TfNfe", "1234", [&](QWidget* form) {
    QTimer::singleShot(120000, form, [&vigiou, form] {
      vigiou = true;
      form->close();
    });
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_FALSE(vigiou);
  EXPECT_EQ(Situacao(999), 3) << Log(999);
  EXPECT_EQ(pdf_.Impressos().size(), 1u);
}

// The service-order package's side: "OK" is success; after a refused send
// that reports a duplicate it asks for the note's situation once.
struct RemetenteOrdemServico {
  std::function<Envio(const std::string&)> envia;
  int consultas = 0;
  bool Enviar(int nota, std::string& erro) {
    std::string resposta = envia("SERVICEORDERS;" + std::to_string(nota) + ";-999;ENVIAR").resposta;
    if (resposta != "OK" && resposta.find("204-Rejeição: Duplicidade de NF-e") != std::string::npos) {
      ++consultas;
      resposta = envia("SERVICEORDERS;" + std::to_string(nota) + ";-999;CONSULTAR").resposta;
    }
    if (resposta == "OK") return true;
    const auto ponto = resposta.find(';');
    erro = ponto == std::string::npos ? resposta : resposta.substr(ponto + 1);
    return false;
  }
};

TEST_F(ComandosNfeMailboxTest, ServiceOrderSenderRecoversADuplicateThroughOneQuery) {
  Nota(995, 1, 95);
  // Authorised at the authority, but the answer never reached the note.
  ASSERT_EQ(Envia("SERVICEORDERS;995;-999;ENVIAR").resposta, "OK");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 1, NTFI_NUM_PROTOCOLO_NFE = NULL WHERE NTFI_ID = 995");
  ::nfe::teste::Roteiro duplicada;
  duplicada.cStat = 204;
  duplicada.xMotivo = "Rejeição: Duplicidade de NF-e";
  fake_.ProximaResposta("NFeAutorizacao4", duplicada);
  // The send queries the key of a validated note first; here the authority's
  // query does not show it yet, so the note goes and meets the duplicate.
  ::nfe::teste::Roteiro naoConsta;
  naoConsta.cStat = 217;
  fake_.ProximaResposta("NFeConsultaProtocolo4", naoConsta);

  RemetenteOrdemServico remetente{[this](const std::string& linha) { return Envia(linha); }};
  std::string erro;
  EXPECT_TRUE(remetente.Enviar(995, erro)) << erro << "\n" << Log(995);
  EXPECT_EQ(remetente.consultas, 1);
  // The one before the send, and the sender's own.
  EXPECT_EQ(Pedidos("NFeConsultaProtocolo4"), 2u);
  EXPECT_EQ(Situacao(995), 3);
  const auto xml = Campo(995, "NTFI_XML");
  ASSERT_FALSE(xml.IsNull());
  const auto entradas = shared::DescomprimirBytes(xml.AsBinary().bytes);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_NE(entradas[0].data.find("<nfeProc"), std::string::npos);
  EXPECT_NE(entradas[0].data.find("<nProt>"), std::string::npos);
}

// A query that does not reach its answer is no successful query, whatever
// the note was stored as before: an authorised (or cancelled) note whose
// query failed answers "ERROR;" with the query's text, and keeps its state.
TEST_F(ComandosNfeMailboxTest, QueryThatFailsAnswersErrorWhateverTheNoteWasStoredAs) {
  Nota(960, 1, 76);
  ASSERT_EQ(Envia("SERVICEORDERS;960;-999;ENVIAR").resposta, "OK") << Log(960);
  ASSERT_EQ(Situacao(960), 3);
  struct Caso {
    const char* nome;
    ::nfe::teste::Roteiro roteiro;
    int situacao;
  };
  const Caso casos[] = {
      {"falha SOAP, autorizada", {.falhaSoap = true}, 3},
      {"conexão derrubada, autorizada", {.derrubarConexao = true}, 3},
      {"falha SOAP, cancelada", {.falhaSoap = true}, 4},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :SIT WHERE NTFI_ID = 960", {{"SIT", caso.situacao}});
    fake_.ProximaResposta("NFeConsultaProtocolo4", caso.roteiro);
    const Envio consulta = Envia("SERVICEORDERS;960;-999;CONSULTAR");
    EXPECT_TRUE(consulta.fechouSozinho);
    EXPECT_EQ(consulta.resposta.rfind("ERROR;", 0), 0u) << consulta.resposta;
    EXPECT_NE(consulta.resposta.find("Consulta não Realizada"), std::string::npos) << consulta.resposta;
    EXPECT_EQ(Situacao(960), caso.situacao);
  }
  // The authority answers again: the same note's query is "OK".
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3 WHERE NTFI_ID = 960");
  EXPECT_EQ(Envia("SERVICEORDERS;960;-999;CONSULTAR").resposta, "OK") << Log(960);
  EXPECT_EQ(Situacao(960), 3);
}

}  // namespace
}  // namespace packages::nfe
