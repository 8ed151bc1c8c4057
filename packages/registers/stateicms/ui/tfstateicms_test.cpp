#include "packages/registers/stateicms/ui/tfstateicms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include "packages/common/ui/colunas_visiveis.h"
#include "packages/common/testing/test_host.h"
#include "packages/registers/stateicms/stateicms_package.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"

namespace packages::stateicms::ui {
namespace {

namespace db = platform::db;

using platform::testing::Preenche;

class TfstateicmsTest : public ::testing::Test {
 protected:
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  testing::TestHost host_;
};

TEST_F(TfstateicmsTest, HostOpensTheRegisteredFormByName) {
  host_.Registra(&Register, "stateicms");
  bool viu = false;
  (void)host_.Abre("Tfstateicms", "", [&](QWidget* form) {
    viu = true;
    form->close();
  });
  EXPECT_TRUE(viu);
}

TEST_F(TfstateicmsTest, TypedKeyAndStatesAreStoredAndATakenKeyIsRefused) {
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  for (int vez = 0; vez < 2; ++vez) {
    QTimer::singleShot(0, [&] {
      cad->edtCodigo()->setText("7");
      Preenche(cad->Origem().Codigo(), "35");
      EXPECT_EQ(cad->Origem().Descricao()->text().toStdString(), "SAO PAULO");
      Preenche(cad->Destino().Codigo(), "1) OR (1=1");
      EXPECT_EQ(cad->Destino().Descricao()->text().toStdString(), "");
      Preenche(cad->Destino().Codigo(), "33");
      EXPECT_EQ(cad->Destino().Descricao()->text().toStdString(), "RIO DE JANEIRO");
      cad->edtAliquota()->setText("12");
      cad->btnOK()->click();
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    form.btnNovo()->click();
  }
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(ICMS_GENE_ID_UF_DES) FROM ICMS WHERE ICMS_ID = 7"), "1/33");
  // The taken key is told once, by the register's own box.
  size_t recusas = 0;
  for (const auto& alerta : host_.Dialogs().Alertas()) {
    if (alerta.mensagem.rfind("ReconcileError:", 0) == 0 || alerta.mensagem.rfind("Erro ao gravar", 0) == 0) {
      ++recusas;
      EXPECT_EQ(alerta.mensagem.rfind("ReconcileError:", 0), 0u) << alerta.mensagem;
    }
  }
  EXPECT_EQ(recusas, 1u);

  // Alt+Down searches in the origin only.
  QTimer::singleShot(0, [&] {
    host_.Funcoes().FilaEscolhaRegistro(0);
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(cad->Destino().Codigo(), &altBaixo);
    EXPECT_EQ(cad->Destino().Descricao()->text().toStdString(), "");
    QApplication::sendEvent(cad->Origem().Codigo(), &altBaixo);
    EXPECT_EQ(cad->Origem().Descricao()->text().toStdString(), "MINAS GERAIS");
    // A key typed in the origin's description searches too; giving up
    // empties the origin. The destination searches by its button only.
    host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(cad->Origem().Descricao(), &letra);
    EXPECT_EQ(cad->Origem().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Origem().Descricao()->text().toStdString(), "");
    QApplication::sendEvent(cad->Destino().Descricao(), &letra);
    cad->edtAliquota()->setText("7");
    host_.Funcoes().FilaEscolhaRegistro(1);
    cad->Origem().Botao()->click();
    host_.Funcoes().FilaEscolhaRegistro(1);
    cad->Destino().Botao()->click();
    EXPECT_EQ(cad->Destino().Descricao()->text().toStdString(), cad->Origem().Descricao()->text().toStdString());
    EXPECT_EQ(cad->edtAliquota()->text().toStdString(), "7,00 %") << "the rate in its mask";
    cad->edtCodigo()->setText("10");
    cad->btnOK()->click();
    if (cad->isVisible()) cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  // The same state at both ends is accepted, each end with its whole reference.
  EXPECT_EQ(Valor("SELECT ICMS_GENE_EMPR_ID_UF_ORI || '/' || ICMS_GENE_TGEN_ID_UF_ORI || '/' || ICMS_GENE_ID_UF_ORI "
                  "|| '=' || ICMS_GENE_EMPR_ID_UF_DES || '/' || ICMS_GENE_TGEN_ID_UF_DES || '/' || ICMS_GENE_ID_UF_DES "
                  "FROM ICMS WHERE ICMS_ID = 10"),
            "0/502/33=0/502/33");

  // Giving up the destination's search empties it.
  QTimer::singleShot(0, [&] {
    Preenche(cad->Destino().Codigo(), "33");
    host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
    cad->Destino().Botao()->click();
    EXPECT_EQ(cad->Destino().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Destino().Descricao()->text().toStdString(), "");
    cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
}

// A search that fails (the states cannot be read) is told as an error with
// its text and leaves the form and its fields as they were; the search tried
// again once the database answers takes the state.
TEST_F(TfstateicmsTest, AFailedStateSearchIsToldAndTheNextOneTakesTheState) {
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    host_.Desconecta();
    host_.Funcoes().FilaEscolhaRegistro(0);
    cad->Origem().Botao()->click();
    const auto alertas = host_.Dialogs().Alertas();
    ASSERT_EQ(alertas.size(), 1u);
    EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
    EXPECT_FALSE(alertas[0].mensagem.empty());
    EXPECT_TRUE(cad->isVisible());
    EXPECT_EQ(cad->Origem().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Origem().Descricao()->text().toStdString(), "");
    host_.Reconecta();
    cad->Origem().Botao()->click();
    EXPECT_EQ(cad->Origem().Descricao()->text().toStdString(),
              db::FormatValue(form.dmstateicms().cdsEstados.Get(0, "GENE_DESCR")));
    EXPECT_EQ(host_.Dialogs().Alertas().size(), 1u);
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
}

// The list shows its columns under their titles in the register's order,
// the rate last, whatever order the query reads them in; read again, too.
TEST_F(TfstateicmsTest, TheListShowsItsColumnsInTheRegistersOrder) {
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO ICMS VALUES (1, 0, 502, 35, 0, 502, 33, 12)");
  Tfstateicms form(host_.MainForm());
  form.show();
  const auto& cds = form.dmstateicms().cdsIcms;
  std::vector<std::string> campos;
  for (size_t i = 0; i < cds.FieldCount(); ++i) campos.push_back(cds.FieldName(i));
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez == 0 ? "opened" : "read again");
    std::string titulos;
    for (const auto& coluna : packages::ui::ColunasVisiveis(*form.grdBasico(), campos)) {
      titulos += coluna.titulo.toStdString() + ";";
    }
    EXPECT_EQ(titulos, "Código;Estado de origem;Estado de destino;Valor aliquota;");
    form.btnPesquisar()->click();
  }
}

// The list's rate mask and the post error of a row without its key.
class TfstateicmsMascaraTest : public TfstateicmsTest {};

TEST_F(TfstateicmsMascaraTest, ARowWithoutKeyIsAPostErrorAndTheListShowsThePercentMask) {
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    Preenche(cad->Origem().Codigo(), "35");
    Preenche(cad->Destino().Codigo(), "33");
    cad->edtAliquota()->setText("12,5");
    cad->edtCodigo()->clear();  // the proposed code taken away
    cad->btnOK()->click();
    ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u) << "the post error alone, no second message";
    EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "PostError:Informe o Código icms antes de gravar.");
    EXPECT_TRUE(cad->isVisible()) << "the post was aborted, the form stays";
    cad->edtCodigo()->setText("8");
    cad->btnOK()->click();
    if (cad->isVisible()) cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT ICMS_ID FROM ICMS"), "8");
  auto* grade = form.grdBasico();
  const int aliquota = static_cast<int>(form.CdsBasico()->FieldIndex("ICMS_VALOR_ALIQUOTA"));
  ASSERT_EQ(grade->model()->rowCount(), 1);
  auto* delegado = dynamic_cast<QStyledItemDelegate*>(grade->itemDelegateForColumn(aliquota));
  ASSERT_NE(delegado, nullptr);
  EXPECT_EQ(delegado->displayText(grade->model()->index(0, aliquota).data(), QLocale()).toStdString(), "12,50%");
}

// A state is typed in the edit form by its code; an abbreviation, a code of
// no state or anything else empties the fields without a word, as every
// lookup that finds nothing.
class EstadoDigitadoTest : public TfstateicmsTest {};

TEST_F(EstadoDigitadoTest, AStateIsTypedByItsCodeAndAnythingElseEmptiesTheFieldsSilently) {
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  struct Caso {
    const char* digitado;
    const char* estado;  // "" when none is found
  };
  const Caso casos[] = {{"35", "SAO PAULO"}, {" 33 ", "RIO DE JANEIRO"}, {"SP", ""},
                        {"99", ""},          {"S", ""},                   {"1) OR (1=1", ""}};
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.digitado);
      Preenche(cad->Origem().Codigo(), "31");
      ASSERT_EQ(cad->Origem().Descricao()->text().toStdString(), "MINAS GERAIS");
      Preenche(cad->Origem().Codigo(), c.digitado);
      EXPECT_EQ(cad->Origem().Descricao()->text().toStdString(), c.estado);
      if (*c.estado == '\0') {
        EXPECT_EQ(cad->Origem().Codigo()->text().toStdString(), "");
      }
    }
    EXPECT_TRUE(host_.Dialogs().Alertas().empty()) << host_.Dialogs().Alertas().front().mensagem;
    cad->edtCodigo()->setText("9");
    Preenche(cad->Origem().Codigo(), "35");
    Preenche(cad->Destino().Codigo(), "31");
    cad->edtAliquota()->setText("12");
    cad->btnOK()->click();
    if (cad->isVisible()) cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT ICMS_GENE_ID_UF_ORI || '/' || ICMS_GENE_ID_UF_DES FROM ICMS WHERE ICMS_ID = 9"), "35/31");
}

// A code pasted with a blank, a tab or a line break at an end is that code:
// the form takes it, so the database never answers in its own words.
TEST_F(EstadoDigitadoTest, ACodePastedWithBlanksAtItsEndsIsStoredAsTheNumber) {
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  for (const char* codigo : {" 12 ", "13\t", "\t14\r\n"}) {
    SCOPED_TRACE(codigo);
    bool viu = false;
    QTimer::singleShot(0, [&] {
      viu = true;
      // The form closes whatever the checks found: a failure fails, never hangs.
      const auto fecha = qScopeGuard([&] {
        if (cad->isVisible()) cad->btnCancelar()->click();
      });
      cad->edtCodigo()->setText(codigo);
      Preenche(cad->Origem().Codigo(), "35");
      Preenche(cad->Destino().Codigo(), "33");
      cad->edtAliquota()->setText("12");
      cad->btnOK()->click();
      EXPECT_FALSE(cad->isVisible());
    });
    form.btnNovo()->click();
    EXPECT_TRUE(viu);
  }
  EXPECT_EQ(Valor("SELECT LIST(ICMS_ID) FROM (SELECT ICMS_ID FROM ICMS WHERE ICMS_ID BETWEEN 12 AND 14 ORDER BY 1)"),
            "12,13,14");
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

// The code is the clerk's to type: a new rate starts without one (none is
// proposed), OK without it is the post error and stores nothing, and the
// code typed then is the one stored.
class TfstateicmsCodigoTest : public TfstateicmsTest {};

TEST_F(TfstateicmsCodigoTest, ANewRateStartsWithoutACodeAndIsStoredUnderTheOneTyped) {
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO ICMS (ICMS_ID, ICMS_GENE_EMPR_ID_UF_ORI, ICMS_GENE_TGEN_ID_UF_ORI, "
                        "ICMS_GENE_ID_UF_ORI, ICMS_GENE_EMPR_ID_UF_DES, ICMS_GENE_TGEN_ID_UF_DES, ICMS_GENE_ID_UF_DES, "
                        "ICMS_VALOR_ALIQUOTA) VALUES (4, 0, 502, 35, 0, 502, 31, 12)");
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  std::string proposto = "<não lido>";
  QTimer::singleShot(0, [&] {
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    proposto = cad->edtCodigo()->text().toStdString();
    Preenche(cad->Origem().Codigo(), "35");
    Preenche(cad->Destino().Codigo(), "33");
    cad->edtAliquota()->setText("7");
    cad->btnOK()->click();
    ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
    EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "PostError:Informe o Código icms antes de gravar.");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ICMS"), "1");
    cad->edtCodigo()->setText("20");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_EQ(proposto, "");
  EXPECT_EQ(Valor("SELECT ICMS_GENE_ID_UF_ORI || '/' || ICMS_GENE_ID_UF_DES FROM ICMS WHERE ICMS_ID = 20"), "35/33");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ICMS"), "2");
}

// OK on a rate without its states is refused with a word on the field to
// fill, which takes the focus; nothing is saved, so no row the list cannot
// show (it joins the states) takes a code.
class TfstateicmsRecusaTest : public TfstateicmsTest {};

TEST_F(TfstateicmsRecusaTest, OkWithoutTheStatesNamesTheFieldAndSavesNothing) {
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  struct Caso {
    const char* origem;
    const char* destino;
    const char* aliquota;
    const char* mensagem;
    QWidget* foco;
  };
  const Caso casos[] = {
      {"", "", "", "Selecione o Estado de origem para continuar.", cad->Origem().Codigo()},
      {"", "33", "12", "Selecione o Estado de origem para continuar.", cad->Origem().Codigo()},
      {"35", "", "12", "Selecione o Estado de destino para continuar.", cad->Destino().Codigo()},
      {"35", "", "0", "Selecione o Estado de destino para continuar.", cad->Destino().Codigo()},
  };
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.origem) + "/" + c.destino + "/" + c.aliquota);
      Preenche(cad->Origem().Codigo(), c.origem);
      Preenche(cad->Destino().Codigo(), c.destino);
      cad->edtAliquota()->setText(c.aliquota);
      const size_t antes = host_.Dialogs().Alertas().size();
      cad->btnOK()->click();
      ASSERT_EQ(host_.Dialogs().Alertas().size(), antes + 1);
      EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, c.mensagem);
      EXPECT_EQ(host_.Dialogs().Alertas().back().tipo, platform::kAlertaAviso);
      EXPECT_TRUE(cad->isVisible()) << "the form stays for the field to be filled";
      EXPECT_EQ(cad->focusWidget(), c.foco);
    }
    cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ICMS"), "0");
}

