// The forms check over the packages: every form class of every package the
// build makes, opened as the host opens it (loaded from bpl/, created by its
// registered name, shown modally) over the demo database on a 1366×768
// offscreen screen. Each window, and each page of its tabs, is looked at as
// a clerk would (ExaminaJanela), Enter is pressed on its first field to see
// the focus move on, and its picture is saved under <build>/forms/. The test
// fails naming the window and the widget.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QStandardItemModel>
#include <filesystem>
#include <functional>
#include <optional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "checks/forms/exame_janela.h"
#include "checks/forms/exame_lugar.h"
#include "checks/forms/janela_da_loja.h"
#include "packages/common/form_registry.h"
#include "packages/common/package_loader.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/common/ui/search_dialog.h"
#include "packages/common/ui/tf_basico.h"
#include "platform/core/dialogs.h"
#include "platform/core/paths.h"
#include "platform/db/transaction.h"
#include "platform/testing/source_tree.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/test_application.h"

namespace checks::forms {
namespace {

const std::filesystem::path kFotos = VAREJON_FORMS_PICTURES;

// The offscreen screen of the program is a shop's 1366×768 monitor, set
// before the application object exists (static initialisation).
const bool kTelaDaLoja = [] {
  PreparaTelaDaLoja(kFotos);
  return true;
}();

// The first day's first service order, in progress.
void InsereOrdemEmAndamento(packages::testing::TestHost& host) {
  platform::db::ExecuteAutoCommit(
      host.Conexao(),
      "INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
      " OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, OSSP_DTA_CADASTRO, OSSP_VALOR_SERVICO, OSSP_VALOR_OS, OSSP_USER_ID)"
      " VALUES (1, 1, '00001-26', 1, 1, 0, 1, 1, '2026-03-02 09:30:00', 1234.5, 1234.5, 1)");
}

// The counter's keyboard flow: Enter on the first field of the window that
// takes the focus and has no Enter of its own moves the focus on.
void ConfereEnter(QWidget* janela, const std::string& nome, std::vector<std::string>& achados) {
  for (QWidget* campo : janela->findChildren<QWidget*>()) {
    const bool simples = qobject_cast<QLineEdit*>(campo) != nullptr || qobject_cast<QAbstractSpinBox*>(campo) != nullptr ||
                         qobject_cast<QComboBox*>(campo) != nullptr || qobject_cast<QCheckBox*>(campo) != nullptr;
    if (!simples || campo->focusProxy() != nullptr || !campo->isVisible() || !campo->isEnabled()) continue;
    if ((campo->focusPolicy() & Qt::TabFocus) == 0 || !packages::ui::EnterAvancaEm(campo)) continue;
    // A line edit inside a spin box or a combo is that control's.
    if (qobject_cast<QAbstractSpinBox*>(campo->parentWidget()) != nullptr ||
        qobject_cast<QComboBox*>(campo->parentWidget()) != nullptr) {
      continue;
    }
    janela->activateWindow();
    campo->setFocus(Qt::TabFocusReason);
    if (janela->focusWidget() != campo) continue;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(campo, &enter);
    if (janela->focusWidget() == campo) {
      achados.push_back(nome + " › " + campo->objectName().toStdString() + ": Enter não passa ao próximo campo");
    }
    return;
  }
}

// A list read only once the user asks (the labels' products, the slips, the
// daily movement): read with its own button, any box it raises left at
// once. True when it was read.
bool LeListaPedida(QWidget* form) {
  auto* basico = dynamic_cast<packages::ui::TfBasico*>(form);
  if (basico == nullptr || (basico->CdsBasico() != nullptr && basico->CdsBasico()->FieldCount() > 0)) return false;
  for (const char* nome : {"btnFiltrar", "btnListar"}) {
    auto* listar = form->findChild<QPushButton*>(nome);
    if (listar == nullptr || !listar->isVisibleTo(form) || !listar->isEnabled()) continue;
    QTimer::singleShot(0, form, [form] {
      if (auto* outra = qobject_cast<QDialog*>(QApplication::activeModalWidget()); outra != nullptr && outra != form) {
        outra->reject();
      }
    });
    listar->click();
    QApplication::processEvents();
    return true;
  }
  return false;
}

// Such a list looked at with its rows.
void ExaminaListaPedida(QWidget* form, const std::string& classe, std::vector<std::string>& achados) {
  if (LeListaPedida(form)) ExaminaComAbas(form, kFotos, classe + "-lista", achados);
}

// The search windows of the form's own lookups (the "..." beside a code):
// each opened over its list, looked at and left without a choice.
void ExaminaBuscas(QWidget* form, const std::string& classe, packages::testing::TestHost& host,
                   std::vector<std::string>& achados) {
  for (QPushButton* botao : form->findChildren<QPushButton*>()) {
    if (!botao->objectName().startsWith("btnPesq") || !botao->isVisibleTo(form) || !botao->isEnabled()) continue;
    const std::string nome = classe + "-" + botao->objectName().toStdString();
    host.Funcoes().OnEscolheRegistro = [&](const platform::db::DataSet& dados) -> std::optional<size_t> {
      return packages::ui::EscolheRegistro(form, dados, [&](QWidget* janela) {
        ExaminaComAbas(janela, kFotos, nome, achados);
        if (auto* dialogo = qobject_cast<QDialog*>(janela)) dialogo->reject();
      });
    };
    botao->click();
    host.Funcoes().OnEscolheRegistro = nullptr;
  }
}

// The windows a form opens by itself that a clerk meets at once: a list
// form's edit form (its "Alterar" on the first row), and the NF-e list
// with every note of the demo company.
void ExaminaOutrasVistas(QWidget* form, const std::string& classe, std::vector<std::string>& achados,
                         std::set<std::string>& vistas) {
  if (classe == "TfNfe") {
    for (QDateEdit* data : form->findChildren<QDateEdit*>()) data->setDate(data->minimumDate());
    if (auto* todas = form->findChildren<QRadioButton*>().value(7)) todas->setChecked(true);
    if (auto* filtrar = form->findChild<QPushButton*>("btnFiltrar")) filtrar->click();
    ExaminaComAbas(form, kFotos, classe + "-todas", achados);
  }
  // The first row's edit form, or a new one's when the list is empty.
  auto* grade = form->findChild<QTableView*>();
  const bool vazia = grade == nullptr || grade->model() == nullptr || grade->model()->rowCount() == 0;
  auto* alterar = form->findChild<QPushButton*>(vazia ? "btnNovo" : "btnAlterar");
  if (alterar == nullptr || !alterar->isVisibleTo(form) || !alterar->isEnabled()) return;
  QTimer::singleShot(0, form, [&, form] {
    QWidget* cadastro = QApplication::activeModalWidget();
    if (cadastro == nullptr || cadastro == form) return;
    vistas.insert(classe + "-cadastro");
    ExaminaComAbas(cadastro, kFotos, classe + "-cadastro", achados);
    ConfereEnter(cadastro, classe + "-cadastro", achados);
    if (auto* dialogo = qobject_cast<QDialog*>(cadastro)) dialogo->reject();
  });
  alterar->click();
}

TEST(FormsCheck, EveryPackageFormFitsTheShopsScreenAndShowsItsGridsReadably) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
  packages::testing::TestHost host;
  // The logged user holds the demo company, as every installation's users
  // hold theirs: the settings list then has its row, and the settings
  // editor opens and is examined like every other form.
  platform::db::ExecuteAutoCommit(host.Conexao(),
                                  "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 1, 1)");
  std::vector<std::string> registro;
  packages::PackageLoader loader(host.Registry(), [&](const std::string& s) { registro.push_back(s); });

