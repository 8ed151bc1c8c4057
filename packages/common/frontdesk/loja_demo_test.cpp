// The demo installation's database is a shop that has already worked with
// the system: through frontdesk's window, the
// settings editor opened and confirmed on every tab with nothing typed
// changes no settings row and no generator and shows no box; the labels
// window lists the demo's priced goods; a new user is given the parts right
// in the permission tree and can then enter a part in a service order; the
// till opens with a fund.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "packages/common/frontdesk/roteiro.h"
#include "packages/common/frontdesk/roteiro_executor.h"
#include "packages/common/frontdesk/servicos_frontdesk.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/encerramento_programa.h"
#include "packages/common/ui/frontdesk_window.h"
#include "platform/core/dialogs.h"
#include "platform/core/prompts.h"
#include "platform/core/registry.h"
#include "platform/db/connection_failure.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"
#include "platform/testing/source_tree.h"
#include "platform/ui/test_application.h"

namespace packages {
namespace {

namespace fs = std::filesystem;
namespace db = platform::db;

using platform::testing::Digita;
using platform::testing::Tecla;

template <typename T>
T* Filho(QWidget* pai, const char* nome) {
  T* w = pai == nullptr ? nullptr : pai->findChild<T*>(nome);
  EXPECT_NE(w, nullptr) << nome;
  return w;
}

// Runs `passo` on the modal window named `nome` once it shows (inside its
// loop); with nullptr when it does not show.
void NaJanela(QObject* dono, const char* nome, const std::function<void(QWidget*)>& passo) {
  auto tentativa = std::make_shared<std::function<void(int)>>();
  *tentativa = [dono, nome, passo, tentativa](int resta) {
    QWidget* modal = QApplication::activeModalWidget();
    const bool achou = modal != nullptr && modal->objectName() == nome && modal->isVisible();
    if (!achou && resta > 0) {
      QTimer::singleShot(20, dono, [tentativa, resta] { (*tentativa)(resta - 1); });
      return;
    }
    passo(achou ? modal : nullptr);
  };
  QTimer::singleShot(0, dono, [tentativa] { (*tentativa)(500); });
}

bool AguardeNaTela() {
  for (QWidget* janela : QApplication::topLevelWidgets()) {
    if (janela->objectName() == "frmAguarde" && janela->isVisible()) return true;
  }
  return false;
}

// Every page of a tab control shown in turn, as a person clicks through
// them, and the tab controls on each page as well.
void PercorreAbas(QTabWidget* abas) {
  for (int i = 0; i < abas->count(); ++i) {
    if (!abas->isTabVisible(i) || !abas->isTabEnabled(i)) continue;
    abas->setCurrentIndex(i);
    QApplication::processEvents();
    for (QTabWidget* sub : abas->widget(i)->findChildren<QTabWidget*>()) {
      QWidget* acima = sub->parentWidget();
      while (acima != nullptr && qobject_cast<QTabWidget*>(acima) == nullptr) acima = acima->parentWidget();
      if (acima == abas) PercorreAbas(sub);
    }
  }
}

// The demo installation's database (the scripts demo-install.sh runs:
// schema, demo_data.sql, demo_first_day.sql) in the shops' layout: its
// varejon.ini, the packages in bpl/.
class LojaDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::ui::TestApplication();
    banco_ = new platform::db::testing::TestDatabase(platform::db::testing::TestDatabase::Content::kFirstDay);
    pasta_ = new fs::path(banco_->Folder() / "instalacao");
    fs::create_directories(*pasta_);
    // Should Omie ever be on in the demo again, its calls meet a closed
    // loopback port here and never leave the machine.
    std::ofstream(*pasta_ / "varejon.ini") << "[DBConfig]\r\nDataBase=" << banco_->File().string()
                                           << "\r\nUser_Name=SYSDBA\r\n\r\n[OMIE]\r\nURL=http://127.0.0.1:9/\r\n";
    fs::create_directory_symlink(platform::testing::BplDir(), *pasta_ / "bpl");
    setenv("VAREJONDIR", pasta_->c_str(), 1);
    setenv("HOME", (banco_->Folder() / "home").c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete pasta_;
    pasta_ = nullptr;
    delete banco_;
    banco_ = nullptr;
  }
  static fs::path Bin() { return *pasta_; }

