#include "packages/customerslips/ui/tf_customerslips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <tuple>

#include "packages/common/testing/test_host.h"
#include "packages/customerslips/testing/fake_boletos.h"
#include "packages/customerslips/ui/tf_mensagens_boleto.h"
#include "platform/core/ascii_text.h"
#include "platform/core/ini_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"

namespace packages::customerslips::ui {
namespace {

namespace db = platform::db;
using packages::testing::TestHost;

class TfCustomerslipsTest : public ::testing::Test {
 protected:
  TfCustomerslipsTest() {
    platform::ui::TestApplication();
    host_ = std::make_unique<TestHost>();
    Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_ATIVO) VALUES (1, 'TESTE', 1)");
    Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_EMAIL) VALUES (101, 1, 'ANA', 'a@x.com')");
    // 801 paid at the service with 95, due long ago; 802 open, due far ahead, no slip.
    Conta(801, "2020-01-10");
    Conta(802, "2099-01-10");
    TBoleto pago = Boleto(801, "F", "10/01/2020");
    pago.ValorPago = 95;
    fake_.Guarda(pago);
    platform::IniFile ini;
    ini.WriteString("VarejonBoletos", "Auth", fake_.Auth());
    ini.WriteString("VarejonBoletos", "Url", fake_.Url());
    ini.Save(pasta_ / "varejon.ini");
    registro_ = pasta_ / "baixas.txt";
    setenv("VAREJON_BAIXA_REGISTRO", registro_.c_str(), 1);
    form_ = std::make_unique<TfCustomerslips>(host_->MainForm(), pasta_.Path());
    form_->show();
  }
  ~TfCustomerslipsTest() override {
    form_.reset();
    unsetenv("VAREJON_BAIXA_REGISTRO");
  }
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  void Conta(int id, const std::string& vencimento) {
    Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_DESCRICAO,"
            " CREC_STATUS, CREC_VALOR, CREC_DTA_VCTO, CREC_GENE_EMPR_ID_TIPO_PGTO, CREC_GENE_TGEN_ID_TIPO_PGTO,"
            " CREC_GENE_ID_TIPO_PGTO, CREC_USER_ID) VALUES (" +
            std::to_string(id) + ", 1, 101, 1, 'P', 'A', 100, '" + vencimento + "', 0, 6, 6, 1)");
    Executa("INSERT INTO BOLETO (BOLT_ID, BOLT_EMPR_ID, BOLT_CREC_ID, BOLT_CREC_EMPR_ID) VALUES (" +
            std::to_string(id) + ", 1, " + std::to_string(id) + ", 1)");
  }
  // The service's slip of receivable `id` (company 1, customer 101, 100 charged).
  static TBoleto Boleto(int id, const char* pago, const char* vencimento) {
    TBoleto boleto;
    boleto.CrecId = id;
    boleto.EmprId = 1;
    boleto.ClieId = 101;
    boleto.Pago = pago;
    boleto.DataVencimento = vencimento;
    boleto.ValorCobrado = 100;
    return boleto;
  }
  std::string UltimoAlerta() {
    const auto alertas = host_->Dialogs().Alertas();
    return alertas.empty() ? std::string() : alertas.back().mensagem;
  }
  QModelIndex Celula(int linha, const char* campo) {
    const auto& cds = form_->dmCustomerslips().cdsContasReceber();
    return form_->dsGrid()->index(linha, static_cast<int>(cds.FieldIndex(campo)));
  }
  void Clica(const QModelIndex& celula) {
    form_->grdBasico()->setCurrentIndex(celula);
    Q_EMIT form_->grdBasico()->clicked(celula);
  }
  int Linha(int id) { return static_cast<int>(*form_->dmCustomerslips().LinhaDaConta(id)); }

  testing::FakeBoletos fake_;
  platform::testing::TempDir pasta_{"tfcustomerslips"};
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<TfCustomerslips> form_;
  std::filesystem::path registro_;
};

TEST_F(TfCustomerslipsTest, FilterTickAndSettleFromTheForm) {
  EXPECT_EQ(form_->btnNovo()->text(), "&Gerar Boleto");
  EXPECT_EQ(form_->btnAlterar()->text(), "&Sincronizar");
  EXPECT_EQ(form_->btnExcluir()->text(), "&Efetuar Baixa");
  EXPECT_EQ(form_->btnImprimir()->text(), "&Mensagens");
  EXPECT_EQ(form_->chkDebug()->text(), "Debug");
  EXPECT_FALSE(form_->btnEnviarBoleto()->isEnabled());
  EXPECT_EQ(form_->cbxSituacao()->currentText(), "TODAS");
  EXPECT_FALSE(form_->dmCustomerslips().ListaAberta());

  form_->btnFiltrar()->click();
  ASSERT_EQ(form_->dmCustomerslips().cdsContasReceber().RowCount(), 2u);
  EXPECT_TRUE(form_->btnEnviarBoleto()->isEnabled());
  QHeaderView* cabecalho = form_->grdBasico()->horizontalHeader();
  EXPECT_EQ(form_->dsGrid()->headerData(cabecalho->logicalIndex(0), Qt::Horizontal).toString(), "Selecionadas");
  EXPECT_EQ(form_->dsGrid()->headerData(cabecalho->logicalIndex(2), Qt::Horizontal).toString(), "Status");

  const auto& dm = form_->dmCustomerslips();
  EXPECT_EQ(PinturaDaCelula(dm, "CREC_STATUS", Linha(801)).texto, "Vencido       ");
  EXPECT_EQ(PinturaDaCelula(dm, "CREC_STATUS", Linha(802)).texto, "Aberto        ");
  EXPECT_EQ(PinturaDaCelula(dm, "SINCRONIZADO", Linha(801)).texto.toStdString(), "Não Sincronizado (Recebido)");
  EXPECT_EQ(PinturaDaCelula(dm, "SINCRONIZADO", Linha(802)).texto.toStdString(), "Não Gerado        ");

  // Settling with nothing ticked says so.
  form_->btnExcluir()->click();
  EXPECT_EQ(UltimoAlerta(), "É necessário selecionar ao menos uma conta para baixar!");

  // A click elsewhere never ticks; a click on the tick column and the space key do.
  Clica(Celula(Linha(801), "CREC_ID"));
  EXPECT_FALSE(dm.Selecionada(Linha(801)));
  Clica(Celula(Linha(801), "SELECIONADA"));
  EXPECT_TRUE(dm.Selecionada(Linha(801)));
  form_->grdBasico()->setCurrentIndex(Celula(Linha(802), "CREC_ID"));
  QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(form_->grdBasico(), &espaco);
  EXPECT_TRUE(dm.Selecionada(Linha(802)));

  form_->btnExcluir()->click();
  std::ifstream in(registro_);
  std::stringstream recebido;
  recebido << in.rdbuf();
  EXPECT_EQ(recebido.str(), "801;95;100;1\n");
  const auto alertas = host_->Dialogs().Alertas();
  ASSERT_GE(alertas.size(), 2u);
  EXPECT_EQ(alertas[alertas.size() - 2].mensagem, "Conta 802 sem boleto no serviço de boletos: não foi baixada.\r");
  EXPECT_EQ(alertas.back().mensagem, "Boleto(s) baixado(s) com sucesso!");
  // The list was reloaded after the settlement.
  EXPECT_FALSE(dm.Selecionada(0));
}

