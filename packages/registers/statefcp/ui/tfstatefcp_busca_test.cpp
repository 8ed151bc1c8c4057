// The FCP list through its window: the search window, the filter dialog
// (values bound as parameters, the list read again) and "&Pesquisar" reading
// the database again, with the rates shown through their mask.
#include <gtest/gtest.h>

#include <QStyledItemDelegate>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <functional>

#include "packages/common/testing/test_host.h"
#include "packages/registers/statefcp/ui/tfstatefcp.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::statefcp::ui {
namespace {

namespace db = platform::db;

// Starts each test with three rates of state 35, one for each of three NCMs, and drives the form
// by its own buttons.
class TfstatefcpBuscaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const struct {
      int id;
      const char* ncm;
      const char* descricao;
    } ncms[] = {{10, "0101", "CAVALOS"}, {11, "0202", "CARNES"}, {12, "0303", "PEIXES"}};
    for (const auto& n : ncms) {
      db::ExecuteAutoCommit(host_.Conexao(),
                            "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) "
                            "VALUES (0, 534, :ID, :D, :N)",
                            {{"ID", n.id}, {"D", n.descricao}, {"N", n.ncm}});
    }
    InsereFcp(1, 10, 2.0);
    InsereFcp(2, 11, 1.5);
    InsereFcp(3, 12, 12.345);
  }
  // Writes straight to the table, past the form: an open list does not show the row until it is
  // read again.
  void InsereFcp(int id, int ncm, double aliquota) {
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO FCP (FCP_ID, FCP_GENE_EMPR_ID_UF, FCP_GENE_TGEN_ID_UF, FCP_GENE_ID_UF, "
                          "FCP_GENE_EMPR_ID_NCM, FCP_GENE_TGEN_ID_NCM, FCP_GENE_ID_NCM, FCP_ALIQUOTA) "
                          "VALUES (:ID, 0, 502, 35, 0, 534, :NCM, :A)",
                          {{"ID", id}, {"NCM", ncm}, {"A", aliquota}});
  }
  // The cell as the grid draws it (through the column's delegate).
  static std::string Mostrado(QTableView* grade, int linha, int coluna) {
    // The mask is applied by the column's delegate, so the model's value alone would not show it;
    // a column without a delegate gives its plain text.
    const QVariant valor = grade->model()->index(linha, coluna).data();
    return grade->itemDelegateForColumn(coluna) != nullptr
               ? static_cast<QStyledItemDelegate*>(grade->itemDelegateForColumn(coluna))
                     ->displayText(valor, QLocale())
                     .toStdString()
               : valor.toString().toStdString();
  }
  // Fills the filter dialog's first condition and presses a button.
  static std::function<void(QDialog&)> Filtro(const char* campo, int operador, const char* valor,
                                              const char* botao = "btnAplicarFiltro") {
    // Captures by value, because the returned function runs after this call has ended. It is set
    // as AoAbrirJanela before the click that opens the dialog, and pressing the button inside it
    // carries the dialog through.
    return [=](QDialog& janela) {
      auto* cmb = janela.findChild<QComboBox*>("cmbCampo1");
      // Found by the field name kept as item data, not by the caption the user reads.
      cmb->setCurrentIndex(cmb->findData(QString(campo)));
      janela.findChild<QComboBox*>("cmbOperador1")->setCurrentIndex(operador);
      janela.findChild<QLineEdit*>("edtValor1")->setText(valor);
      janela.findChild<QPushButton*>(botao)->click();
    };
  }
  std::vector<std::string> Ncms(Tfstatefcp& form) {
    std::vector<std::string> ncms;
    auto& ds = form.DmStatefcp().cdsFCP;
    for (size_t i = 0; i < ds.RowCount(); ++i) ncms.push_back(db::FormatValue(ds.Get(i, "NCM")));
    return ncms;
  }
  testing::TestHost host_;
};

TEST_F(TfstatefcpBuscaTest, RatesShowTheirMaskAndPesquisarReadsTheDatabaseAgain) {
  Tfstatefcp form(host_.MainForm());
  form.show();
  QTableView* grade = form.grdBasico();
  // The set's field index serves as the grid's column number.
  const int aliquota = static_cast<int>(form.DmStatefcp().cdsFCP.FieldIndex("FCP_ALIQUOTA"));
  ASSERT_EQ(grade->model()->rowCount(), 3);
  std::vector<std::string> mostrados;
  for (int r = 0; r < 3; ++r) mostrados.push_back(Mostrado(grade, r, aliquota));
  // kSqlFcp asks for no order, so the texts are sorted first. "1,50%" comes before "12,35%"
  // because the comma sorts before the digit 2. The stored 12.345 also shows the rounding to two
  // decimals.
  std::sort(mostrados.begin(), mostrados.end());
  EXPECT_EQ(mostrados, (std::vector<std::string>{"1,50%", "12,35%", "2,00%"}));

  InsereFcp(4, 10, 1234.5);  // another station stored a rate meanwhile
  // The new row appears only after this click; 1234.5 then shows the point between thousands, as
  // "1.234,50%".
  form.btnPesquisar()->click();
  ASSERT_EQ(grade->model()->rowCount(), 4);
  bool viu = false;
  for (int r = 0; r < 4; ++r) viu = viu || Mostrado(grade, r, aliquota) == "1.234,50%";
  EXPECT_TRUE(viu);
  EXPECT_TRUE(form.ctlFiltroBase()->isHidden()) << "the quick search is the label printing's";
}