  void SetUp() override {
    platform::db::FalhaConexao falha;
    ASSERT_TRUE(platform::db::ConectarOuExplicar(Bin(), conexao_, falha)) << falha.Texto();
    funcoes_ = std::make_unique<TFuncoes>(&dialogs_, nullptr);
    funcoes_->SetConexao(&conexao_);
    funcoes_->SetEmp_ID(1);
    funcoes_->SetUsr_ID(1);
    funcoes_->TrabalhaCaixaEmpresarial();
    funcoes_->SetPerguntas(&perguntas_);
    registro_ = std::make_unique<platform::Registry>(banco_->Folder() / "registro");
    funcoes_->SetRegistro(registro_.get());
    servicos_ = std::make_unique<frontdesk::ServicosFrontdesk>(*funcoes_, Bin());
    janela_ = std::make_unique<ui::FrontdeskWindow>(*funcoes_, Bin());
    servicos_->Publica(janela_.get());
    janela_->show();
  }
  void TearDown() override {
    janela_.reset();
    servicos_.reset();
    funcoes_.reset();
    conexao_.Close();
  }

  // The position of the menu entry with that caption; -1 when there is none.
  int IndiceDoMenu(const std::string& legenda) const {
    int indice = -1;
    for (size_t i = 0; i < janela_->Menu().size(); ++i) {
      if (janela_->Menu()[i].descricao == legenda) indice = static_cast<int>(i);
    }
    return indice;
  }

  // Opens the menu entry with that caption and runs `trabalho` on its form
  // once its own opening is over; closes it afterwards.
  void NoFormulario(const std::string& legenda, const std::function<void(QWidget* form)>& trabalho) {
    const int indice = IndiceDoMenu(legenda);
    ASSERT_GE(indice, 0) << legenda;
    bool mostrado = false;
    // The form is ready once the wait box of its own opening is gone.
    std::function<void(QWidget*)> quandoPronto = [&](QWidget* form) {
      if (AguardeNaTela()) {
        QTimer::singleShot(20, form, [&, form] { quandoPronto(form); });
        return;
      }
      mostrado = true;
      trabalho(form);
      if (form->isVisible()) form->close();
    };
    janela_->Opener().OnShown = quandoPronto;
    (void)janela_->AbreItem(indice);
    janela_->Opener().OnShown = nullptr;
    ASSERT_TRUE(mostrado) << legenda;
  }

