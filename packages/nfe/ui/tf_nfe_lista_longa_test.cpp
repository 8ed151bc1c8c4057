// The main form's "Todas" over more notes than its first read: the first
// rows show before the rest are read, the rest arrive while the window idles
// or the grid scrolls, and marks, the counter, sorting and a new filter all
// cover every note, checked against the database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::nfe::ui {
namespace {

// Several batches past the first read.
constexpr int kNotas = 3300;

class TfNfeListaLongaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    platform::db::Transaction t(host_.Conexao());
    platform::db::Statement s(t, "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, "
                                 "NTFI_SITUACAO_NFE, NTFI_DEST_NOME) VALUES (:ID, 1, :NUM, :SIT, :NOME)");
    for (int i = 1; i <= kNotas; ++i) {
      s.Set("ID", 500000 + i);
      s.Set("NUM", i);
      s.Set("SIT", i % 7);
      s.Set("NOME", "Cliente " + std::to_string(i));
      s.Execute();
    }
    t.Commit();
    form_ = std::make_unique<TfNfe>(host_.Funcoes());
    form_->resize(1366, 768);
    form_->show();
    for (QDateEdit* data : form_->findChildren<QDateEdit*>()) data->setDate(data->minimumDate());
  }

  int64_t Valor(const std::string& sql) { return platform::db::testing::Conta(host_.Conexao(), sql); }
  int64_t Aguardando() {
    return Valor("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_SITUACAO_NFE = 0");
  }
  // Transactions open on the form's attachment, the counting one included.
  int64_t Transacoes() {
    return Valor("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
  }

  void Filtra(int situacao) {
    form_->findChild<QButtonGroup*>()->button(situacao)->setChecked(true);
    QTest::mouseClick(form_->findChild<QPushButton*>("btnFiltrar"), Qt::LeftButton);
  }
  QTableView* Grade() { return form_->findChild<QTableView*>("grdPedidos"); }
  QString Contador() { return form_->findChild<QLineEdit*>("edtSelecionadas")->text(); }
  int Coluna(const char* campo) { return static_cast<int>(form_->Dm().cdsNotaFiscal.FieldIndex(campo)); }
  // A cell as the grid shows it, in view order.
  QString Celula(int linha, const char* campo) {
    return Grade()->model()->index(linha, Coluna(campo)).data().toString();
  }
  // Lets the window run until the list has every note; the bound only
  // stops a list that would never end.
  void AteLerTudo() {
    for (int i = 0; i < 10000 && form_->Dm().cdsNotaFiscal.Fetching(); ++i) QApplication::processEvents();
    ASSERT_FALSE(form_->Dm().cdsNotaFiscal.Fetching());
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  std::unique_ptr<TfNfe> form_;
};

TEST_F(TfNfeListaLongaTest, FirstRowsShowAtOnceAndScrollingToTheEndShowsTheLastNote) {
  const int64_t total = Valor("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1");
  Filtra(7);
  // Painted before the rest is read; no count yet, rather than a wrong one.
  Grade()->viewport()->repaint();
  const int primeiras = Grade()->model()->rowCount();
  EXPECT_GT(primeiras, 0);
  EXPECT_LT(primeiras, total);
  EXPECT_TRUE(form_->Dm().cdsNotaFiscal.Fetching());
  EXPECT_EQ(Celula(0, "NTFI_ID").toLongLong(), Valor("SELECT MIN(NTFI_ID) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1"));
  EXPECT_EQ(Contador(), "");
  EXPECT_EQ(Transacoes(), 2);  // the list's reading snapshot
  // The tool menu works on the current note, one already read: no waiting.
  form_->Ferramentas().AplicaRegras();
  EXPECT_TRUE(form_->Dm().cdsNotaFiscal.Fetching());

  // The clerk scrolls to the end, again and again as more notes arrive.
  for (int i = 0; i < 10000 && form_->Dm().cdsNotaFiscal.Fetching(); ++i) {
    QTest::keyClick(Grade(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
  }
  QTest::keyClick(Grade(), Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_EQ(Grade()->model()->rowCount(), total);
  const int ultima = Grade()->currentIndex().row();
  EXPECT_EQ(ultima, total - 1);
  EXPECT_EQ(Celula(ultima, "NTFI_NUMERO_NOTA").toInt(), kNotas);
  EXPECT_EQ(Grade()->rowAt(Grade()->viewport()->height() - 2), ultima);
  // Every waiting note is marked, counted once every note is in.
  EXPECT_EQ(Contador().toLongLong(), Aguardando());
  EXPECT_EQ(static_cast<int64_t>(form_->Marcadas().size()), Aguardando());
  EXPECT_EQ(Transacoes(), 1);
}

// An action asks for the marked notes while the rest is still coming: it
// gets every waiting note, and a mark the clerk toggled early stays.
TEST_F(TfNfeListaLongaTest, MarksAndTheCounterCoverEveryNoteWhenAnActionNeedsThem) {
  Filtra(7);
  ASSERT_TRUE(form_->Dm().cdsNotaFiscal.Fetching());
  ASSERT_NE(form_->Dm().cdsNotaFiscal.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 0);
  const QModelIndex primeira = Grade()->model()->index(0, form_->ColunaSelecao());
  QTest::mouseClick(Grade()->viewport(), Qt::LeftButton, {}, Grade()->visualRect(primeira).center());
  EXPECT_EQ(Contador(), "");
  const std::vector<size_t> marcadas = form_->Marcadas();
  EXPECT_FALSE(form_->Dm().cdsNotaFiscal.Fetching());
  EXPECT_EQ(static_cast<int64_t>(marcadas.size()), Aguardando() + 1);
  EXPECT_EQ(Contador().toLongLong(), Aguardando() + 1);
  ASSERT_FALSE(marcadas.empty());
  EXPECT_EQ(marcadas.front(), 0u);
  for (size_t r : marcadas) {
    if (r != 0) {
      EXPECT_EQ(form_->Dm().cdsNotaFiscal.Get(r, "NTFI_SITUACAO_NFE").AsInteger(), 0);
    }
  }
  // Thousands are grouped as the shop reads them.
  platform::db::Transaction t(host_.Conexao());
  platform::db::Statement(t, "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 0 WHERE NTFI_ID > 500000").Execute();
  t.Commit();
  Filtra(0);
  EXPECT_EQ(form_->Marcadas().size(), static_cast<size_t>(kNotas));
  EXPECT_EQ(Contador(), "3.300");
}

// A title click sorts every note, not just those read; a new list while a
// sort is chosen comes whole and sorted.
TEST_F(TfNfeListaLongaTest, SortingCoversEveryNote) {
  const int64_t total = Valor("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1");
  const int64_t maior = Valor("SELECT MAX(NTFI_NUMERO_NOTA) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1");
  Filtra(7);
  ASSERT_TRUE(form_->Dm().cdsNotaFiscal.Fetching());
  QHeaderView* titulos = Grade()->horizontalHeader();
  const QPoint titulo(titulos->sectionViewportPosition(Coluna("NTFI_NUMERO_NOTA")) + 5, titulos->height() / 2);
  QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, titulo);
  QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, titulo);  // descending
  EXPECT_FALSE(form_->Dm().cdsNotaFiscal.Fetching());
  ASSERT_EQ(Grade()->model()->rowCount(), total);
  EXPECT_EQ(Celula(0, "NTFI_NUMERO_NOTA").toLongLong(), maior);
  EXPECT_EQ(Celula(static_cast<int>(total) - 1, "NTFI_NUMERO_NOTA").toLongLong(),
            Valor("SELECT MIN(NTFI_NUMERO_NOTA) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1"));

  Filtra(7);
  EXPECT_FALSE(form_->Dm().cdsNotaFiscal.Fetching());
  EXPECT_EQ(Grade()->model()->rowCount(), total);
  EXPECT_EQ(Celula(0, "NTFI_NUMERO_NOTA").toLongLong(), maior);
  EXPECT_EQ(Contador().toLongLong(), Aguardando());
  EXPECT_EQ(Transacoes(), 1);
}

// "Filtrar" again while the first list is still coming: only the new list's
// notes arrive, marked and counted, and the old reading leaves nothing open;
// nor does closing the form mid-read.
TEST_F(TfNfeListaLongaTest, ANewFilterMidReadIsClean) {
  Filtra(7);
  ASSERT_TRUE(form_->Dm().cdsNotaFiscal.Fetching());
  QApplication::processEvents();
  Filtra(0);
  EXPECT_EQ(Transacoes(), 1 + (form_->Dm().cdsNotaFiscal.Fetching() ? 1 : 0));
  AteLerTudo();
  const int64_t aguardando = Aguardando();
  ASSERT_EQ(Grade()->model()->rowCount(), aguardando);
  int64_t anterior = 0;
  for (int r = 0; r < Grade()->model()->rowCount(); ++r) {
    const auto& cds = form_->Dm().cdsNotaFiscal;
    EXPECT_EQ(cds.Get(static_cast<size_t>(r), "NTFI_SITUACAO_NFE").AsInteger(), 0);
    const int64_t id = cds.Get(static_cast<size_t>(r), "NTFI_ID").AsInteger();
    EXPECT_GT(id, anterior);  // in order, none twice
    anterior = id;
  }
  EXPECT_EQ(Contador().toLongLong(), aguardando);
  EXPECT_EQ(Transacoes(), 1);

  Filtra(7);
  ASSERT_TRUE(form_->Dm().cdsNotaFiscal.Fetching());
  form_.reset();
  EXPECT_EQ(Transacoes(), 1);
}

}  // namespace
}  // namespace packages::nfe::ui