// The register takes any rate: 0, or none at all, is stored as typed, and a
// stored rate of 0% opens, changes and is stored again like any other.
class TfstateicmsAliquotaTest : public TfstateicmsTest {};

TEST_F(TfstateicmsAliquotaTest, AnyRateIsStoredAndARateOfZeroCanBeEdited) {
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  const struct {
    const char* codigo;
    const char* aliquota;
    const char* gravada;
  } casos[] = {{"1", "0", "0.00"}, {"2", "", "<null>"}, {"3", "4,5", "4.50"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    QTimer::singleShot(0, [&] {
      const auto fecha = qScopeGuard([&] {
        if (cad->isVisible()) cad->btnCancelar()->click();
      });
      cad->edtCodigo()->setText(c.codigo);
      Preenche(cad->Origem().Codigo(), "35");
      Preenche(cad->Destino().Codigo(), "33");
      cad->edtAliquota()->setText(c.aliquota);
      cad->btnOK()->click();
      EXPECT_FALSE(cad->isVisible());
    });
    form.btnNovo()->click();
    EXPECT_TRUE(host_.Dialogs().Alertas().empty()) << host_.Dialogs().Alertas().front().mensagem;
    EXPECT_EQ(Valor(std::string("SELECT COALESCE(CAST(CAST(ICMS_VALOR_ALIQUOTA AS NUMERIC(9,2)) AS VARCHAR(20)), "
                                "'<null>') FROM ICMS WHERE ICMS_ID = ") + c.codigo),
              c.gravada);
  }

  // The stored 0% rate, opened from the list, takes a new destination and
  // is stored again.
  const int codigo = static_cast<int>(form.CdsBasico()->FieldIndex("ICMS_ID"));
  for (int linha = 0; linha < form.grdBasico()->model()->rowCount(); ++linha) {
    const QModelIndex i = form.grdBasico()->model()->index(linha, codigo);
    if (i.data().toString() == "1") form.grdBasico()->setCurrentIndex(i);
  }
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    EXPECT_EQ(cad->edtCodigo()->text().toStdString(), "1");
    Preenche(cad->Destino().Codigo(), "31");
    cad->btnOK()->click();
    EXPECT_FALSE(cad->isVisible());
  });
  form.btnAlterar()->click();
  EXPECT_TRUE(viu);
  EXPECT_TRUE(host_.Dialogs().Alertas().empty()) << host_.Dialogs().Alertas().front().mensagem;
  EXPECT_EQ(Valor("SELECT ICMS_GENE_ID_UF_DES || '/' || CAST(ICMS_VALOR_ALIQUOTA AS NUMERIC(9,2)) FROM ICMS"
                  " WHERE ICMS_ID = 1"),
            "31/0.00");
}