// A receivable already received is never settled nor discounted again: 801
// received by the settlement itself (the routine writes it as received, here
// when it answers) and ticked again after the reload, 803 received at
// another station after the listing. Each is left out and said; 804, paid at
// the service, is discounted and settled as before.
TEST_F(TfCustomerslipsTest, AReceivableAlreadyReceivedIsNeitherDiscountedNorSettledAgain) {
  Conta(803, "2099-01-10");
  Conta(804, "2099-01-10");
  TBoleto emAberto;
  emAberto.CrecId = 803;
  emAberto.EmprId = 1;
  emAberto.ClieId = 101;
  emAberto.Pago = "A";
  emAberto.DataVencimento = "10/01/2099";
  emAberto.ValorCobrado = 100;
  fake_.Guarda(emAberto);
  TBoleto pago = emAberto;
  pago.CrecId = 804;
  pago.Pago = "F";
  pago.ValorPago = 100;
  fake_.Guarda(pago);
  auto recebe = [this](int id, const std::string& valor) {
    Executa("UPDATE CONTAS_RECEBER SET CREC_STATUS = 'F', CREC_VALOR_PAGO = " + valor +
            ", CREC_DTA_PGTO = CURRENT_TIMESTAMP WHERE CREC_ID = " + std::to_string(id) + " AND CREC_EMPR_ID = 1");
  };
  host_->Dialogs().Responde = [&](const platform::AlertaPedido& alerta) {
    if (alerta.mensagem == "Boleto(s) baixado(s) com sucesso!") recebe(801, "95");
    return platform::kMrOk;
  };
  auto registro = [this] {
    std::ifstream in(registro_);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
  };
  auto& dm = form_->dmCustomerslips();
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(801), "SELECIONADA"));
  form_->btnExcluir()->click();
  ASSERT_EQ(registro(), "801;95;100;1\n");
  ASSERT_EQ(UltimoAlerta(), "Boleto(s) baixado(s) com sucesso!");
  host_->Dialogs().Responde = {};

  // After the reload: 801 again, with 803 and 804; 803 is received elsewhere
  // before the clerk settles.
  for (int id : {801, 803, 804}) Clica(Celula(Linha(id), "SELECIONADA"));
  ASSERT_EQ(dm.GetIDSelecionado().size(), 3u);
  recebe(803, "100");
  form_->btnExcluir()->click();
  EXPECT_EQ(registro(), "801;95;100;1\n804;100;100;0\n");
  const auto alertas = host_->Dialogs().Alertas();
  ASSERT_GE(alertas.size(), 2u);
  EXPECT_EQ(alertas[alertas.size() - 2].mensagem,
            "Conta 801 já está recebida: não foi baixada de novo.\r"
            "Conta 803 já está recebida: não foi baixada de novo.\r");
  EXPECT_EQ(alertas.back().mensagem, "Boleto(s) baixado(s) com sucesso!");

  struct Caso {
    int id;
    const char* historico;  // the value changes recorded, in order
    const char* valor;      // CREC_VALOR afterwards
  };
  for (const Caso& c : {Caso{801, "100->95;", "95"}, Caso{803, "", "100"}, Caso{804, "", "100"}}) {
    SCOPED_TRACE(c.id);
    db::Transaction t(host_->Conexao());
    db::Statement mov(t,
                      "SELECT CRMV_ALT_ANTES || '->' || CRMV_ALT_DEPOIS || ';' FROM CONTAS_RECEBER_MOV"
                      " WHERE CRMV_CREC_ID = :ID ORDER BY CRMV_ID");
    mov.Set("ID", c.id);
    mov.Execute();
    std::string historico;
    while (mov.Fetch()) historico += mov.Get(0).AsText();
    EXPECT_EQ(historico, c.historico);
    db::Statement conta(t, "SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = :ID AND CREC_EMPR_ID = 1");
    conta.Set("ID", c.id);
    conta.Execute();
    ASSERT_TRUE(conta.Fetch());
    EXPECT_EQ(db::FormatValue(conta.Get(0)), c.valor);
  }
}

// "Sel. Todos" and "Efetuar Baixa" never settle a slip the bank has not paid
// at all: still open at the service with nothing received, it would reach
// the settlement routine as a payment of 0 for its whole title. It is left
// out and said, beside the receivable without a slip; the paid one is
// discounted and settled.
class BaixaSoDoPagoTest : public TfCustomerslipsTest {};

TEST_F(BaixaSoDoPagoTest, ASlipStillOpenAtTheServiceIsLeftOutOfTheSettlement) {
  Conta(805, "2099-02-10");
  TBoleto aberto = Boleto(805, "A", "10/02/2099");
  aberto.Demostrativo1 = "P";
  fake_.Guarda(aberto);
  form_->btnFiltrar()->click();
  const auto& dm = form_->dmCustomerslips();
  ASSERT_EQ(dm.cdsContasReceber().RowCount(), 3u);
  EXPECT_FALSE(dm.Pago(Linha(805)));
  form_->btnSelTodos()->click();
  form_->btnExcluir()->click();
  std::ifstream in(registro_);
  std::stringstream recebido;
  recebido << in.rdbuf();
  EXPECT_EQ(recebido.str(), "801;95;100;1\n");
  const auto alertas = host_->Dialogs().Alertas();
  ASSERT_GE(alertas.size(), 2u);
  EXPECT_EQ(alertas[alertas.size() - 2].mensagem,
            "Conta 802 sem boleto no serviço de boletos: não foi baixada.\r"
            "Conta 805 sem pagamento no serviço de boletos: não foi baixada.\r");
  EXPECT_EQ(alertas.back().mensagem, "Boleto(s) baixado(s) com sucesso!");
}

// "Efetuar Baixa" writes a punctuality discount only together with a
// settlement that runs: with the settlement package missing nothing is
// written however often it is pressed, and the clerk is told what is missing
// and who installs it; a routine that refuses leaves the receivables as they
// were. A slip paid in full changes nothing and gets no history row.
class BaixaSemPacoteTest : public TfCustomerslipsTest {
 protected:
  std::string Historico(int id) {
    db::Transaction t(host_->Conexao());
    db::Statement mov(t,
                      "SELECT CRMV_ALT_ANTES || '->' || CRMV_ALT_DEPOIS || ';' FROM CONTAS_RECEBER_MOV"
                      " WHERE CRMV_CREC_ID = :ID ORDER BY CRMV_ID");
    mov.Set("ID", id);
    mov.Execute();
    std::string historico;
    while (mov.Fetch()) historico += mov.Get(0).AsText();
    db::Statement conta(t,
                        "SELECT CREC_VALOR, CREC_STATUS FROM CONTAS_RECEBER WHERE CREC_ID = :ID AND CREC_EMPR_ID = 1");
    conta.Set("ID", id);
    conta.Execute();
    if (!conta.Fetch()) return historico + "<sem conta>";
    return historico + db::FormatValue(conta.Get(0)) + " " + conta.Get(1).AsText();
  }
  std::string Registro() {
    std::ifstream in(registro_);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
  }
};

