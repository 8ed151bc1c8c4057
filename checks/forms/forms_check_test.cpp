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
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "checks/forms/exame_janela.h"
#include "checks/forms/janela_da_loja.h"
#include "packages/common/form_registry.h"
#include "packages/common/package_loader.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/enter_avanca.h"
#include "platform/db/transaction.h"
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
    const std::filesystem::path arquivo = std::filesystem::path(VAREJON_BPL_DIR) / ("lib" + pacote + ".so");
    const packages::PackageLoad carga = loader.Load(arquivo);
    ASSERT_TRUE(carga.ok) << pacote << ": " << carga.erro;
    for (const std::string& classe : host.Registry().ClassesOf(pacote)) {
      SCOPED_TRACE(classe);
      bool mostrado = false;
      const size_t alertasAntes = host.Dialogs().Alertas().size();
      const packages::ui::Abertura abertura = host.Abre(classe, "", [&](QWidget* form) {
        mostrado = true;
        ExaminaComAbas(form, kFotos, classe, achados);
        ConfereEnter(form, classe, achados);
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

}  // namespace
}  // namespace checks::forms
