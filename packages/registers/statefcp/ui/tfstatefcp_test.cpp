#include "packages/registers/statefcp/ui/tfstatefcp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include "packages/common/ui/colunas_visiveis.h"
#include "packages/common/testing/test_host.h"
#include "packages/registers/statefcp/statefcp_package.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"

namespace packages::statefcp::ui {
namespace {

namespace db = platform::db;

using platform::testing::Preenche;

class TfstatefcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) "
                          "VALUES (0, 534, 10, 'CAVALOS', '0101')");
  }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  testing::TestHost host_;
};

TEST_F(TfstatefcpTest, HostOpensTheRegisteredFormByName) {
  host_.Registra(&Register, "statefcp");
  bool viu = false;
  (void)host_.Abre("Tfstatefcp", "", [&](QWidget* form) {
    viu = true;
    EXPECT_EQ(form->windowTitle().toStdString(), "FCP - Fundo de combate a pobreza");
    form->close();
  });
  EXPECT_TRUE(viu);
}

TEST_F(TfstatefcpTest, NewRateTypedInTheEditFormIsCheckedStoredAndListed) {
  Tfstatefcp form(host_.MainForm());
  form.show();
  Tfcadstatefcp* cad = form.frmCadastro();
  EXPECT_EQ(cad->windowTitle().toStdString(), "Cadastro de Fundo de Combate a Pobreza");
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // OK with nothing typed: the first check, focus on the state code.
    cad->btnOK()->click();
    EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Selecione o Estado para continuar.");
    Preenche(cad->Estado().Codigo(), "35");
    EXPECT_EQ(cad->Estado().Descricao()->text().toStdString(), "SAO PAULO");
    Preenche(cad->Ncm().Codigo(), "0101' OR '1'='1");
    EXPECT_EQ(cad->Ncm().Descricao()->text().toStdString(), "");
    Preenche(cad->Ncm().Codigo(), "0101");
    EXPECT_EQ(cad->Ncm().Descricao()->text().toStdString(), "CAVALOS");
    cad->edtAliquota()->setText("0");
    cad->btnOK()->click();
    EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Digite uma aliquota para continuar.");
    cad->edtAliquota()->setText("2");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT FCP_GENE_ID_UF || '/' || FCP_GENE_ID_NCM FROM FCP"), "35/10");
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
  // Captions of the visible columns; the ids are hidden.
  const int estado = static_cast<int>(form.DmStatefcp().cdsFCP.FieldIndex("ESTADO"));
  EXPECT_EQ(form.grdBasico()->horizontalHeader()->model()->headerData(estado, Qt::Horizontal).toString().toStdString(),
            "Estado");
  EXPECT_TRUE(form.grdBasico()->isColumnHidden(static_cast<int>(form.DmStatefcp().cdsFCP.FieldIndex("FCP_ID"))));
  EXPECT_FALSE(form.grdBasico()->isColumnHidden(estado));

  // The same pair again: the duplicate message and no row.
  QTimer::singleShot(0, [&] {
    Preenche(cad->Estado().Codigo(), "35");
    Preenche(cad->Ncm().Codigo(), "0101");
    cad->edtAliquota()->setText("3");
    cad->btnOK()->click();
    EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
              "Não é possível salvar o lançamento atual, já existe um FCP lançado para este estado!");
    cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FCP"), "1");
}

// The list shows its columns under their titles in the register's order,
// the rate last, whatever order the query reads them in.
TEST_F(TfstatefcpTest, TheListShowsItsColumnsInTheRegistersOrder) {
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO FCP VALUES (1, 0, 502, 35, 0, 534, 10, 2)");
  Tfstatefcp form(host_.MainForm());
  form.show();
  const auto& cds = form.DmStatefcp().cdsFCP;
  std::vector<std::string> campos;
  for (size_t i = 0; i < cds.FieldCount(); ++i) campos.push_back(cds.FieldName(i));
  std::string titulos;
  for (const auto& coluna : packages::ui::ColunasVisiveis(*form.grdBasico(), campos)) {
    titulos += coluna.titulo.toStdString() + ";";
  }
  EXPECT_EQ(titulos, "Estado;Código NCM;Descrição NCM;Aliquota FCP;");
}

TEST_F(TfstatefcpTest, AltDownAndAKeyInTheDescriptionOpenTheStateSearch) {
  Tfstatefcp form(host_.MainForm());
  form.show();
  Tfcadstatefcp* cad = form.frmCadastro();
  QTimer::singleShot(0, [&] {
    host_.Funcoes().FilaEscolhaRegistro(0);  // first state by description
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(cad->Estado().Codigo(), &altBaixo);
    EXPECT_EQ(cad->Estado().Descricao()->text().toStdString(), "MINAS GERAIS");
    host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(cad->Estado().Descricao(), &letra);
    EXPECT_EQ(cad->Estado().Descricao()->text().toStdString(), "");
    EXPECT_EQ(cad->Estado().Codigo()->text().toStdString(), "");
    // The NCM's Alt+Down and button; a key in its description searches nothing.
    host_.Funcoes().FilaEscolhaRegistro(0);
    QApplication::sendEvent(cad->Ncm().Codigo(), &altBaixo);
    EXPECT_EQ(cad->Ncm().Codigo()->text().toStdString(), "10063021");  // first by description
    EXPECT_EQ(cad->Ncm().Descricao()->text().toStdString(), "ARROZ");
    host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
    QApplication::sendEvent(cad->Ncm().Descricao(), &letra);
    EXPECT_EQ(cad->Ncm().Descricao()->text().toStdString(), "ARROZ");
    cad->Ncm().Botao()->click();
    EXPECT_EQ(cad->Ncm().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Ncm().Descricao()->text().toStdString(), "");
    cad->edtAliquota()->setText("1,5");
    host_.Funcoes().FilaEscolhaRegistro(0);
    cad->Ncm().Botao()->click();
    host_.Funcoes().FilaEscolhaRegistro(0);
    cad->Estado().Botao()->click();
    EXPECT_EQ(cad->edtAliquota()->text().toStdString(), "1,50 %") << "the rate in its mask";
    cad->btnOK()->click();
    if (cad->isVisible()) cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  // Chosen by the buttons, both references are stored whole.
  EXPECT_EQ(Valor("SELECT FCP_GENE_EMPR_ID_UF || '/' || FCP_GENE_TGEN_ID_UF || '/' || FCP_GENE_ID_UF || '=' || "
                  "FCP_GENE_EMPR_ID_NCM || '/' || FCP_GENE_TGEN_ID_NCM || '/' || FCP_GENE_ID_NCM FROM FCP"),
            "0/502/31=0/534/1");
}

// In the state's description only a character typed searches: Enter moves on
// (as anywhere on the form), Tab moves on, Ctrl+C copies, Esc cancels the
// form, and the state chosen stays.
TEST_F(TfstatefcpTest, KeysThatMoveOnOrCancelInTheStateDescriptionKeepTheState) {
  Tfstatefcp form(host_.MainForm());
  form.show();
  Tfcadstatefcp* cad = form.frmCadastro();
  int buscas = 0;
  host_.Funcoes().OnEscolheRegistro = [&](const db::DataSet&) -> std::optional<size_t> {
    ++buscas;
    return std::nullopt;
  };
  struct Caso {
    const char* nome;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
    const char* texto;
    bool busca;
  };
  const Caso casos[] = {{"Enter", Qt::Key_Return, Qt::NoModifier, "\r", false},
                        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", false},
                        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", false},
                        {"a", Qt::Key_A, Qt::NoModifier, "a", true}};
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      Preenche(cad->Estado().Codigo(), "35");
      cad->Estado().Descricao()->setFocus();
      const int antes = buscas;
      QKeyEvent tecla(QEvent::KeyPress, c.tecla, c.modificadores, c.texto);
      QApplication::sendEvent(cad->Estado().Descricao(), &tecla);
      EXPECT_EQ(buscas - antes, c.busca ? 1 : 0);
      // Giving the search up empties the state; any other key keeps it.
      EXPECT_EQ(cad->Estado().Descricao()->text().toStdString(), c.busca ? "" : "SAO PAULO");
    }
    // Enter from the state's code walks past its description to its button.
    Preenche(cad->Estado().Codigo(), "35");
    cad->Estado().Codigo()->setFocus();
    for (int i = 0; i < 2; ++i) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(cad->focusWidget(), &enter);
    }
    EXPECT_EQ(cad->focusWidget(), cad->Estado().Botao());
    EXPECT_EQ(cad->Estado().Descricao()->text().toStdString(), "SAO PAULO");
    const int antes = buscas;
    cad->Estado().Descricao()->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QApplication::sendEvent(cad->Estado().Descricao(), &esc);
    EXPECT_EQ(buscas, antes);
    EXPECT_FALSE(cad->isVisible()) << "Esc cancels the form";
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FCP WHERE FCP_GENE_ID_UF = 35"), "0");
}

// A save the database refuses once (a trigger) is said in one box, the form
// stays, and the corrected save stores one row.
TEST_F(TfstatefcpTest, ASaveRefusedOnceIsSaidOnceAndTheRetryStoresOneRow) {
  db::ExecuteAutoCommit(host_.Conexao(), "CREATE EXCEPTION E_FCP_ALTA 'aliquota acima do permitido'");
  db::ExecuteAutoCommit(host_.Conexao(),
                        "CREATE TRIGGER FCP_ALTA FOR FCP BEFORE INSERT AS BEGIN "
                        "IF (NEW.FCP_ALIQUOTA > 50) THEN EXCEPTION E_FCP_ALTA; END");
  Tfstatefcp form(host_.MainForm());
  form.show();
  Tfcadstatefcp* cad = form.frmCadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    Preenche(cad->Estado().Codigo(), "35");
    Preenche(cad->Ncm().Codigo(), "0101");
    cad->edtAliquota()->setText("60");
    const size_t antes = host_.Dialogs().Alertas().size();
    cad->btnOK()->click();
    const auto alertas = host_.Dialogs().Alertas();
    ASSERT_EQ(alertas.size(), antes + 1);
    EXPECT_EQ(alertas.back().mensagem.rfind("Erro ao gravar o registro.\r[", 0), 0u);
    EXPECT_NE(alertas.back().mensagem.find("aliquota acima do permitido"), std::string::npos);
    EXPECT_TRUE(cad->isVisible());
    cad->edtAliquota()->setText("6");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(FCP_ALIQUOTA) FROM FCP WHERE FCP_GENE_ID_UF = 35"), "1/6.000000000000000");
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
}

// The FCP register's state is the same lookup as the ICMS register's: by
// its code; an abbreviation or a code of no state empties the fields
// without a word, and the rate is stored with the state found.
class EstadoDigitadoFcpTest : public TfstatefcpTest {};

TEST_F(EstadoDigitadoFcpTest, AStateIsTypedByItsCodeAndAnythingElseEmptiesTheFieldsSilently) {
  Tfstatefcp form(host_.MainForm());
  form.show();
  Tfcadstatefcp* cad = form.frmCadastro();
  const struct {
    const char* digitado;
    const char* estado;  // "" when none is found
  } casos[] = {{"35", "SAO PAULO"}, {"sp", ""}, {" 33 ", "RIO DE JANEIRO"}, {"ZZ", ""}, {"99", ""}};
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    for (const auto& c : casos) {
      SCOPED_TRACE(c.digitado);
      Preenche(cad->Estado().Codigo(), c.digitado);
      EXPECT_EQ(cad->Estado().Descricao()->text().toStdString(), c.estado);
      if (*c.estado == '\0') {
        EXPECT_EQ(cad->Estado().Codigo()->text().toStdString(), "");
      }
    }
    EXPECT_TRUE(host_.Dialogs().Alertas().empty()) << host_.Dialogs().Alertas().front().mensagem;
    cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FCP"), "0");
}

}  // namespace
}  // namespace packages::statefcp::ui