TEST_F(BaixaSemPacoteTest, NoDiscountStaysWithoutASettlementThatRan) {
  Conta(806, "2099-01-10");
  TBoleto integral = Boleto(806, "F", "10/01/2099");
  integral.ValorPago = 100;
  fake_.Guarda(integral);
  struct Caso {
    const char* nome;
    bool semPacote;         // the settlement library is not installed
    const char* recusa;     // what the routine answers when it refuses
    const char* registro;   // the settlement texts the routine received
    const char* conta801;   // history, value and status of 801 afterwards (paid 95 on 100)
    const char* conta806;   // the same of 806 (paid in full)
    const char* alerta;     // a piece of the last message
  };
  const Caso casos[] = {
      {"sem pacote", true, nullptr, "", "100 A", "100 A", "Peça ao suporte que o instale na pasta bpl dos programas."},
      {"recusa", false, "conta travada", "801;95;100;1|806;100;100;0\n801;95;100;1|806;100;100;0\n", "100 A",
       "100 A", "conta travada"},
      {"baixa", false, nullptr, "801;95;100;1|806;100;100;0\n", "100->95;95 A", "100 A",
       "Boleto(s) baixado(s) com sucesso!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Executa("DELETE FROM CONTAS_RECEBER_MOV");
    Executa("UPDATE CONTAS_RECEBER SET CREC_VALOR = 100, CREC_STATUS = 'A'");
    std::filesystem::remove(registro_);
    form_ = std::make_unique<TfCustomerslips>(
        host_->MainForm(), pasta_.Path(), shared::rest::RestTlsSettings{},
        c.semPacote ? pasta_.Path() / "bpl_sem_baixa" : std::filesystem::path());
    form_->show();
    if (c.recusa) setenv("VAREJON_BAIXA_FALHA", c.recusa, 1);
    // Pressed twice, as a clerk does after an error.
    for (int vez = 0; vez < (c.recusa || c.semPacote ? 2 : 1); ++vez) {
      form_->btnFiltrar()->click();
      for (int id : {801, 806}) Clica(Celula(Linha(id), "SELECIONADA"));
      form_->btnExcluir()->click();
    }
    unsetenv("VAREJON_BAIXA_FALHA");
    EXPECT_EQ(Registro(), c.registro);
    EXPECT_EQ(Historico(801), c.conta801);
    EXPECT_EQ(Historico(806), c.conta806);
    EXPECT_NE(UltimoAlerta().find(c.alerta), std::string::npos) << UltimoAlerta();
    if (c.semPacote) {
      EXPECT_NE(UltimoAlerta().find("receivablesettle.bpl"), std::string::npos) << UltimoAlerta();
      EXPECT_NE(UltimoAlerta().find("não está instalado"), std::string::npos) << UltimoAlerta();
    }
  }
}

// "Sincronizar" replaces a changed receivable's slip by removing it and
// adding the new one. The slip removed may already be in the customer's
// hands: when the service refuses the removal nothing is added, and when it
// refuses the new slip the one it held goes back as it was. Either way the
// clerk is told, and the service still holds a slip of the receivable.
class SincronizarSemPerderTest : public TfCustomerslipsTest {};

TEST_F(SincronizarSemPerderTest, ARefusedReplacementLeavesThePreviousSlipAtTheService) {
  struct Caso {
    const char* operacao;  // refused once by the service
    const char* dito;      // a piece of the message
    size_t adicionados;    // "adicionar" requests sent
  };
  const Caso casos[] = {
      {"adicionar", "o boleto anterior foi registrado de novo como estava.", 2},
      {"apagar", "o boleto anterior continua no serviço de boletos.", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.operacao);
    Executa("DELETE FROM BOLETO WHERE BOLT_CREC_ID = 807");
    Executa("DELETE FROM CONTAS_RECEBER WHERE CREC_ID = 807");
    Conta(807, "2099-03-10");
    TBoleto enviado = Boleto(807, "A", "10/03/2099");
    enviado.Demostrativo1 = "P";
    enviado.NossoNumero = "";
    fake_.Guarda(enviado);
    // Changed after its slip went to the customer.
    Executa("UPDATE CONTAS_RECEBER SET CREC_VALOR = 120 WHERE CREC_ID = 807");
    const size_t adicionadosAntes = fake_.Corpos("adicionar").size();
    std::atomic<int> vezes{0};
    fake_.AoReceber([&](const std::string& operacao) {
      if (operacao == c.operacao) fake_.Falha(c.operacao, ++vezes == 1 ? "servico indisponivel" : "");
    });
    form_->btnFiltrar()->click();
    Clica(Celula(Linha(807), "SELECIONADA"));
    form_->btnAlterar()->click();
    fake_.AoReceber({});
    fake_.Falha(c.operacao, "");
    EXPECT_NE(UltimoAlerta().find("servico indisponivel"), std::string::npos) << UltimoAlerta();
    EXPECT_NE(UltimoAlerta().find(c.dito), std::string::npos) << UltimoAlerta();
    EXPECT_EQ(fake_.Corpos("adicionar").size() - adicionadosAntes, c.adicionados);
    const std::optional<TBoleto> naService = fake_.Boleto(807);
    ASSERT_TRUE(naService.has_value());
    EXPECT_EQ(naService->ValorCobrado, 100);
    EXPECT_EQ(naService->Demostrativo1, "P");
  }
}

// A receivable the shop cancelled or took back, whose slip the customer paid
// anyway, is never settled nor has its value changed by the payment: neither
// listed so (810 cancelled, 811 returned) nor cancelled at another station
// after the listing (812). Each is said, with what to do; the open one paid
// (801) is discounted and settled as before, and "Sincronizar" does not send
// the clerk to settle a cancelled one.
class BaixaDeContaCanceladaTest : public BaixaSemPacoteTest {};

TEST_F(BaixaDeContaCanceladaTest, ACancelledOrReturnedReceivableWhoseSlipWasPaidIsNeitherDiscountedNorSettled) {
  struct Caso {
    int id;
    const char* statusListado;
    double pago;
  };
  for (const Caso& c : {Caso{810, "C", 90}, Caso{811, "D", 100}, Caso{812, "A", 80}}) {
    Conta(c.id, "2099-01-10");
    Executa(std::string("UPDATE CONTAS_RECEBER SET CREC_STATUS = '") + c.statusListado +
            "' WHERE CREC_ID = " + std::to_string(c.id));
    TBoleto pago = Boleto(c.id, "F", "10/01/2099");
    pago.ValorPago = c.pago;
    fake_.Guarda(pago);
  }
  form_->btnFiltrar()->click();
  for (int id : {801, 810, 811, 812}) Clica(Celula(Linha(id), "SELECIONADA"));
  // Cancelled at another station while the list was open.
  Executa("UPDATE CONTAS_RECEBER SET CREC_STATUS = 'C' WHERE CREC_ID = 812");
  form_->btnExcluir()->click();
  EXPECT_EQ(Registro(), "801;95;100;1\n");
  const auto alertas = host_->Dialogs().Alertas();
  ASSERT_GE(alertas.size(), 2u);
  const std::string avisos = alertas[alertas.size() - 2].mensagem;
  for (const char* dito :
       {"Conta 810 está cancelada, mas o boleto dela foi pago no banco: não foi baixada; confira o pagamento do "
        "cliente e acerte-o à mão.\r",
        "Conta 811 está devolvida, mas o boleto dela foi pago no banco: não foi baixada; confira o pagamento do "
        "cliente e acerte-o à mão.\r",
        "conta 812: a conta ficou cancelada depois que a lista foi lida; confira o pagamento do cliente e acerte-o "
        "à mão.\r"}) {
    EXPECT_NE(avisos.find(dito), std::string::npos) << avisos;
  }
  EXPECT_EQ(alertas.back().mensagem, "Boleto(s) baixado(s) com sucesso!");
  EXPECT_EQ(Historico(801), "100->95;95 A");
  EXPECT_EQ(Historico(810), "100 C");
  EXPECT_EQ(Historico(811), "100 D");
  EXPECT_EQ(Historico(812), "100 C");

  Clica(Celula(Linha(810), "SELECIONADA"));
  form_->btnAlterar()->click();
  EXPECT_NE(UltimoAlerta().find("Conta 810 está cancelada, mas o boleto dela foi pago no banco: não foi baixada"),
            std::string::npos)
      << UltimoAlerta();
  EXPECT_EQ(UltimoAlerta().find("Efetuar Baixa"), std::string::npos) << UltimoAlerta();
}

// The list read again by the base form's own filter keeps every slip's state
// (a paid slip is never registered again as open), a double-click on a row
// runs nothing, and the status column tells due yesterday from due today.
TEST_F(TfCustomerslipsTest, TheBaseFilterKeepsTheSlipStatesAndADoubleClickRunsNothing) {
  form_->btnFiltrar()->click();
  const auto& dm = form_->dmCustomerslips();
  const size_t antes = host_->Dialogs().Alertas().size();
  // Unanswered, a question would read Yes.
  Q_EMIT form_->grdBasico()->doubleClicked(Celula(Linha(802), "CREC_ID"));
  EXPECT_EQ(host_->Dialogs().Alertas().size(), antes);
  EXPECT_TRUE(fake_.Corpos("apagar").empty());
  EXPECT_TRUE(fake_.Corpos("adicionar").empty());

  ASSERT_TRUE(form_->btnFiltro()->isVisible());
  form_->AoAbrirJanela = [](QDialog& janela) {
    auto* campo = janela.findChild<QComboBox*>("cmbCampo1");
    campo->setCurrentIndex(campo->findData(QString("CREC_VALOR")));
    janela.findChild<QComboBox*>("cmbOperador1")->setCurrentIndex(4);  // "maior ou igual a"
    janela.findChild<QLineEdit*>("edtValor1")->setText("1");
    janela.findChild<QPushButton*>("btnAplicarFiltro")->click();
  };
  form_->btnFiltro()->click();
  ASSERT_EQ(dm.cdsContasReceber().RowCount(), 2u);
  EXPECT_EQ(dm.EstadoBoleto(Linha(801)), "Não Sincronizado (Recebido)");
  EXPECT_EQ(dm.EstadoBoleto(Linha(802)), "Não Gerado");
  form_->btnSelTodos()->click();
  form_->btnNovo()->click();
  EXPECT_EQ(UltimoAlerta(), "Boleto da conta 801 já foi gerado!\rGerado boleto da conta 802 com sucesso!\r");
  EXPECT_EQ(fake_.Boleto(801)->Pago, "F");
  ASSERT_EQ(fake_.Corpos("adicionar").size(), 1u);

  Executa("UPDATE CONTAS_RECEBER SET CREC_DTA_VCTO = CAST('TODAY' AS TIMESTAMP) - 1 WHERE CREC_ID = 801");
  Executa("UPDATE CONTAS_RECEBER SET CREC_DTA_VCTO = CAST('TODAY' AS TIMESTAMP) WHERE CREC_ID = 802");
  form_->btnFiltrar()->click();
  EXPECT_EQ(PinturaDaCelula(dm, "CREC_STATUS", Linha(801)).texto, "Vencido       ");
  EXPECT_EQ(PinturaDaCelula(dm, "CREC_STATUS", Linha(802)).texto, "Aberto        ");

  // Space on an empty grid ticks nothing and says nothing.
  form_->btnLimpar()->click();
  const size_t alertas = host_->Dialogs().Alertas().size();
  QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(form_->grdBasico(), &espaco);
  EXPECT_EQ(host_->Dialogs().Alertas().size(), alertas);
}

// An error under an action of the button bar is said under that action's
// name (never as an inclusion, alteration or deletion), as an error.
TEST_F(TfCustomerslipsTest, ActionErrorsAreSaidUnderTheActionsOwnName) {
  const struct {
    QPushButton* botao;
    const char* inicio;
  } casos[] = {
      {form_->btnNovo(), "Erro ao gerar os boletos.\r["},
      {form_->btnAlterar(), "Erro ao sincronizar os boletos.\r["},
      {form_->btnExcluir(), "Erro ao efetuar a baixa dos boletos.\r["},
      {form_->btnImprimir(), "Erro ao alterar as mensagens dos boletos.\r["},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.inicio);
    // Both rows listed and ticked, then the database goes away.
    form_->btnFiltrar()->click();
    for (int id : {801, 802}) form_->dmCustomerslips().SetSelecionada(static_cast<size_t>(Linha(id)), true);
    host_->Desconecta();
    bool viu = c.botao != form_->btnImprimir();
    if (!viu) {
      QTimer::singleShot(0, form_.get(), [&] {
        auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        viu = true;
        dialogo->btnOK()->click();
      });
    }
    c.botao->click();
    host_->Reconecta();
    EXPECT_TRUE(viu);
    const auto alertas = host_->Dialogs().Alertas();
    ASSERT_FALSE(alertas.empty());
    EXPECT_EQ(alertas.back().mensagem.rfind(c.inicio, 0), 0u) << alertas.back().mensagem;
    EXPECT_EQ(alertas.back().tipo, platform::kAlertaErro);
  }
}

