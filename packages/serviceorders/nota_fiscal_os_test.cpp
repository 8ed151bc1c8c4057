/*
 * Checks the hand-off of a service order's invoice without the real outside packages. The fixture
 * answers each command sent to a package with the next scripted reply and records the command, so
 * a test proves both the order of the steps and what the clerk is told. A test queues replies,
 * sets the emission dialog's answer, runs the hand-off on an order in the test database, then
 * compares commands, messages and the mailbox. The database persists within a test, so invoices
 * and settings written by one step are seen by the next.
 */
#include "packages/serviceorders/nota_fiscal_os.h"

#include <gtest/gtest.h>

#include <deque>

#include "packages/serviceorders/testing_desk.h"

namespace packages::serviceorders {
namespace {

// The nfe and invoicegen packages: record each command and play scripted replies.
class NotaFiscalOsTest : public testing::Balcao {
 protected:
  // The command has to be copied inside the hook, because the mailbox is emptied once the reply is
  // read and a test looking afterwards would find nothing. When the script runs out the reply is
  // empty, which the hand-off reports as a package that did not respond.
  NotaFiscalOsTest() {
    f().OnExecutaRotina = [this](const RotinaPedido& p) {
      comandos_.push_back(p.classe + "|" + f().WindowsParams());
      f().SetWindowsReturn(respostas_.empty() ? "" : respostas_.front());
      if (!respostas_.empty()) respostas_.pop_front();
    };
  }
  // Taken from the front, one for each command, so the order must match the order of the steps.
  // Tests assign the whole queue instead of appending, which drops replies an earlier run did not
  // use.
  std::deque<std::string> respostas_;
  // Entries read "class|command" and pile up until a test clears them.
  std::vector<std::string> comandos_;
};

TEST_F(NotaFiscalOsTest, ReplyRules) {
  // One reply judged by the three success rules and by the error text rule; `id` is compared only
  // where `gerador` is true.
  struct Caso {
    const char* resposta;
    bool nfe;
    bool cancelamento;
    bool gerador;
    int64_t id;
    const char* erro;
  };
  // The rules differ on purpose: "OK" satisfies only the nfe rule, while "OK;77" fails it and
  // satisfies the other two. "NOK;0" contains "OK" but its second field is not positive, and
  // "OK;12abc" is refused because the field must be a number to its end.
  for (const Caso& c :
       {Caso{"OK", true, false, false, 0, "OK"}, Caso{"OK;", false, true, false, 0, ""},
        Caso{"OK;77", false, true, true, 77, "77"}, Caso{"ERROR;falhou OK", false, false, false, 0, "falhou OK"},
        Caso{"ERROR;OK;5", false, false, false, 0, "OK;5"}, Caso{"NOK;0", false, false, false, 0, "0"},
        Caso{"OK;-3", false, true, false, 0, "-3"}, Caso{"OK;12abc", false, true, false, 0, "12abc"},
        Caso{"sem ponto e virgula", false, false, false, 0, "sem ponto e virgula"}}) {
    SCOPED_TRACE(c.resposta);
    EXPECT_EQ(RespostaNfeOk(c.resposta), c.nfe);
    EXPECT_EQ(RespostaCancelamentoOk(c.resposta), c.cancelamento);
    // Starts at a value no accepted reply can give, so a rule that succeeds without writing the id
    // is caught.
    int64_t id = -1;
    EXPECT_EQ(RespostaGeradorOk(c.resposta, id), c.gerador);
    if (c.gerador) {
      EXPECT_EQ(id, c.id);
    }
    EXPECT_EQ(TextoErroResposta(c.resposta), c.erro);
  }
}

// The id in the generator's reply, 77, must travel into both later commands. The 204 rejection
// leads to a query of that same invoice, not to a second sending, and since the query succeeds the
// clerk sees no message at all.
TEST_F(NotaFiscalOsTest, HandOffGeneratesSendsAndQueriesOnceAfterADuplicate) {
  Ordem(40, 100);
  nota_->OnEmissao = [](const DadosNotaOS& d, bool& forcar) {
    EXPECT_EQ(d.situacao, -1);
    forcar = false;
    return 1;
  };
  respostas_ = {"OK;77", "ERROR;204-Rejeição: Duplicidade de NF-e", "OK"};
  nota_->GerarOuVisualizarNotaFiscal(40, 1);
  EXPECT_EQ(comandos_, (std::vector<std::string>{"Tfinvoicegen|1;00040-00", "TfNfe|SERVICEORDERS;77;-999;ENVIAR",
                                                 "TfNfe|SERVICEORDERS;77;-999;CONSULTAR"}));
  EXPECT_TRUE(Mensagens().empty()) << ::testing::PrintToString(Mensagens());
  EXPECT_TRUE(f().WindowsParams().empty());
  EXPECT_TRUE(f().WindowsReturn().empty());
}

// "Forçar novo número NF-e" clears the invoice's number before it is
// generated again; with the Omie integration on nothing is generated here:
// the clerk is told the sale is invoiced in Omie.
TEST_F(NotaFiscalOsTest, ForcedNumberIsClearedAndOmieGeneratesNothing) {
  Ordem(40, 1234.5);
  // Situation 5 still leads to the dialog, unlike 3, which goes straight to printing. The number
  // 1234 is there so that its clearing can be seen.
  Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA,"
          " NTFI_ORIGEM_NOTA, NTFI_NUMERO_NOTA) VALUES (55, 1, 5, 40, 1, 1, 1234)");
  nota_->OnEmissao = [](const DadosNotaOS& d, bool& forcar) {
    EXPECT_EQ(d.situacao, 5);
    forcar = true;
    return 1;
  };
  respostas_ = {"OK;55", "OK"};
  nota_->GerarOuVisualizarNotaFiscal(40, 1);
  // The scripted generator writes nothing to the table, so the -1 left by the renumbering is still
  // there to be read.
  EXPECT_EQ(Conta("SELECT NTFI_NUMERO_NOTA FROM NOTAS_FISCAIS WHERE NTFI_ID = 55"), -1);
  EXPECT_EQ(comandos_, (std::vector<std::string>{"Tfinvoicegen|1;00040-00", "TfNfe|SERVICEORDERS;55;-999;ENVIAR"}));

