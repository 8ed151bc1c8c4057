// The service order at the counter, through its windows: printing and the
// receipts, the payment check of every save, the order's discount, items
// found by their bar and search codes, the customer's other addresses and
// phones, the captions that open the registers, the order's texts and keys,
// and the list's print button and keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QShortcutEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "packages/common/package_loader.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"
#include "platform/ui/qt_dialogs.h"
#include "packages/common/ui/form_opener.h"
#include "packages/common/ui/search_dialog.h"
#include "packages/serviceorders/testing_desk.h"
#include "packages/serviceorders/ui/serviceorders_package.h"
#include "packages/serviceorders/ui/tfcad_os_simp.h"
#include "packages/serviceorders/ui/tflancamentos_os.h"
#include "packages/serviceorders/ui/tfos_simplificada.h"
#include "packages/serviceorders/ui/tfpermissao_os.h"
#include "packages/serviceorders/ui/tfrelatorio_escolha.h"

namespace packages::serviceorders::ui {
namespace {

namespace db = platform::db;

class OsBalcaoTest : public testing::Balcao {
 protected:
  OsBalcaoTest() {
    host_->Registra(Register, "serviceorders");
    // Phases, lines, equipment and closing may be worked on.
    for (int menu : {1525, 1526, 1527, 1528, 1530, 1569}) Direito(menu);
    Executa("INSERT INTO CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID, CFIM_NOME) VALUES (1, 1, 'BALCAO')");
  }

  void Direito(int menu) {
    Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (" +
            std::to_string(proximoDireito_++) + ", 1, 1, " + std::to_string(menu) + ")");
  }

  // Opens the edit form with `parametro` and drives it; a form still open
  // afterwards is cancelled.
  void Edita(const std::string& parametro, const std::function<void(TfCad_Os_Simp&)>& passos) {
    auto abertura = host_->Abre("TfCad_Os_Simp", parametro, [&](QWidget* janela) {
      form_ = dynamic_cast<TfCad_Os_Simp*>(janela);
      ASSERT_NE(form_, nullptr);
      passos(*form_);
      if (form_->isVisible()) form_->btnCancelar()->click();
    });
    EXPECT_TRUE(abertura.aberto) << abertura.erro;
  }
  template <typename W = QLineEdit>
  W* Controle(const char* nome) {
    W* w = form_->findChild<W*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
  QPushButton* Botao(const char* nome) { return Controle<QPushButton>(nome); }
  void Digita(const char* nome, const QString& texto) { platform::testing::Preenche(Controle(nome), texto); }
  static void Clica(QLabel* legenda) {
    ASSERT_NE(legenda, nullptr);
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(legenda, &clique);
  }
  // Pays `valor` in cash through the payment dialog.
  void PagaDinheiro(TfCad_Os_Simp& form, const QString& valor = {}) {
    form.OnLancamento = [valor](TfLancamentos_OS& d) {
      if (!valor.isEmpty()) d.findChild<QLineEdit*>("edtValor")->setText(valor);
      d.findChild<QPushButton*>("btnOK")->click();
    };
    Botao("btnDinheiro")->click();
  }
  // Closes the order in phase 3 (charges everything).
  void Encerra(TfCad_Os_Simp& form) {
    form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 3);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
      dm.SetOs("FASE", "ENTREGUE");
      dm.SetOs("OSSP_STATUS", 2);
    };
    Botao("btnEncerramento")->click();
    ASSERT_EQ(Botao("btnEncerramento")->text().toStdString(), "C&ancela Encer. O.S.")
        << ::testing::PrintToString(Mensagens());
  }
  std::string Numero(int id) {
    return platform::db::testing::PrimeiroTexto(
        host_->Conexao(), "SELECT OSSP_NUMERO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + std::to_string(id),
        {.semLinha = ""});
  }
  std::vector<RotinaPedido> Pacotes() {
    std::vector<RotinaPedido> pedidos;
    for (const RotinaPedido& p : f().RotinasPedidas()) {
      if (!p.pacote.empty()) pedidos.push_back(p);
    }
    return pedidos;
  }
  bool Mostrou(const std::string& texto) {
    for (const std::string& m : Mensagens()) {
      if (m == texto) return true;
    }
    return false;
  }

  TfCad_Os_Simp* form_ = nullptr;
  int proximoDireito_ = 100;
};

// ---- Printing ---------------------------------------------------------------------

TEST_F(OsBalcaoTest, PrintButtonHandsTheKindAndNumberToTheReportPackageWithTheRoutinesRights) {
  Ordem(40, 20);
  const std::string numero = Numero(40);
  Edita("dsInsert;15;", [&](TfCad_Os_Simp&) { EXPECT_FALSE(Botao("btnImprimir")->isEnabled()); });
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    ASSERT_TRUE(Botao("btnImprimir")->isEnabled());
    // A right of the printing routine granted while the form is open.
    Direito(1566);
    Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO) VALUES (1565, 'IMPRESSAO')");
    Executa("INSERT INTO MENU (MENU_ID, MENU_DESCRICAO, MENU_MENU_ID) VALUES (1566, 'O.S.', 1565)");
    ASSERT_FALSE(f().BuscaPermissaoUsuario(1566));
    std::vector<std::string> itens;
    form.OnRelatorio = [&](TfRelatorio_Escolha& escolha) {
      for (const auto& [texto, tipo] : escolha.Tipos()) itens.push_back(texto);
      escolha.Seleciona(1);
      escolha.findChild<QPushButton*>("btnOK")->click();
      escolha.findChild<QPushButton*>("btnCancelar")->click();
    };
    Botao("btnImprimir")->click();
    EXPECT_TRUE(f().BuscaPermissaoUsuario(1566));
    EXPECT_EQ(itens, (std::vector<std::string>{"Rel. Analítico", "Rel. Sintético"}));
    ASSERT_EQ(Pacotes().size(), 1u) << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Pacotes()[0].pacote, "bpl\\servicereport.bpl");
    EXPECT_EQ(Pacotes()[0].classe, "TfRel_OS_Simplificada");
    EXPECT_EQ(Pacotes()[0].parametro, "1;" + numero);

    // The report package not installed: said in the shop's words, naming
    // it and who installs it, never the loader's error.
    PackageLoader loader(host_->Registry());
    packages::ui::FormOpener opener(host_->MainForm(), f(), host_->Registry(), loader, host_->Banco().Folder());
    f().OnAbrePacote = [&](const RotinaPedido& pedido) {
      packages::ui::Abertura a = opener.AbrirRotinaSemAviso(pedido);
      return a.aberto ? std::string() : a.erro;
    };
    f().OnPacoteInstalado = [&](std::string_view pacote) { return opener.PacoteInstalado(pacote); };
    const size_t pedidos = Pacotes().size();
    Botao("btnImprimir")->click();
    f().OnAbrePacote = nullptr;
    f().OnPacoteInstalado = nullptr;
    const std::string ultima = Mensagens().back();
    EXPECT_EQ(ultima,
              "O relatório da O.S. não pode ser impresso: o pacote de relatórios de ordem de serviço "
              "(servicereport.bpl) não está instalado neste computador.\rPeça ao suporte que o instale na pasta bpl "
              "dos programas.");
    EXPECT_EQ(Pacotes().size(), pedidos);
    EXPECT_EQ(f().ParametrosAbertura(), "1578");
    EXPECT_TRUE(f().Janelas().size() <= 1u);
    EXPECT_TRUE(form.isVisible());
  });
  // Printing writes nothing.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA"), 1);
}

TEST_F(OsBalcaoTest, IntakeReceiptFollowsAnEquipmentChosenBySearchAndNeedsTheOrderPrinter) {
  Executa("UPDATE CONF_OS_SIMP SET CFOS_EFET_MANT_EQUIP = 1, CFOS_LBL_EQUIPAMENTO = 'APARELHO', CFOS_CFIM_ID = 1,"
          " CFOS_CFIM_EMPR_ID = 1");
  struct Caso {
    bool porBusca;
    bool impressora;
    bool pergunta;
    bool imprime;
    bool pacote = true;  // the report package installed
  };
  const Caso casos[] = {{true, true, true, true},
                        {false, true, false, false},
                        {true, false, true, false},
                        {true, false, true, false, false}};
  int64_t ordens = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(::testing::Message() << caso.porBusca << caso.impressora << caso.pacote);
    if (!caso.impressora) Executa("UPDATE CONF_OS_SIMP SET CFOS_CFIM_ID = NULL");
    f().OnPacoteInstalado = [&](std::string_view) { return caso.pacote; };
    const size_t antes = Pacotes().size();
    const size_t alertas = Mensagens().size();
    Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
      if (caso.porBusca) {
        f().FilaEscolhaRegistro(0);
        form.findChild<QToolButton*>("btnLocaliza_Equip")->click();
      } else {
        Digita("edtCod_Equip", "7");
      }
      EXPECT_EQ(Controle("edtDesc_Equip")->text(), "NOTEBOOK");
      Digita("edtCod_Serv", "100");
      Botao("btnIncluirService")->click();
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    ++ordens;
    // The order is written whatever the receipt.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_CLEQ_ID = 7"), ordens);
    const std::vector<std::string> todas = Mensagens();
    const std::vector<std::string> novas(todas.begin() + static_cast<long>(alertas), todas.end());
    const bool perguntou =
        std::find(novas.begin(), novas.end(), "Deseja imprimir relatório de entrada de APARELHO?") != novas.end();
    EXPECT_EQ(perguntou, caso.pergunta) << ::testing::PrintToString(novas);
    ASSERT_EQ(Pacotes().size(), antes + (caso.imprime ? 1 : 0));
    if (caso.imprime) {
      EXPECT_EQ(Pacotes().back().parametro, "3;" + Numero(static_cast<int>(Conta("SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA"))));
    }
    if (caso.pergunta && !caso.impressora && caso.pacote) {
      EXPECT_EQ(novas.back(), "Configure um impressora padrão para ordem de serviço antes de continuar!");
    }
    // Without the report package no printer would help: that is what is said.
    if (caso.pergunta && !caso.pacote) {
      EXPECT_EQ(novas.back(),
                "O relatório de entrada de APARELHO não pode ser impresso: o pacote de relatórios de ordem de "
                "serviço (servicereport.bpl) não está instalado neste computador.\rPeça ao suporte que o instale "
                "na pasta bpl dos programas.");
    }
  }
  f().OnPacoteInstalado = nullptr;
}

TEST_F(OsBalcaoTest, DeliveryReceiptFollowsTheSaveOfAClosedOrderWithEquipment) {
  Executa("UPDATE CONF_OS_SIMP SET CFOS_EFET_MANT_EQUIP = 1, CFOS_LBL_EQUIPAMENTO = 'APARELHO', CFOS_CFIM_ID = 1,"
          " CFOS_CFIM_EMPR_ID = 1");
  Ordem(40, 100);
  Executa("UPDATE OS_SIMPLIFICADA SET OSSP_CLEQ_ID = 7, OSSP_CLEQ_EMPR_ID = 1, OSSP_CLEQ_CLIE_ID = 15,"
          " OSSP_CLEQ_CLIE_EMPR_ID = 1 WHERE OSSP_ID = 40");
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    Encerra(form);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 2);
  EXPECT_TRUE(Mostrou("Deseja imprimir relatório de entrega de APARELHO?"));
  ASSERT_EQ(Pacotes().size(), 1u);
  EXPECT_EQ(Pacotes()[0].parametro, "4;" + Numero(40));
}