  // Every row of a query, every column, as text.
  std::string Linhas(const std::string& sql) {
    std::string texto;
    db::Transaction t(conexao_);
    db::Statement s(t, sql);
    s.Execute();
    while (s.Fetch()) {
      for (int c = 0; c < s.ColumnCount(); ++c) texto += db::FormatValue(s.Get(c)) + "|";
      texto += "\n";
    }
    return texto;
  }
  // Every generator of the database with its value.
  std::map<std::string, int64_t> Generators() {
    std::vector<std::string> nomes;
    {
      db::Transaction t(conexao_);
      db::Statement s(t, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
      s.Execute();
      while (s.Fetch()) nomes.push_back(s.GetText(0).value_or(""));
    }
    std::map<std::string, int64_t> valores;
    for (const std::string& nome : nomes) {
      valores[nome] = platform::db::testing::Conta(conexao_, "SELECT GEN_ID(" + nome + ", 0) FROM RDB$DATABASE");
    }
    return valores;
  }
  std::string Caixas(size_t desde) const {
    std::string texto;
    const auto alertas = dialogs_.Alertas();
    for (size_t i = desde; i < alertas.size(); ++i) texto += "[" + alertas[i].mensagem + "] ";
    return texto;
  }

  static platform::db::testing::TestDatabase* banco_;
  static fs::path* pasta_;
  db::Connection conexao_;
  platform::ScriptedDialogs dialogs_;
  platform::ScriptedPrompts perguntas_;
  std::unique_ptr<platform::Registry> registro_;
  std::unique_ptr<TFuncoes> funcoes_;
  std::unique_ptr<frontdesk::ServicosFrontdesk> servicos_;
  std::unique_ptr<ui::FrontdeskWindow> janela_;
};

platform::db::testing::TestDatabase* LojaDemo::banco_ = nullptr;
fs::path* LojaDemo::pasta_ = nullptr;

TEST_F(LojaDemo, ConfirmingTheSettingsOnEveryTabChangesNoSettingsRowNorGeneratorAndShowsNoBox) {
  const char* kOs = "SELECT * FROM CONF_OS_SIMP ORDER BY CFOS_EMPR_ID, CFOS_ID";
  const char* kNfe = "SELECT * FROM CONF_NFE ORDER BY CNFE_EMPR_ID, CNFE_ID";
  const std::string os = Linhas(kOs);
  const std::string nfe = Linhas(kNfe);
  const auto generators = Generators();
  ASSERT_FALSE(os.empty());
  const size_t antes = dialogs_.Alertas().size();
  bool confirmado = false;
  NoFormulario("Configurações do Sistema", [&](QWidget* lista) {
    // The settings of the logged company, as the list shows them.
    auto* grade = Filho<QTableView>(lista, "grdBasico");
    ASSERT_NE(grade, nullptr);
    for (int r = 0; r < grade->model()->rowCount(); ++r) {
      for (int c = 0; c < grade->model()->columnCount(); ++c) {
        if (grade->model()->index(r, c).data().toString() == "Mercearia Modelo Ltda") {
          grade->setCurrentIndex(grade->model()->index(r, c));
        }
      }
    }
    NaJanela(lista, "TfCad_Conf_Sistema", [&](QWidget* editor) {
      ASSERT_NE(editor, nullptr);
      PercorreAbas(Filho<QTabWidget>(editor, "pageCadastro"));
      Filho<QPushButton>(editor, "btnOK")->click();
      confirmado = !editor->isVisible();
      if (editor->isVisible()) static_cast<QDialog*>(editor)->reject();
    });
    Filho<QPushButton>(lista, "btnAlterar")->click();
  });
  EXPECT_TRUE(confirmado);
  EXPECT_EQ(dialogs_.Alertas().size(), antes) << Caixas(antes);
  EXPECT_EQ(Linhas(kOs), os);
  EXPECT_EQ(Linhas(kNfe), nfe);
  EXPECT_EQ(Generators(), generators);
}

TEST_F(LojaDemo, TheLabelsWindowListsTheDemosPricedGoods) {
  int linhas = -1;
  std::vector<std::string> produtos, codigos;
  NoFormulario("Emissão de Etiquetas", [&](QWidget* form) {
    Digita(Filho<QLineEdit>(form, "edtCod_Etiqueta"), "1");
    Digita(Filho<QLineEdit>(form, "edtCodTabela"), "1");
    EXPECT_EQ(Filho<QLineEdit>(form, "edtDescTabela")->text().toStdString(), "TABELA PADRAO");
    Filho<QPushButton>(form, "btnFiltrar")->click();
    auto* grade = Filho<QTableView>(form, "grdBasico");
    linhas = grade->model()->rowCount();
    int colunaCodigo = -1;
    for (int c = 0; c < grade->model()->columnCount(); ++c) {
      if (grade->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("Códdigo")) colunaCodigo = c;
    }
    for (int r = 0; r < linhas && colunaCodigo >= 0; ++r) {
      codigos.push_back(grade->model()->index(r, colunaCodigo).data().toString().toStdString());
    }
    for (int r = 0; r < linhas; ++r) {
      for (int c = 0; c < grade->model()->columnCount(); ++c) {
        const std::string texto = grade->model()->index(r, c).data().toString().toStdString();
        if (texto.find(' ') != std::string::npos) {
          produtos.push_back(texto);
          break;
        }
      }
    }
  });
  // The groceries and the part; the services have no labels.
  EXPECT_EQ(linhas, 4);
  EXPECT_EQ(produtos, (std::vector<std::string>{"ARROZ TIPO 1 5KG", "CABO DE FORCA DA BALANCA", "FEIJAO CARIOCA 1KG",
                                                "QUEIJO MUSSARELA KG"}));
  // The list is in the order of the descriptions, so the codes read 1, 12,
  // 2, 3: not codes sorted as text.
  EXPECT_EQ(codigos, (std::vector<std::string>{"1", "12", "2", "3"}));
}

TEST_F(LojaDemo, ANewUserGivenThePartsRightInThePermissionTreeEntersAPartInAServiceOrder) {
  bool gravou = false;
  NoFormulario("Usuários e Permissões", [&](QWidget* lista) {
    NaJanela(lista, "TfCad_Usuario", [&](QWidget* form) {
      ASSERT_NE(form, nullptr);
      Filho<QLineEdit>(form, "edtNome")->setText("Tiago Técnico");
      Filho<QLineEdit>(form, "edtLogin")->setText("TIAGO");
      Filho<QLineEdit>(form, "edtSenha")->setText("Tecnico1");
      Digita(Filho<QLineEdit>(form, "edtCodGrupo"), "2");
      auto* abas = Filho<QTabWidget>(form, "pageCadastro");
      abas->setCurrentWidget(Filho<QWidget>(form, "tabEmpresas"));
      auto* disponiveis = Filho<QTreeWidget>(form, "trvDisponiveis");
      for (int i = 0; i < disponiveis->topLevelItemCount(); ++i) {
        if (disponiveis->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 1) {
          disponiveis->setCurrentItem(disponiveis->topLevelItem(i));
        }
      }
      Filho<QAbstractButton>(form, "btnAtribuiEmpresa")->click();
      abas->setCurrentWidget(Filho<QWidget>(form, "TabSheet2"));
      QApplication::processEvents();
      // The Movimento tab: the service orders' button opens their rights.
      auto* ordens = Filho<QAbstractButton>(form, "btn9014");
      if (ordens == nullptr) {
        static_cast<QDialog*>(form)->reject();
        return;
      }
      ordens->click();
      QApplication::processEvents();
      auto* pecas = Filho<QCheckBox>(form, "chk1527");
      if (pecas != nullptr) {
        EXPECT_TRUE(pecas->isVisible());
        pecas->click();
      }
      Filho<QPushButton>(form, "btnOK")->click();
      gravou = platform::db::testing::Conta(conexao_, "SELECT COUNT(*) FROM USUARIO WHERE USER_LOGIN = 'TIAGO'") == 1;
      static_cast<QDialog*>(form)->reject();
    });
    Filho<QPushButton>(lista, "btnNovo")->click();
  });
  ASSERT_TRUE(gravou) << Caixas(0);
  const int64_t usuario = platform::db::testing::Conta(conexao_, "SELECT USER_ID FROM USUARIO WHERE USER_LOGIN = 'TIAGO'");
  // The right, with the entries above it, in company 1.
  EXPECT_EQ(Linhas("SELECT USRM_MENU_ID FROM USUARIO_M WHERE USRM_EMPR_ID = 1 AND USRM_USER_ID = " +
                   std::to_string(usuario) + " ORDER BY USRM_MENU_ID"),
            "1527|\n9010|\n9014|\n");

  // Logged in as the new user, the order's parts can be entered.
  funcoes_->SetUsr_ID(static_cast<int32_t>(usuario));
  funcoes_->PermissoesUsuario();
  int pecasNaOrdem = -1;
  std::string descricao;
  NoFormulario("Nova Ordem de Serviço", [&](QWidget* form) {
    EXPECT_TRUE(Filho<QWidget>(form, "gpboxDados_Pecas")->isEnabled());
    EXPECT_FALSE(Filho<QWidget>(form, "gpboxDadosdoServicos")->isEnabled()) << "no services right";
    Digita(Filho<QLineEdit>(form, "edtClie_ID"), "2");
    Digita(Filho<QLineEdit>(form, "edtCod_Pecas"), "12");
    Digita(Filho<QLineEdit>(form, "edtQtd_Pecas"), "1");
    Filho<QPushButton>(form, "btnIncluirPecas")->click();
    auto* grade = Filho<QTableWidget>(form, "grdTab_Preco_Produto");
    pecasNaOrdem = grade->rowCount();
    if (pecasNaOrdem > 0 && grade->item(0, 1) != nullptr) descricao = grade->item(0, 1)->text().toStdString();
  });
  EXPECT_EQ(pecasNaOrdem, 1) << Caixas(0);
  EXPECT_EQ(descricao, "CABO DE FORCA DA BALANCA");
}

// The demo's ADMIN holds no price-band right: a part sold below its table
// price asks for the supervisor, who types login, Tab, password and Enter
// in the "Autorização" dialog. Enter confirms; the part is stored at its
// price.
TEST_F(LojaDemo, TheSupervisorConfirmsWithEnterAndThePartBelowItsPriceIsStored) {
  const size_t antes = dialogs_.Alertas().size();
  // Every question is answered Yes: another user's login, the stock reservation.
  dialogs_.Responde = [](const platform::AlertaPedido& pedido) { return pedido.confirmar ? 6 : 1; };
  bool confirmado = false;
  NoFormulario("Nova Ordem de Serviço", [&](QWidget* form) {
    Digita(Filho<QLineEdit>(form, "edtClie_ID"), "2");
    Digita(Filho<QLineEdit>(form, "edtCod_Pecas"), "12");
    Digita(Filho<QLineEdit>(form, "edtQtd_Pecas"), "1");
    Digita(Filho<QLineEdit>(form, "edtValor_Pecas"), "32");
    NaJanela(form, "fpermissao_OS", [&](QWidget* dialogo) {
      ASSERT_NE(dialogo, nullptr) << Caixas(antes);
      auto tecla = [&](int key, const QString& texto = {}) { Tecla(dialogo->focusWidget(), key, texto); };
      for (QChar c : QString("supervisor")) tecla(c.toUpper().unicode(), QString(c));
      tecla(Qt::Key_Tab);
      for (QChar c : QString("supervisor")) tecla(c.toUpper().unicode(), QString(c));
      tecla(Qt::Key_Return);
      confirmado = !dialogo->isVisible();
      if (dialogo->isVisible()) static_cast<QDialog*>(dialogo)->reject();
    });
    Filho<QPushButton>(form, "btnIncluirPecas")->click();
    EXPECT_TRUE(confirmado) << Caixas(antes);
    EXPECT_EQ(Filho<QTableWidget>(form, "grdTab_Preco_Produto")->rowCount(), 1) << Caixas(antes);
    Filho<QPushButton>(form, "btnOK")->click();
  });
  dialogs_.Responde = nullptr;
  for (const auto& alerta : dialogs_.Alertas()) {
    EXPECT_EQ(alerta.mensagem.find("sem previlégios"), std::string::npos) << Caixas(antes);
  }
  EXPECT_EQ(Linhas("SELECT P.OSPC_VALOR_VENDA, P.OSPC_VALOR_FINAL FROM OSS_PECAS P JOIN OS_SIMPLIFICADA O"
                   " ON O.OSSP_ID = P.OSPC_OSSP_ID AND O.OSSP_EMPR_ID = P.OSPC_OSSP_EMPR_ID"
                   " WHERE O.OSSP_CLIE_ID = 2 AND P.OSPC_TPRC_PROD_ID = 12"),
            "32|35|\n")
      << Caixas(antes);
}

TEST_F(LojaDemo, TheTillOpensWithAFund) {
  const size_t antes = dialogs_.Alertas().size();
  NoFormulario("Abertura de Caixa", [](QWidget* form) {
    Filho<QLineEdit>(form, "edt_fundo_caixa")->setText("50,00");
    Filho<QPushButton>(form, "btnOK")->click();
  });
  const auto alertas = dialogs_.Alertas();
  ASSERT_GT(alertas.size(), antes);
  EXPECT_EQ(alertas.back().mensagem, "Caixa aberto!") << Caixas(antes);
  EXPECT_EQ(platform::db::testing::Conta(conexao_, "SELECT COUNT(*) FROM CAIXA WHERE CAIX_EMPR_ID = 1 AND "
                                                   "CAIX_ESTADO = 1 AND CAIX_VALOR_ABERTURA = 50"),
            1);
}

// The till's fund on the demo's own data (its cash book at 500,00): opened
// with 150,00, an order paid 190,00 in cash, closed through the closing
// window. The fund counts in the closing's totals and history, and comes
// back to the cash book with the cash taken.
class FundoNoFechamento : public LojaDemo {};

TEST_F(FundoNoFechamento, TheFundCountsInTheClosingAndComesBackToTheCashBook) {
  auto saldos = [&] {
    // In cents: 50000 is 500,00.
    return Linhas("SELECT CAST(LCAI_SALDO * 100 AS INTEGER) FROM LIVRO_CAIXA WHERE LCAI_EMPR_ID = 1"
                  " AND LCAI_PLCT_CECU_ID = 0 ORDER BY LCAI_ID");
  };
  ASSERT_EQ(saldos(), "50000|\n");
  const size_t antes = dialogs_.Alertas().size();
  NoFormulario("Abertura de Caixa", [](QWidget* form) {
    Filho<QLineEdit>(form, "edt_fundo_caixa")->setText("150,00");
    Filho<QPushButton>(form, "btnOK")->click();
  });
  ASSERT_GT(dialogs_.Alertas().size(), antes);
  ASSERT_EQ(dialogs_.Alertas().back().mensagem, "Caixa aberto!") << Caixas(antes);
  EXPECT_EQ(saldos(), "50000|\n35000|\n");
  const std::vector<std::string> sessao = funcoes_->EstadoCaixa(funcoes_->MacAddress(), 1);
  ASSERT_FALSE(sessao.empty() || sessao[0].empty());

  // A service order's cash payment of 190,00 in the open session, written as
  // the order's save writes it: the payment on the service-order receipt
  // account of cost centre 0, and its movement in the session.
  const std::string plano = funcoes_->RetornaPlanoContas("10000", "0");
  ASSERT_FALSE(plano.empty());
  db::ExecuteAutoCommit(conexao_,
                        "INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
                        " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_SITUACAO, ACER_VALOR_DOC,"
                        " ACER_PLCT_ID, ACER_PLCT_EMPR_ID, ACER_PLCT_CECU_ID, ACER_PLCT_CECU_EMPR_ID)"
                        " VALUES (9001, 1, 0, 6, 1, 1, 190, " + plano + ", 1, 0, 1)");
  db::ExecuteAutoCommit(conexao_,
                        "INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID,"
                        " CAMV_PLCT_EMPR_ID, CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR,"
                        " CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV,"
                        " CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV) VALUES (9001, 1, " +
                            sessao[0] + ", " + sessao[1] + ", " + plano + ", 1, 0, 1, 190, 0, 9, 1, 9001, 1, 0)");

  std::string total, inicial, final;
  std::vector<std::string> historico;
  const size_t antesFechar = dialogs_.Alertas().size();
  NoFormulario("Fechamento de Caixa", [&](QWidget* form) {
    total = Filho<QLineEdit>(form, "edt_Soma")->text().toStdString();
    inicial = Filho<QLineEdit>(form, "edt_SaldoInicial")->text().toStdString();
    final = Filho<QLineEdit>(form, "edt_SaldoFinal")->text().toStdString();
    auto* grade = Filho<QTableView>(form, "grdBasico");
    for (int r = 0; grade != nullptr && r < grade->model()->rowCount(); ++r) {
      std::string linha;
      for (int c = 0; c < grade->model()->columnCount(); ++c) {
        if (!grade->isColumnHidden(c)) linha += grade->model()->index(r, c).data().toString().trimmed().toStdString() + "|";
      }
      historico.push_back(linha);
    }
    Filho<QPushButton>(form, "btnOK")->click();
  });
  EXPECT_EQ(total, "340,00");
  EXPECT_EQ(inicial, "150,00");
  EXPECT_EQ(final, "340,00");
  std::sort(historico.begin(), historico.end());
  EXPECT_EQ(historico,
            (std::vector<std::string>{"FUNDO DE CAIXA|R$ 150,00|", "RECEBIMENTO DE ORDEM DE SERVICO|R$ 190,00|"}));
  ASSERT_GT(dialogs_.Alertas().size(), antesFechar);
  EXPECT_EQ(dialogs_.Alertas().back().mensagem, "Caixa fechado com sucesso!") << Caixas(antesFechar);
  EXPECT_EQ(saldos(), "50000|\n35000|\n69000|\n");
}

// A service order's road through frontdesk's windows, step by step as the
// clerk takes it (frontdesk's --roteiro steps): the order paid 100,00 in cash
// for its 70,00 keeps 70,00 in the till however it gets there, and money
// given back when an order leaves the till is booked on the receipt's own
// account, never as a transfer to the cash book.
class TrocoDaOrdem : public LojaDemo {
 protected:
  // Runs the steps on frontdesk's window; empty when every step passed.
  std::string Roteiro(const std::string& texto) {
    std::vector<frontdesk::PassoRoteiro> passos;
    std::string erro;
    if (!frontdesk::LerRoteiro(texto, passos, erro)) return erro;
    QEventLoop laco;
    int codigo = -1;
    frontdesk::ExecutorRoteiro executor(*janela_, std::move(passos), banco_->Folder() / "roteiro", [&](int fim) {
      codigo = fim;
      // A failed step leaves its windows open: they go, so the run ends.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
      }
      laco.quit();
    });
    executor.Inicia();
    laco.exec();
    return codigo == 0 ? std::string() : "o roteiro parou (" + std::to_string(codigo) + ")";
  }
  // A new order for customer 2 and its scale, two of part 12 (35,00 each),
  // paid 100,00 in cash, closed in the phase found by `fase`.
  static std::string NovaOrdemPagaEEncerrada(const std::string& fase) {
    return "menu \"Nova Ordem de Serviço\"\n"
           "espera janela fCad_Os_Simp 30\n"
           "digita edtClie_ID \"2\"\ntecla Tab\nespera texto \"RESTAURANTE BOM PRATO\"\n"
           "clica \"1-Equipamento\"\ndigita edtCod_Equip \"1\"\ntecla Tab\nespera texto \"BALANCA DO BALCAO\"\n"
           "clica \"3-Peças\"\ndigita edtCod_Pecas \"12\"\ntecla Tab\nespera texto \"CABO DE FORCA DA BALANCA\"\n"
           "digita edtQtd_Pecas \"2\"\ntecla Tab\nclica btnIncluirPecas\nespera texto \"70,00\"\n"
           "clica Pagamento\nclica Dinheiro\nespera janela fLancamentos_OS\ndigita edtValor \"100,00\"\nclica OK\n"
           "espera fechada fLancamentos_OS\n"
           "clica \"Encerrar O.S.\"\nespera janela fEncerramento\nclica btnPesq_Tipo_Pagto\nespera janela frmLocalizar\n"
           "digita edtLocalizar \"" + fase + "\"\ntecla Enter\nespera fechada fEncerramento\n";
  }
  // What the last order holds: state, paid, change; its cash payments; their movements.
  std::string Ordem() {
    return Linhas("SELECT OSSP_STATUS, CAST(OSSP_TOTAL_PAGO * 100 AS INTEGER), CAST(OSSP_TROCO * 100 AS INTEGER)"
                  " FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_ID = (SELECT MAX(OSSP_ID) FROM"
                  " OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1)") +
           Linhas("SELECT CAST(A.ACER_VALOR_DOC * 100 AS INTEGER), A.ACER_SITUACAO, CAST(M.CAMV_VALOR * 100 AS INTEGER)"
                  " FROM ACERTOS A LEFT JOIN CAIXA_MOV M ON M.CAMV_GENE_EMPR_ID_TAB_MOV = 0"
                  " AND M.CAMV_GENE_TGEN_ID_TAB_MOV = 9 AND M.CAMV_GENE_ID_TAB_MOV = 1"
                  " AND M.CAMV_CAMPO1_TAB_MOV = A.ACER_ID AND M.CAMV_CAMPO2_TAB_MOV = A.ACER_EMPR_ID"
                  " WHERE A.ACER_EMPR_ID = 1 AND A.ACER_OSSP_ID = (SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA"
                  " WHERE OSSP_EMPR_ID = 1) ORDER BY A.ACER_ID, M.CAMV_ID");
  }
};

TEST_F(TrocoDaOrdem, TheChangeLeavesTheTillAndAMoneyGivenBackIsNoTransferToTheCashBook) {
  NoFormulario("Abertura de Caixa", [](QWidget* form) {
    Filho<QLineEdit>(form, "edt_fundo_caixa")->setText("50,00");
    Filho<QPushButton>(form, "btnOK")->click();
  });
  ASSERT_EQ(dialogs_.Alertas().back().mensagem, "Caixa aberto!");
  // Every question is answered Yes (the stock reservation, the receipt).
  dialogs_.Responde = [](const platform::AlertaPedido& pedido) { return pedido.confirmar ? 6 : 1; };
  const size_t antes = dialogs_.Alertas().size();

  // Closed through the till (the company's orders are paid at the till):
  // the order goes to the till phase with its 30,00 of change handed back.
  db::ExecuteAutoCommit(conexao_, "UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 1 WHERE CFOS_EMPR_ID = 1");
  ASSERT_EQ(Roteiro(NovaOrdemPagaEEncerrada("AGUARDANDO") + "clica OK\nespera fechada fCad_Os_Simp 20\n"), "")
      << Caixas(antes);
  EXPECT_EQ(Ordem(), "1|7000|0|\n7000|1|7000|\n") << Caixas(antes);

  // Taken back from the till for more work, its payment is given back on
  // the service-order receipt's account: the closing's history shows the
  // receipts netted, no transfer to the cash book.
  const std::string numero = Linhas("SELECT TRIM(OSSP_NUMERO) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_ID ="
                                    " (SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1)");
  ASSERT_EQ(Roteiro("menu \"Ordens de Serviço\"\nespera janela fOs_Simplificada 30\nclica btnFlat\nclica Limpar\n"
                    "celula grdBasico \"" + numero.substr(0, numero.find('|')) + "\" \"Nr. O.S\"\n"
                    "clica \"Cancelar O.S.\"\nespera texto \"EM REPARO\"\nclica Sair\nespera fechada fOs_Simplificada\n"),
            "")
      << Caixas(antes);
  EXPECT_EQ(Linhas("SELECT P.PLCT_CODIGO, CAST(M.CAMV_VALOR * 100 AS INTEGER) FROM CAIXA_MOV M JOIN PLANO_CONTAS P"
                   " ON P.PLCT_ID = M.CAMV_PLCT_ID AND P.PLCT_EMPR_ID = M.CAMV_PLCT_EMPR_ID"
                   " AND P.PLCT_CECU_ID = M.CAMV_PLCT_CECU_ID WHERE M.CAMV_EMPR_ID = 1 AND M.CAMV_VALOR < 0"),
            "10000|-7000|\n");
  // Back at work with its payment given back, the order no longer says it was paid.
  EXPECT_EQ(Linhas("SELECT OSSP_STATUS, CAST(OSSP_TOTAL_PAGO * 100 AS INTEGER) FROM OS_SIMPLIFICADA"
                   " WHERE OSSP_EMPR_ID = 1 AND OSSP_ID ="
                   " (SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1)"),
            "0|0|\n");

  // Closed in the counter's own way, the closing taken back with Cancelar
  // after the phase was chosen (its write posted the 100,00 as typed), then
  // opened again and saved: the change leaves the till with that save.
  db::ExecuteAutoCommit(conexao_, "UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 0 WHERE CFOS_EMPR_ID = 1");
  ASSERT_EQ(Roteiro(NovaOrdemPagaEEncerrada("ENCERRADA") + "clica Cancelar\nespera fechada fCad_Os_Simp 20\n"), "")
      << Caixas(antes);
  const std::string segunda = Linhas("SELECT TRIM(OSSP_NUMERO) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_ID ="
                                     " (SELECT MAX(OSSP_ID) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1)");
  ASSERT_EQ(Roteiro("menu \"Ordens de Serviço\"\nespera janela fOs_Simplificada 30\n"
                    "celula grdBasico \"" + segunda.substr(0, segunda.find('|')) + "\" \"Nr. O.S\"\n"
                    "clica \"Editar O.S\"\nespera janela fCad_Os_Simp 30\nclica OK\nespera fechada fCad_Os_Simp 20\n"
                    "clica Sair\nespera fechada fOs_Simplificada\n"),
            "")
      << Caixas(antes);
  EXPECT_EQ(Ordem(), "0|7000|0|\n7000|1|7000|\n") << Caixas(antes);

  std::vector<std::string> historico;
  NoFormulario("Fechamento de Caixa", [&](QWidget* form) {
    auto* grade = Filho<QTableView>(form, "grdBasico");
    for (int r = 0; grade != nullptr && r < grade->model()->rowCount(); ++r) {
      std::string linha;
      for (int c = 0; c < grade->model()->columnCount(); ++c) {
        if (!grade->isColumnHidden(c)) linha += grade->model()->index(r, c).data().toString().trimmed().toStdString() + "|";
      }
      historico.push_back(linha);
    }
  });
  std::sort(historico.begin(), historico.end());
  EXPECT_EQ(historico,
            (std::vector<std::string>{"FUNDO DE CAIXA|R$ 50,00|", "RECEBIMENTO DE ORDEM DE SERVICO|R$ 70,00|"}));
  dialogs_.Responde = nullptr;
}

// frontdesk ends (the session ends, SIGTERM) while a form is open with a code
// typed in its edit and the focus still there: the form leaves with the
// program, its edit's handlers (the form's own, a search field's, an event
// filter acting on the focus leaving) never run on a form already half
// destroyed.
class EncerramentoComFormAberto : public LojaDemo {
 protected:
  // Opens the menu entry (and, with `botao`, the window that button opens
  // over it), types `codigo` into the edit `nome` leaving the focus there,
  // and ends the program as its end of session does.
  void EncerraDigitando(const std::string& legenda, const char* nome, const QString& codigo,
                        const char* botao = nullptr) {
    const int indice = IndiceDoMenu(legenda);
    ASSERT_GE(indice, 0) << legenda;
    bool digitado = false;
    size_t caixas = 0;
    const auto digita = [&](QWidget* janela) {
      auto* edit = Filho<QLineEdit>(janela, nome);
      if (edit == nullptr) return;
      janela->activateWindow();
      QApplication::processEvents();
      edit->setFocus(Qt::OtherFocusReason);
      QApplication::processEvents();
      for (QChar c : codigo) Tecla(edit, c.unicode(), QString(c));
      digitado = edit->isModified() && QApplication::focusWidget() == edit;
      caixas = dialogs_.Alertas().size();
      ui::EncerraPrograma(0);
    };
    std::function<void(QWidget*)> quandoPronto = [&](QWidget* form) {
      if (AguardeNaTela()) {
        QTimer::singleShot(20, form, [&, form] { quandoPronto(form); });
        return;
      }
      if (botao == nullptr) {
        digita(form);
        return;
      }
      auto* abre = Filho<QAbstractButton>(form, botao);
      if (abre == nullptr) return;
      // The window the button opens runs its own loop: typed in once it shows.
      std::function<void(int)> espera = [&, form](int resta) {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal == nullptr || modal == form || modal->findChild<QLineEdit*>(nome) == nullptr) && resta > 0) {
          QTimer::singleShot(20, form, [&espera, resta] { espera(resta - 1); });
          return;
        }
        digita(modal == form ? nullptr : modal);
      };
      QTimer::singleShot(0, form, [&espera] { espera(500); });
      abre->click();
    };
    janela_->Opener().OnShown = quandoPronto;
    (void)janela_->AbreItem(indice);
    janela_->Opener().OnShown = nullptr;
    EXPECT_TRUE(digitado) << legenda;
    EXPECT_EQ(Caixas(caixas), "") << "nothing is looked up or said while the program ends";
    // The program's end marks every later loop as ended too: the
    // application's own loop, run once, takes that mark back for the tests
    // that follow in this process.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
};