  // This row turns the integration on for company 1, the company the order is invoiced under.
  Executa("INSERT INTO CONF_OMIE (COOM_ID, COOM_EMPR_ID, COOM_CSIS_ID, COOM_CSIS_EMPR_ID, COOM_APP_KEY, COOM_SECRET_KEY)"
          " VALUES (1, 1, 2, 1, 'chave', 'segredo')");
  // Without this the two commands of the first hand-off would still be in the list and hide
  // whether the second one sent any.
  comandos_.clear();
  nota_->GerarOuVisualizarNotaFiscal(40, 1);
  EXPECT_TRUE(comandos_.empty());
  ASSERT_FALSE(Mensagens().empty());
  EXPECT_EQ(Mensagens().back(),
            "ATENÇÃO\r\r\rNrº Pedido:  00040-00\rCliente:     MARIA DA SILVA\rVlr. Pedido: R$ 1.234,50\r\rEsta venda "
            "será FATURADA no Omie e não estará mais disponível para emissão no PDV.\r\rConfirma o faturamento no "
            "Omie?");
}

// An empty reply is a failure with its own message, as there is no text to show. In the second
// round the generator's text contains "OK", yet it starts with "ERROR;" and so must stop the
// hand-off and be shown.
TEST_F(NotaFiscalOsTest, EmptyReplyAndErrorTextsFail) {
  Ordem(40, 100);
  nota_->OnEmissao = [](const DadosNotaOS&, bool&) { return 1; };
  respostas_ = {"OK;77", ""};
  nota_->GerarOuVisualizarNotaFiscal(40, 1);
  ASSERT_FALSE(Mensagens().empty());
  EXPECT_EQ(Mensagens().back(), "O módulo de NF-e não respondeu.");
  respostas_ = {"ERROR;gerador OK mas falhou"};
  nota_->GerarOuVisualizarNotaFiscal(40, 1);
  EXPECT_EQ(Mensagens().back(), "gerador OK mas falhou");
}

// A package of the hand-off that is not installed is named to the clerk,
// with who brings it, and nothing is asked of it.
TEST_F(NotaFiscalOsTest, AMissingGeneratorOrNfePackageIsNamedAndNothingIsSent) {
  Ordem(40, 100);
  nota_->OnEmissao = [](const DadosNotaOS&, bool&) { return 1; };
  // Each package is taken away in turn. The generator runs first, so its absence ends the hand-off
  // before any invoice id exists.
  for (const char* ausente : {"bpl\\invoicegen.bpl", "bpl\\nfe.bpl"}) {
    SCOPED_TRACE(ausente);
    f().OnPacoteInstalado = [ausente](std::string_view pacote) { return pacote != ausente; };
    comandos_.clear();
    respostas_ = {"OK;77"};
    nota_->GerarOuVisualizarNotaFiscal(40, 1);
    ASSERT_FALSE(Mensagens().empty());
    // Drops the four characters of the "bpl\" folder, as the message names only the file.
    const std::string nome = std::string(ausente).substr(4);
    EXPECT_EQ(Mensagens().back(), "O pacote " + nome + " não está instalado neste computador.\r"
                                  "Peça ao suporte que o instale na pasta bpl dos programas.");
    // Only commands to the absent package are forbidden: with nfe.bpl missing, a command to the
    // generator would be accepted here.
    for (const std::string& c : comandos_) EXPECT_EQ(c.find(nome == "nfe.bpl" ? "TfNfe" : "Tfinvoicegen"), std::string::npos) << c;
    EXPECT_TRUE(f().WindowsParams().empty());
    EXPECT_TRUE(f().WindowsReturn().empty());
  }
}

// An order that is not there (or not the company's) is reported by its id
// and nothing is sent.
TEST_F(NotaFiscalOsTest, MissingOrderIsReportedAndNothingIsSent) {
  // Order 90 exists but belongs to company 2, so asking for it as company 1 must end exactly like
  // asking for 999, which does not exist at all.
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS)"
          " VALUES (90, 2, '00090-00', 15, 1, 2)");
  for (int os : {999, 90}) {
    SCOPED_TRACE(os);
    try {
      nota_->GerarOuVisualizarNotaFiscal(os, 1);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi encontrado o pedido com número:" + std::to_string(os) +
                                           " para gerar a nota fiscal.");
    }
    // A missing order is told by an exception, not by a false return with this text filled in.
    std::string erro;
    try {
      nota_->CancelarNotaFiscal(os, 1, "CLIENTE DESISTIU DA COMPRA", erro);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi encontrado o pedido com número:" + std::to_string(os) +
                                           " para cancelar a nota fiscal.");
    }
  }
  EXPECT_TRUE(comandos_.empty());
}