// The slip service takes its time: the window keeps running its events while
// it answers (the service answers the listing only once the window has run
// one, or after 20 s, under the client's time-out, when it never does).
TEST_F(TfCustomerslipsTest, TheWindowKeepsRunningWhileTheSlipServiceAnswers) {
  std::atomic<bool> janelaRodou{false};
  std::atomic<bool> respondeuComAJanelaViva{false};
  fake_.AoReceber([&](const std::string& operacao) {
    if (operacao != "listar") return;
    QMetaObject::invokeMethod(form_.get(), [&] { janelaRodou = true; }, Qt::QueuedConnection);
    for (int i = 0; i < 2000 && !janelaRodou; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    respondeuComAJanelaViva = janelaRodou.load();
  });
  form_->btnFiltrar()->click();
  fake_.AoReceber(nullptr);
  EXPECT_TRUE(respondeuComAJanelaViva);
  EXPECT_TRUE(form_->dmCustomerslips().BoletosAbertos());
  EXPECT_EQ(form_->dmCustomerslips().EstadoBoleto(static_cast<size_t>(Linha(801))), "Não Sincronizado (Recebido)");
}

// "&Mensagens": nothing ticked is said; with two ticked rows the dialog
// starts from the first one's texts, and OK sends them in capitals to the
// slip at the service and keeps them for the receivable without a slip.
TEST_F(TfCustomerslipsTest, MensagensEditsTheTextsOfEveryTickedRow) {
  form_->btnImprimir()->click();
  EXPECT_EQ(UltimoAlerta(), "É necessário selecionar uma conta para alterar a mensagem!");
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(801), "SELECIONADA"));
  Clica(Celula(Linha(802), "SELECIONADA"));
  bool viu = false;
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    viu = true;
    dialogo->edtAssunto()->setText("Seu boleto");
    dialogo->edtEmailCopia()->setText("copia@loja.com");
    dialogo->btnOK()->click();
  });
  form_->btnImprimir()->click();
  ASSERT_TRUE(viu);
  EXPECT_EQ(UltimoAlerta(),
            "Mensagem do boleto da conta 801 atualizado com sucesso!\r"
            "Mensagem do boleto da conta 802 atualizado com sucesso!\r");
  const std::optional<TBoleto> boleto = fake_.Boleto(801);
  ASSERT_TRUE(boleto.has_value());
  EXPECT_EQ(boleto->Assunto, "SEU BOLETO");
  EXPECT_EQ(boleto->Email_Copia, "COPIA@LOJA.COM");
  EXPECT_FALSE(fake_.Boleto(802).has_value()) << "no slip is made for the receivable without one";

  // With the service's slips unread, the texts typed are refused, said, and
  // the slip keeps its own.
  fake_.Falha("listar", "instável");
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(801), "SELECIONADA"));
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    dialogo->edtAssunto()->setText("Outro assunto");
    dialogo->btnOK()->click();
  });
  form_->btnImprimir()->click();
  EXPECT_EQ(UltimoAlerta().rfind("Nenhuma mensagem foi alterada: o serviço de boletos não informou", 0), 0u)
      << UltimoAlerta();
  EXPECT_EQ(fake_.Boleto(801)->Assunto, "SEU BOLETO");
  EXPECT_EQ(fake_.Corpos("alterar").size(), 1u);
}