  std::vector<std::string> achados;
  std::set<std::string> vistas;
  int abertos = 0;
  std::istringstream pacotes(VAREJON_PACKAGE_LIST);
  for (std::string pacote; std::getline(pacotes, pacote, ',');) {
    const std::filesystem::path arquivo = std::filesystem::path(platform::testing::BplDir()) / ("lib" + pacote + ".so");
    const packages::PackageLoad carga = loader.Load(arquivo);
    ASSERT_TRUE(carga.ok) << pacote << ": " << carga.erro;
    // The package's message boxes name the version its file holds: the host's.
    EXPECT_EQ(platform::VersaoAlerta(arquivo), platform::VersaoCompilada()) << pacote;
    for (const std::string& classe : host.Registry().ClassesOf(pacote)) {
      SCOPED_TRACE(classe);
      bool mostrado = false;
      const size_t alertasAntes = host.Dialogs().Alertas().size();
      const packages::ui::Abertura abertura = host.Abre(classe, "", [&](QWidget* form) {
        mostrado = true;
        ExaminaComAbas(form, kFotos, classe, achados);
        ConfereEnter(form, classe, achados);
        ExaminaBuscas(form, classe, host, achados);
        ExaminaListaPedida(form, classe, achados);
        ExaminaOutrasVistas(form, classe, achados, vistas);
        form->close();
        if (auto* dialogo = qobject_cast<QDialog*>(form); dialogo != nullptr && dialogo->isVisible()) {
          dialogo->done(QDialog::Rejected);
        }
      });
      EXPECT_TRUE(abertura.aberto) << classe << ": " << abertura.erro;
      EXPECT_TRUE(mostrado) << classe;
      abertos += mostrado;
      const std::vector<platform::AlertaPedido> alertas = host.Dialogs().Alertas();
      for (size_t i = alertasAntes; i < alertas.size(); ++i) {
        std::cout << "[" << classe << "] alerta: " << alertas[i].mensagem << "\n";
      }
    }
  }
  EXPECT_GE(abertos, 15);
  EXPECT_EQ(vistas.count("TFConfiguracoes-cadastro"), 1u) << "the settings editor was examined";
  EXPECT_TRUE(achados.empty()) << achados.size() << " achados:\n" << Relatorio(achados);
}

// A list shows its titles and formats only once it has rows to show: the
// service-order list on the first day's data after the first order, as the
// counter sees it.
TEST(FormsCheck, ServiceOrderListWithAnOrderShowsItsGridReadably) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  packages::testing::TestHost host(packages::testing::TestHost::Content::kFirstDay);
  InsereOrdemEmAndamento(host);
  packages::PackageLoader loader(host.Registry(), [](const std::string&) {});
  const packages::PackageLoad carga = loader.Load(std::filesystem::path(platform::testing::BplDir()) / "libserviceorders.so");
  ASSERT_TRUE(carga.ok) << carga.erro;
  std::vector<std::string> achados;
  int linhas = -1;
  const packages::ui::Abertura abertura = host.Abre("TfOs_Simplificada", "", [&](QWidget* form) {
    if (auto* grade = form->findChild<QTableView*>(); grade != nullptr && grade->model() != nullptr) {
      linhas = grade->model()->rowCount();
    }
    ExaminaComAbas(form, kFotos, "TfOs_Simplificada-com-ordem", achados);
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(linhas, 1) << "the order is listed";
  EXPECT_TRUE(achados.empty()) << achados.size() << " achados:\n" << Relatorio(achados);
}

// Clicks `botao`, runs `passos` on the window named `nome` the click opens
// modally and ends that window if it is still open; false (and a finding)
// when no such window opened.
bool ClicaEDirige(QWidget* form, QPushButton* botao, const char* nome, const std::function<void(QDialog&)>& passos,
                  const std::string& classe, std::vector<std::string>& achados) {
  bool abriu = false;
  bool rodou = false;
  QTimer::singleShot(0, form, [&] {
    rodou = true;
    auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (janela == nullptr || janela == form) return;
    if (janela->objectName() == nome) {
      abriu = true;
      passos(*janela);
    }
    if (janela->isVisible()) janela->reject();
  });
  botao->click();
  if (!rodou) QApplication::processEvents();
  if (!abriu) achados.push_back(classe + ": " + botao->objectName().toStdString() + " não abriu " + nome);
  return abriu;
}

// The search window, the filter dialog and "&Pesquisar" of one list form.
void ExaminaBusca(packages::ui::TfBasico& form, const std::string& classe, std::set<std::string>& filtradas,
                  std::vector<std::string>& achados) {
  platform::db::DataSet& ds = *form.CdsBasico();
  QTableView* grade = form.grdBasico();
  const int linhas = grade->model() == nullptr ? 0 : grade->model()->rowCount();
  if (!form.btnLocalizar()->isVisibleTo(&form)) {
    achados.push_back(classe + ": sem o botão Localizar");
    return;
  }
  // The search window, on what the last row shows.
  std::string procurado;
  ClicaEDirige(&form, form.btnLocalizar(), "frmLocalizar", [&](QDialog& d) {
    auto* cancelar = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    if (cancelar->text() != "Cancelar") achados.push_back(classe + ": Localizar mostra " + cancelar->text().toStdString());
    auto* campos = d.findChild<QComboBox*>("cmbCampoLocalizar");
    if (campos->count() < 2) achados.push_back(classe + ": Localizar sem colunas");
    for (int c = 1; linhas > 0 && c < campos->count() && procurado.empty(); ++c) {
      procurado = grade->model()->index(linhas - 1, campos->itemData(c).toInt()).data().toString().trimmed().toStdString();
    }
    if (procurado.empty()) return;
    auto* busca = d.findChild<QLineEdit*>("edtLocalizar");
    busca->setText(QString::fromStdString(procurado));
    Q_EMIT busca->returnPressed();
  }, classe, achados);
  if (!procurado.empty()) {
    bool mostra = false;
    const QModelIndex atual = grade->currentIndex();
    for (int c = 0; atual.isValid() && c < grade->model()->columnCount(); ++c) {
      mostra = mostra || grade->model()->index(atual.row(), c).data().toString().contains(
                             QString::fromStdString(procurado), Qt::CaseInsensitive);
    }
    if (!mostra) achados.push_back(classe + ": Localizar não foi à linha de \"" + procurado + "\"");
  }

  // A list that offers no filter (its button hidden or off) is not filtered.
  if (!form.btnFiltro()->isVisibleTo(&form) || !form.btnFiltro()->isEnabled()) return;
  filtradas.insert(classe);
  // A text column the list shows, and the start of its first value; an
  // empty list gets a value no row holds.
  std::string campo, valor;
  const bool filtrou = ClicaEDirige(&form, form.btnFiltro(), "frmFiltro", [&](QDialog& d) {
    auto* campos = d.findChild<QComboBox*>("cmbCampo1");
    for (int c = 1; c < campos->count() && campo.empty(); ++c) {
      const std::string nome = campos->itemData(c).toString().toStdString();
      if (ds.FieldType(ds.FieldIndex(nome)).kind != platform::db::Value::Kind::kText) continue;
      const std::string primeiro = ds.RowCount() > 0 ? platform::db::FormatValue(ds.Get(0, nome)) : std::string();
      if (ds.RowCount() > 0 && primeiro.empty()) continue;
      campo = nome;
      valor = primeiro.substr(0, 4);
      campos->setCurrentIndex(c);
    }
    if (campo.empty()) {
      campos->setCurrentIndex(1);
      campo = campos->itemData(1).toString().toStdString();
    }
    d.findChild<QLineEdit*>("edtValor1")->setText(valor.empty() ? "zz'q" : QString::fromStdString(valor));
    d.findChild<QPushButton*>("btnAplicarFiltro")->click();
  }, classe, achados);
  if (!filtrou) return;
  const size_t filtradasLinhas = ds.RowCount();
  if (form.lblFiltro()->text().isEmpty()) achados.push_back(classe + ": o filtro em vigor não aparece");
  if (valor.empty() ? filtradasLinhas != 0 : filtradasLinhas == 0) {
    achados.push_back(classe + ": o filtro em " + campo + " deixou " + std::to_string(filtradasLinhas) + " linhas");
  }
  for (size_t r = 0; !valor.empty() && r < ds.RowCount(); ++r) {
    if (!QString::fromStdString(platform::db::FormatValue(ds.Get(r, campo)))
             .contains(QString::fromStdString(valor), Qt::CaseInsensitive)) {
      achados.push_back(classe + ": o filtro deixou uma linha sem \"" + valor + "\" em " + campo);
      break;
    }
  }
  if (form.btnPesquisar()->isVisibleTo(&form)) {
    // Read again, with nothing else opened on the way.
    bool rodou = false;
    QTimer::singleShot(0, &form, [&] {
      rodou = true;
      if (auto* outra = qobject_cast<QDialog*>(QApplication::activeModalWidget()); outra != nullptr && outra != &form) {
        achados.push_back(classe + ": Pesquisar abriu " + outra->objectName().toStdString());
        outra->reject();
      }
    });
    form.btnPesquisar()->click();
    if (!rodou) QApplication::processEvents();
    if (ds.RowCount() != filtradasLinhas) achados.push_back(classe + ": Pesquisar não manteve o filtro");
  }
  ClicaEDirige(&form, form.btnFiltro(), "frmFiltro",
               [](QDialog& d) { d.findChild<QPushButton*>("btnLimparFiltro")->click(); }, classe, achados);
  if (grade->model()->rowCount() != linhas) achados.push_back(classe + ": Limpar filtro não trouxe a lista toda");
}

// Every list form of every package, as the host opens it over the demo
// database: "Localizar" opens the search window over the grid's columns and
// puts the grid on the row found; "Filtro" narrows the list read again from
// the database (the package's own query under the typed condition, a quote
// in it taken as a value) and "Limpar filtro" brings it all back;
// "&Pesquisar" reads it again under the filter in force.
TEST(FormsCheckBusca, EveryListFormOfEveryPackageFindsAndFiltersItsList) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  // The demo installation's first day, with an order in progress.
  packages::testing::TestHost host(packages::testing::TestHost::Content::kFirstDay);
  InsereOrdemEmAndamento(host);
  packages::PackageLoader loader(host.Registry(), [](const std::string&) {});
  std::vector<std::string> achados;
  std::set<std::string> filtradas;
  std::istringstream pacotes(VAREJON_PACKAGE_LIST);
  for (std::string pacote; std::getline(pacotes, pacote, ',');) {
    const packages::PackageLoad carga = loader.Load(std::filesystem::path(platform::testing::BplDir()) / ("lib" + pacote + ".so"));
    ASSERT_TRUE(carga.ok) << pacote << ": " << carga.erro;
    for (const std::string& classe : host.Registry().ClassesOf(pacote)) {
      SCOPED_TRACE(classe);
      const packages::ui::Abertura abertura = host.Abre(classe, "", [&](QWidget* janela) {
        auto* form = dynamic_cast<packages::ui::TfBasico*>(janela);
        LeListaPedida(janela);
        if (form != nullptr && form->CdsBasico() != nullptr && form->CdsBasico()->FieldCount() > 0) {
          const size_t alertasAntes = host.Dialogs().Alertas().size();
          ExaminaBusca(*form, classe, filtradas, achados);
          const std::vector<platform::AlertaPedido> alertas = host.Dialogs().Alertas();
          for (size_t i = alertasAntes; i < alertas.size(); ++i) achados.push_back(classe + ": alerta " + alertas[i].mensagem);
        }
        janela->close();
        if (auto* dialogo = qobject_cast<QDialog*>(janela); dialogo != nullptr && dialogo->isVisible()) {
          dialogo->done(QDialog::Rejected);
        }
      });
      EXPECT_TRUE(abertura.aberto) << classe << ": " << abertura.erro;
    }
  }
  // The list forms of the registers, labels, users, slips, service
  // orders and notes (the settings list offers no filter).
  for (const char* classe : {"Tfstatefcp", "Tfstateicms", "TFPaymentterms", "TFPos", "TFEtiquetas", "TfUsuario",
                             "TfCustomerslips", "TfOs_Simplificada", "TfNfe"}) {
    EXPECT_EQ(filtradas.count(classe), 1u) << classe << " entre " << ::testing::PrintToString(filtradas);
  }
  EXPECT_TRUE(achados.empty()) << achados.size() << " achados:\n" << Relatorio(achados);
}

// The rules on cut text and low grids, on the shapes met in the label
// printing window, its layout picker and the users' permissions tab: each
// shape is a finding, and the same widget shown whole is none.
TEST(FormsCheckCortes, CutTitlesOneRowGridsAndTextsShownWithoutTheirStartAreFindings) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  QDialog janela;
  janela.setObjectName("janela");
  janela.resize(900, 600);
  auto* empresa = new QLineEdit(&janela);
  empresa->setObjectName("edtEmpresa");
  empresa->setGeometry(10, 10, 120, 24);
  auto* busca = new QLineEdit(&janela);
  busca->setObjectName("ctlFiltroBase");
  busca->setPlaceholderText("Localizar na lista");
  busca->setClearButtonEnabled(true);
  busca->setGeometry(10, 40, 40, 24);
  QStandardItemModel modelo(3, 2);
  modelo.setHorizontalHeaderLabels({"Unidade de venda", "Caracteres por Coluna"});
  auto* grade = new QTableView(&janela);
  grade->setObjectName("grdBasico");
  grade->setModel(&modelo);
  grade->setGeometry(10, 80, 400, 300);
  janela.show();
  QApplication::processEvents();
  const auto achados = [&] { return Relatorio(ExaminaJanela(&janela, RegrasDoSistema())); };

