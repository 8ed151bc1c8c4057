/*
 * Drives the Omie pickers, the stage pairing form, the host slot lookup and the settings menu
 * against a fake Omie server and a test host. A test loads canned replies by call name into
 * fake_.respostas, or refusals into fake_.faltas, and then works the form through its real
 * buttons. Results are read from the caller's variables, the database and the dialogs the host
 * recorded. A modal picker blocks its caller, so the clicks for it have to be queued with
 * QuandoAbrir before the call that opens it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include "packages/common/caixa_servicos.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "packages/configuracoes/omie_configuracao_cliente.h"
#include "packages/configuracoes/ui/omie_do_host.h"
#include "packages/configuracoes/ui/tfomie_depara.h"
#include "packages/configuracoes/ui/tfomie_params.h"
#include "packages/configuracoes/ui/tfconfiguracoes.h"
#include "platform/core/impressoras_estacao.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace packages::configuracoes::ui {
namespace {

// Two accounts of type CX and one of type CC, so a tcCaixa pick has to show two rows out of three.
// Both CX accounts carry a different pdv_categoria, which lets the test tell which row was handed
// back.
constexpr char kContas[] =
    "<fin_conta_corrente_listar_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>3"
    "</registros><total_de_registros>3</total_de_registros><ListarContasCorrentes>"
    "<i><nCodCC>11</nCodCC><tipo_conta_corrente>CX</tipo_conta_corrente><descricao>Caixinha</descricao>"
    "<pdv_categoria>1.01.02</pdv_categoria></i>"
    "<i><nCodCC>12</nCodCC><tipo_conta_corrente>CX</tipo_conta_corrente><descricao>Cofre</descricao>"
    "<pdv_categoria>1.01.09</pdv_categoria></i>"
    "<i><nCodCC>2</nCodCC><tipo_conta_corrente>CC</tipo_conta_corrente><descricao>Banco</descricao></i>"
    "</ListarContasCorrentes></fin_conta_corrente_listar_response>";

// The two flags are "S" or "N" and decide which kind of picker offers the category. The texts are
// pasted in unescaped, so they must already be valid XML content.
std::string Categoria(const char* codigo, const char* descricao, const char* receita, const char* despesa) {
  return std::string("<i><codigo>") + codigo + "</codigo><descricao>" + descricao + "</descricao><conta_receita>" +
         receita + "</conta_receita><conta_despesa>" + despesa + "</conta_despesa><natureza>R</natureza></i>";
}

// The envelope always declares one page and one record, however many operations `cadastros` holds.
// An empty argument gives a well-formed reply without operations.
std::string Etapas(const std::string& cadastros) {
  return "<etaproListarResponse><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>1</registros>"
         "<total_de_registros>1</total_de_registros><cadastros>" +
         cadastros + "</cadastros></etaproListarResponse>";
}

// `etapas` is raw XML, made by joining results of Etapa.
std::string Operacao(const char* codigo, const std::string& etapas) {
  return std::string("<i><cCodOperacao>") + codigo + "</cCodOperacao><etapas>" + etapas + "</etapas></i>";
}

std::string Etapa(const char* codigo, const char* descricao) {
  return std::string("<i><cCodigo>") + codigo + "</cCodigo><cDescricao>" + descricao + "</cDescricao></i>";
}

// Google Test builds a new fixture for each test, so canned replies, settings and recorded dialogs
// do not carry over from one test to another.
class TFOmieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The transport is pointed at the fake server before the client is initialised, so the
    // requests that follow go there.
    omie_.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie_.Inicializar(host_.Funcoes(), false, "");
  }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // Gives an empty text when no alert was recorded, because back() on an empty list is undefined;
  // the expectation then fails with a readable difference.
  std::string UltimaMensagem() {
    const auto alertas = host_.Dialogs().Alertas();
    return alertas.empty() ? std::string() : alertas.back().mensagem;
  }
  // Runs `acao` on the modal picker once it shows.
  template <typename Form>
  void QuandoAbrir(std::function<void(Form&)> acao) {
    // The zero timer does not fire here but in the next event loop, which is the one the modal
    // form runs. `acao` is captured by copy since the parameter is gone by then. A failed ASSERT
    // leaves only this lambda, not the test.
    QTimer::singleShot(0, [acao] {
      auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      acao(*form);
    });
  }

  // The order of these members matters: cliente_ is built from omie_, so omie_ has to come first,
  // and destruction in reverse order takes cliente_ away before the client and server it works
  // with.
  packages::testing::TestHost host_;
  shared::omie::testing::FakeOmie fake_;
  shared::omie::TOmieInterface omie_;
  OmieConfiguracaoCliente cliente_{omie_};
};

TEST_F(TFOmieTest, AccountPickerHandsBackTheChosenAccountAndCancelOrFailureChangesNothing) {
  fake_.respostas["ListarContasCorrentes"] = kContas;
  // One pair of variables goes through all three rounds, so what the accepted pick wrote is also
  // the value the cancelled and failed rounds must leave alone.
  std::string categoria = "antes", conta = "antes";
  {
    TFOmieParams form(host_.Funcoes(), cliente_);
    QuandoAbrir<TFOmieParams>([](TFOmieParams& f) {
      EXPECT_TRUE(f.pgcParametros()->isTabVisible(1));
      EXPECT_FALSE(f.pgcParametros()->isTabVisible(0));
      EXPECT_FALSE(f.pgcParametros()->isTabVisible(2));
      ASSERT_EQ(f.grdContaCorrente()->rowCount(), 2);
      // Row 1 is "Cofre": code 12 with category 1.01.09. Choosing the second row shows that the
      // selection is used and not simply the first account.
      f.grdContaCorrente()->setCurrentCell(1, 0);
      f.btnOK()->click();
    });
    EXPECT_TRUE(form.GetCCOmie(TTipoCC::tcCaixa, categoria, conta));
  }
  EXPECT_EQ(conta, "12");
  EXPECT_EQ(categoria, "1.01.09");
  {
    TFOmieParams form(host_.Funcoes(), cliente_);
    QuandoAbrir<TFOmieParams>([](TFOmieParams& f) { f.btnCancelar()->click(); });
    EXPECT_FALSE(form.GetCCOmie(TTipoCC::tcCaixa, categoria, conta));
  }
  EXPECT_EQ(conta, "12");
  // The canned account list is still loaded, so this round also relies on a refusal winning over a
  // reply for the same call.
  fake_.faltas["ListarContasCorrentes"] = "Conta bloqueada pelo Omie";
  {
    TFOmieParams form(host_.Funcoes(), cliente_);
    // No action is queued here because the picker must not open at all; a modal form shown now
    // would wait for a click that never comes.
    EXPECT_FALSE(form.GetCCOmie(TTipoCC::tcCaixa, categoria, conta));
  }
  EXPECT_NE(UltimaMensagem().find("Conta bloqueada pelo Omie"), std::string::npos) << UltimaMensagem();
  EXPECT_EQ(conta, "12");
  // The last wait record has to be a hide, otherwise the failure path would leave the wait message
  // on screen.
  EXPECT_FALSE(host_.Dialogs().Aguardes().back().mostrar);
}

TEST_F(TFOmieTest, CategoryPickerOffersOneKindSearchesOnEnterAndCancelKeepsTheValue) {
  // The four categories cover each combination of the two flags, and 1.01.02 is sent ahead of
  // 1.01.01 so that the order in the grid can be checked.
  fake_.respostas["ListarCategorias"] =
      "<categoria_listfull_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>4</registros>"
      "<total_de_registros>4</total_de_registros><categoria_cadastro>" +
      Categoria("1.01.02", "Vendas", "S", "N") + Categoria("1.01.01", "Serviços", "S", "N") +
      Categoria("3.01.01", "Ambas", "S", "S") + Categoria("3.01.02", "Nenhuma", "N", "N") +
      "</categoria_cadastro></categoria_listfull_response>";
  std::string categoria = "9.99";
  {
    TFOmieParams form(host_.Funcoes(), cliente_);
    QuandoAbrir<TFOmieParams>([](TFOmieParams& f) {
      EXPECT_TRUE(f.pgcParametros()->isTabVisible(2));
      // A credit pick takes receita "S" with despesa "N" only: 1.01.02 and 1.01.01 stay, while
      // 3.01.01 (both flags) and 3.01.02 (neither) drop out.
      ASSERT_EQ(f.grdCategorias()->rowCount(), 2);
      EXPECT_EQ(f.grdCategorias()->item(0, 0)->text().toStdString(), "1.01.01");
      // Upper case on purpose: "VEN" has to find "Vendas". Setting the text alone does not filter;
      // the search runs on Enter.
      f.edtPesquisaCategorias()->setText("VEN");
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // sendEvent delivers at once and takes no ownership, so the event may live on the stack. It
      // must come back accepted: an ignored key would travel up to the dialog, where Enter can
      // press a default button.
      QApplication::sendEvent(f.edtPesquisaCategorias(), &enter);
      EXPECT_TRUE(enter.isAccepted());
      ASSERT_EQ(f.grdCategorias()->rowCount(), 1);
      // The one row left is row 0 of the filtered grid, while row 0 of the full grid was 1.01.01.
      // Getting 1.01.02 back shows that the row is mapped through the visible list.
      f.btnOK()->click();
    });
    EXPECT_TRUE(form.GetCategoria(TTipoCategoria::tcaCredito, categoria));
  }
  EXPECT_EQ(categoria, "1.01.02");
  {
    TFOmieParams form(host_.Funcoes(), cliente_);
    QuandoAbrir<TFOmieParams>([](TFOmieParams& f) {
      EXPECT_EQ(f.grdCategorias()->rowCount(), 0);  // no pure expense category
      f.btnCancelar()->click();
    });
    EXPECT_FALSE(form.GetCategoria(TTipoCategoria::tcaDebito, categoria));
  }
  EXPECT_EQ(categoria, "1.01.02");
}

TEST_F(TFOmieTest, StageFormRefreshesFromOmieAndRefusesDuplicatePairs) {
  // Starts without any pair, so the later counts over the whole table are exact.
  platform::db::ExecuteAutoCommit(host_.Conexao(), "DELETE FROM CONF_OMIE_ETAPAS");
  TdmConf_Sistema dm(host_.Funcoes());
  TFOmieDepara form(dm, &cliente_, 1, 1);
  form.show();
  EXPECT_EQ(form.cbEtapasVarejon()->count(), 5);
  EXPECT_EQ(form.cbEtapasVarejon()->itemText(2).toStdString(), "CAIXA");

  // No Omie stage has been fetched yet, so choosing must stop with the hint to refresh, even
  // though a local stage is selected.
  form.cbEtapasVarejon()->setCurrentIndex(2);
  form.findChild<QPushButton*>("btnEscolha")->click();
  EXPECT_EQ(UltimaMensagem(), "Clique em Atualizar Etapas Omie para continuar.");

  // Omie refuses: shown, nothing written.
  fake_.faltas["ListarEtapasFaturamento"] = "Etapas indisponíveis";
  form.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_NE(UltimaMensagem().find("Etapas indisponíveis"), std::string::npos) << UltimaMensagem();
  // The stages fetched from Omie are kept in GENERICA under type 547, per company; a refused call
  // must add none.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 547"), "0");

  // The refusal has to be cleared, or the reply loaded next would not be reached.
  fake_.faltas.clear();
  // Operation 11 brings two usable stages, one with the non-numeric code "x1" and one without a
  // code; 13 brings one, 14 one, and the second 13 has no stage list. Kept are 2 + 1 = 3 rows. The
  // quotes in "Faturar 'já'" check that a description reaches the database intact.
  fake_.respostas["ListarEtapasFaturamento"] =
      Etapas(Operacao("11", Etapa("10", "Pedido") + Etapa("20", "Faturar 'já'") + Etapa("x1", "Sem número") +
                             "<i><cDescricao>Sem código</cDescricao></i>") +
             Operacao("13", Etapa("10", "Devolução")) + Operacao("14", Etapa("10", "Remessa")) +
             "<i><cCodOperacao>13</cCodOperacao></i>");
  form.findChild<QPushButton*>("BitBtn1")->click();
  // One page of 100, unsorted: nothing else goes in the request.
  const std::string pedido = fake_.UltimoPedido("ListarEtapasFaturamento");
  EXPECT_NE(pedido.find("<etaproListarRequest><pagina>1</pagina><registros_por_pagina>100</registros_por_pagina>"
                        "</etaproListarRequest>"),
            std::string::npos)
      << pedido;
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 547"), "3");
  // GENE_PAR1 holds the operation code; stages of operation 14 are not stored.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 547 AND GENE_PAR1 = '14'"), "0");
  ASSERT_EQ(form.grdEtapasOmie()->model()->rowCount(), 3);
  // The ids are joined in a fixed order so the two texts compare. A second refresh must keep them,
  // because the pairs point at stages by GENE_ID; deleting and inserting again would break those
  // references.
  const std::string ids = Valor("SELECT LIST(GENE_ID) FROM (SELECT GENE_ID FROM GENERICA WHERE GENE_TGEN_ID = 547 "
                                "AND GENE_EMPR_ID = 1 ORDER BY GENE_ID)");
  form.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(Valor("SELECT LIST(GENE_ID) FROM (SELECT GENE_ID FROM GENERICA WHERE GENE_TGEN_ID = 547 "
                  "AND GENE_EMPR_ID = 1 ORDER BY GENE_ID)"),
            ids);
  // A reply without operations removes nothing: stages gone from Omie keep their rows.
  fake_.respostas["ListarEtapasFaturamento"] = Etapas("");
  form.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 547"), "3");
  EXPECT_EQ(form.grdEtapasOmie()->model()->rowCount(), 3);

  form.cbEtapasVarejon()->setCurrentIndex(2);  // CAIXA
  form.grdEtapasOmie()->selectRow(0);
  form.findChild<QPushButton*>("btnEscolha")->click();
  // The combo position is not what gets stored: item 2, CAIXA, is written as stage 5.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS WHERE COOD_COOM_ID = 1 AND COOD_ETAPA_VAREJON = 5"), "1");
  EXPECT_EQ(form.grdDepara()->model()->rowCount(), 1);
  // Another Omie stage with the same local stage: the local side alone is enough to make the pair
  // a duplicate.
  form.grdEtapasOmie()->selectRow(1);
  form.findChild<QPushButton*>("btnEscolha")->click();
  EXPECT_EQ(UltimaMensagem(), "A etapa CAIXA do Varejon já foi relacionada com uma do Omie.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS"), "1");

  // The answer is queued before the click, since the confirmation asks for it while the click is
  // still being handled.
  host_.Dialogs().QueueAnswer(platform::kMrYes);
  form.findChild<QPushButton*>("btnExcluir")->click();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS"), "0");

  // A pair left for another Omie settings row (an editor cancelled after this
  // form) still holds its local stage: the transmitter reads every pair.
  const std::string gene = Valor("SELECT MIN(GENE_ID) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 547");
  // COOD_COOM_ID is 99 here, while the pairs saved through this form carry 1; stage 5 is CAIXA
  // again.
  platform::db::ExecuteAutoCommit(
      host_.Conexao(), "INSERT INTO CONF_OMIE_ETAPAS (COOD_ID, COOD_EMPR_ID, COOD_COOM_ID, COOD_COOM_EMPR_ID, "
                       "COOD_GENE_EMPR_ID_OMIE_ETAPA, COOD_GENE_TGEN_ID_OMIE_ETAPA, COOD_GENE_ID_OMIE_ETAPA, "
                       "COOD_ETAPA_VAREJON) VALUES (900, 1, 99, 1, 1, 547, " + gene + ", 5)");
  form.cbEtapasVarejon()->setCurrentIndex(2);  // CAIXA
  form.grdEtapasOmie()->selectRow(2);
  form.findChild<QPushButton*>("btnEscolha")->click();
  EXPECT_EQ(UltimaMensagem(), "A etapa CAIXA do Varejon já foi relacionada com uma do Omie.");
  // The one row is the pair inserted above; the refused choice added nothing.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS"), "1");
}

// A host object that serves the tills and the settings alike.
class OmieDuplo : public CaixinhaOmie, public OmieConfiguracaoCliente {
 public:
  using OmieConfiguracaoCliente::OmieConfiguracaoCliente;
  // The class name in the call is needed: unqualified, the method would call itself without end.
  void SetBplAtiva(const std::string& bpl) override { OmieConfiguracaoCliente::SetBplAtiva(bpl); }
  // The till operations are inert stubs; the slot test only needs an object having both
  // interfaces.
  double Saldo(std::string&) override { return 0; }
  bool Movimenta(bool, const std::string&, double, std::string&) override { return false; }
  bool DevolveFundo(int32_t, const std::string&, double, std::string&, bool*) override { return false; }
};

TEST_F(TFOmieTest, TheSettingsFindTheHostsOmieComponentInItsSlot) {
  // An empty slot gives null and not an error.
  EXPECT_EQ(OmieDoHost(host_.MainForm()), nullptr);
  auto* slot = packages::ui::FindSlot(host_.MainForm(), packages::ui::kOmieInterface);
  ASSERT_NE(slot, nullptr);
  slot->SetValor(static_cast<OmieConfiguracao*>(&cliente_));
  EXPECT_EQ(OmieDoHost(host_.MainForm()), &cliente_);
  OmieDuplo duplo(omie_);
  // The slot now receives the till side of the object. The two bases sit at different addresses,
  // so the lookup has to convert across to OmieConfiguracao; reusing the raw pointer would give a
  // wrong object, which the comparison below would catch.
  slot->SetValor(static_cast<CaixinhaOmie*>(&duplo));
  EXPECT_EQ(OmieDoHost(host_.MainForm()), static_cast<OmieConfiguracao*>(&duplo));
}

TEST_F(TFOmieTest, TheToolsMenuSynchronisesOnlyTheStandardCompany) {
  auto* slot = packages::ui::FindSlot(host_.MainForm(), packages::ui::kOmieInterface);
  ASSERT_NE(slot, nullptr);
  slot->SetValor(static_cast<OmieConfiguracao*>(&cliente_));
  // Opening the settings makes the host's Omie client name this package in
  // its messages, whichever package used it before.
  omie_.SetBplAtiva("C:\\Varejon\\bpl\\outro.bpl");
  // Set before the form is built, because the constructor passes this name on to the Omie client.
  host_.Funcoes().SetBplAtiva("C:\\Varejon\\bpl\\configuracoes.bpl");
  platform::ImpressorasFixas impressoras;
  TFConfiguracoes form(host_.MainForm(), host_.Banco().Folder(), &impressoras);
  EXPECT_EQ(omie_.BplAtiva(), "C:\\Varejon\\bpl\\configuracoes.bpl");
  auto* acao = form.pmOpcoes_Notas()->findChild<QAction*>("SincronizarOmie1");
  ASSERT_NE(acao, nullptr);
  acao->trigger();
  EXPECT_EQ(UltimaMensagem(),
            "Não é possível sincronizar o Omie em empresa diferente da padrão do Varejon (Empresa de número 0).");
  // Counts every request the fake received, so neither opening the settings nor the refused menu
  // action may contact Omie.
  EXPECT_EQ(fake_.TotalChamadas(), 0u);
}

}  // namespace
}  // namespace packages::configuracoes::ui