// Texts typed in "&Mensagens" for a receivable without a slip are said
// stored: they are in its slip row, the reload that ends the action shows
// them, and the slip generated next carries them; the other default texts
// stay as they were.
TEST_F(TfCustomerslipsTest, TextsTypedBeforeTheSlipExistsSurviveTheReloadAndReachTheSlip) {
  platform::IniFile padrao;
  padrao.WriteString("MENSAGENS", "ASSUNTO", "Assunto padrão");
  padrao.WriteString("MENSAGENS", "DEMOSTRATIVO3", "Linha padrão");
  Executa("UPDATE CONF_SISTEMA SET CSIS_MENSAGEM_BOLETO = '" + padrao.ToText() + "' WHERE CSIS_EMPR_ID = 1");
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(802), "SELECIONADA"));
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->edtAssunto()->text().toStdString(), "Assunto padrão");
    dialogo->edtAssunto()->setText("Seu boleto de março");
    dialogo->edtEmailCopia()->setText("copia@loja.com");
    dialogo->edtDemostrativo2()->setText("Pague até o dia 10");
    dialogo->btnOK()->click();
  });
  form_->btnImprimir()->click();
  EXPECT_EQ(UltimoAlerta(), "Mensagem do boleto da conta 802 atualizado com sucesso!\r");

  auto coluna = [&](const char* nome) {
    db::Transaction t(host_->Conexao());
    db::Statement s(t, std::string("SELECT ") + nome + " FROM BOLETO WHERE BOLT_CREC_ID = 802");
    s.Execute();
    return s.Fetch() ? db::FormatValue(s.Get(0)) : std::string("<nenhuma linha>");
  };
  EXPECT_EQ(coluna("BOLT_ASSUNTO"), "Seu boleto de março");
  EXPECT_EQ(coluna("BOLT_EMAIL_COPIA"), "copia@loja.com");
  EXPECT_EQ(coluna("BOLT_DEMOSTRATIVO2"), "PAGUE ATE O DIA 10");
  EXPECT_EQ(coluna("BOLT_DEMOSTRATIVO3"), "LINHA PADRAO");

  // The action's own reload, and any later one, show what was stored.
  ASSERT_TRUE(form_->dmCustomerslips().ListaAberta());
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    const size_t linha = static_cast<size_t>(Linha(802));
    EXPECT_EQ(form_->dmCustomerslips().Texto(linha, "ASSUNTO"), "Seu boleto de março");
    EXPECT_EQ(form_->dmCustomerslips().Texto(linha, "DEMOSTRATIVO2"), "PAGUE ATE O DIA 10");
    form_->btnFiltrar()->click();
  }

  Clica(Celula(Linha(802), "SELECIONADA"));
  form_->btnNovo()->click();
  EXPECT_EQ(UltimoAlerta(), "Gerado boleto da conta 802 com sucesso!\r");
  const std::optional<TBoleto> boleto = fake_.Boleto(802);
  ASSERT_TRUE(boleto.has_value());
  EXPECT_EQ(boleto->Assunto, "Seu boleto de março");
  EXPECT_EQ(boleto->Email_Copia, "copia@loja.com");
  EXPECT_EQ(boleto->Demostrativo2, "PAGUE ATE O DIA 10");
  EXPECT_EQ(boleto->Demostrativo3, "LINHA PADRAO");

  // Another receivable without texts of its own still gets the defaults.
  Conta(803, "2099-02-10");
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(803), "SELECIONADA"));
  form_->btnNovo()->click();
  ASSERT_TRUE(fake_.Boleto(803).has_value());
  EXPECT_EQ(fake_.Boleto(803)->Assunto, "Assunto padrão");
  EXPECT_EQ(fake_.Boleto(803)->Demostrativo2, "");
}

// Whatever "&Mensagens" says updated is what the list shows after the
// action's own reload: at the service for a receivable with a slip (in
// capitals, as sent), stored with the receivable for one without.
TEST_F(TfCustomerslipsTest, EveryTextSaidUpdatedIsWhatTheActionsReloadShows) {
  const struct {
    int conta;
    const char* digitado;
    const char* mostrado;
  } casos[] = {{801, "Com boleto", "COM BOLETO"}, {802, "Sem boleto", "Sem boleto"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.conta);
    form_->btnFiltrar()->click();
    Clica(Celula(Linha(c.conta), "SELECIONADA"));
    QTimer::singleShot(0, [&] {
      auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
      ASSERT_NE(dialogo, nullptr);
      dialogo->edtAssunto()->setText(c.digitado);
      dialogo->edtDemostrativo3()->setText(c.digitado);
      dialogo->btnOK()->click();
    });
    form_->btnImprimir()->click();
    EXPECT_EQ(UltimoAlerta(), "Mensagem do boleto da conta " + std::to_string(c.conta) + " atualizado com sucesso!\r");
    ASSERT_TRUE(form_->dmCustomerslips().ListaAberta());
    const size_t linha = static_cast<size_t>(Linha(c.conta));
    EXPECT_EQ(form_->dmCustomerslips().Texto(linha, "ASSUNTO"), c.mostrado);
    EXPECT_EQ(form_->dmCustomerslips().Texto(linha, "DEMOSTRATIVO3"), platform::ToUpper(c.digitado));
  }
}

// "Sincronizar" on a ticked slip the bank already paid (801, open here) sends
// nothing to the service and says so, pointing to the settlement: never
// "sincronizado com sucesso" for a row that stays "Não Sincronizado
// (Recebido)" after the reload.
class SincronizarPagoTest : public TfCustomerslipsTest {};

TEST_F(SincronizarPagoTest, APaidSlipIsNotSaidSynchronisedAndPointsToTheSettlement) {
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(801), "SELECIONADA"));
  const size_t pedidos = fake_.Servidor().Requests().size();
  form_->btnAlterar()->click();
  const std::string dito = UltimoAlerta();
  EXPECT_EQ(dito.find("801 sincronizado com sucesso"), std::string::npos) << dito;
  EXPECT_NE(dito.find("Boleto da conta 801 já foi pago no banco e não foi sincronizado: baixe a conta com "
                      "\"Efetuar Baixa\"."),
            std::string::npos)
      << dito;
  // Only the reload's listing went to the service.
  EXPECT_EQ(fake_.Servidor().Requests().size(), pedidos + 1);
  EXPECT_EQ(form_->dmCustomerslips().EstadoBoleto(Linha(801)), "Não Sincronizado (Recebido)");
}

// Two stations on the slips at once: the second listed before the first
// generated 802's slip. Its "Gerar Boleto" asks the service first and is
// told the slip exists: the customer is never handed a second slip for one
// receivable.
class GerarDuasEstacoesTest : public TfCustomerslipsTest {};

TEST_F(GerarDuasEstacoesTest, ASlipGeneratedAtAnotherStationSinceTheListingIsNotGeneratedAgain) {
  auto outra = std::make_unique<TfCustomerslips>(host_->MainForm(), pasta_.Path());
  outra->show();
  outra->btnFiltrar()->click();
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(802), "SELECIONADA"));
  form_->btnNovo()->click();
  ASSERT_EQ(UltimoAlerta(), "Gerado boleto da conta 802 com sucesso!\r");
  ASSERT_EQ(fake_.Corpos("adicionar").size(), 1u);

  const auto linha = outra->dmCustomerslips().LinhaDaConta(802);
  ASSERT_TRUE(linha.has_value());
  EXPECT_EQ(outra->dmCustomerslips().EstadoBoleto(*linha), "Não Gerado");
  const QModelIndex celula =
      outra->dsGrid()->index(static_cast<int>(*linha),
                             static_cast<int>(outra->dmCustomerslips().cdsContasReceber().FieldIndex("SELECIONADA")));
  outra->grdBasico()->setCurrentIndex(celula);
  Q_EMIT outra->grdBasico()->clicked(celula);
  outra->btnNovo()->click();
  EXPECT_EQ(UltimoAlerta(), "Boleto da conta 802 já foi gerado!\r");
  EXPECT_EQ(fake_.Corpos("adicionar").size(), 1u);
  // Reloaded after the action, the second station shows the slip.
  const auto depois = outra->dmCustomerslips().LinhaDaConta(802);
  ASSERT_TRUE(depois.has_value());
  EXPECT_EQ(outra->dmCustomerslips().EstadoBoleto(*depois), "Sincronizado");
  outra.reset();
}

// The same two stations: texts typed in "&Mensagens" at the second one for
// 802, whose slip the first generated since the second listed it, reach the
// slip at the service, as they would for a row listed with its slip.
TEST_F(GerarDuasEstacoesTest, TextsTypedAtAnotherStationSinceTheSlipWasGeneratedReachTheSlip) {
  auto outra = std::make_unique<TfCustomerslips>(host_->MainForm(), pasta_.Path());
  outra->show();
  outra->btnFiltrar()->click();
  form_->btnFiltrar()->click();
  Clica(Celula(Linha(802), "SELECIONADA"));
  form_->btnNovo()->click();
  ASSERT_TRUE(fake_.Boleto(802).has_value());

  const auto linha = outra->dmCustomerslips().LinhaDaConta(802);
  ASSERT_TRUE(linha.has_value());
  const QModelIndex celula =
      outra->dsGrid()->index(static_cast<int>(*linha),
                             static_cast<int>(outra->dmCustomerslips().cdsContasReceber().FieldIndex("SELECIONADA")));
  outra->grdBasico()->setCurrentIndex(celula);
  Q_EMIT outra->grdBasico()->clicked(celula);
  bool viu = false;
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    viu = true;
    dialogo->edtAssunto()->setText("Seu boleto");
    dialogo->btnOK()->click();
  });
  outra->btnImprimir()->click();
  ASSERT_TRUE(viu);
  EXPECT_EQ(UltimoAlerta(), "Mensagem do boleto da conta 802 atualizado com sucesso!\r");
  ASSERT_TRUE(fake_.Boleto(802).has_value());
  EXPECT_EQ(fake_.Boleto(802)->Assunto, "SEU BOLETO");
  EXPECT_EQ(fake_.Corpos("alterar").size(), 1u);
  outra.reset();
}