// The delivery receipt without the report package (and without a printer
// set) says the package is missing, not to set a printer; the save goes on.
TEST_F(OsBalcaoTest, ADeliveryReceiptWithoutTheReportPackageSaysThePackageIsMissing) {
  Executa("UPDATE CONF_OS_SIMP SET CFOS_EFET_MANT_EQUIP = 1, CFOS_LBL_EQUIPAMENTO = 'APARELHO'");
  Ordem(40, 100);
  Executa("UPDATE OS_SIMPLIFICADA SET OSSP_CLEQ_ID = 7, OSSP_CLEQ_EMPR_ID = 1, OSSP_CLEQ_CLIE_ID = 15,"
          " OSSP_CLEQ_CLIE_EMPR_ID = 1 WHERE OSSP_ID = 40");
  f().OnPacoteInstalado = [](std::string_view) { return false; };
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    Encerra(form);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  f().OnPacoteInstalado = nullptr;
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 2);
  EXPECT_TRUE(Mostrou("O relatório de entrega de APARELHO não pode ser impresso: o pacote de relatórios de ordem de "
                      "serviço (servicereport.bpl) não está instalado neste computador.\rPeça ao suporte que o "
                      "instale na pasta bpl dos programas."))
      << ::testing::PrintToString(Mensagens());
  EXPECT_FALSE(Mostrou("O relatório de entrega de equipamento não pode ser impresso!\rConfigure um impressora padrão "
                       "para ordem de serviço.!"));
  EXPECT_TRUE(Pacotes().empty());
}

// ---- The payment check of the save -------------------------------------------------

// The payments typed before the closing button are stored and in the till
// with its write; one deleted afterwards leaves too little paid, the save
// stops, nothing is received, and leaving the form keeps what was stored.
TEST_F(OsBalcaoTest, APaymentDeletedAfterTheClosingStopsTheSaveAndNothingIsReceived) {
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form, "60");
    PagaDinheiro(form);  // the 40.00 still to pay
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 2u);
    Encerra(form);
    // The second payment deleted from the grid.
    form.OnLancamento = [](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
    Controle<QTableWidget>("DBGrid7")->setCurrentCell(1, 0);
    form.DBGrid7DblClick();
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    form.btnOK()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Mensagens().back(), "Valor pago inferior ao valor à pagar!");
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_DTA_RECEBIMENTO IS NOT NULL"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1 AND ACER_OSSP_ID = 40"), 2);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
}

// A service code typed and not left is settled before the closing checks
// the lines: here it names a service already on the order.
TEST_F(OsBalcaoTest, AServiceCodeLeftTypedIsSettledBeforeTheClosing) {
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    Digita("edtCod_Serv", "100");
    Botao("btnIncluirService")->click();
    PagaDinheiro(form);
    QLineEdit* codigo = Controle("edtCod_Serv");
    codigo->setText("100");
    codigo->setModified(true);
    Encerra(form);
    bool perguntou = false;
    for (const std::string& m : Mensagens()) perguntou |= m.find(" já foi lançado nesta O.S.\rDeseja alterá-lo?") != std::string::npos;
    EXPECT_TRUE(perguntou) << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Controle<QTabWidget>("pageOS")->currentWidget()->objectName().toStdString(), "tabServicos");
  });
}

// A part's price typed down without "+" is no price of the order: the
// closing gives the line back before it checks what is still to pay.
TEST_F(OsBalcaoTest, APriceTypedWithoutPlusIsGivenBackBeforeTheClosingChecksThePayment) {
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    host_->Dialogs().QueueAnswer(6);  // the part is on the order: change it
    Digita("edtCod_Pecas", "201");
    Digita("edtValor_Pecas", "50,00");
    PagaDinheiro(form, "50");
    form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 3);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
      dm.SetOs("FASE", "ENTREGUE");
      dm.SetOs("OSSP_STATUS", 2);
    };
    Botao("btnEncerramento")->click();
    EXPECT_EQ(Botao("btnEncerramento")->text().toStdString(), "&Encerrar O.S.");
    EXPECT_TRUE(Mostrou("Não é possível encerrar esta O.S.\r\rAinda existem valores em aberto para o pagamento."))
        << ::testing::PrintToString(Mensagens());
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_VALOR_OS")), 100);
    EXPECT_EQ(Controle("edtVlr_Apagar")->text().toStdString(), "50,00");
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSPC_VALOR_VENDA FROM OSS_PECAS WHERE OSPC_OSSP_ID = 40"), 100);
  EXPECT_DOUBLE_EQ(Movimentos(40), 0);
}

// Paid in full, then closed in a phase that charges only the parts: the
// services' share is change, shown at once and taken off the cash the
// closing button posted, so the order, its payments and the till keep what
// the phase charges less the discount.
TEST_F(OsBalcaoTest, AClosingPhaseChargingOnlyThePartsHandsTheRestBackAsChange) {
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (7, 1, 'SO PECAS', 7, 1, 0, 520, 2, 0, 1)");
  Direito(1522);
  struct Caso {
    int id;
    const char* desconto;
    const char* pago;
    double guardado;
  };
  // Part 100.00 and service 80.00.
  for (const Caso& c : {Caso{40, "", "180", 100}, Caso{41, "10,00", "170", 90}}) {
    SCOPED_TRACE(c.id);
    const std::string os = std::to_string(c.id);
    Ordem(c.id, 100);
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      Digita("edtCod_Serv", "100");
      Botao("btnIncluirService")->click();
      if (*c.desconto != '\0') Digita("edtDesconto", c.desconto);
      PagaDinheiro(form, c.pago);
      form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
        dm.SetOs("OSSP_OSFS_ID", 7);
        dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
        dm.SetOs("FASE", "SO PECAS");
        dm.SetOs("OSSP_STATUS", 2);
      };
      Botao("btnEncerramento")->click();
      ASSERT_EQ(Botao("btnEncerramento")->text().toStdString(), "C&ancela Encer. O.S.")
          << ::testing::PrintToString(Mensagens());
      EXPECT_FALSE(form.Dm()->boolCobra_Serv);
      EXPECT_TRUE(form.Dm()->boolCobra_Pecas);
      EXPECT_EQ(Controle("edtVlr_Apagar")->text().toStdString(), "0,00");
      EXPECT_EQ(Controle("edtTroco")->text().toStdString(), "80,00");
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 2);
    EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), c.guardado);
    EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(OSSP_TROCO, 0) FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 0);
    EXPECT_DOUBLE_EQ(Valor("SELECT SUM(ACER_VALOR_DOC) FROM ACERTOS WHERE ACER_OSSP_ID = " + os), c.guardado);
    EXPECT_DOUBLE_EQ(Movimentos(c.id), c.guardado);
  }
}

TEST_F(OsBalcaoTest, TillOrdersAreShownLockedAndSavedOnlyWhenPaidAndNotZero) {
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (6, 1, 'NO CAIXA', 6, 1, 0, 520, 1, 1, 1)");
  Ordem(41, 100, 1, 6);
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
          " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_VALOR_DOC, ACER_SITUACAO) VALUES"
          " (500, 1, 41, 1, 0, 6, 1, 50, 1)");
  Ordem(42, 0, 1, 6);
  struct Caso {
    int id;
    const char* mensagem;
  };
  for (const Caso& caso : {Caso{41, "Valor pago inferior ao valor à pagar!"},
                           Caso{42, "Não á permitido fechar venda com valor zerado."}}) {
    SCOPED_TRACE(caso.id);
    Edita("dsEdit;" + std::to_string(caso.id), [&](TfCad_Os_Simp& form) {
      // A view of the order: the payments and the discount included.
      EXPECT_FALSE(Controle<QWidget>("tbsPagamento")->isEnabled());
      EXPECT_FALSE(Controle<QWidget>("tbsPagamentoItens")->isEnabled());
      EXPECT_FALSE(Botao("btnDinheiro")->isEnabled());
      EXPECT_TRUE(Controle("edtDesconto")->isReadOnly());
      form.btnOK()->click();
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(Mensagens().back(), caso.mensagem);
    });
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + std::to_string(caso.id)), 1);
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV"), 0);
}

// A closed order still to be received: nothing paid is refused unless the
// company allows closing at zero; once received, OK only answers and closes.
TEST_F(OsBalcaoTest, AClosedOrderAtZeroNeedsTheSettingAndAReceivedOneIsOnlyAnswered) {
  Ordem(43, 0, 2, 3);
  auto recebida = [&] {
    return Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 43 AND OSSP_DTA_RECEBIMENTO IS NOT NULL");
  };
  struct Caso {
    const char* nome;
    const char* zero;  // CSIS_TPRC_VLR_ZERO
    const char* mensagem;
    bool fecha;
  };
  for (const Caso& c : {Caso{"zero not allowed", "0", "Não é permetido fechar O.S com valor zerado.", false},
                        Caso{"zero allowed", "1", "", true}, Caso{"already received", "0", "", true}}) {
    SCOPED_TRACE(c.nome);
    Executa(std::string("UPDATE CONF_SISTEMA SET CSIS_TPRC_VLR_ZERO = ") + c.zero + " WHERE CSIS_EMPR_ID = 1");
    const size_t antes = Mensagens().size();
    std::string dataAntes = Isql("SELECT OSSP_DTA_RECEBIMENTO FROM OS_SIMPLIFICADA WHERE OSSP_ID = 43;");
    Edita("dsEdit;43", [&](TfCad_Os_Simp& form) {
      form.btnOK()->click();
      EXPECT_EQ(!form.isVisible(), c.fecha) << ::testing::PrintToString(Mensagens());
      if (*c.mensagem) {
        EXPECT_EQ(Mensagens().back(), c.mensagem);
      } else {
        EXPECT_EQ(Mensagens().size(), antes) << ::testing::PrintToString(Mensagens());
      }
    });
    EXPECT_EQ(recebida(), c.fecha ? 1 : 0);
    if (std::string(c.nome) == "already received") {
      EXPECT_EQ(Isql("SELECT OSSP_DTA_RECEBIMENTO FROM OS_SIMPLIFICADA WHERE OSSP_ID = 43;"), dataAntes);
    }
  }
}