// One form goes through a series of filters, and each step builds on the rows and the filter left
// by the one before.
TEST_F(TfstatefcpBuscaTest, FilterDialogNarrowsTheListWithTheTypedValuesAsParameters) {
  Tfstatefcp form(host_.MainForm());
  form.show();
  // The text is typed in small letters and still finds CARNES, the description of NCM 0202.
  form.AoAbrirJanela = Filtro("NCM_DESCRICAO", 0, "carn");  // "contém", any case
  form.btnFiltro()->click();
  EXPECT_EQ(Ncms(form), (std::vector<std::string>{"0202"}));
  EXPECT_EQ(form.lblFiltro()->text().toStdString(), "Filtro: Descrição NCM contém \"carn\"");

  // "&Pesquisar" keeps the filter and sees new rows that meet it.
  InsereFcp(5, 11, 3.0);
  // This row is PEIXES and stays out of the list, while row 5 is CARNES and joins it: two times
  // 0202.
  InsereFcp(6, 12, 3.0);
  form.btnPesquisar()->click();
  EXPECT_EQ(Ncms(form), (std::vector<std::string>{"0202", "0202"}));

  // A typed value is a value, never SQL.
  form.AoAbrirJanela = Filtro("NCM", 2, "0202' OR '1'='1");  // "igual a"
  // The whole text, quotes included, is compared with the code and equals none.
  form.btnFiltro()->click();
  EXPECT_TRUE(Ncms(form).empty());
  // 0303 belongs to rows 3 and 6.
  form.AoAbrirJanela = Filtro("NCM", 2, "0303");
  form.btnFiltro()->click();
  EXPECT_EQ(Ncms(form), (std::vector<std::string>{"0303", "0303"}));

  // Numbers are read the Brazilian way; a value that is no number is told.
  form.AoAbrirJanela = Filtro("FCP_ALIQUOTA", 4, "12,3");  // "maior ou igual a"
  // 12,3 is read as 12.3. Of the rates 2, 1.5, 12.345, 3 and 3, only row 3 reaches it.
  form.btnFiltro()->click();
  EXPECT_EQ(Ncms(form), (std::vector<std::string>{"0303"}));
  // "doze" cannot be bound as a number: the alert names the column by its caption, and the result
  // of the previous filter stays listed.
  form.AoAbrirJanela = Filtro("FCP_ALIQUOTA", 4, "doze");
  form.btnFiltro()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "O valor \"doze\" do filtro em Aliquota FCP não é um número.");
  EXPECT_EQ(Ncms(form), (std::vector<std::string>{"0303"})) << "the list stays as it was";

  form.AoAbrirJanela = Filtro("NCM", 0, "", "btnLimparFiltro");
  form.btnFiltro()->click();
  // The five are the three rows of SetUp plus rows 5 and 6.
  EXPECT_EQ(Ncms(form).size(), 5u);
  EXPECT_TRUE(form.lblFiltro()->text().isEmpty());

  // The filtered list is still the register's: an edit is stored.
  form.AoAbrirJanela = Filtro("NCM", 2, "0101");
  // 0101 leaves one row, FCP_ID 1, so index 0 below is the row that the final query reads.
  form.btnFiltro()->click();
  ASSERT_EQ(Ncms(form).size(), 1u);
  auto& ds = form.DmStatefcp().cdsFCP;
  ds.Set(0, "FCP_ALIQUOTA", 2.5);
  host_.Funcoes().EmTransacao([&](db::Transaction& t) { ASSERT_TRUE(ds.ApplyUpdates(t).Ok()); });
  // Reads the table in a new transaction, after the one that applied the edit has ended, so the
  // 2.5 comes from the database and not from the set.
  db::Transaction t(host_.Conexao());
  db::Statement st(t, "SELECT FCP_ALIQUOTA FROM FCP WHERE FCP_ID = 1");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_DOUBLE_EQ(st.Get(0).AsDouble(), 2.5);
}

// The search moves the grid's current row and leaves the list itself unfiltered. The viu flag
// proves that the window opened, since the checks inside the hook would otherwise be skipped
// unnoticed.
TEST_F(TfstatefcpBuscaTest, SearchWindowPutsTheGridOnTheRowFound) {
  Tfstatefcp form(host_.MainForm());
  form.show();
  bool viu = false;
  form.AoAbrirJanela = [&](QDialog& janela) {
    viu = true;
    EXPECT_EQ(janela.objectName(), "frmLocalizar");
    // Five entries: the four columns given to the grid and the one for all of them.
    auto* cmb = janela.findChild<QComboBox*>("cmbCampoLocalizar");
    // The visible columns by their captions, after "all of them".
    EXPECT_EQ(cmb->count(), 5);
    EXPECT_NE(cmb->findText("Estado"), -1);
    EXPECT_EQ(cmb->findText("FCP_ID"), -1) << "hidden columns are not offered";
    auto* busca = janela.findChild<QLineEdit*>("edtLocalizar");
    // Part of a word in small letters is enough to reach PEIXES.
    busca->setText("peix");
    Q_EMIT busca->returnPressed();
  };
  form.btnLocalizar()->click();
  EXPECT_TRUE(viu);
  // Gives a row of cdsFCP, so it can index the set directly.
  const auto linha = form.LinhaAtual();
  ASSERT_TRUE(linha.has_value());
  EXPECT_EQ(db::FormatValue(form.DmStatefcp().cdsFCP.Get(*linha, "NCM_DESCRICAO")), "PEIXES");
}

}  // namespace
}  // namespace packages::statefcp::ui