// A code that is no whole number is refused naming the field, before the
// database would answer in its own words; a stored rate changed to a free
// code keeps its one row.
TEST_F(TfstateicmsRecusaTest, ACodeThatIsNoWholeNumberIsRefusedNamingTheField) {
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO ICMS (ICMS_ID, ICMS_GENE_EMPR_ID_UF_ORI, ICMS_GENE_TGEN_ID_UF_ORI, "
                        "ICMS_GENE_ID_UF_ORI, ICMS_GENE_EMPR_ID_UF_DES, ICMS_GENE_TGEN_ID_UF_DES, ICMS_GENE_ID_UF_DES, "
                        "ICMS_VALOR_ALIQUOTA) VALUES (4, 0, 502, 35, 0, 502, 31, 12)");
  Tfstateicms form(host_.MainForm());
  form.show();
  Tfcadstateicms* cad = form.frmCadastro();
  form.grdBasico()->setCurrentIndex(form.grdBasico()->model()->index(0, 0));
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    for (const char* codigo : {"abc", "4a", "99999999999"}) {
      SCOPED_TRACE(codigo);
      cad->edtCodigo()->setText(codigo);
      const size_t antes = host_.Dialogs().Alertas().size();
      cad->btnOK()->click();
      const auto alertas = host_.Dialogs().Alertas();
      ASSERT_EQ(alertas.size(), antes + 1);
      EXPECT_EQ(alertas.back().mensagem, "Código icms: \"" + std::string(codigo) +
                                             "\" não é um número inteiro.\rDigite só algarismos (como 12).");
      EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
      EXPECT_TRUE(cad->isVisible());
      EXPECT_EQ(cad->focusWidget(), cad->edtCodigo());
    }
    cad->edtCodigo()->setText("6");
    cad->btnOK()->click();
  });
  form.btnAlterar()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT LIST(ICMS_ID || ':' || ICMS_GENE_ID_UF_ORI || '>' || ICMS_GENE_ID_UF_DES) FROM ICMS"), "6:35>31");
}

}  // namespace
}  // namespace packages::stateicms::ui