// A till order with nothing left to pay is closed by OK, and billed and
// received then, when the company does not use the central till; with the
// central till it stays at the till. The save that closes it takes its parts
// out of the stock, as a closing does. Opened again, the closed one is only
// answered: nothing of its stock or cash moves a second time.
TEST_F(OsBalcaoTest, ATillOrderWithNothingLeftIsClosedAndBilledOnceWithoutTheCentralTill) {
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (6, 1, 'NO CAIXA', 6, 1, 0, 520, 1, 1, 1)");
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (7, 1, 'NO CAIXA, PECAS', 7, 1, 0, 520, 1, 0, 1)");
  struct Caso {
    const char* nome;
    int central;
    int fase;
    double peca;    // the order's part (201)
    double outra;   // a second part (200), 0 for none
    double pago;
    int estado;
    double estoque;  // stock on hand of both parts afterwards: a closed order's parts have left it
  };
  const Caso casos[] = {{"paid in full, no central till", 0, 6, 100, 0, 100, 2, 19},
                        {"paid in full, central till", 1, 6, 100, 0, 100, 1, 19},
                        {"parts only, 0.10 and 0.20 paid 0.30", 0, 7, 0.1, 0.2, 0.3, 2, 17}};
  int id = 41;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++id;
    const std::string os = std::to_string(id);
    Executa("UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = " + std::to_string(c.central));
    Ordem(id, c.peca, 1, c.fase);
    if (c.outra > 0) {
      Executa("INSERT INTO OSS_PECAS (OSPC_ID, OSPC_EMPR_ID, OSPC_OSSP_ID, OSPC_OSSP_EMPR_ID, OSPC_TPRC_ID,"
              " OSPC_TPRC_EMPR_ID, OSPC_TPRC_GENE_EMPR_ID_TAB_PRC, OSPC_TPRC_GENE_TGEN_ID_TAB_PRC,"
              " OSPC_TPRC_GENE_ID_TAB_PRC, OSPC_TPRC_PROD_ID, OSPC_TPRC_PROD_EMPR_ID, OSPC_QTDE, OSPC_VALOR_VENDA,"
              " OSPC_VALOR_FINAL, OSPC_VALOR_TOTAL, OSPC_RESERVADO) VALUES (" + std::to_string(id + 2000) + ", 1, " + os +
              ", 1, 3, 1, 1, 514, 1, 200, 1, 1, " + std::to_string(c.outra) + ", " + std::to_string(c.outra) + ", " +
              std::to_string(c.outra) + ", 1)");
    }
    Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
            " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_VALOR_DOC, ACER_SITUACAO) VALUES (" +
            std::to_string(id + 500) + ", 1, " + os + ", 1, 0, 6, 1, " + std::to_string(c.pago) + ", 1)");
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), c.estado);
    const std::string carimbo = "SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os +
                                " AND OSSP_DTA_FATURAMENTO IS NOT NULL AND OSSP_DTA_RECEBIMENTO IS NOT NULL"
                                " AND OSSP_USER_ID_FATURAMENTO = 1 AND OSSP_USER_ID_RECEBIMENTO = 1";
    EXPECT_EQ(Conta(carimbo), c.estado == 2 ? 1 : 0);
    EXPECT_DOUBLE_EQ(Valor("SELECT SUM(KARD_ESTOQUE_ATUAL) FROM KARDEX"), c.estoque);
    const std::string antes =
        Isql("SELECT OSSP_STATUS, OSSP_DTA_RECEBIMENTO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os +
             "; SELECT COUNT(*) FROM KARDEX_MOV; SELECT COUNT(*) FROM CAIXA_MOV; SELECT KARD_ESTOQUE_ATUAL,"
             " KARD_ESTOQUE_DISP FROM KARDEX ORDER BY KARD_ID;");
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_EQ(Isql("SELECT OSSP_STATUS, OSSP_DTA_RECEBIMENTO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os +
                   "; SELECT COUNT(*) FROM KARDEX_MOV; SELECT COUNT(*) FROM CAIXA_MOV; SELECT KARD_ESTOQUE_ATUAL,"
                   " KARD_ESTOQUE_DISP FROM KARDEX ORDER BY KARD_ID;"),
              antes);
  }
}

// A till order paid in full whose write the database refuses once is saved
// by the next OK exactly as an order saved at the first try: closed, the
// same stock, the same cash.
TEST_F(OsBalcaoTest, ATillOrderRefusedOnceIsSavedAgainAsAtTheFirstTry) {
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (6, 1, 'NO CAIXA', 6, 1, 0, 520, 1, 1, 1)");
  Executa("CREATE EXCEPTION E_RECUSA 'recusado'");
  Executa("CREATE SEQUENCE G_RECUSA");
  Executa("CREATE TRIGGER T_RECUSA FOR OSS_FASE_MOV BEFORE INSERT AS BEGIN"
          " IF (NEW.OSFM_OSSP_ID = 43 AND GEN_ID(G_RECUSA, 1) = 1) THEN EXCEPTION E_RECUSA; END");
  Executa("UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 0");
  const std::string movimento =
      "SELECT KARD_ESTOQUE_ATUAL, KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_ID = 201;"
      " SELECT COUNT(*) FROM KARDEX_MOV; SELECT COUNT(*), SUM(CAMV_VALOR) FROM CAIXA_MOV;";
  std::string primeiraVez;
  for (int id : {42, 43}) {
    SCOPED_TRACE(id == 42 ? "saved at the first try" : "refused once, then OK again");
    const std::string os = std::to_string(id);
    Ordem(id, 100, 1, 6);
    Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
            " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_VALOR_DOC, ACER_SITUACAO) VALUES (" +
            std::to_string(id + 500) + ", 1, " + os + ", 1, 0, 6, 1, 100, 1)");
    // Each order starts from the same stock: its part reserved.
    Executa("UPDATE KARDEX SET KARD_ESTOQUE_ATUAL = 10, KARD_ESTOQUE_DISP = 9 WHERE KARD_ID = 201");
    Executa("DELETE FROM KARDEX_MOV");
    const std::string antes = Isql(movimento);
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      form.btnOK()->click();
      if (id == 43) {
        ASSERT_TRUE(form.isVisible());
        EXPECT_EQ(Mensagens().back(), "Erro ao encerrar O.S!");
        EXPECT_EQ(Isql(movimento), antes);
        form.btnOK()->click();
      }
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSSP_ID = " + os), 1);
    if (id == 42) {
      primeiraVez = Isql(movimento);
    } else {
      EXPECT_EQ(Isql(movimento), primeiraVez);
    }
  }
}

// A closing the database refuses once (here the part's withdrawal) writes
// nothing of it; OK pressed again writes it whole: closed, received, the
// cash (in the till since the closing button's write) taken once and the
// part withdrawn, with the closing phase in the history.
TEST_F(OsBalcaoTest, AClosingRefusedOnceIsWrittenWholeWhenOkIsPressedAgain) {
  Ordem(40, 100);
  Executa("CREATE EXCEPTION E_ESTOQUE_RECUSADO 'estoque recusado'");
  Executa("CREATE TRIGGER TR_RECUSA_ESTOQUE FOR KARDEX_MOV BEFORE INSERT AS BEGIN EXCEPTION E_ESTOQUE_RECUSADO; END");
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    Encerra(form);
    form.btnOK()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Mensagens().back(), "Erro ao encerrar O.S!");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40 AND OSSP_STATUS = 0"
                    " AND OSSP_DTA_RECEBIMENTO IS NULL"),
              1);
    EXPECT_DOUBLE_EQ(Movimentos(40), 100);
    EXPECT_DOUBLE_EQ(Disponivel201(), 10);
    Executa("DROP TRIGGER TR_RECUSA_ESTOQUE");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40 AND OSSP_STATUS = 2"
                  " AND OSSP_DTA_RECEBIMENTO IS NOT NULL"),
            1);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9"), 1);
  EXPECT_DOUBLE_EQ(Disponivel201(), 9);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSSP_ID = 40 AND OSFM_OSFS_ID = 3"), 1);
}

// A cash payment posted by an earlier save is deleted, a new one taken and a
// part changed, and the removal of the old payment's cash movement is
// refused: the save writes nothing (the payment, its movement, the till and
// the stock stay as they were) and the form keeps the editing. Cancel then
// leaves everything as stored; the same editing saved again once the refusal
// is lifted writes it whole, each payment in the till once.
TEST_F(OsBalcaoTest, APaymentDeletionTheTillRefusesWritesNothingForCancelOrAnotherOk) {
  auto estoque = [&](const char* coluna) {
    return Valor(std::string("SELECT ") + coluna + " FROM KARDEX WHERE KARD_PROD_ID = 200");
  };
  auto sessao = [&] { return Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"); };
  auto movimentosDeOs = [&] { return Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9"); };
  host_->Dialogs().QueueAnswer(6);  // reserve the parts
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Digita("edtCod_Pecas", "200");
    Digita("edtQtd_Pecas", "3");
    Botao("btnIncluirPecas")->click();
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  const int os = static_cast<int>(Conta("SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA"));
  const std::string edita = "dsEdit;" + std::to_string(os);
  Edita(edita, [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);  // the whole 30,00
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  ASSERT_DOUBLE_EQ(Movimentos(os), 30);
  ASSERT_DOUBLE_EQ(estoque("KARD_ESTOQUE_DISP"), 7);
  // The payments, the till's movements, the part and its stock as stored.
  auto gravado = [&] {
    return Isql("SELECT ACER_ID, ACER_VALOR_DOC, ACER_SITUACAO FROM ACERTOS ORDER BY ACER_ID;"
                " SELECT CAMV_ID, CAMV_VALOR, CAMV_CAMPO1_TAB_MOV FROM CAIXA_MOV ORDER BY CAMV_ID;"
                " SELECT OSPC_QTDE, OSPC_RESERVADO FROM OSS_PECAS;"
                " SELECT KARD_ESTOQUE_ATUAL, KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 200;");
  };
  const std::string comoGravada = gravado();
  Executa("CREATE EXCEPTION E_MOV_PRESO 'movimento preso'");
  Executa("CREATE TRIGGER TR_MOV_PRESO FOR CAIXA_MOV BEFORE DELETE AS BEGIN EXCEPTION E_MOV_PRESO; END");
  // The editing: the payment deleted, the part raised to 5, 50,00 paid.
  auto altera = [&](TfCad_Os_Simp& form) {
    form.OnLancamento = [](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
    form.DBGrid7DblClick();
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
    host_->Dialogs().QueueAnswer(6);  // change the part already on the order
    Digita("edtCod_Pecas", "200");
    Digita("edtQtd_Pecas", "5");
    Botao("btnIncluirPecas")->click();
    PagaDinheiro(form);
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    form.btnOK()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(Mensagens().back().find("MOVIMENTO PRESO"), std::string::npos) << Mensagens().back();
    EXPECT_EQ(gravado(),
              comoGravada);
  };
  {
    SCOPED_TRACE("refused, then Cancel");
    Edita(edita, [&](TfCad_Os_Simp& form) {
      altera(form);
      form.btnCancelar()->click();
    });
    EXPECT_EQ(gravado(),
              comoGravada);
    EXPECT_DOUBLE_EQ(Movimentos(os), 30);
    EXPECT_EQ(movimentosDeOs(), 1);
    EXPECT_DOUBLE_EQ(sessao(), 1030);
  }
  {
    SCOPED_TRACE("refused, then OK again once the refusal is lifted");
    Edita(edita, [&](TfCad_Os_Simp& form) {
      altera(form);
      Executa("DROP TRIGGER TR_MOV_PRESO");
      host_->Dialogs().QueueAnswer(6);  // reserve the part's new quantity
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_VALOR_DOC = 50 AND ACER_SITUACAO = 1"), 1);
    EXPECT_EQ(movimentosDeOs(), 1);
    EXPECT_DOUBLE_EQ(Movimentos(os), 50);
    EXPECT_DOUBLE_EQ(sessao(), 1050);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS WHERE OSPC_QTDE = 5 AND OSPC_RESERVADO = 1"), 1);
    EXPECT_DOUBLE_EQ(estoque("KARD_ESTOQUE_ATUAL"), 10);
    EXPECT_DOUBLE_EQ(estoque("KARD_ESTOQUE_DISP"), 5);
  }
}

// The closing button writes the order before its phase is chosen, with the
// editing's payments: a posted payment deleted and a new one taken reach the
// till with that write, so whether the clerk then leaves with Cancel or
// saves the closing, each payment stored is in the till once and no deleted
// one is left there; a discount given after the button comes off the new
// payment's movement too.
TEST_F(OsBalcaoTest, PaymentsWrittenByTheClosingButtonReachTheTillWithThatWrite) {
  Direito(1522);
  struct Caso {
    const char* nome;
    int os;
    const char* depois;    // "cancela", "andamento" (Cancel, then saved in progress) or "encerra"
    const char* desconto;  // typed after the button (none: nullptr)
    int estado;
    double caixa;  // the order's cash in the till
  };
  for (const Caso& c : {Caso{"Cancel", 40, "cancela", nullptr, 0, 100},
                        Caso{"Cancel, then OK in progress", 41, "andamento", nullptr, 0, 100},
                        Caso{"the closing saved", 42, "encerra", nullptr, 2, 100},
                        Caso{"the closing saved with a discount", 43, "encerra", "10,00", 2, 90}}) {
    SCOPED_TRACE(c.nome);
    const std::string os = std::to_string(c.os);
    Ordem(c.os, 100);
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      PagaDinheiro(form, "30");
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    ASSERT_DOUBLE_EQ(Movimentos(c.os), 30);
    const double sessaoAntes = Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5");
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      form.OnLancamento = [](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
      form.DBGrid7DblClick();
      PagaDinheiro(form, "100");
      Encerra(form);
      if (c.desconto != nullptr) Digita("edtDesconto", c.desconto);
      if (std::string(c.depois) == "encerra") {
        form.btnOK()->click();
        EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
      } else {
        form.btnCancelar()->click();
      }
    });
    if (std::string(c.depois) == "andamento") {
      Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
        form.btnOK()->click();
        EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
      });
    }
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), c.estado);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = " + os), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1 AND ACER_OSSP_ID = " + os), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS WHERE ACER_OSSP_ID = " + os), c.caixa);
    // Every service-order movement of the till belongs to a stored payment, once.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV M WHERE M.CAMV_GENE_TGEN_ID_TAB_MOV = 9 AND NOT EXISTS"
                    " (SELECT 1 FROM ACERTOS A WHERE A.ACER_ID = M.CAMV_CAMPO1_TAB_MOV)"),
              0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV M JOIN ACERTOS A ON A.ACER_ID = M.CAMV_CAMPO1_TAB_MOV"
                    " WHERE M.CAMV_GENE_TGEN_ID_TAB_MOV = 9 AND A.ACER_OSSP_ID = " + os),
              1);
    EXPECT_DOUBLE_EQ(Movimentos(c.os), c.caixa);
    EXPECT_DOUBLE_EQ(Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"), sessaoAntes - 30 + c.caixa);
  }
}