TEST_F(TfCustomerslipsTest, SelectAllAndGenerationMessages) {
  form_->btnNovo()->click();
  EXPECT_EQ(UltimoAlerta(), "É necessário selecionar ao menos uma conta para gera o boleto!");
  form_->chkDebug()->setChecked(true);
  EXPECT_TRUE(form_->dmCustomerslips().Debug());
  form_->chkDebug()->setChecked(false);
  EXPECT_FALSE(form_->dmCustomerslips().Debug());
  form_->btnFiltrar()->click();
  auto imagem = [](const QIcon& icone) { return icone.pixmap(16, 16).toImage(); };
  EXPECT_EQ(imagem(form_->btnSelTodos()->icon()), imagem(ImagemSelecao(true)));
  form_->btnSelTodos()->click();
  EXPECT_EQ(form_->btnSelTodos()->text(), "Desm. Todos");
  EXPECT_EQ(imagem(form_->btnSelTodos()->icon()), imagem(ImagemSelecao(true)));
  EXPECT_EQ(form_->dmCustomerslips().GetIDSelecionado().size(), 2u);
  form_->btnSelTodos()->click();
  EXPECT_EQ(form_->btnSelTodos()->text(), "Sel. Todos");
  EXPECT_EQ(imagem(form_->btnSelTodos()->icon()), imagem(ImagemSelecao(false)));
  EXPECT_NE(imagem(ImagemSelecao(false)), imagem(ImagemSelecao(true)));
  EXPECT_TRUE(form_->dmCustomerslips().GetIDSelecionado().empty());
  form_->btnSelTodos()->click();
  form_->btnNovo()->click();
  EXPECT_EQ(UltimoAlerta(), "Boleto da conta 801 já foi gerado!\rGerado boleto da conta 802 com sucesso!\r");
  EXPECT_TRUE(fake_.Boleto(802).has_value());
  form_->btnLimpar()->click();
  EXPECT_FALSE(form_->dmCustomerslips().ListaAberta());
  EXPECT_EQ(form_->cbxSituacao()->currentText(), "ABERTAS");

  // The filter panel folds to its arrow row and opens again at its height,
  // the customer code taking the focus.
  auto* seta = form_->findChild<QToolButton*>("btnFlat");
  ASSERT_NE(seta, nullptr);
  auto texto = [&] {
    for (QLabel* l : form_->panelFiltro()->findChildren<QLabel*>()) {
      if (l->text().contains("Clique aqui")) return l->text().toStdString();
    }
    return std::string();
  };
  const int aberto = form_->panelFiltro()->height();
  EXPECT_GT(aberto, 31);
  EXPECT_EQ(texto(), "<< Clique aqui para recolher");
  seta->click();
  EXPECT_EQ(form_->panelFiltro()->height(), 31);
  EXPECT_EQ(texto(), "<< Clique aqui para expandir");
  seta->click();
  EXPECT_EQ(form_->panelFiltro()->height(), aberto);
  EXPECT_EQ(texto(), "<< Clique aqui para recolher");
  EXPECT_EQ(form_->focusWidget(), form_->findChild<QLineEdit*>("edtCod_Clie"));
}

TEST_F(TfCustomerslipsTest, AnUnknownCostCentreClearsBothEditsAndTheLookupsNarrowTheList) {
  auto* codigo = form_->findChild<QLineEdit*>("edtCodCentro");
  auto* descricao = form_->findChild<QLineEdit*>("edtCentro");
  ASSERT_NE(codigo, nullptr);
  ASSERT_NE(descricao, nullptr);
  descricao->setText("ANTIGO");
  codigo->setText("999");
  codigo->setModified(true);
  form_->edtCodCentroExit();
  EXPECT_EQ(codigo->text(), "");
  EXPECT_EQ(descricao->text(), "");
  form_->btnPesq_PlanoClick();
  EXPECT_EQ(UltimoAlerta(), "Informe um centro de custos antes de continuar.");

  // Alt+Down in the customer code opens the customer search; the answer fills both edits.
  auto* cliente = form_->findChild<QLineEdit*>("edtCod_Clie");
  auto* nome = form_->findChild<QLineEdit*>("edtDescricao");
  host_->Funcoes().FilaEscolhaRegistro(0);
  QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
  QApplication::sendEvent(cliente, &altBaixo);
  EXPECT_EQ(cliente->text(), "101");
  EXPECT_EQ(nome->text(), "ANA");
  // A code typed and left: found fills the name, not found clears both.
  for (const auto& [codigo, esperado, nomeEsperado] :
       {std::tuple{"999", "", ""}, std::tuple{"101", "101", "ANA"}}) {
    nome->setText("ANTIGO");
    cliente->setText(codigo);
    cliente->setModified(true);
    Q_EMIT cliente->editingFinished();
    EXPECT_EQ(cliente->text(), esperado);
    EXPECT_EQ(nome->text(), nomeEsperado);
  }

  // The cost centre and its plan chosen by their buttons narrow the list;
  // a plan code that does not exist clears both plan edits.
  Executa("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO, CECU_ATIVO) VALUES (5, 1, 'LOJA', 1)");
  Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, "
          "PLCT_DESCRICAO, PLCT_FLG_ATIVA, PLCT_FLG_SISTEMA, PLCT_TIPO) VALUES (7, 1, 5, 1, '1.01', 'VENDAS', 1, 0, 'C')");
  Executa("UPDATE CONTAS_RECEBER SET CREC_PLCT_ID = 7, CREC_PLCT_EMPR_ID = 1, CREC_PLCT_CECU_ID = 5, "
          "CREC_PLCT_CECU_EMPR_ID = 1 WHERE CREC_ID = 801");
  host_->Funcoes().FilaEscolhaRegistro(0);
  form_->findChild<QToolButton*>("btnPesqCentro")->click();
  EXPECT_EQ(codigo->text(), "5");
  EXPECT_EQ(descricao->text(), "LOJA");
  EXPECT_EQ(form_->focusWidget(), codigo);
  auto* plano = form_->findChild<QLineEdit*>("edtCod_Plano");
  auto* nomePlano = form_->findChild<QLineEdit*>("edtPlano");
  ASSERT_NE(plano, nullptr);
  ASSERT_NE(nomePlano, nullptr);
  host_->Funcoes().FilaEscolhaRegistro(0);
  form_->findChild<QToolButton*>("btnPesq_Plano")->click();
  EXPECT_EQ(plano->text(), "7");
  EXPECT_EQ(nomePlano->text(), "VENDAS");
  EXPECT_EQ(form_->focusWidget(), plano);
  form_->btnFiltrar()->click();
  const auto& lista = form_->dmCustomerslips().cdsContasReceber();
  ASSERT_EQ(lista.RowCount(), 1u);
  EXPECT_EQ(lista.Get(0, "CREC_ID").AsInteger(), 801);
  plano->setText("99");
  plano->setModified(true);
  Q_EMIT plano->editingFinished();
  EXPECT_EQ(plano->text(), "");
  EXPECT_EQ(nomePlano->text(), "");
}