  grade->setFocus();  // the user is elsewhere
  empresa->setText("Mercearia Modelo Ltda - Matriz");  // the cursor at the end
  grade->horizontalHeader()->resizeSection(0, 60);
  grade->horizontalHeader()->setStretchLastSection(true);
  grade->setColumnWidth(1, 40);
  grade->setGeometry(10, 80, 200, grade->horizontalHeader()->height() + grade->verticalHeader()->defaultSectionSize() + 4);
  QApplication::processEvents();
  const std::string cortes = achados();
  for (const char* esperado : {"edtEmpresa: o texto \"Mercearia Modelo Ltda - Matriz\" aparece sem o começo",
                               "ctlFiltroBase: o texto de ajuda \"Localizar na lista\" não cabe",
                               "grdBasico: coluna 1 \"Unidade de venda\": título cortado",
                               "grdBasico: coluna 2 \"Caracteres por Coluna\": título cortado",
                               "grdBasico: a grade mostra menos de duas linhas"}) {
    EXPECT_NE(cortes.find(esperado), std::string::npos) << esperado << " em:\n" << cortes;
  }

  empresa->setCursorPosition(0);
  busca->setGeometry(10, 40, 240, 24);
  grade->horizontalHeader()->setStretchLastSection(false);
  grade->resizeColumnsToContents();
  grade->setGeometry(10, 80, 600, 300);
  QApplication::processEvents();
  EXPECT_EQ(achados(), "");
}