// A posted payment deleted after the closing button and the closing taken
// back: what was typed since the button is dropped, so the payment shows
// again, and the next save keeps it and its cash.
TEST_F(OsBalcaoTest, AClosingTakenBackKeepsAPaymentDeletedAfterTheButton) {
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    Encerra(form);
    form.OnLancamento = [](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
    form.DBGrid7DblClick();
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
    host_->Dialogs().QueueAnswer(6);  // "Todos os lançamentos seram perdidos!"
    Botao("btnEncerramento")->click();
    ASSERT_EQ(Botao("btnEncerramento")->text().toStdString(), "&Encerrar O.S.") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1 AND ACER_OSSP_ID = 40"), 1);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9"), 1);
}

// The closing through its phase dialog: left by its cancel button the order
// keeps its phase and state; its search button takes the closing phase.
TEST_F(OsBalcaoTest, TheClosingTakesThePhaseChosenInItsDialog) {
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    PressionaQuandoAparecer("btnCancelar");
    Botao("btnEncerramento")->click();
    EXPECT_EQ(Botao("btnEncerramento")->text().toStdString(), "&Encerrar O.S.");
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form.Dm()->Os("OSSP_OSFS_ID")), 1);
    EXPECT_EQ(TdmOs_Simplificada::Texto(form.Dm()->Os("FASE")), "ABERTA");
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form.Dm()->Os("OSSP_STATUS")), 0);
    f().FilaEscolhaRegistro(0);  // ENTREGUE, the only closing phase
    PressionaQuandoAparecer("btnPesq_Tipo_Pagto");
    Botao("btnEncerramento")->click();
    ASSERT_EQ(Botao("btnEncerramento")->text().toStdString(), "C&ancela Encer. O.S.") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(TdmOs_Simplificada::Texto(form.Dm()->Os("FASE")), "ENTREGUE");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40 AND OSSP_STATUS = 2 AND OSSP_OSFS_ID = 3"), 1);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
}

// Taking a closing back whose write the database refuses keeps the closing
// pending as the form still shows it: OK then saves the order closed with its
// discount, and the till keeps what was paid.
TEST_F(OsBalcaoTest, ATakingBackRefusedByTheDatabaseKeepsTheClosingForOk) {
  Direito(1522);
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    Digita("edtDesconto", "10,00");
    PagaDinheiro(form);
    Encerra(form);
    Executa("CREATE EXCEPTION E_OS_RECUSADA 'ordem recusada'");
    Executa("CREATE TRIGGER TR_RECUSA_OS FOR OS_SIMPLIFICADA BEFORE UPDATE AS BEGIN EXCEPTION E_OS_RECUSADA; END");
    host_->Dialogs().QueueAnswer(6);  // "Todos os lançamentos seram perdidos!"
    Botao("btnEncerramento")->click();
    EXPECT_NE(Mensagens().back().find("ORDEM RECUSADA"), std::string::npos) << Mensagens().back();
    EXPECT_EQ(Botao("btnEncerramento")->text().toStdString(), "C&ancela Encer. O.S.");
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form.Dm()->Os("OSSP_STATUS")), 2);
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form.Dm()->Os("OSSP_OSFS_ID")), 3);
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_VALOR_DESCONTO")), 10);
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    EXPECT_EQ(Controle("edtVlr_Apagar")->text().toStdString(), "0,00");
    Executa("DROP TRIGGER TR_RECUSA_OS");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40 AND OSSP_STATUS = 2 AND OSSP_OSFS_ID = 3"
                  " AND OSSP_VALOR_DESCONTO = 10"),
            1);
  EXPECT_DOUBLE_EQ(Movimentos(40), 90);
  EXPECT_DOUBLE_EQ(Disponivel201(), 9);
}

// Without the closing right the button does nothing and shows nothing: the
// form stays on the payments it shows and nothing is written.
TEST_F(OsBalcaoTest, WithoutTheClosingRightTheButtonLeavesTheFormAsItIs) {
  Executa("DELETE FROM USUARIO_M WHERE USRM_MENU_ID = 1525");
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    auto* abas = Controle<QTabWidget>("pageCadastro");
    abas->setCurrentWidget(form.findChild<QWidget*>("TabSheetPagamento"));
    const size_t mensagens = Mensagens().size();
    form.OnEscolheFase = [](TdmOs_Simplificada&) { ADD_FAILURE() << "phase asked without the right"; };
    Botao("btnEncerramento")->click();
    EXPECT_EQ(abas->currentWidget()->objectName().toStdString(), "TabSheetPagamento");
    EXPECT_EQ(Mensagens().size(), mensagens);
    EXPECT_EQ(Botao("btnEncerramento")->text().toStdString(), "&Encerrar O.S.");
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = 40"), 0);
}

// A reserved part whose quantity changes, and which is then deleted or
// closed in the same editing: the stock on hand and the available stock
// move by what was reserved and by what is taken, never by more.
TEST_F(OsBalcaoTest, AReservedPartChangedThenDeletedOrClosedMovesTheStockItReserved) {
  auto estoque = [&](const char* coluna) {
    return Valor(std::string("SELECT ") + coluna + " FROM KARDEX WHERE KARD_PROD_ID = 200");
  };
  auto peca = [&](const char* quantidade) {
    Digita("edtCod_Pecas", "200");
    Digita("edtQtd_Pecas", quantidade);
    Botao("btnIncluirPecas")->click();
  };
  struct Caso {
    const char* nome;
    bool fecha;
    double atual;
    double disponivel;
  };
  for (const Caso& c : {Caso{"changed to 5, then deleted", false, 10, 10},
                        Caso{"changed to 5, then closed", true, 5, 5}}) {
    SCOPED_TRACE(c.nome);
    Executa("UPDATE KARDEX SET KARD_ESTOQUE_ATUAL = 10, KARD_ESTOQUE_DISP = 10 WHERE KARD_PROD_ID = 200");
    host_->Dialogs().QueueAnswer(6);  // reserve the parts
    Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
      peca("3");
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    const std::string id = std::to_string(Conta("SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA"));
    ASSERT_DOUBLE_EQ(estoque("KARD_ESTOQUE_DISP"), 7);
    Edita("dsEdit;" + id, [&](TfCad_Os_Simp& form) {
      host_->Dialogs().QueueAnswer(6);  // change the part already on the order
      peca("5");
      if (c.fecha) {
        PagaDinheiro(form);
        Encerra(form);
      } else {
        Controle<QTableWidget>("grdTab_Preco_Produto")->setCurrentCell(0, 0);
        Botao("btnExcluirPeca")->click();
      }
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_DOUBLE_EQ(estoque("KARD_ESTOQUE_ATUAL"), c.atual);
    EXPECT_DOUBLE_EQ(estoque("KARD_ESTOQUE_DISP"), c.disponivel);
  }
}

// ---- The order's discount ------------------------------------------------------------

TEST_F(OsBalcaoTest, DiscountIsGrantedByItsBandAndTheCashKeepsTheDiscountedValue) {
  // Product 201: minimum 18.00, special 0: a kept amount of 18.00 or more is
  // band 1 (rights 1522, 1524, 1523); below it band 2 (1524, 1523).
  struct Caso {
    int id;
    const char* desconto;
    int direito;
    int resposta;  // to "Usuário sem permissão ..."
    bool encerrada;
    double caixa;
  };
  const Caso casos[] = {
      {40, "10,00", 1522, 0, true, 90},
      // Refused: the 100,00 stays as the closing button's write put it in the till.
      {41, "95,00", 1522, 7, false, 100},
      {42, "95,00", 1524, 0, true, 5},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.id);
    Ordem(caso.id, 100);
    Executa("DELETE FROM USUARIO_M WHERE USRM_MENU_ID IN (1522, 1523, 1524)");
    Direito(caso.direito);
    Edita("dsEdit;" + std::to_string(caso.id), [&](TfCad_Os_Simp& form) {
      Digita("edtDesconto", caso.desconto);
      EXPECT_EQ(Controle("edtVlr_Apagar")->text().toStdString(),
                caso.id == 40 ? "90,00" : "5,00");
      // The customer pays the full 100.00 in cash: the change is the discount.
      PagaDinheiro(form, "100");
      EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_TROCO")), caso.id == 40 ? 10 : 95);
      Encerra(form);
      if (caso.id == 40) packages::testing::Fotografar(&form, "tfcad_os_simp_pagamento.png");
      // The lines being paid, on the payment tab's second page.
      Controle<QTabWidget>("PagePagamento")->setCurrentIndex(1);
      EXPECT_EQ(Controle<QTableWidget>("grdServicos_Pag")->rowCount(), 0);
      ASSERT_EQ(Controle<QTableWidget>("grdPecas_Pag")->rowCount(), 1);
      EXPECT_EQ(Controle<QTableWidget>("grdPecas_Pag")->item(0, 0)->text(), "201");
      EXPECT_EQ(Controle<QLabel>("gbTotalPecas_Valor")->text(), "100,00");
      Controle<QTabWidget>("PagePagamento")->setCurrentIndex(0);
      if (caso.resposta != 0) host_->Dialogs().QueueAnswer(caso.resposta);
      form.btnOK()->click();
      EXPECT_EQ(form.isVisible(), !caso.encerrada) << ::testing::PrintToString(Mensagens());
    });
    const std::string os = std::to_string(caso.id);
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), caso.encerrada ? 2 : 0);
    EXPECT_DOUBLE_EQ(Movimentos(caso.id), caso.caixa);
    if (caso.encerrada) {
      EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), caso.caixa);
      EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_VALOR_DESCONTO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 100 - caso.caixa);
      EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TROCO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 0);
    } else {
      EXPECT_TRUE(Mostrou("Usuário sem permissão para o valor informado.\rDeseja entrar com outro usuário e senha?"));
    }
  }
}