TEST_F(TfCustomerslipsTest, DefaultTextsDialogConfirmsWithEscAndKeepsTheFirstStatementLine) {
  Executa("UPDATE CONF_SISTEMA SET CSIS_MENSAGEM_BOLETO = '[MENSAGENS]' || ASCII_CHAR(10) || 'DEMOSTRATIVO1=Fixo'"
          " WHERE CSIS_EMPR_ID = 1");
  bool viu = false;
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    viu = dialogo->windowTitle().toStdString() == "Mensagens Boleto";
    dialogo->edtAssunto()->setText("Seu boleto chegou");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialogo, &esc);
  });
  form_->SpeedButton1()->click();
  EXPECT_TRUE(viu);
  db::Transaction t(host_->Conexao());
  db::Statement s(t, "SELECT CSIS_MENSAGEM_BOLETO FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  const platform::IniFile ini = platform::IniFile::FromText(s.GetText(0).value_or(""));
  EXPECT_EQ(ini.ReadString("MENSAGENS", "ASSUNTO"), "Seu boleto chegou");
  EXPECT_EQ(ini.ReadString("MENSAGENS", "DEMOSTRATIVO1"), "Fixo");

  // Texts pasted with line breaks, one of them at the edit's limit in
  // accented letters, are stored whole on their keys' lines: no rest lost,
  // no other default replaced.
  const QString setenta(70, QChar(0x00E7));  // "ç"
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    dialogo->edtAssunto()->setText(setenta);
    dialogo->edtDemostrativo3()->clear();
    dialogo->edtDemostrativo3()->insert("Obrigado\r\npela preferência");
    dialogo->edtEmailCopia()->clear();
    dialogo->edtEmailCopia()->insert("copia@loja.com\nASSUNTO=outro");
    dialogo->btnOK()->click();
  });
  form_->SpeedButton1()->click();
  auto& dm = form_->dmCustomerslips();
  dm.RetornaMensagensIni();
  EXPECT_EQ(dm.cdsMensagens()->Assunto, setenta.toStdString());
  EXPECT_EQ(dm.cdsMensagens()->Demostrativo3, "Obrigado pela preferência");
  EXPECT_EQ(dm.cdsMensagens()->Email_Copia, "copia@loja.com ASSUNTO=outro");
  EXPECT_EQ(dm.cdsMensagens()->Demostrativo1, "Fixo");

  // A company without its settings row: the texts are not stored, and the
  // window says so instead of closing as if they were.
  host_->Funcoes().SetEmp_ID(3);
  QTimer::singleShot(0, [&] {
    auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    dialogo->edtAssunto()->setText("Outro assunto");
    dialogo->btnOK()->click();
  });
  form_->SpeedButton1()->click();
  EXPECT_NE(UltimoAlerta().find("As mensagens do boleto não foram gravadas: a empresa 3"), std::string::npos)
      << UltimoAlerta();
  EXPECT_EQ(host_->Dialogs().Alertas().back().tipo, platform::kAlertaErro);
}

// Both texts dialogs ("Configurações" for the defaults, "&Mensagens" for the
// ticked slips) are left four ways: OK and Esc (which clicks OK) keep what
// was typed, "&Cancelar" and the window's close button keep nothing.
TEST_F(TfCustomerslipsTest, EveryWayOutOfTheTextsDialogs) {
  enum class Saida { kOK, kEsc, kCancelar, kFechar };
  const struct {
    const char* nome;
    Saida saida;
    bool guarda;
  } saidas[] = {{"OK", Saida::kOK, true},
                {"Esc", Saida::kEsc, true},
                {"Cancelar", Saida::kCancelar, false},
                {"fechar", Saida::kFechar, false}};
  auto digitaESai = [&](const std::string& assunto, Saida saida) {
    QTimer::singleShot(0, [&, assunto, saida] {
      auto* dialogo = dynamic_cast<TfMensagensBoleto*>(QApplication::activeModalWidget());
      ASSERT_NE(dialogo, nullptr);
      dialogo->edtAssunto()->setFocus();
      dialogo->edtAssunto()->setText(QString::fromStdString(assunto));
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      switch (saida) {
        case Saida::kOK:
          dialogo->btnOK()->click();
          break;
        case Saida::kEsc:
          QApplication::sendEvent(dialogo->edtAssunto(), &esc);
          break;
        case Saida::kCancelar:
          dialogo->btnCancelar()->click();
          break;
        case Saida::kFechar:
          dialogo->close();
          break;
      }
    });
  };
  auto assuntoGravado = [&] {
    db::Transaction t(host_->Conexao());
    db::Statement s(t, "SELECT CSIS_MENSAGEM_BOLETO FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1");
    s.Execute();
    return s.Fetch() ? platform::IniFile::FromText(s.GetText(0).value_or("")).ReadString("MENSAGENS", "ASSUNTO")
                     : std::string();
  };
  std::string padrao = assuntoGravado();
  std::string doBoleto = fake_.Boleto(801)->Assunto;
  for (const auto& s : saidas) {
    SCOPED_TRACE(s.nome);
    const std::string assunto = std::string("Assunto ") + s.nome;
    digitaESai(assunto, s.saida);
    form_->SpeedButton1()->click();
    if (s.guarda) padrao = assunto;
    EXPECT_EQ(assuntoGravado(), padrao);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    form_->btnFiltrar()->click();
    Clica(Celula(Linha(801), "SELECIONADA"));
    digitaESai(assunto, s.saida);
    form_->btnImprimir()->click();
    if (s.guarda) doBoleto = platform::ToUpper(assunto);
    EXPECT_EQ(fake_.Boleto(801)->Assunto, doBoleto);
    EXPECT_FALSE(form_->dmCustomerslips().Selecionada(static_cast<size_t>(Linha(801)))) << "the list is reloaded";
  }
  EXPECT_EQ(fake_.Corpos("alterar").size(), 2u);
}

// The slips as the office reads and drives them: a date that is no date is
// refused naming its field, documents and amounts in their formats, and no
// action answers with an empty box.
class BoletosNaTelaTest : public TfCustomerslipsTest {
 protected:
  std::vector<std::string> Mensagens(size_t desde) {
    std::vector<std::string> textos;
    const auto alertas = host_->Dialogs().Alertas();
    for (size_t i = desde; i < alertas.size(); ++i) textos.push_back(alertas[i].mensagem);
    return textos;
  }
};

TEST_F(BoletosNaTelaTest, ADateThatIsNoDateIsRefusedNamingItsField) {
  struct Caso {
    const char* edit;
    const char* texto;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"edtDateInicio", "31/02/2024",
       "A data inicial de \"Dt. Emissão\" não é uma data válida: \"31/02/2024\".\r"
       "Digite a data como dd/mm/aaaa, ou deixe o campo vazio."},
      {"edtPagamentoini", "ontem",
       "A data inicial de \"Dt. Recebimento\" não é uma data válida: \"ontem\".\r"
       "Digite a data como dd/mm/aaaa, ou deixe o campo vazio."},
      {"edtVencimentofim", "10/13/2024",
       "A data final de \"Dt. Vencimento\" não é uma data válida: \"10/13/2024\".\r"
       "Digite a data como dd/mm/aaaa, ou deixe o campo vazio."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.edit);
    form_->btnLimpar()->click();
    auto* edit = form_->findChild<QLineEdit*>(c.edit);
    edit->setText(c.texto);
    const size_t antes = host_->Dialogs().Alertas().size();
    form_->btnFiltrar()->click();
    EXPECT_EQ(Mensagens(antes), std::vector<std::string>{c.mensagem});
    EXPECT_FALSE(form_->dmCustomerslips().ListaAberta()) << "nothing is listed under a date that is no date";
    EXPECT_EQ(form_->focusWidget(), edit);
  }
  // A date that reads filters: only the receivable due from 2099 on.
  form_->btnLimpar()->click();
  form_->cbxSituacao()->setCurrentIndex(5);
  form_->findChild<QLineEdit*>("edtVencimentoini")->setText("01/01/2099");
  form_->findChild<QLineEdit*>("edtVencimentofim")->setText("31/12/2099");
  form_->btnFiltrar()->click();
  ASSERT_EQ(form_->dmCustomerslips().cdsContasReceber().RowCount(), 1u);
  EXPECT_EQ(form_->dmCustomerslips().Texto(0, "CREC_ID"), "802");
}