// The rules themselves, on the cases the issue met in the forms.
TEST(FormsCheckRules, ColumnNamesAndRawValuesAreToldApartFromTitlesAndFormattedValues) {
  EXPECT_TRUE(PareceNomeDeColuna("NTFI_ID"));
  EXPECT_TRUE(PareceNomeDeColuna("GENE_DESCR USER_ID"));
  EXPECT_TRUE(PareceNomeDeColuna("CSIS_ID"));
  EXPECT_FALSE(PareceNomeDeColuna("CFOP"));
  EXPECT_FALSE(PareceNomeDeColuna("Nº.  Nota"));
  EXPECT_FALSE(PareceNomeDeColuna("Situação Nfe"));
  struct Caso {
    const char* titulo;
    const char* valor;
    bool semFormato;
  };
  const Caso casos[] = {
      {"Valor", "1234,5", true},          {"Valor", "1.234,50", false},   {"Valor", "12.5", true},
      {"Valor", "0,50", false},           {"Qtde", "60", false},          {"CNPJ", "11222333000181", true},
      {"CNPJ", "11.222.333/0001-81", false}, {"CEP", "01001000", true},   {"Fone", "1133334444", true},
      {"Fone", "(11) 3333-4444", false},  {"Data", "2026-01-31", true},  {"Data", "31/01/2026", false},
      {"Nº.  Nota", "1234", false},       {"Cliente", "", false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(!ValorSemFormato(c.titulo, c.valor).empty(), c.semFormato) << c.titulo << " " << c.valor;
  }
}

// The message boxes of the programs and packages, as the clerk meets them
// (every kind, OK and Yes/No, both caption styles): each is as wide as its
// title needs and inside the screen's free area.
TEST(FormsCheckCaixas, EveryMessageBoxShowsItsTitleWholeOnTheScreen) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  std::vector<std::string> achados;
  int vistas = 0;
  for (const bool estiloCaixa : {false, true}) {
    platform::QtDialogsOptions opcoes;
    opcoes.messageBoxStyle = estiloCaixa;
    opcoes.tag = 123456;
    opcoes.beforeShow = [&](QMessageBox& caixa) {
      QTimer::singleShot(0, &caixa, [&] {
        ++vistas;
        for (const std::string& a : ExaminaLugarETitulo(&caixa)) achados.push_back(a);
        caixa.done(QMessageBox::Ok);
      });
    };
    platform::QtDialogs dialogs(opcoes);
    for (const int tipo : {platform::kAlertaInformacao, platform::kAlertaAviso, platform::kAlertaErro}) {
      for (const bool confirmar : {false, true}) dialogs.Alerta("OK", tipo, confirmar);
    }
  }
  EXPECT_EQ(vistas, 12);
  EXPECT_TRUE(achados.empty()) << achados.size() << " achados:\n" << Relatorio(achados);
}

}  // namespace
}  // namespace checks::forms