// Paid in full by an earlier save (its cash already in the till), then
// closed with a discount granted by the clerk's own right or by a supervisor
// in the authorisation dialog: the change comes off the posted payment, and
// its movement follows, so the till holds what the order kept. A discount
// nobody grants stops the closing with the till untouched.
TEST_F(OsBalcaoTest, APrepaidOrderClosedWithADiscountTakesTheChangeOffItsPostedCash) {
  Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_SENHA, USER_ATIVO, USER_NUNCA_EXPIRA)"
          " VALUES (7, 'GERENTE', '" + TFuncoes::Criptografar("SEGREDO") + "', 1, 0)");
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 7, 1)");
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (90, 7, 1, 1522)");
  struct Caso {
    const char* nome;
    int id;
    bool direitoProprio;
    const char* senha;  // typed in the authorisation dialog (none: cancelled)
    bool encerrada;
  };
  for (const Caso& c : {Caso{"the clerk's own right", 40, true, nullptr, true},
                        Caso{"a supervisor's password", 41, false, "segredo", true},
                        Caso{"no one grants it", 42, false, nullptr, false}}) {
    SCOPED_TRACE(c.nome);
    Executa("DELETE FROM USUARIO_M WHERE USRM_USER_ID = 1 AND USRM_MENU_ID = 1522");
    if (c.direitoProprio) Direito(1522);
    const std::string os = std::to_string(c.id);
    Ordem(c.id, 100);
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      PagaDinheiro(form);
      form.btnOK()->click();
      EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
    });
    ASSERT_DOUBLE_EQ(Movimentos(c.id), 100);
    const double sessaoAntes = Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5");
    int dialogos = 0;
    Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) {
      form.OnPermissao = [&](Tfpermissao_OS& d) {
        ++dialogos;
        if (c.senha == nullptr) {
          d.btnCancelar()->click();
          return;
        }
        d.edtUsuario()->setText("GERENTE");
        d.edtSenha()->setText(c.senha);
        Q_EMIT d.edtSenha()->textEdited(d.edtSenha()->text());
        d.btnOK()->click();
      };
      Digita("edtDesconto", "5,00");
      EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_TROCO")), 5);
      Encerra(form);
      // "Usuário sem permissão ...: deseja entrar com outro usuário e senha?"
      if (!c.direitoProprio) host_->Dialogs().QueueAnswer(6);
      form.btnOK()->click();
      EXPECT_EQ(form.isVisible(), !c.encerrada) << ::testing::PrintToString(Mensagens());
    });
    EXPECT_EQ(dialogos, c.direitoProprio ? 0 : 1);
    const double kept = c.encerrada ? 95 : 100;
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), c.encerrada ? 2 : 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1 AND ACER_OSSP_ID = " + os), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS WHERE ACER_OSSP_ID = " + os), kept);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV M JOIN ACERTOS A ON M.CAMV_GENE_TGEN_ID_TAB_MOV = 9"
                    " AND M.CAMV_CAMPO1_TAB_MOV = A.ACER_ID WHERE A.ACER_OSSP_ID = " + os),
              1);
    EXPECT_DOUBLE_EQ(Movimentos(c.id), kept);
    EXPECT_DOUBLE_EQ(Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"), sessaoAntes - 100 + kept);
    if (c.encerrada) {
      EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 95);
      EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TROCO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 0);
    }
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV"), 2);
}

// The order's values in the formats of its fields, with the Brazilian
// separators, while the stored values stay as they were typed.
class OsFormatosTest : public OsBalcaoTest {};

TEST_F(OsFormatosTest, QuantitiesPricesAndTotalsShowInTheirFormats) {
  host_->Dialogs().QueueAnswer(6);  // reserve the parts
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Digita("edtCod_Serv", "100");
    EXPECT_EQ(Controle("edtQtd_Serv")->text().toStdString(), "1,000");
    EXPECT_EQ(Controle("edtValor_Serv")->text().toStdString(), "80,00");
    Digita("edtQtd_Serv", "1234,5");
    Botao("btnIncluirService")->click();
    Digita("edtCod_Pecas", "200");
    EXPECT_EQ(Controle("edtQtd_Pecas")->text().toStdString(), "1,000");
    Digita("edtQtd_Pecas", "2");
    Botao("btnIncluirPecas")->click();
    auto* servicos = Controle<QTableWidget>("grdServicos");
    auto* pecas = Controle<QTableWidget>("grdTab_Preco_Produto");
    ASSERT_EQ(servicos->rowCount(), 1) << ::testing::PrintToString(Mensagens());
    ASSERT_EQ(pecas->rowCount(), 1) << ::testing::PrintToString(Mensagens());
    // Services "0.000", parts "#,##0.000"; money with its thousands.
    EXPECT_EQ(servicos->item(0, 2)->text().toStdString(), "1234,500");
    EXPECT_EQ(servicos->item(0, 3)->text().toStdString(), "80,00");
    EXPECT_EQ(servicos->item(0, 4)->text().toStdString(), "98.760,00");
    EXPECT_EQ(pecas->item(0, 2)->text().toStdString(), "2,000");
    EXPECT_EQ(pecas->item(0, 4)->text().toStdString(), "20,00");
    // The totals panel "0.00".
    EXPECT_EQ(Controle<QLabel>("lblTotalServicos")->text().toStdString(), "98760,00");
    EXPECT_EQ(Controle<QLabel>("lblTotalOS")->text().toStdString(), "98780,00");
    // The payment dialog and grid "0.00"; the amount paid ",0.00".
    QString sugerido;
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      sugerido = d.findChild<QLineEdit*>("edtValor")->text();
      d.findChild<QLineEdit*>("edtValor")->setText("1500");
      d.findChild<QPushButton*>("btnOK")->click();
    };
    Botao("btnDinheiro")->click();
    EXPECT_EQ(sugerido.toStdString(), "98780,00");
    EXPECT_EQ(Controle<QTableWidget>("DBGrid7")->item(0, 1)->text().toStdString(), "1500,00");
    EXPECT_EQ(Controle<QLabel>("lblTotalPago")->text().toStdString(), "1.500,00");
    EXPECT_EQ(Controle("edtVlr_Apagar")->text().toStdString(), "97280,00");
    Controle<QTabWidget>("PagePagamento")->setCurrentIndex(1);
    auto* servicosPagos = Controle<QTableWidget>("grdServicos_Pag");
    auto* pecasPagas = Controle<QTableWidget>("grdPecas_Pag");
    ASSERT_EQ(servicosPagos->rowCount(), 1);
    ASSERT_EQ(pecasPagas->rowCount(), 1);
    EXPECT_EQ(servicosPagos->item(0, 2)->text().toStdString(), "1234,500");
    EXPECT_EQ(pecasPagas->item(0, 2)->text().toStdString(), "2,000");
    EXPECT_EQ(servicosPagos->item(0, 4)->text().toStdString(), "98.760,00");
    EXPECT_EQ(Controle<QLabel>("gbTotalServicos_Valor")->text().toStdString(), "98.760,00");
    Controle<QTabWidget>("PagePagamento")->setCurrentIndex(0);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_DOUBLE_EQ(Valor("SELECT OSSR_QTDE FROM OSS_SERVICOS"), 1234.5);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSPC_QTDE FROM OSS_PECAS"), 2);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_VALOR_OS FROM OS_SIMPLIFICADA"), 98780);
  EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS"), 1500);
}

TEST_F(OsBalcaoTest, ADiscountAfterACheckLeavesChangeOnTheCheckAndIsRefused) {
  Ordem(40, 100);
  Direito(1522);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    form.OnLancamento = [](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtCod_Tipo_Pg")->setText("2");
      Q_EMIT d.findChild<QLineEdit*>("edtCod_Tipo_Pg")->editingFinished();
      for (const auto& [nome, texto] : std::vector<std::pair<const char*, const char*>>{
               {"edtNr_Doc", "123"}, {"edtAgencia", "1"}}) {
        if (auto* e = d.findChild<QLineEdit*>(nome)) e->setText(texto);
      }
      d.findChild<QPushButton*>("btnOK")->click();
      if (d.isVisible()) d.findChild<QPushButton*>("btnCancelar")->click();
    };
    Botao("btnCheque")->click();
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u) << "cheque not accepted: " << ::testing::PrintToString(Mensagens());
    Digita("edtDesconto", "10,00");
    Encerra(form);
    form.btnOK()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Mensagens().back(), "Não permitido gerar troco com pagamentos diferente de dinheiro.");
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
}

// ---- Items found by their codes; a line keeps its item -----------------------------------