// "&Limpar" empties every edit of the form, the quick search too; then each
// date group filters its own column over whole days (a time on the last day
// is inside, the next midnight is not), and a group with one date filters
// nothing.
TEST_F(BoletosNaTelaTest, LimparEmptiesEveryEditAndEachDateGroupFiltersItsOwnColumn) {
  Executa("UPDATE CONTAS_RECEBER SET CREC_DTA_EMISSAO = '2025-01-06 23:59:59', CREC_DTA_PGTO = '2025-02-11 00:00:00'"
          " WHERE CREC_ID = 801");
  Executa("UPDATE CONTAS_RECEBER SET CREC_DTA_EMISSAO = '2025-01-07 00:00:00', CREC_DTA_PGTO = '2025-02-10 18:30:00'"
          " WHERE CREC_ID = 802");
  for (QLineEdit* edit : form_->findChildren<QLineEdit*>()) edit->setText("1");
  form_->btnLimpar()->click();
  for (QLineEdit* edit : form_->findChildren<QLineEdit*>()) {
    EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
  }

  struct Caso {
    const char* de;
    const char* ate;
    const char* texto;
    const char* ids;
  };
  const Caso casos[] = {
      {"edtDateInicio", "edtDateFim", "06/01/2025", "801"},
      {"edtDateInicio", "edtDateFim", "07/01/2025", "802"},
      {"edtPagamentoini", "edtPagamentoFim", "10/02/2025", "802"},
      {"edtPagamentoini", "edtPagamentoFim", "11/02/2025", "801"},
      {"edtVencimentoini", "edtVencimentofim", "10/01/2020", "801"},
      {"edtPagamentoini", nullptr, "10/02/2025", "801,802"},
      {nullptr, "edtDateFim", "06/01/2025", "801,802"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.de ? c.de : c.ate) + " " + c.texto);
    form_->btnLimpar()->click();
    form_->cbxSituacao()->setCurrentText("TODAS");
    for (const char* nome : {c.de, c.ate}) {
      if (nome != nullptr) form_->findChild<QLineEdit*>(nome)->setText(c.texto);
    }
    form_->btnFiltrar()->click();
    const auto& dm = form_->dmCustomerslips();
    std::string ids;
    for (size_t i = 0; i < dm.cdsContasReceber().RowCount(); ++i) {
      ids += (ids.empty() ? "" : ",") + std::to_string(dm.CrecId(i));
    }
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(BoletosNaTelaTest, SynchronisingOrSendingNeverAnswersWithAnEmptyBox) {
  // The list not loaded yet, the question answered Yes: nothing to send,
  // nothing more said (no empty box either).
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  size_t antes = host_->Dialogs().Alertas().size();
  form_->btnAlterar()->click();
  std::vector<std::string> textos = Mensagens(antes);
  ASSERT_EQ(textos.size(), 1u);
  EXPECT_EQ(textos[0],
            "Você não selecionou nenhum boleto para sincronizar.\r"
            "Quer que eu sincronize todos que estão diferentes no servidor?");
  EXPECT_TRUE(fake_.Corpos("adicionar").empty());

  // Answered No: nothing sent, nothing more said.
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  antes = host_->Dialogs().Alertas().size();
  form_->btnAlterar()->click();
  EXPECT_EQ(Mensagens(antes).size(), 1u);

  // Sending a ticked row whose slip is not at the service yet.
  form_->btnFiltrar()->click();
  form_->dmCustomerslips().SetSelecionada(static_cast<size_t>(Linha(802)), true);
  antes = host_->Dialogs().Alertas().size();
  form_->btnEnviarBoleto()->click();
  EXPECT_EQ(Mensagens(antes),
            std::vector<std::string>{"Nenhum e-mail foi enviado: nenhuma das contas marcadas tem boleto sincronizado.\r"
                                     "Gere ou sincronize os boletos antes de enviá-los."});
  EXPECT_TRUE(fake_.Corpos("enviar").empty());

  // Every open slip already at the service as the list has it: Yes sends
  // nothing and says nothing more.
  TBoleto igual = Boleto(802, "A", "10/01/2099");
  igual.Demostrativo1 = "P";
  fake_.Guarda(igual);
  form_->btnFiltrar()->click();
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  antes = host_->Dialogs().Alertas().size();
  form_->btnAlterar()->click();
  textos = Mensagens(antes);
  EXPECT_EQ(textos.size(), 1u);
  EXPECT_TRUE(fake_.Corpos("apagar").empty());
  EXPECT_TRUE(fake_.Corpos("adicionar").empty());
  for (const auto& alerta : host_->Dialogs().Alertas()) EXPECT_FALSE(alerta.mensagem.empty());
}

TEST_F(BoletosNaTelaTest, AmountsAndDocumentsShowInTheirFormats) {
  Executa("UPDATE CLIENTES SET CLIE_CNPJ = '11222333000181' WHERE CLIE_ID = 101");
  Executa("INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_ID_TP_END, CLEN_CEP)"
          " VALUES (1, 101, 1, 1, '01310100')");
  Executa("UPDATE CONTAS_RECEBER SET CREC_VALOR = 1234.5 WHERE CREC_ID = 802");
  form_->btnFiltrar()->click();
  const int linha = Linha(802);
  EXPECT_EQ(Celula(linha, "CREC_VALOR").data().toString(), "1234,50");
  EXPECT_EQ(Celula(linha, "CLIE_CNPJ").data().toString(), "11.222.333/0001-81");
  EXPECT_EQ(Celula(linha, "CEP").data().toString(), "01.310-100");
  EXPECT_EQ(Celula(linha, "CREC_DTA_VCTO").data().toString(), "10/01/2099");

  // The grid's visible columns, in their order, under the list's titles.
  QHeaderView* cabecalho = form_->grdBasico()->horizontalHeader();
  std::vector<std::string> titulos;
  for (int visual = 0; visual < cabecalho->count(); ++visual) {
    const int coluna = cabecalho->logicalIndex(visual);
    if (form_->grdBasico()->isColumnHidden(coluna)) continue;
    titulos.push_back(form_->grdBasico()->model()->headerData(coluna, Qt::Horizontal).toString().toStdString());
  }
  EXPECT_EQ(titulos, (std::vector<std::string>{
                         "Selecionadas", "Sincronizadas", "Status", "Nrº Reg.", "Provêniencia", "Tipo Doc.",
                         "Nrº Doc.", "Cliente", "Dt. Emissão", "Dt. Vencto", "Dt. Pagto", "Vlr. Doc.", "Vlr. Pago",
                         "Cód. Simplif.", "Plano de Contas", "Dt. Cadastro", "Usuário", "Email", "Assunto",
                         "Email Cópia", "Proveniência", "Demostrativo 2", "Demostrativo 3", "Instrução 1",
                         "Instrução 2", "Instrução 3", "Instrução 4", "BOLT_NOSSO_NUMERO", "BOLT_MENSAGEM", "CIDADE",
                         "UF", "CEP", "CLIE_CNPJ", "BOLT_JUROSDIA", "BOLT_MULTA", "BOLT_URL", "BOLT_REGISTRADO",
                         "BOLT_IID"}));

  // The legend repeats the grid's colours, each beside what it means.
  const struct {
    const char* grupo;
    const char* texto;
    QColor cor;
  } legendas[] = {
      {"grpLegendaStatus", "- Em Aberto", QColor(0xA9, 0xEF, 0xA7)},
      {"grpLegendaStatus", "- Vencido", QColor(0xFF, 0xFF, 0xCC)},
      {"grpLegendaStatus", "- Pendente", QColor(0xCA, 0xCA, 0xCA)},
      {"grpLegendaSincronizadas", "- Não Gerado", QColor(255, 0, 0)},
      {"grpLegendaSincronizadas", "- Sincronizado", QColor(0, 128, 0)},
  };
  for (const auto& l : legendas) {
    SCOPED_TRACE(l.texto);
    auto* grupo = form_->findChild<QWidget*>(l.grupo);
    ASSERT_NE(grupo, nullptr);
    const QList<QLabel*> rotulos = grupo->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    int achado = -1;
    for (int i = 0; i < rotulos.size(); ++i) {
      if (rotulos[i]->text() == QString::fromUtf8(l.texto)) achado = i;
    }
    ASSERT_GT(achado, 0);
    EXPECT_EQ(rotulos[achado - 1]->palette().color(QPalette::Window), l.cor);
  }
}

}  // namespace
}  // namespace packages::customerslips::ui
