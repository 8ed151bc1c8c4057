#include "packages/registers/pos/ui/tfpos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "packages/common/testing/test_host.h"
#include "packages/registers/pos/pos_package.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::pos::ui {
namespace {

namespace db = platform::db;

void Digita(QLineEdit* edit, const char* texto) {
  edit->setText(texto);
  edit->setModified(true);
  emit edit->editingFinished();
}

class TFPosTest : public ::testing::Test {
 protected:
  std::string Valor(const std::string& sql) {
    db::Transaction t(host_.Conexao());
    db::Statement st(t, sql);
    st.Execute();
    return st.Fetch() ? db::FormatValue(st.Get(0)) : "<nenhum>";
  }
  testing::TestHost host_;
};

TEST_F(TFPosTest, HostOpensTheRegisteredFormByName) {
  host_.Registra(&Register, "pos");
  bool viu = false;
  (void)host_.Abre("TFPos", "", [&](QWidget* form) {
    viu = true;
    EXPECT_EQ(form->windowTitle().toStdString(), "Cadastro de POS");
    form->close();
  });
  EXPECT_TRUE(viu);
}

TEST_F(TFPosTest, NewTerminalWithAcquirerFromTheLinkedRoutineIsStoredAndListedWithoutItsKey) {
  host_.Funcoes().OnExecutaRotina = [&](const RotinaPedido&) {
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) "
                          "VALUES (0, 550, 3, 'GETNET')");
  };
  TFPos form(host_.MainForm());
  form.show();
  TFCadastroPOS* cad = form.frmCadastro();
  EXPECT_EQ(cad->Adquirente().Codigo()->maxLength(), 8);
  QTimer::singleShot(0, [&] {
    cad->edtDescricao()->setText("CAIXA 1");
    cad->edtSerial()->setText("SN-1");
    cad->edtMerchantId()->setText("123");
    cad->edtChaveRequisicao()->setText("segredo");
    QLabel* link = cad->Adquirente().Legenda();
    EXPECT_EQ(link->text().toStdString(), "&Adquirente");
    EXPECT_EQ(link->buddy(), cad->Adquirente().Codigo()) << "an accelerator, not a literal \"&\"";
    QEvent entra(QEvent::Enter);
    QApplication::sendEvent(link, &entra);
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(link, &clique);
    QEvent sai(QEvent::Leave);
    QApplication::sendEvent(link, &sai);
    Digita(cad->Adquirente().Codigo(), "3");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "GETNET");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  ASSERT_EQ(host_.Funcoes().RotinasPedidas().size(), 1u);
  EXPECT_EQ(host_.Funcoes().RotinasPedidas()[0].rotina, "1726");
  EXPECT_EQ(Valor("SELECT POS_DESCRICAO || '/' || POS_SERIAL || '/' || POS_MERCHANTID || '/' || POS_GENE_ID_ADQUIRENTE "
                  "|| '/' || POS_CHAVE_REQUISICAO FROM POS"),
            "CAIXA 1/SN-1/123/3/segredo");
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
  const auto& cds = form.DmPos().cdsPos;
  EXPECT_TRUE(form.grdBasico()->isColumnHidden(static_cast<int>(cds.FieldIndex("POS_CHAVE_REQUISICAO"))));
  EXPECT_FALSE(form.grdBasico()->isColumnHidden(static_cast<int>(cds.FieldIndex("ADQUIRENTE"))));
}

// The acquirer's search button and code edit: a chosen acquirer fills the
// three fields, giving up or an unknown code empties them, and a terminal
// whose acquirer was blanked is saved without one and still listed.
TEST_F(TFPosTest, AcquirerSearchFillsOrEmptiesItAndATerminalWithoutOneIsStillListed) {
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) "
                        "VALUES (0, 550, 4, 'STONE')");
  TFPos form(host_.MainForm());
  form.show();
  TFCadastroPOS* cad = form.frmCadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    cad->edtDescricao()->setText("CAIXA 2");
    const auto& adquirentes = form.DmPos().cdsAdquirentes;
    host_.Funcoes().FilaEscolhaRegistro(1);
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(cad->Adquirente().Codigo(), &altBaixo);
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "") << "the button alone searches";
    cad->Adquirente().Botao()->click();
    EXPECT_EQ(cad->Adquirente().Codigo()->text().toStdString(), db::FormatValue(adquirentes.Get(1, "GENE_ID")));
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), db::FormatValue(adquirentes.Get(1, "GENE_DESCR")));
    host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
    cad->Adquirente().Botao()->click();
    EXPECT_EQ(cad->Adquirente().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "");
    Digita(cad->Adquirente().Codigo(), "4");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "STONE");
    Digita(cad->Adquirente().Codigo(), "99");
    EXPECT_EQ(cad->Adquirente().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "");
    Digita(cad->Adquirente().Codigo(), "4");
    Digita(cad->Adquirente().Codigo(), "");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  EXPECT_EQ(Valor("SELECT POS_DESCRICAO || '/' || COALESCE(POS_GENE_ID_ADQUIRENTE, -1) FROM POS"), "CAIXA 2/-1");
  form.btnPesquisar()->click();
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

}  // namespace
}  // namespace packages::pos::ui