TEST_F(OsBalcaoTest, TheSearchWindowFindsPartsAndServicesByBarAndSearchCodes) {
  for (int i = 1; i <= 7; ++i) {
    Executa("INSERT INTO PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA) VALUES (" +
            std::to_string(i) + ", 201, 1, '78900000020" + std::to_string(i) + "')");
  }
  Executa("INSERT INTO PRODUTO_PESQUISA (PRPQ_ID, PRPQ_EMPR_ID, PRPQ_PROD_ID, PRPQ_PROD_EMPR_ID, PRPQ_COD_PESQUISA)"
          " VALUES (1, 1, 200, 1, 'DDR4-PENTE')");
  Executa("INSERT INTO PRODUTO_PESQUISA (PRPQ_ID, PRPQ_EMPR_ID, PRPQ_PROD_ID, PRPQ_PROD_EMPR_ID, PRPQ_COD_PESQUISA)"
          " VALUES (2, 1, 101, 1, 'HIGIENIZACAO')");
  std::string procura;
  f().OnEscolheRegistro = [&](const db::DataSet& ds) {
    return packages::ui::EscolheRegistro(nullptr, ds, [&](QWidget* janela) {
      janela->findChild<QLineEdit*>("edtLocalizar")->setText(QString::fromStdString(procura));
      static_cast<QDialog*>(janela)->accept();
    });
  };
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    procura = "789000000207";  // the seventh bar code of 201
    form.findChild<QToolButton*>("btnLocaliza_Pecas")->click();
    EXPECT_EQ(Controle("edtDesc_Peca")->text(), "SSD 240GB");
    Botao("btnIncluirPecas")->click();
    procura = "ddr4-pente";
    form.findChild<QToolButton*>("btnLocaliza_Pecas")->click();
    EXPECT_EQ(Controle("edtDesc_Peca")->text(), "MEMORIA 8GB");
    Botao("btnIncluirPecas")->click();
    procura = "HIGIENIZACAO";
    form.findChild<QToolButton*>("btnLocaliza_Serv_Realizar")->click();
    EXPECT_EQ(Controle("edtDesc_Serv")->text(), "LIMPEZA");
    Botao("btnIncluirService")->click();
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  f().OnEscolheRegistro = nullptr;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS WHERE OSPC_TPRC_PROD_ID IN (200, 201)"), 2);
  EXPECT_EQ(Conta("SELECT OSSR_TPRC_PROD_ID FROM OSS_SERVICOS"), 101);
}

TEST_F(OsBalcaoTest, ACompleteLineUnderEditKeepsItsItemAndItsValues) {
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Digita("edtCod_Pecas", "200");
    Digita("edtQtd_Pecas", "2");
    Botao("btnIncluirPecas")->click();
    Digita("edtCod_Serv", "100");
    Botao("btnIncluirService")->click();
    // Typed again and taken for a change: the existing line is under edit.
    Digita("edtCod_Pecas", "200");
    EXPECT_EQ(Controle("edtDesc_Peca")->text(), "MEMORIA 8GB");
    Digita("edtValor_Pecas", "9,50");
    form.findChild<QToolButton*>("btnLocaliza_Pecas")->click();
    EXPECT_EQ(Mensagens().back(), "ATENÇÃO\r\rNão é possível mudar a peça, por favor apague e substitua pela desejada.");
    Digita("edtCod_Serv", "100");
    Digita("edtCod_Serv", "");
    EXPECT_EQ(Mensagens().back(), "ATENÇÃO\r\rNão é possível mudar o serviço, por favor apague e substitua pelo desejado.");
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 1);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS"), 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSPC_VALOR_VENDA FROM OSS_PECAS"), 10);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSPC_QTDE FROM OSS_PECAS"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_SERVICOS WHERE OSSR_TPRC_PROD_ID = 100"), 1);
}

// "+" takes a part only with its code, quantity and price typed: a line of
// the order under edit whose quantity was emptied is kept pending with a
// notice, a new line with a code and no quantity waits without one; neither
// is stored with an earlier or default quantity.
TEST_F(OsBalcaoTest, PlusWithAnEmptiedQuantityTakesNoPart) {
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    Digita("edtCod_Pecas", "200");
    Digita("edtQtd_Pecas", "2");
    Botao("btnIncluirPecas")->click();
    host_->Dialogs().QueueAnswer(6);  // change the part already on the order
    Digita("edtCod_Pecas", "200");
    Digita("edtQtd_Pecas", "");
    Botao("btnIncluirPecas")->click();
    EXPECT_EQ(Mensagens().back(), "Informe todos os dados dos(as) Peças antes de tentar inserí-lo(a).");
    EXPECT_EQ(Controle("edtCod_Pecas")->text(), "200");
    Digita("edtQtd_Pecas", "4");
    Botao("btnIncluirPecas")->click();
    Digita("edtCod_Pecas", "201");
    Digita("edtQtd_Pecas", "");
    const size_t antes = Mensagens().size();
    Botao("btnIncluirPecas")->click();
    EXPECT_EQ(Mensagens().size(), antes);
    EXPECT_EQ(Controle("edtCod_Pecas")->text(), "201");
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 1);
    host_->Dialogs().QueueAnswer(7);  // no reservation
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS"), 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSPC_QTDE FROM OSS_PECAS WHERE OSPC_TPRC_PROD_ID = 200"), 4);

  // A stored service line the save put under edit, its item then cleared by
  // a code the table does not have: "+" says what is missing.
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
          " OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, OSSP_TPRC_GENE_EMPR_ID_TAB_PRC, OSSP_TPRC_GENE_TGEN_ID_TAB_PRC,"
          " OSSP_TPRC_GENE_ID_TAB_PRC) VALUES (940, 1, '00940-00', 15, 1, 0, 1, 1, 1, 514, 1)");
  Executa("INSERT INTO OSS_SERVICOS (OSSR_ID, OSSR_EMPR_ID, OSSR_OSSP_ID, OSSR_OSSP_EMPR_ID, OSSR_TPRC_ID, OSSR_TPRC_EMPR_ID,"
          " OSSR_TPRC_GENE_EMPR_ID_TAB_PRC, OSSR_TPRC_GENE_TGEN_ID_TAB_PRC, OSSR_TPRC_GENE_ID_TAB_PRC, OSSR_TPRC_PROD_ID,"
          " OSSR_QTDE, OSSR_VALOR_VENDA, OSSR_VALOR_FINAL, OSSR_VALOR_TOTAL) VALUES (960, 1, 940, 1, 1, 1, 1, 514, 1, 100,"
          " 1, 80, 80, 80)");
  Edita("dsEdit;940", [&](TfCad_Os_Simp& form) {
    form.btnOK()->click();
    ASSERT_TRUE(form.isVisible());
    Digita("edtCod_Serv", "999");
    Botao("btnIncluirService")->click();
    EXPECT_EQ(Mensagens().back(), "Informe todos os dados do Serviço antes de tentar inserí-lo.");
    EXPECT_TRUE(form.isVisible());
  });
  EXPECT_EQ(Conta("SELECT OSSR_TPRC_PROD_ID FROM OSS_SERVICOS WHERE OSSR_ID = 960"), 100);
}

// A variant picked twice is on the order twice: each line reserves its own
// quantity and the closing withdraws both.
TEST_F(OsBalcaoTest, AVariantOnTwoLinesReservesAndWithdrawsBothQuantities) {
  Produto(400, "CAPA", 1, 1);
  Preco(90, 400, 1, 30, 25, 20, 15);
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 400, 1, 1, 'CAPA AZUL')");
  Executa("INSERT INTO KARDEX_GRADE (KGRD_ID, KGRD_EMPR_ID, KGRD_PROG_ID, KGRD_PROG_EMPR_ID, KGRD_PROG_PROD_ID,"
          " KGRD_PROG_PROD_EMPR_ID, KGRD_QTDE_ATUAL, KGRD_QTDE_DISP) VALUES (1, 1, 41, 1, 400, 1, 10, 10)");
  auto estoque = [&](const char* coluna) {
    return Valor(std::string("SELECT ") + coluna + " FROM KARDEX_GRADE WHERE KGRD_PROG_ID = 41");
  };
  host_->Dialogs().QueueAnswer(6);  // reserve the parts
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    for (const char* quantidade : {"2", "5"}) {
      Digita("edtCod_Pecas", "41");
      Digita("edtQtd_Pecas", quantidade);
      Botao("btnIncluirPecas")->click();
    }
    EXPECT_EQ(Controle<QTableWidget>("grdTab_Preco_Produto")->rowCount(), 2);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS WHERE OSPC_RESERVADO = 1"), 2);
  EXPECT_DOUBLE_EQ(estoque("KGRD_QTDE_DISP"), 3);
  const std::string id = std::to_string(Conta("SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA"));
  Edita("dsEdit;" + id, [&](TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    Encerra(form);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_DOUBLE_EQ(estoque("KGRD_QTDE_ATUAL"), 3);
  EXPECT_DOUBLE_EQ(estoque("KGRD_QTDE_DISP"), 3);
}

// A stored reserved part raised on the order needs only what it does not
// reserve already; refused, it keeps its stored quantity. A stock movement
// the database refuses during the save writes nothing, and the next OK saves
// the order whole, without moving anything twice.
TEST_F(OsBalcaoTest, ARaisedReservedPartNeedsOnlyItsIncreaseAndARefusedSaveIsRetriedWhole) {
  Ordem(40, 10);
  Executa("UPDATE OSS_PECAS SET OSPC_QTDE = 5 WHERE OSPC_OSSP_ID = 40");
  Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = 1 WHERE KARD_PROD_ID = 201");
  Executa("CREATE GENERATOR G_RECUSA");
  Executa("CREATE EXCEPTION E_RECUSA 'estoque recusado'");
  Executa("CREATE TRIGGER TR_RECUSA FOR KARDEX BEFORE UPDATE AS BEGIN"
          " IF (GEN_ID(G_RECUSA, 1) = 1) THEN EXCEPTION E_RECUSA; END");
  const std::string gravado = "SELECT OSPC_QTDE, OSPC_RESERVADO FROM OSS_PECAS; SELECT KARD_ESTOQUE_DISP FROM KARDEX"
                              " WHERE KARD_PROD_ID = 201; SELECT COUNT(*) FROM KARDEX_MOV;";
  const std::string antes = Isql(gravado);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    host_->Dialogs().QueueAnswer(6);  // change the part already on the order
    Digita("edtCod_Pecas", "201");
    Digita("edtQtd_Pecas", "7");
    Botao("btnIncluirPecas")->click();
    EXPECT_EQ(Mensagens().back(), "Não há estoque suficiente para este produto!");
    EXPECT_EQ(Controle("edtQtd_Pecas")->text().toStdString(), "5,000");
    const size_t mensagens = Mensagens().size();
    Digita("edtQtd_Pecas", "6");
    Botao("btnIncluirPecas")->click();
    EXPECT_EQ(Mensagens().size(), mensagens);  // one more unit is there
    host_->Dialogs().QueueAnswer(6);  // reserve the parts
    form.btnOK()->click();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(Mensagens().back().rfind("Erro no processo de atualização do estoque.\r[", 0), 0u)
        << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Isql(gravado), antes);
    host_->Dialogs().QueueAnswer(6);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_DOUBLE_EQ(Valor("SELECT OSPC_QTDE FROM OSS_PECAS"), 6);
  EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS"), 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV"), 2);
}