// Each failed reply of the other packages reaches the clerk as an error with
// the text after its first ";"; a duplicate is queried once, and only a
// failed query is shown.
TEST_F(NotaFiscalOsTest, FailedRepliesAreShownAsErrors) {
  struct Caso {
    int situacao;  // of the order's invoice; -1: none
    std::deque<std::string> respostas;
    std::vector<std::string> comandos;
    const char* erro;  // null: nothing shown
  };
  // Situation 3 goes directly to printing, so its single reply answers IMPRIMIR. The others start
  // at the generator, and the list of commands shows where each failure stops the chain.
  const std::vector<Caso> casos = {
      {3, {"ERROR;Impressora indisponível"}, {"TfNfe|SERVICEORDERS;55;-999;IMPRIMIR"}, "Impressora indisponível"},
      {-1, {"OK;55", "ERROR;539-Rejeição: CNPJ do destinatário inválido"},
       {"Tfinvoicegen|1;00040-00", "TfNfe|SERVICEORDERS;55;-999;ENVIAR"}, "539-Rejeição: CNPJ do destinatário inválido"},
      {-1, {"OK;55", "ERROR;204-Rejeição: Duplicidade de NF-e [chNFe:35]", "ERROR;Serviço paralisado"},
       {"Tfinvoicegen|1;00040-00", "TfNfe|SERVICEORDERS;55;-999;ENVIAR", "TfNfe|SERVICEORDERS;55;-999;CONSULTAR"},
       "Serviço paralisado"},
      {-1, {"ERROR;Operação de faturamento não informada"}, {"Tfinvoicegen|1;00040-00"},
       "Operação de faturamento não informada"},
  };
  Ordem(40, 100);
  nota_->OnEmissao = [](const DadosNotaOS&, bool&) { return 1; };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.erro);
    // The cases share order 40, so an invoice left by the case before would be found and change
    // the path taken.
    Executa("DELETE FROM NOTAS_FISCAIS");
    if (caso.situacao >= 0) {
      Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA,"
              " NTFI_ORIGEM_NOTA, NTFI_NUMERO_NOTA) VALUES (55, 1, " + std::to_string(caso.situacao) + ", 40, 1, 1, 1234)");
    }
    comandos_.clear();
    respostas_ = caso.respostas;
    // Alerts add up over the cases. Exactly one more is allowed, which for the duplicate proves
    // that the first rejection stays hidden and only the failed query is shown.
    const size_t antes = host_->Dialogs().Alertas().size();
    nota_->GerarOuVisualizarNotaFiscal(40, 1);
    EXPECT_EQ(comandos_, caso.comandos);
    const auto alertas = host_->Dialogs().Alertas();
    ASSERT_EQ(alertas.size(), antes + 1);
    EXPECT_EQ(alertas.back().mensagem, caso.erro);
    EXPECT_EQ(alertas.back().tipo, platform::kAlertaErro);
    EXPECT_TRUE(f().WindowsParams().empty());
    EXPECT_TRUE(f().WindowsReturn().empty());
  }
}