TEST_F(EncerramentoComFormAberto, AServiceOrderWithACustomerTypedLeavesWithTheProgramQuietly) {
  EncerraDigitando("Nova Ordem de Serviço", "edtClie_ID", "2");
}

TEST_F(EncerramentoComFormAberto, TheSlipsListWithACustomerTypedLeavesWithTheProgramQuietly) {
  EncerraDigitando("Boletos de Clientes", "edtCod_Clie", "2");
}

// The note number's edit looks the note up when the focus leaves it (an
// event filter of a helper of the window's); the register's acquirer code is
// a search field whose helper looks the code up when editing finishes.
TEST_F(EncerramentoComFormAberto, WindowsWhoseHelpersLookACodeUpLeaveWithTheProgramQuietly) {
  struct Caso {
    const char* legenda;
    const char* edit;
    const char* codigo;
    const char* botao;
  };
  for (const Caso& caso : {Caso{"Notas Fiscais Eletrônicas", "edtNotaFiscal", "121", nullptr},
                           Caso{"Maquininhas POS", "edtCodigoAdquirente", "1", "btnNovo"}}) {
    SCOPED_TRACE(caso.legenda);
    EncerraDigitando(caso.legenda, caso.edit, caso.codigo, caso.botao);
  }
}

}  // namespace
}  // namespace packages