// Every line of one item counts against its stock: two new lines of a
// variant, or a new line beside the order's stored ones, never take more
// than is available besides what the order reserves already.
TEST_F(OsBalcaoTest, AllLinesOfAVariantAreCheckedTogetherAgainstItsStock) {
  Produto(400, "CAPA", 1, 1);
  Preco(90, 400, 1, 30, 25, 20, 15);
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 400, 1, 1, 'CAPA AZUL')");
  Executa("INSERT INTO KARDEX_GRADE (KGRD_ID, KGRD_EMPR_ID, KGRD_PROG_ID, KGRD_PROG_EMPR_ID, KGRD_PROG_PROD_ID,"
          " KGRD_PROG_PROD_EMPR_ID, KGRD_QTDE_ATUAL, KGRD_QTDE_DISP) VALUES (1, 1, 41, 1, 400, 1, 5, 5)");
  auto linha = [&](const char* quantidade) {
    Digita("edtCod_Pecas", "41");
    Digita("edtQtd_Pecas", quantidade);
    const size_t antes = Mensagens().size();
    Botao("btnIncluirPecas")->click();
    return Mensagens().size() == antes ? std::string() : Mensagens().back();
  };
  const std::string falta = "Não há estoque suficiente para este produto!";
  host_->Dialogs().QueueAnswer(6);  // reserve the parts
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    EXPECT_EQ(linha("3"), "");
    EXPECT_EQ(linha("3"), falta);
    Controle<QLineEdit>("edtCod_Pecas")->clear();
    Controle<QLineEdit>("edtQtd_Pecas")->clear();
    Botao("btnIncluirPecas")->click();  // the refused line goes
    EXPECT_EQ(linha("2"), "");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_DOUBLE_EQ(Valor("SELECT KGRD_QTDE_DISP FROM KARDEX_GRADE"), 0);
  const std::string id = std::to_string(Conta("SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA"));
  Executa("UPDATE KARDEX_GRADE SET KGRD_QTDE_DISP = 1");
  Edita("dsEdit;" + id, [&](TfCad_Os_Simp&) {
    EXPECT_EQ(linha("2"), falta);
    EXPECT_EQ(linha("1"), "");
  });
}

// A variant of a product that is on the order as a plain line never takes
// that line's place: the line keeps its item and its reservation.
TEST_F(OsBalcaoTest, AVariantNeverTakesThePlaceOfItsProductsPlainLine) {
  Ordem(40, 10);  // part 201, 1 unit, reserved
  Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = 9 WHERE KARD_PROD_ID = 201");
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 201, 1, 1, 'SSD AZUL')");
  Executa("INSERT INTO KARDEX_GRADE (KGRD_ID, KGRD_EMPR_ID, KGRD_PROG_ID, KGRD_PROG_EMPR_ID, KGRD_PROG_PROD_ID,"
          " KGRD_PROG_PROD_EMPR_ID, KGRD_QTDE_ATUAL, KGRD_QTDE_DISP) VALUES (1, 1, 41, 1, 201, 1, 5, 5)");
  const std::string gravado = "SELECT OSPC_TPRC_PROD_ID, OSPC_TPRC_PROG_ID, OSPC_QTDE, OSPC_RESERVADO FROM OSS_PECAS;"
                              " SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201;"
                              " SELECT KGRD_QTDE_DISP FROM KARDEX_GRADE;";
  const std::string antes = Isql(gravado);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    host_->Dialogs().QueueAnswer(6);  // "já foi lançada": change it
    Digita("edtCod_Pecas", "41");
    EXPECT_EQ(Mensagens().back(),
              "ATENÇÃO\r\rNão é possível mudar a peça, por favor apague e substitua pela desejada.");
    EXPECT_TRUE(Controle("edtCod_Pecas")->text().isEmpty());
    Botao("btnIncluirPecas")->click();
    host_->Dialogs().QueueAnswer(7);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Isql(gravado), antes);
}

// What the parts tab answers before and while it picks a part: an order
// without customer or table, a part already on the order (Yes takes the
// table price again and keeps quantity and reservation; No clears the code)
// and a kit whose components are short.
TEST_F(OsBalcaoTest, PartPicksRefusedOrAskedAboutSayWhy) {
  Produto(300, "KIT", 1, 0);
  Preco(30, 300, 1, 50, 40, 30, 20);
  Executa("INSERT INTO PRODUTOS_COMP (PCOP_ID, PCOP_EMPR_ID, PCOP_PROD_ID_PROP, PCOP_PROD_EMPR_ID_PROP, PCOP_PROD_ID,"
          " PCOP_PROD_EMPR_ID, PCOP_QTDE) VALUES (1, 1, 300, 1, 201, 1, 3)");
  Ordem(40, 10);
  Executa("UPDATE OSS_PECAS SET OSPC_QTDE = 2, OSPC_VALOR_VENDA = 25, OSPC_VALOR_FINAL = 25");
  Ordem(41, 10);
  Executa("UPDATE OS_SIMPLIFICADA SET OSSP_TPRC_GENE_EMPR_ID_TAB_PRC = NULL, OSSP_TPRC_GENE_TGEN_ID_TAB_PRC = NULL,"
          " OSSP_TPRC_GENE_ID_TAB_PRC = NULL WHERE OSSP_ID = 41");
  struct Caso {
    const char* nome;
    std::string abertura;
    std::function<void()> passos;
    std::string mensagem;
    const char* codigo;     // code edit afterwards
    const char* quantidade; // quantity edit afterwards
    const char* preco;      // unit-price edit afterwards
  };
  const Caso casos[] = {
      {"no customer", "dsInsert;", [&] { Controle<QToolButton>("btnLocaliza_Pecas")->click(); }, "Selecione um cliente !", "",
       "", ""},
      {"no price table", "dsEdit;41", [&] { Controle<QToolButton>("btnLocaliza_Pecas")->click(); },
       "Selecione um tabela de preço!", "", "", ""},
      {"already on the order, Yes", "dsEdit;40",
       [&] {
         host_->Dialogs().QueueAnswer(6);
         Digita("edtCod_Pecas", "201");
       },
       "ATENÇÃO\r\rA peça 201 - SSD 240GB já foi lançada nesta O.S.\rDeseja alterá-la?", "201", "2,000", "20,00"},
      {"already on the order, No", "dsEdit;40",
       [&] {
         host_->Dialogs().QueueAnswer(7);
         Digita("edtCod_Pecas", "201");
       },
       "ATENÇÃO\r\rA peça 201 - SSD 240GB já foi lançada nesta O.S.\rDeseja alterá-la?", "", "", ""},
      {"kit short of a component", "dsInsert;15;",
       [&] {
         Digita("edtCod_Pecas", "300");
         Digita("edtQtd_Pecas", "4");
         Botao("btnIncluirPecas")->click();
       },
       "Não há estoque suficiente dos produtos que compõem este produto!", "300", "4,000", "50,00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Edita(c.abertura, [&](TfCad_Os_Simp&) {
      c.passos();
      EXPECT_EQ(Mensagens().back(), c.mensagem);
      EXPECT_EQ(Controle("edtCod_Pecas")->text().toStdString(), c.codigo);
      EXPECT_EQ(Controle("edtQtd_Pecas")->text().toStdString(), c.quantidade);
      EXPECT_EQ(Controle("edtValor_Pecas")->text().toStdString(), c.preco);
    });
  }
  // Nothing of it was written.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA"), 2);
  EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = 40"), 1);
}

// ---- Customer's address and phone; the captions that open registers ------------------

TEST_F(OsBalcaoTest, AnotherAddressAndPhoneOfTheCustomerAreChosenAndWritten) {
  for (const char* sql : {
           "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 2, 1, 'RESIDENCIAL')",
           "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 2, 2, 'COMERCIAL')",
           "INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_EMPR_ID_TP_END,"
           " CLEN_GENE_TGEN_ID_TP_END, CLEN_GENE_ID_TP_END, CLEN_ENDERECO, CLEN_NUMERO, CLEN_BAIRRO) VALUES"
           " (9, 15, 1, 0, 2, 2, 'AV. PAULISTA', 900, 'BELA VISTA')",
           "INSERT INTO CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL,"
           " CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO) VALUES (5, 15, 1, 0, 3, 2, '11', '30304040')",
       }) {
    Executa(sql);
  }
  auto escolhe = [&](const char* campo, const char* valor) {
    f().OnEscolheRegistro = [campo, valor](const db::DataSet& ds) { return ds.Locate(campo, {db::Value(valor)}); };
  };
  Edita("dsInsert", [&](TfCad_Os_Simp& form) {
    // Without a customer, every lookup of the customer's rows says so, and a
    // typed equipment does not stay.
    for (const char* botao : {"btnLocalizarEndereco", "btnPesq_Telefone", "btnLocaliza_Equip", ""}) {
      SCOPED_TRACE(*botao ? botao : "equipment code");
      const size_t antes = Mensagens().size();
      if (*botao) {
        form.findChild<QToolButton*>(botao)->click();
      } else {
        Digita("edtCod_Equip", "7");
        EXPECT_EQ(Controle("edtCod_Equip")->text(), "");
        EXPECT_EQ(Controle("edtDesc_Equip")->text(), "");
      }
      ASSERT_EQ(Mensagens().size(), antes + 1);
      EXPECT_EQ(Mensagens().back(), "Selecione um cliente primeiro");
    }
    Digita("edtClie_ID", "15");
    EXPECT_EQ(Controle("edtDDD")->text(), "11");
    EXPECT_EQ(Controle("edtTel")->text(), "99998888");
    escolhe("CLEN_ID", "9");
    form.findChild<QToolButton*>("btnLocalizarEndereco")->click();
    EXPECT_EQ(Controle("edtEndereco")->text(), "AV. PAULISTA 900 BELA VISTA");
    escolhe("CLIT_ID", "5");
    form.findChild<QToolButton*>("btnPesq_Telefone")->click();
    EXPECT_EQ(Controle("edtTel")->text(), "30304040");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  f().OnEscolheRegistro = nullptr;
  EXPECT_EQ(Conta("SELECT OSSP_CLEN_ID FROM OS_SIMPLIFICADA"), 9);
  EXPECT_EQ(Conta("SELECT OSSP_CLIT_ID FROM OS_SIMPLIFICADA"), 5);
}

TEST_F(OsBalcaoTest, EachCaptionOpensItsRegisterWithItsRightAndTheListsShowWhatWasRegistered) {
  struct Caso {
    const char* legenda;
    int direito;
    const char* rotina;
  };
  const Caso casos[] = {{"Label1", 1550, "96"},        {"Label2", 1550, "96"},
                        {"Label8", 1587, "117"},       {"Label6", 1587, "117"},
                        {"lblCodtecnico", 1552, "1515"}, {"lblNometecnico", 1552, "1515"},
                        {"Label13", 1552, "1515"},     {"lblNomeTecnico_Laudo", 1552, "1515"},
                        {"lblCodServ", 1549, "344"},   {"lblDescServ", 1549, "344"},
                        {"lblCod_Pecas", 1549, "344"}, {"lblDesc_Pecas", 1549, "344"}};
  std::vector<std::string> rotinas;
  f().OnExecutaRotina = [&](const RotinaPedido& pedido) {
    rotinas.push_back(pedido.rotina);
    // What the registers add meanwhile.
    if (pedido.rotina == "96") Executa("UPDATE OR INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_ATIVO)"
                                       " VALUES (17, 1, 'ANA SOUZA', 1) MATCHING (CLIE_ID, CLIE_EMPR_ID)");
    if (pedido.rotina == "1515") Executa("UPDATE OR INSERT INTO OSS_TECNICO (OSTC_ID, OSTC_EMPR_ID, OSTC_NOME, OSTC_ATIVO)"
                                         " VALUES (4, 1, 'BEATRIZ', 1) MATCHING (OSTC_ID, OSTC_EMPR_ID)");
  };
  Edita("dsInsert;15;", [&](TfCad_Os_Simp&) {
    // Without the rights nothing happens and nothing is shown.
    const size_t alertas = Mensagens().size();
    for (const Caso& caso : casos) Clica(form_->findChild<QLabel*>(caso.legenda));
    EXPECT_TRUE(rotinas.empty());
    EXPECT_EQ(Mensagens().size(), alertas);
  });
  for (int direito : {1549, 1550, 1552, 1587}) Direito(direito);
  Edita("dsInsert;15;", [&](TfCad_Os_Simp&) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.legenda);
      Clica(form_->findChild<QLabel*>(caso.legenda));
      ASSERT_FALSE(rotinas.empty());
      EXPECT_EQ(rotinas.back(), caso.rotina);
    }
    EXPECT_EQ(rotinas.size(), std::size(casos));
    // The lists were read again after the registers closed.
    Digita("edtTec_Laudo", "4");
    EXPECT_EQ(Controle("DBEdit5")->text(), "BEATRIZ");
    Digita("edtClie_ID", "17");
    EXPECT_EQ(Controle("edtCli_Desc")->text(), "ANA SOUZA");
    form_->btnOK()->click();
  });
  f().OnExecutaRotina = nullptr;
  EXPECT_EQ(Conta("SELECT OSSP_CLIE_ID FROM OS_SIMPLIFICADA"), 17);
  EXPECT_EQ(Conta("SELECT OSSP_OSTC_ID FROM OS_SIMPLIFICADA"), 4);
}