// A report package that fails to open is reported; the window list and the
// opening parameter are left as they were before any opening.
TEST_F(NotaFiscalOsTest, APackageThatFailsToOpenIsReportedAndForgotten) {
  // A text returned by this hook is the reason the opening failed; an empty one means it opened.
  f().OnAbrePacote = [](const RotinaPedido&) { return std::string("Classe não registrada"); };
  nota_->LoadDynaPackageLocal("bpl\\servicereport.bpl", "TfRel_OS_Simplificada", 0, true, "0;00040-00");
  ASSERT_FALSE(Mensagens().empty());
  EXPECT_EQ(Mensagens().back(), "Erro no processo de abertura do formulário.\r[Classe não registrada]");
  EXPECT_FALSE(f().FormAberto("TfRel_OS_Simplificada"));
  EXPECT_EQ(f().ParametrosAbertura(), "1578");
  // Nothing is left open: the next opening goes through.
  f().OnAbrePacote = [](const RotinaPedido&) { return std::string(); };
  // If the failed opening had left its window in the list, the second attempt would add the "já
  // esta aberto" message and the count would grow.
  const size_t avisos = Mensagens().size();
  nota_->LoadDynaPackageLocal("bpl\\servicereport.bpl", "TfRel_OS_Simplificada", 0, true, "0;00040-00");
  EXPECT_EQ(Mensagens().size(), avisos);
}

// One reply is enough because printing is the only command. The exact list also proves that the
// generator was not called for an authorised invoice.
TEST_F(NotaFiscalOsTest, AuthorisedInvoiceIsPrintedWithoutTheDialog) {
  Ordem(40, 100);
  Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA,"
          " NTFI_ORIGEM_NOTA, NTFI_NUMERO_NOTA) VALUES (55, 1, 3, 40, 1, 1, 1234)");
  bool dialogo = false;
  nota_->OnEmissao = [&](const DadosNotaOS&, bool&) {
    dialogo = true;
    return 1;
  };
  respostas_ = {"OK"};
  nota_->GerarOuVisualizarNotaFiscal(40, 1);
  EXPECT_FALSE(dialogo);
  EXPECT_EQ(comandos_, (std::vector<std::string>{"TfNfe|SERVICEORDERS;55;-999;IMPRIMIR"}));
}