// ---- Texts and keys ---------------------------------------------------------------------

TEST_F(OsBalcaoTest, TypedTextsAreUpperCasedTheComplementaryInformationStopsAt255AndAltOSavesNothing) {
  Edita("dsInsert;15;", [&](TfCad_Os_Simp& form) {
    form.activateWindow();
    auto* defeito = Controle<QPlainTextEdit>("memoDefeito");
    defeito->setFocus();
    QTest::keyClicks(defeito, "nao liga, tela a");
    // A key the test keyboard does not know, as the window system sends it.
    QKeyEvent cedilha(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("ç"));
    QCoreApplication::sendEvent(defeito, &cedilha);
    QTest::keyClicks(defeito, "ucarada");
    EXPECT_EQ(defeito->toPlainText(), QString::fromUtf8("NAO LIGA, TELA AÇUCARADA"));
    auto* informacoes = Controle<QPlainTextEdit>("DBMemo2");
    informacoes->setFocus();
    QTest::keyClicks(informacoes, QString(300, 'x'));
    EXPECT_EQ(informacoes->toPlainText(), QString(255, 'X'));
    // A paste cannot get past the limit either.
    informacoes->clear();
    informacoes->insertPlainText(QString(260, 'Y'));
    EXPECT_EQ(informacoes->toPlainText().size(), 255);
    informacoes->clear();
    QTest::keyClicks(informacoes, QString(255, 'z'));
    // Alt+O, as the shortcut map hands OK's "&OK" its mnemonic: the form
    // takes it before the button does, so nothing is saved.
    QShortcutEvent altO(QKeySequence::mnemonic(form.btnOK()->text()), 0);
    ASSERT_EQ(altO.key(), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_TRUE(QCoreApplication::sendEvent(form.btnOK(), &altO));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA"), 0);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  const std::string saida = Isql("SELECT CHAR_LENGTH(CAST(OSSP_OBS AS VARCHAR(1000))) TAMANHO,"
                                 " CAST(OSSP_DEFEITO AS VARCHAR(100)) DEFEITO FROM OS_SIMPLIFICADA;");
  EXPECT_NE(saida.find("255"), std::string::npos) << saida;
  EXPECT_NE(saida.find("NAO LIGA, TELA A"), std::string::npos) << saida;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE CAST(OSSP_OBS AS VARCHAR(1000)) = '" +
                  std::string(255, 'Z') + "'"),
            1);
}

// ---- The list --------------------------------------------------------------------------

TEST_F(OsBalcaoTest, TheListPrintsTheCurrentOrderCarriesItsCaptionsAndClearsItsFilterFromTheKeyOnce) {
  Ordem(40, 20);
  Ordem(41, 30, 2, 3);
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* lista = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->btnNovo()->text().toStdString(), "&Nova O.S");
    EXPECT_EQ(lista->btnAlterar()->text().toStdString(), "&Editar O.S");
    EXPECT_EQ(lista->btnPesquisar()->text().toStdString(), "&Pesquisar O.S");
    EXPECT_EQ(lista->btnImprimir()->text().toStdString(), "&Imprimir O.S");
    ASSERT_EQ(lista->Dm().cdsOs_Simplificada.RowCount(), 1u);  // in progress only
    lista->btnImprimir()->click();
    ASSERT_EQ(Pacotes().size(), 1u);
    EXPECT_EQ(Pacotes()[0].parametro, "0;" + Numero(40));

    // Nothing listed: nothing to print, said so; no routine of the host.
    auto* cliente = lista->findChild<QLineEdit*>("edtCod_Clie");
    cliente->setText("16");
    lista->btnFiltrarClick();
    ASSERT_EQ(lista->Dm().cdsOs_Simplificada.RowCount(), 0u);
    const size_t pedidas = f().RotinasPedidas().size();
    lista->btnImprimir()->click();
    EXPECT_EQ(f().RotinasPedidas().size(), pedidas);
    EXPECT_EQ(Pacotes().size(), 1u);
    ASSERT_FALSE(Mensagens().empty());
    EXPECT_EQ(Mensagens().back(), kNenhumaOrdemParaImprimir);

    // Enter on a list without conditions clears the filter edits once.
    cliente->clear();
    auto* fases = lista->findChild<QListWidget*>("chkFase");
    for (int i = 0; i < fases->count(); ++i) fases->item(i)->setCheckState(Qt::Unchecked);
    lista->btnFiltrarClick();
    auto* numero = lista->findChild<QLineEdit*>("edtNrOS");
    numero->setText("999");
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(numero->text(), "");
    EXPECT_EQ(lista->Dm().cdsOs_Simplificada.RowCount(), static_cast<size_t>(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA")));
    numero->setText("999");
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(numero->text(), "999");
    lista->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

// ---- The keys after a closing --------------------------------------------------------

// The counter's keys after a closing, with the real boxes, each answered by
// Enter as a clerk in a hurry would.
class OsEncerramentoTeclasTest : public OsBalcaoTest {
 protected:
  OsEncerramentoTeclasTest() {
    platform::QtDialogsOptions opcoes;
    opcoes.beforeShow = [this](QMessageBox& caixa) {
      caixas_.push_back(caixa.text().toStdString());
      QTimer::singleShot(0, &caixa, [&caixa] { QTest::keyClick(&caixa, Qt::Key_Return); });
    };
    reais_ = std::make_unique<platform::QtDialogs>(opcoes);
    host_->Dialogs().Responde = [this](const platform::AlertaPedido& p) {
      return reais_->Alerta(p.mensagem, p.tipo, p.confirmar, {}, p.padrao);
    };
  }
  ~OsEncerramentoTeclasTest() override { host_->Dialogs().Responde = nullptr; }

  // Pays the order in cash and closes it with a click on the button.
  void PagaEEncerra(TfCad_Os_Simp& form) {
    PagaDinheiro(form);
    form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 3);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
      dm.SetOs("FASE", "ENTREGUE");
      dm.SetOs("OSSP_STATUS", 2);
    };
    QTest::mouseClick(Botao("btnEncerramento"), Qt::LeftButton);
    ASSERT_EQ(Botao("btnEncerramento")->text().toStdString(), "C&ancela Encer. O.S.") << ::testing::PrintToString(caixas_);
  }

  std::unique_ptr<platform::QtDialogs> reais_;
  std::vector<std::string> caixas_;
};

TEST_F(OsEncerramentoTeclasTest, EnterEnterAfterTheClosingSavesItWithItsPayments) {
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaEEncerra(form);
    QApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), form.btnOK());
    for (int i = 0; i < 2 && form.isVisible(); ++i) {
      if (QWidget* foco = form.focusWidget()) QTest::keyClick(foco, Qt::Key_Return);
    }
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(caixas_);
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 2);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
}

TEST_F(OsEncerramentoTeclasTest, TakingTheClosingBackAsksWithNoAsTheDefault) {
  Ordem(40, 100);
  Edita("dsEdit;40", [&](TfCad_Os_Simp& form) {
    PagaEEncerra(form);
    QTest::mouseClick(Botao("btnEncerramento"), Qt::LeftButton);
    ASSERT_EQ(caixas_.size(), 1u);
    EXPECT_EQ(caixas_[0], "Todos os lançamentos seram perdidos!\rDeseja continuar ?");
    EXPECT_EQ(Botao("btnEncerramento")->text().toStdString(), "C&ancela Encer. O.S.");
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
  });
}


// Cancelled, an order's parts come back as they left: on hand when the order
// was closed (its state, written with the parts' withdrawal, says so), only
// to the available stock when it was not, whatever the type of the phase it
// stands in. An order paid at the till and closed with OK stays in the till's
// phase; a phase the register later made a closing holds orders never closed.
// Either way the stock ends as before the order.
class EstoqueNoCancelamentoTest : public OsBalcaoTest {};

TEST_F(EstoqueNoCancelamentoTest, PartsComeBackAsTheyLeftWhateverThePhasesType) {
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (6, 1, 'NO CAIXA', 6, 1, 0, 520, 1, 1, 1)");
  Executa("UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 0");
  struct Caso {
    const char* nome;
    int os;
    bool fechadaNoCaixa;  // else in progress in phase 3, of the closing type
  };
  for (const Caso& caso : {Caso{"closed with OK from the till, still in the till's phase", 44, true},
                           Caso{"in progress in a phase of the closing type", 45, false}}) {
    SCOPED_TRACE(caso.nome);
    const std::string os = std::to_string(caso.os);
    // Before the order: 10 on hand, all available; its part then reserved.
    Executa("UPDATE KARDEX SET KARD_ESTOQUE_ATUAL = 10, KARD_ESTOQUE_DISP = 9 WHERE KARD_ID = 201");
    if (caso.fechadaNoCaixa) {
      Ordem(caso.os, 100, 1, 6);
      Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
              " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_VALOR_DOC, ACER_SITUACAO) VALUES (" +
              std::to_string(caso.os + 500) + ", 1, " + os + ", 1, 0, 6, 1, 100, 1)");
      Edita("dsEdit;" + os, [&](TfCad_Os_Simp& form) { form.btnOK()->click(); });
      ASSERT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 2);
      ASSERT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 6);
      ASSERT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_ID = 201"), 9) << "written off";
    } else {
      Ordem(caso.os, 50, 0, 3);
    }
    f().FilaEscolhaRegistro(0);  // the cancellation phase, in its chooser
    PressionaQuandoAparecer("btnPesq_Tipo_Pagto");
    host_->Perguntas().QueueAnswer("cliente desistiu");
    auto abertura = host_->Abre("TfOs_Simplificada", "SERVICEORDERS;" + os);
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 3);
    EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = " + os), 0);
    EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_ID = 201"), 10);
    EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_ID = 201"), 10);
  }
}

}  // namespace
}  // namespace packages::serviceorders::ui