TEST_F(NotaFiscalOsTest, ReportChoiceHandsKindAndNumberToTheReportPackage) {
  std::vector<std::string> parametros;
  // Replaces the fixture's hook, because a report gets its data in the opening parameter and not
  // through the mailbox.
  f().OnExecutaRotina = [&](const RotinaPedido& p) { parametros.push_back(p.pacote + "|" + p.classe + "|" + p.parametro); };
  for (int tipo : {0, 1, 3, 4}) {
    nota_->LoadDynaPackageLocal("bpl\\servicereport.bpl", "TfRel_OS_Simplificada", 0, true,
                                std::to_string(tipo) + ";00040-00");
  }
  EXPECT_EQ(parametros, (std::vector<std::string>{"bpl\\servicereport.bpl|TfRel_OS_Simplificada|0;00040-00",
                                                  "bpl\\servicereport.bpl|TfRel_OS_Simplificada|1;00040-00",
                                                  "bpl\\servicereport.bpl|TfRel_OS_Simplificada|3;00040-00",
                                                  "bpl\\servicereport.bpl|TfRel_OS_Simplificada|4;00040-00"}));
  // The window is listed in capitals while the class is asked for in mixed case, and it must still
  // count as open.
  f().Janelas().push_back("TFREL_OS_SIMPLIFICADA");
  nota_->LoadDynaPackageLocal("bpl\\servicereport.bpl", "TfRel_OS_Simplificada", 0, true, "0;1");
  EXPECT_EQ(parametros.size(), 4u);
  EXPECT_EQ(Mensagens().back(), "Não foi possível executar processo\rO cadastro solicitado já esta aberto");
}

// The transmitter or another workstation changes the order's invoice while
// the clerk, in the emission dialog, chooses to force a new number: the
// number is not cleared and nothing is generated or sent.
class NotaAlteradaNaEmissaoTest : public NotaFiscalOsTest {};

// The dialog callback plays the other workstation: it has already been given situation 5 when the
// update is committed. The renumbering, which demands the situation the clerk saw, then finds 3 or
// 2 and must refuse.
TEST_F(NotaAlteradaNaEmissaoTest, AnInvoiceChangedWhileTheClerkChoosesKeepsItsNumber) {
  struct Caso {
    const char* nome;
    int os;
    const char* alteracao;  // from another connection while the dialog is open
  };
  const std::vector<Caso> casos = {
      {"authorised meanwhile", 40, "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3 WHERE NTFI_ID = 540"},
      {"signed meanwhile", 41, "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 2 WHERE NTFI_ID = 541"},
  };
  // A separate connection, so the change arrives from outside the one used by the hand-off.
  platform::db::Connection outra = host_->Banco().Connect();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Must agree with the ids written in the updates above: order 40 has invoice 540 and order 41
    // has 541.
    const std::string id = std::to_string(caso.os + 500);
    Ordem(caso.os, 100);
    Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA,"
            " NTFI_ORIGEM_NOTA, NTFI_NUMERO_NOTA) VALUES (" + id + ", 1, 5, " + std::to_string(caso.os) +
            ", 1, 1, 1234)");
    nota_->OnEmissao = [&](const DadosNotaOS& d, bool& forcar) {
      EXPECT_EQ(d.situacao, 5);
      platform::db::ExecuteAutoCommit(outra, caso.alteracao);
      forcar = true;
      return 1;
    };
    comandos_.clear();
    // Replies that would let the whole hand-off succeed, so an empty command list can only mean it
    // stopped by itself.
    respostas_ = {"OK;" + id, "OK"};
    nota_->GerarOuVisualizarNotaFiscal(caso.os, 1);
    EXPECT_EQ(Conta("SELECT NTFI_NUMERO_NOTA FROM NOTAS_FISCAIS WHERE NTFI_ID = " + id), 1234);
    EXPECT_TRUE(comandos_.empty()) << ::testing::PrintToString(comandos_);
    ASSERT_FALSE(Mensagens().empty());
    EXPECT_EQ(Mensagens().back(), kNotaDaOsAlterada);
  }
}

}  // namespace
}  // namespace packages::serviceorders
