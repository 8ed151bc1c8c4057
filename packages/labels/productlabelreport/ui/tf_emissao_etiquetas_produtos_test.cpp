/*
 * Drives the real label printing form against a test host and database: codes are typed, buttons
 * clicked, and then widgets, alerts and printed PDFs are checked. Printing goes through
 * PreviewEmPdf into a file, whose text, page size and barcodes are read back with outside tools.
 * Most tests follow the user's order, which is layout, price table, filter, marks, print, and some
 * leave out a step to see the alert. The host gathers the alerts, so tests compare their number as
 * well as their text.
 */
#include "packages/labels/productlabelreport/ui/tf_emissao_etiquetas_produtos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "packages/common/testing/test_host.h"
#include "packages/labels/productlabelreport/ui/productlabelreport_package.h"
#include "packages/labels/testing/label_fixture.h"
#include "packages/labels/testing/modelos_fr3.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"

namespace packages::labels::ui {
namespace {

using platform::testing::Digita;
using platform::testing::Tecla;

// Gives each test its own host, database rows, temporary folder and visible form.
class TFEmissaoTest : public ::testing::Test {
 protected:
  // The order matters: widgets need the application object, and the form's constructor opens its
  // lists, so the rows must be in the database before it.
  void SetUp() override {
    platform::ui::TestApplication();
    host_ = std::make_unique<packages::testing::TestHost>(packages::testing::TestHost::Content::kSchema);
    labels::testing::InsereFixture(host_->Conexao());
    form_ = std::make_unique<TFEmissaoEtiquetasProdutos>(host_->MainForm());
    // Replaces the preview window, which is modal and would hold the test until someone closed it.
    form_->Previsualiza = PreviewEmPdf(pdf_);
    form_->show();
  }
  // The form goes first because it works with the helper taken from the host's main form.
  void TearDown() override {
    form_.reset();
    host_.reset();
  }

  // A wrong name is reported together with the name looked for. EXPECT is used because an ASSERT
  // cannot stand in a function that returns a value.
  template <typename T>
  T* Filho(const char* nome) {
    T* w = form_->findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }

  // A stored layout added after the fixture, then the window opened anew so
  // that its list holds it, with that layout chosen.
  void AbreComModelo(int id, const char* descricao, const char* conteudo) {
    platform::db::ExecuteAutoCommit(
        host_->Conexao(),
        "INSERT INTO ETIQUETAS (ETIQ_ID, ETIQ_EMPR_ID, ETIQ_GENE_EMPR_ID_TP_ETIQUETA, ETIQ_GENE_TGEN_ID_TP_ETIQUETA, "
        "ETIQ_GENE_ID_TP_ETIQUETA, ETIQ_DESCRICAO, ETIQ_CONTEUDO, ETIQ_USER_ID) VALUES (:I, 1, 1, 38, 1, :D, :C, 1)",
        {{"I", id}, {"D", std::string(descricao)}, {"C", std::string(conteudo)}});
    // The new form is complete before the assignment destroys the old one, so for a moment both
    // use the same host.
    form_ = std::make_unique<TFEmissaoEtiquetasProdutos>(host_->MainForm());
    form_->Previsualiza = PreviewEmPdf(pdf_);
    form_->show();
    // Choosing the layout by its code, as a user would, also sets what depends on it, such as the
    // date rule.
    Digita(Filho<QLineEdit>("edtCod_Etiqueta"), QString::number(id));
  }

  std::unique_ptr<packages::testing::TestHost> host_;
  // Declared before pdf_, whose initial value is built from this folder; members are initialized
  // in the order of declaration.
  platform::testing::TempDir pasta_{"tfemissao"};
  std::string pdf_ = (pasta_ / "etiquetas.pdf").string();
  std::unique_ptr<TFEmissaoEtiquetasProdutos> form_;
};

// Walks through the opening state: registration, the panel collapsing and opening, the dates that
// wait for a layout, and the digits-only code edits.
TEST_F(TFEmissaoTest, RegistersByNameAndShowsWithThePanelOpen) {
  FormRegistry registro;
  productlabelreport::Register(registro);
  ASSERT_NE(registro.Find("TFEmissaoEtiquetasProdutos"), nullptr);
  EXPECT_EQ(form_->windowTitle(), "Emissão Etiquetas");
  EXPECT_EQ(Filho<QLabel>("lblTexto")->text(), "<< Clique aqui para recolher");
  EXPECT_FALSE(Filho<QPushButton>("btnNovo")->isVisible());
  // No layout is chosen yet. The dates become available further down, once layout 12, the
  // sequential one, is typed.
  EXPECT_FALSE(Filho<QLineEdit>("edtDataInicial")->isEnabled());
  Filho<QPushButton>("btnFlat")->click();
  EXPECT_EQ(Filho<QWidget>("panelFiltro")->height(), 31);
  EXPECT_EQ(Filho<QLabel>("lblTexto")->text(), "<< Clique aqui para expandir");
  Filho<QPushButton>("btnFlat")->click();
  Filho<QPushButton>("btnFiltrar")->click();  // no layout yet: nothing, silently
  EXPECT_TRUE(host_->Dialogs().Alertas().empty());
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "12");
  EXPECT_EQ(Filho<QLineEdit>("edtEtiqueta")->text(), "SEQUENCIAL");
  EXPECT_TRUE(Filho<QLineEdit>("edtDataInicial")->isEnabled());
  auto* grupo = Filho<QLineEdit>("edtCod_Grupo");
  grupo->setFocus();
  // Of these ten characters just the three 1s pass the validator, which leaves 111.
  for (QChar c : QString("1) OR (1=1")) Tecla(grupo, c.unicode(), QString(c));
  EXPECT_EQ(grupo->text(), "111") << "only digits go in";
  // Enter ends the editing and has the code validated; an unknown code is emptied, not left
  // standing without a description.
  Tecla(grupo, Qt::Key_Return);
  EXPECT_EQ(grupo->text(), "") << "no group 111";
  Digita(grupo, "3");
  EXPECT_EQ(Filho<QLineEdit>("edtGrupo")->text(), "MERCEARIA");
}

// Marks by key and by mouse, then prints and reads the PDF. It covers the whole way from the
// grid's marks to the printed labels.
TEST_F(TFEmissaoTest, SpaceMarksTwoRowsAndImprimirPrintsThemInListOrder) {
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "11");
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  EXPECT_EQ(Filho<QLineEdit>("edtDescTabela")->text(), "VAREJO");
  Filho<QPushButton>("btnFiltrar")->click();
  auto* grade = Filho<QTableView>("grdBasico");
  ASSERT_EQ(grade->model()->rowCount(), 4);
  EXPECT_EQ(grade->model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Códdigo"));
  EXPECT_TRUE(grade->isColumnHidden(1)) << "ID";
  EXPECT_FALSE(grade->isColumnHidden(4)) << "PROD_DESCRICAO";
  grade->setFocus();
  // Row 1 is marked before row 0 on purpose: the labels must still come out in the order of the
  // list, which the comparison of arroz and biscoito checks below.
  grade->setCurrentIndex(grade->model()->index(1, 2));
  Tecla(grade, Qt::Key_Space, " ");
  grade->setCurrentIndex(grade->model()->index(0, 2));
  Tecla(grade, Qt::Key_Space, " ");
  // A click on a mark turns it over; a click on another column never does.
  const platform::db::DataSet& lista = *form_->Controlador().cdsBasico();
  const int marca = static_cast<int>(lista.FieldIndex("IMPRIMIR"));
  // Sends just the release, the event the form's filter reacts to. visualRect gives viewport
  // coordinates, so the event goes to the viewport and not to the grid.
  auto clica = [&](int linha, int coluna) {
    const QPointF ponto = grade->visualRect(grade->model()->index(linha, coluna)).center();
    QMouseEvent solta(QEvent::MouseButtonRelease, ponto, grade->viewport()->mapToGlobal(ponto), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grade->viewport(), &solta);
  };
  // Row 2 is clicked three times: column 4 leaves its mark at 0, the mark column turns it to 1 and
  // then back to 0. It ends unmarked, so the print below still holds two products.
  const std::vector<std::pair<int, const char*>> cliques = {{4, "0"}, {marca, "1"}, {marca, "0"}};
  for (const auto& [coluna, esperado] : cliques) {
    clica(2, coluna);
    EXPECT_EQ(platform::db::FormatValue(lista.Get(2, "IMPRIMIR")), esperado) << "column " << coluna;
  }
  // VAREJON_SCREENSHOTS=DIR keeps a picture of the form for a look by eye.
  if (const char* pasta = std::getenv("VAREJON_SCREENSHOTS")) {
    form_->resize(1100, 700);
    form_->grab().save(QString::fromStdString((std::filesystem::path(pasta) / "TFEmissaoEtiquetasProdutos.png").string()));
  }
  Filho<QPushButton>("btnSolicitacoes")->click();
  EXPECT_TRUE(host_->Dialogs().Alertas().empty());

  const std::string texto = platform::testing::PdfText(pdf_);
  const size_t arroz = texto.find("ARROZ AGULHINHA 5KG");
  const size_t biscoito = texto.find("BISCOITO MAIZENA");
  ASSERT_NE(arroz, std::string::npos) << texto;
  ASSERT_NE(biscoito, std::string::npos) << texto;
  EXPECT_LT(arroz, biscoito);
  EXPECT_NE(texto.find("R$ 1.234,50"), std::string::npos);
  EXPECT_NE(texto.find("R$ 3,50"), std::string::npos);
  // The T-shirts were not marked, so their text must not be in the PDF.
  EXPECT_EQ(texto.find("CAMISETA"), std::string::npos);
  auto codigos = platform::testing::ScanPdfBarcodes(pdf_, 300, pasta_.Path().string());
  // Sorted so that the comparison does not depend on the order in which the codes were found on
  // the page.
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (std::vector<std::string>{"CODE-128:INT-000102", "EAN-13:7891000315507"}));
  EXPECT_EQ(grade->model()->rowCount(), 4) << "the list's filter is back after printing";

  // Once all rows are marked the same button offers the opposite action.
  Filho<QPushButton>("btnMarcar")->click();
  EXPECT_EQ(Filho<QPushButton>("btnMarcar")->text(), "&Desmarcar todos");
}

// Filtering again after the layout was emptied says so and goes back to
// the layout code; "&Limpar" empties the panel and lifts the list's filter.
TEST_F(TFEmissaoTest, FilteringWithoutLayoutSaysSoAndLimparEmptiesThePanel) {
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "11");
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  Digita(Filho<QLineEdit>("edtCod_Grupo"), "3");
  Filho<QPushButton>("btnFiltrar")->click();
  auto* grade = Filho<QTableView>("grdBasico");
  EXPECT_EQ(grade->model()->rowCount(), 3) << "group 3 alone: the rice and the two T-shirt sizes";
  // Emptying the code and leaving the edit empties the description as well, which puts the form
  // back to having no layout while the old list is still shown.
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "");
  EXPECT_EQ(Filho<QLineEdit>("edtEtiqueta")->text(), "");
  Filho<QPushButton>("btnFiltrar")->click();
  ASSERT_FALSE(host_->Dialogs().Alertas().empty());
  EXPECT_EQ(host_->Dialogs().Alertas().back().mensagem, "Selecione uma etiqueta para para continuar.");
  EXPECT_EQ(form_->focusWidget(), Filho<QLineEdit>("edtCod_Etiqueta"));
  Filho<QPushButton>("btnLimpar")->click();
  for (const char* nome : {"edtCodTabela", "edtDescTabela", "edtCod_Grupo", "edtGrupo", "edtDataInicial"}) {
    // An empty date edit still reads "//" because of its mask, so the separators are removed
    // before the check.
    EXPECT_TRUE(Filho<QLineEdit>(nome)->text().remove('/').isEmpty()) << nome;
  }
  EXPECT_EQ(grade->model()->rowCount(), 4) << "the list without its filter";
}

TEST_F(TFEmissaoTest, AnImpossibleRegistrationDateStopsTheFilteringAndSaysWhich) {
  // A date the calendar has not is refused, not read as no date (which
  // would list the codes of every day).
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "12");
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  // Just digits are typed; the mask supplies the separators and the edit reads 31/02/2026.
  Digita(Filho<QLineEdit>("edtDataInicial"), "31022026");
  // The final date is a real one, so the single alert has to name the initial date.
  Digita(Filho<QLineEdit>("edtDataFinal"), "05032026");
  Filho<QPushButton>("btnFiltrar")->click();
  const auto alertas = host_->Dialogs().Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].mensagem, "Data inicial de cadastro inválida: corrija-a ou apague-a.");
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
  EXPECT_EQ(form_->focusWidget(), Filho<QLineEdit>("edtDataInicial"));
  // No list was ever bound, which shows that the check stopped before the controller filtered.
  EXPECT_EQ(form_->CdsBasico(), nullptr) << "nothing filtered";
  Digita(Filho<QLineEdit>("edtDataInicial"), "01032026");
  Filho<QPushButton>("btnFiltrar")->click();
  // Still the one alert from before: the corrected date raised no new one.
  EXPECT_EQ(host_->Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(Filho<QTableView>("grdBasico")->model()->rowCount(), 2) << "the codes of 1 to 5 March";
}

// A filtering that stops at the price table leaves the list it switched to
// unopened: the window stays usable, with an empty grid, for every layout type.
TEST_F(TFEmissaoTest, AFilteringStoppedAtThePriceTableLeavesAnEmptyUsableList) {
  // Done before any form of this test's loop is made, so each of them opens with the changed value
  // and the filtering without a table stops at the alert checked below.
  platform::db::ExecuteAutoCommit(host_->Conexao(), "UPDATE GENERICA SET GENE_NUMBER1 = 0 WHERE GENE_TGEN_ID = 514");
  struct Caso {
    const char* antes;   // layout filtered first with table 7 ("" for none)
    const char* depois;  // layout then filtered without a table
  };
  // The first two cases start from a grid that has shown no list, one for each kind of layout. The
  // third goes from an open sequential list to a product list not yet opened, so the grid has to
  // let go of the old rows.
  for (const Caso& c : {Caso{"", "11"}, Caso{"", "12"}, Caso{"12", "11"}}) {
    SCOPED_TRACE(std::string(c.antes) + " -> " + c.depois);
    // No Previsualiza is set on this form, since each printing here stops at an alert before any
    // preview.
    form_ = std::make_unique<TFEmissaoEtiquetasProdutos>(host_->MainForm());
    form_->show();
    // The host is shared by the three cases and its alerts add up, so each case counts from where
    // the last one ended.
    const size_t base = host_->Dialogs().Alertas().size();
    if (*c.antes != '\0') {
      Digita(Filho<QLineEdit>("edtCod_Etiqueta"), c.antes);
      Digita(Filho<QLineEdit>("edtCodTabela"), "7");
      Filho<QPushButton>("btnFiltrar")->click();
      Digita(Filho<QLineEdit>("edtCodTabela"), "");
    }
    Digita(Filho<QLineEdit>("edtCod_Etiqueta"), c.depois);
    Filho<QPushButton>("btnFiltrar")->click();
    ASSERT_EQ(host_->Dialogs().Alertas().size(), base + 1);
    EXPECT_EQ(host_->Dialogs().Alertas().back().mensagem, "Selecione uma tabela de preços para continuar.");
    auto* grade = Filho<QTableView>("grdBasico");
    // A grid without a model and a model without rows are both accepted, as what counts is that no
    // row is shown.
    EXPECT_TRUE(grade->model() == nullptr || grade->model()->rowCount() == 0);
    Filho<QPushButton>("btnSolicitacoes")->click();
    ASSERT_EQ(host_->Dialogs().Alertas().size(), base + 2);
    EXPECT_EQ(host_->Dialogs().Alertas().back().mensagem,
              "Antes de imprimir utilize o botão filtrar e selecione algum(ns) produto(s).");
    // Giving the table afterwards must bring the list in the same window, with 4 products for
    // layout 11 or 3 sequential codes for layout 12.
    Digita(Filho<QLineEdit>("edtCodTabela"), "7");
    Filho<QPushButton>("btnFiltrar")->click();
    EXPECT_EQ(grade->model()->rowCount(), std::string(c.depois) == "11" ? 4 : 3);
  }
}

// Each registration date is picked on a calendar titled after it.
TEST_F(TFEmissaoTest, RegistrationDatesArePickedOnTheirCalendars) {
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "12");
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  const std::pair<const char*, const char*> datas[] = {{"edtDataInicial", "Data inicial de cadastro"},
                                                       {"edtDataFinal", "Data final de cadastro"}};
  for (const auto& [edit, titulo] : datas) {
    QString visto;
    // Queued before the click because the click does not return until the dialog closes. The timer
    // fires inside the dialog's own event loop, finds it as the active modal window and answers
    // it. The captured references are still alive then, as the click is waiting in this same pass.
    QTimer::singleShot(0, [&] {
      auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      visto = janela->windowTitle();
      janela->findChild<QCalendarWidget*>("calendario")->setSelectedDate(QDate(2026, 3, 5));
      janela->accept();
    });
    // The calendar button is named after its edit, as in edtDataInicialCalendario.
    Filho<QPushButton>((std::string(edit) + "Calendario").c_str())->click();
    EXPECT_EQ(visto, QString::fromUtf8(titulo));
    EXPECT_EQ(Filho<QLineEdit>(edit)->text(), "05/03/2026");
  }
  Filho<QPushButton>("btnFiltrar")->click();
  // Both limits are 5 March, so one code is left; the range from 1 to 5 March in the test of the
  // impossible date gives two.
  EXPECT_EQ(Filho<QTableView>("grdBasico")->model()->rowCount(), 1) << "the code of 5 March alone";
}

// With neither a layout nor a list, the alert is the one about the layout, so that check comes
// before the one about marked products.
TEST_F(TFEmissaoTest, PrintingWithoutLayoutShowsTheAlert) {
  Filho<QPushButton>("btnSolicitacoes")->click();
  const auto alertas = host_->Dialogs().Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].mensagem, "Antes de imprimir você precisa escolher um modelo de etiqueta.");
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
}

// Prints twice from one window, first a row found by the quick search, then a row of a list read
// again through the filter dialog.
TEST_F(TFEmissaoTest, OldEngineRollTemplatePrintsAt40By25AfterTheQuickSearchAndTheFilterDialog) {
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "13");  // the shop's roll label, a report-engine template
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  Filho<QPushButton>("btnFiltrar")->click();
  auto* grade = Filho<QTableView>("grdBasico");
  ASSERT_EQ(grade->model()->rowCount(), 4);

  // The quick search finds the product to mark.
  auto* rapido = Filho<QLineEdit>("ctlFiltroBase");
  EXPECT_TRUE(rapido->isVisible());
  rapido->setFocus();
  // Typed in lower case and in part, the text still makes BISCOITO MAIZENA the current row.
  for (QChar c : QString("bisc")) Tecla(rapido, c.unicode(), QString(c));
  // Reads the description from the data set at the grid's current row, or gives an empty text when
  // no row is current.
  const auto descricao = [&] {
    const auto linha = form_->LinhaAtual();
    return linha ? platform::db::FormatValue(form_->CdsBasico()->Get(*linha, "PROD_DESCRICAO")) : std::string();
  };
  EXPECT_EQ(descricao(), "BISCOITO MAIZENA");
  grade->setFocus();
  // The mark goes to the row the quick search made current; no row is chosen by hand.
  Tecla(grade, Qt::Key_Space, " ");
  Filho<QPushButton>("btnSolicitacoes")->click();
  EXPECT_TRUE(host_->Dialogs().Alertas().empty()) << "everything of the roll label is drawn";
  const std::string info = platform::testing::RunTool({"pdfinfo", pdf_}).output;
  // PDF sizes are in points, 72 to the inch: 40 mm / 25.4 × 72 = 113.386 and 25 mm / 25.4 × 72 =
  // 70.866.
  EXPECT_NE(info.find("113.386 x 70.866 pts"), std::string::npos) << info;
  auto codigos = platform::testing::ScanPdfBarcodes(pdf_, 600, pasta_.Path().string());
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (std::vector<std::string>{"CODE-128:102", "CODE-128:INT-000102"}));
  EXPECT_NE(platform::testing::PdfText(pdf_).find("3,50"), std::string::npos);

  // The filter dialog reads the list again; the rows to mark follow it.
  form_->AoAbrirJanela = [](QDialog& janela) {
    auto* campo = janela.findChild<QComboBox*>("cmbCampo1");
    campo->setCurrentIndex(campo->findData(QString("PROD_DESCRICAO")));
    janela.findChild<QLineEdit*>("edtValor1")->setText("camiseta");
    janela.findChild<QPushButton*>("btnAplicarFiltro")->click();
  };
  Filho<QPushButton>("btnFiltro")->click();
  ASSERT_EQ(grade->model()->rowCount(), 2);
  // Row 1 of the filtered list, one of the two T-shirts. Its text in the PDF shows that the mark
  // went to the row seen on the screen and not to row 1 of the earlier list.
  grade->setCurrentIndex(grade->model()->index(1, 2));
  grade->setFocus();
  Tecla(grade, Qt::Key_Space, " ");
  Filho<QPushButton>("btnSolicitacoes")->click();
  EXPECT_TRUE(host_->Dialogs().Alertas().empty());
  EXPECT_NE(platform::testing::PdfText(pdf_).find("CAMISETA BASICA"), std::string::npos);
}

// The shop's A4 sheet of 3 × 8 labels, a report-engine template holding
// what our engine does not draw: printed at A4 with its columns and codes,
// the notice of what is left out told once for the layout, and the stored
// template left as it was.
TEST_F(TFEmissaoTest, OldEngineSheetTellsOnceWhatItDoesNotDrawAndPrintsAtA4) {
  AbreComModelo(15, "FOLHA A4", testing::kModeloFr3Folha);
  EXPECT_EQ(Filho<QLineEdit>("edtEtiqueta")->text(), "FOLHA A4");
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  Filho<QPushButton>("btnFiltrar")->click();
  ASSERT_EQ(Filho<QTableView>("grdBasico")->model()->rowCount(), 4);
  // Marks all four products without touching single rows.
  Filho<QPushButton>("btnMarcar")->click();

  Filho<QPushButton>("btnSolicitacoes")->click();
  auto alertas = host_->Dialogs().Alertas();
  // The things left out share one alert, each on a line of its own starting with a dash; it is a
  // warning and the printing goes on.
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaAviso);
  for (const char* item : {"script do relatório", "banda TfrxPageHeader", "expressão [Date]", "imagens"}) {
    EXPECT_NE(alertas[0].mensagem.find(std::string("\r- ") + item), std::string::npos) << alertas[0].mensagem;
  }
  const std::string info = platform::testing::RunTool({"pdfinfo", pdf_}).output;
  // A4 in points: 210 mm / 25.4 × 72 = 595.276 and 297 mm / 25.4 × 72 = 841.89.
  EXPECT_NE(info.find("595.276 x 841.89 pts"), std::string::npos) << info;
  const size_t paginas = info.find("Pages:");
  ASSERT_NE(paginas, std::string::npos) << info;
  // A sheet has room for 3 × 8 = 24 labels, so four fit on the first. The 6 skips the text
  // "Pages:" to reach the number.
  EXPECT_EQ(std::stoi(info.substr(paginas + 6)), 1) << "four labels on one sheet";
  auto codigos = platform::testing::ScanPdfBarcodes(pdf_, 300, pasta_.Path().string());
  // Looks for these codes among those found and does not compare the whole set.
  for (const char* codigo : {"EAN-13:7891000315507", "CODE-128:101", "CODE-128:102"}) {
    EXPECT_NE(std::find(codigos.begin(), codigos.end(), codigo), codigos.end())
        << codigo << " in " << ::testing::PrintToString(codigos);
  }
  const std::string texto = platform::testing::PdfText(pdf_);
  EXPECT_NE(texto.find("R$ 1.234,50"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("Etiquetas da loja"), std::string::npos) << "the page header is not drawn";

  // Printed again: the layout's notice is not repeated.
  std::filesystem::remove(pdf_);
  // The file of the first print was removed just before, so its existence afterwards proves that
  // the second print really wrote one.
  Filho<QPushButton>("btnSolicitacoes")->click();
  EXPECT_EQ(host_->Dialogs().Alertas().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(pdf_));
  // Printing never writes the layout back.
  platform::db::Transaction t(host_->Conexao());
  // Read straight from the table, past the form and its data sets, so that the stored content
  // itself is compared with the original template.
  platform::db::Statement guardado(t, "SELECT ETIQ_CONTEUDO FROM ETIQUETAS WHERE ETIQ_ID = 15");
  guardado.Execute();
  ASSERT_TRUE(guardado.Fetch());
  EXPECT_EQ(guardado.GetText(0).value_or(""), testing::kModeloFr3Folha);
}

// A stored shipping label of the old engine, its objects on the page itself.
class TFEmissaoObjetosNaPaginaTest : public TFEmissaoTest {};

// Four marked products must give four pages, each with the sender's text.
TEST_F(TFEmissaoObjetosNaPaginaTest, ShippingLabelPrintsEachProductOnItsOwnPage) {
  AbreComModelo(16, "ENVIO", testing::kModeloFr3EnvioNaPagina);
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  Filho<QPushButton>("btnFiltrar")->click();
  ASSERT_EQ(Filho<QTableView>("grdBasico")->model()->rowCount(), 4);
  Filho<QPushButton>("btnMarcar")->click();
  Filho<QPushButton>("btnSolicitacoes")->click();

  auto alertas = host_->Dialogs().Alertas();
  ASSERT_EQ(alertas.size(), 1u) << "the field the product data has not is named";
  EXPECT_NE(alertas[0].mensagem.find("OBSERVACAO"), std::string::npos) << alertas[0].mensagem;
  // This notice is about a missing field alone; no band may be named in it.
  EXPECT_EQ(alertas[0].mensagem.find("banda"), std::string::npos) << alertas[0].mensagem;
  const std::string info = platform::testing::RunTool({"pdfinfo", pdf_}).output;
  // In points again: 102 mm / 25.4 × 72 = 289.134 and 150 mm / 25.4 × 72 = 425.197.
  EXPECT_NE(info.find("289.134 x 425.197 pts"), std::string::npos) << info;
  const size_t paginas = info.find("Pages:");
  ASSERT_NE(paginas, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(paginas + 6)), 4) << "one page a product";
  const std::string texto = platform::testing::PdfText(pdf_);
  size_t remetentes = 0;
  // Counts the sender's line through the whole text, going on one character past each find. Four
  // finds match the four pages.
  for (size_t p = texto.find("REMETENTE: LOJA MODELO"); p != std::string::npos;
       p = texto.find("REMETENTE: LOJA MODELO", p + 1)) {
    ++remetentes;
  }
  EXPECT_EQ(remetentes, 4u) << texto;
  for (const char* linha : {"Cód. 101", "Cód. 102", "ARROZ AGULHINHA", "BISCOITO MAIZENA"}) {
    EXPECT_NE(texto.find(linha), std::string::npos) << linha << " in " << texto;
  }
}

// The product list as the clerk marks it: prices in reais, stocks with
// their three places, in the Brazilian separators.
class EtiquetasNaTelaTest : public TFEmissaoTest {
 protected:
  // Finds the column by its title, so the tests do not depend on column positions, and returns the
  // text as displayed. An unknown title gives a marker text that names it, which then shows up in
  // the failed comparison.
  std::string Celula(int linha, const char* titulo) {
    auto* grade = Filho<QTableView>("grdBasico");
    for (int c = 0; c < grade->model()->columnCount(); ++c) {
      if (grade->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo)) {
        return grade->model()->index(linha, c).data().toString().toStdString();
      }
    }
    return std::string("<sem coluna ") + titulo + ">";
  }
  // The titles of the grid's visible columns, sorted.
  std::vector<std::string> TitulosVisiveis() {
    auto* grade = Filho<QTableView>("grdBasico");
    std::vector<std::string> titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c) {
      if (!grade->isColumnHidden(c)) {
        titulos.push_back(grade->model()->headerData(c, Qt::Horizontal).toString().toStdString());
      }
    }
    std::sort(titulos.begin(), titulos.end());
    return titulos;
  }
};

// Checks the displayed formats first, then the visible titles of the product list and, in the same
// window, of the sequential list.
TEST_F(EtiquetasNaTelaTest, PricesAndStocksShowInTheirFormats) {
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "11");
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  Filho<QPushButton>("btnFiltrar")->click();
  auto* grade = Filho<QTableView>("grdBasico");
  // The row is found by product code, so the order of the list does not matter; -1 means not found
  // and stops the test.
  int linha = -1;
  for (int r = 0; r < grade->model()->rowCount(); ++r) {
    if (Celula(r, "Códdigo") == "101") linha = r;
  }
  ASSERT_GE(linha, 0);
  // The point groups thousands and the comma marks decimals. The stock "40,000" below is therefore
  // forty with three decimal places, not forty thousand.
  EXPECT_EQ(Celula(linha, "Preço final"), "1.234,50");
  EXPECT_EQ(Celula(linha, "Preço atacado"), "1.200,00");
  EXPECT_EQ(Celula(linha, "Estoque atual"), "40,000");
  EXPECT_EQ(Celula(linha, "Estoque disponível"), "35,000");

  // Each printed list shows its own titles; the keys, references and price
  // row columns stay hidden (the characteristics show on sequential labels).
  std::vector<std::string> produtos = {"Imprimir",      "Códdigo",      "Descrição",      "Unidade de venda",
                                       "Cód. barras",   "Cód. pesquisa", "Estoque atual", "Estoque disponível",
                                       "Marca",         "Modelo",        "Preço final",   "Preço mínimo",
                                       "Preço especial", "Preço atacado"};
  std::sort(produtos.begin(), produtos.end());
  EXPECT_EQ(TitulosVisiveis(), produtos);
  Digita(Filho<QLineEdit>("edtCod_Etiqueta"), "12");
  // Filtering with the other layout type changes the data set under the same grid, so titles and
  // hidden columns have to be set anew.
  Filho<QPushButton>("btnFiltrar")->click();
  std::vector<std::string> sequenciais = {
      "Código produto", "Descrição", "Unidade", "GTIN", "Código pesquisa", "Estoque atual", "Estoque disponível",
      "Marca", "Modelo", "Preço final", "Preço mínimo", "Preço especial", "Preço varejo",
      "Descrição característica 01", "Descrição característica 02", "Descrição característica 03",
      "Descrição característica 04", "Característica 01", "Característica 02", "Característica 03",
      "Característica 04", "Código barras seq.", "Número seq.", "Quantidade seq.", "Fator caixa", "Código Saib"};
  std::sort(sequenciais.begin(), sequenciais.end());
  std::vector<std::string> vistos = TitulosVisiveis();
  // Only the named columns are compared: the sequential list's other fields
  // show under their own names.
  std::vector<std::string> nomeados;
  for (const std::string& t : vistos) {
    // binary_search needs the sorted order made above. As the visible titles come sorted too, the
    // equality below holds just when each expected title is visible exactly once.
    if (std::binary_search(sequenciais.begin(), sequenciais.end(), t)) nomeados.push_back(t);
  }
  EXPECT_EQ(nomeados, sequenciais);
}

// Each search button of the filter panel: the row chosen in the search
// window writes its code and description and leaves the focus on the code;
// giving the search up empties both. A layout chosen so also sets the date
// rule; a product is also found on leaving by its Saib code; leaving an
// emptied price table keeps the table.
TEST_F(EtiquetasNaTelaTest, EachSearchButtonFillsItsCodeAndDescriptionOrEmptiesBoth) {
  // The table below keeps references to data sets reached through this controller, so form_ must
  // not be replaced during the test.
  auto& dm = form_->Controlador().Dm();
  struct Busca {
    const char* botao;
    const char* codigo;
    const char* descricao;
    platform::db::DataSet& lista;
    const char* campoCodigo;
    const char* campoDescricao;
  };
  const Busca buscas[] = {
      {"btnPesq_Prod", "edtCod_Prod", "edtProduto", dm.cdsPesq_Produtos(), "PROD_ID", "PROD_DESCRICAO"},
      {"btnPesq_Tabela", "edtCodTabela", "edtDescTabela", dm.cdsPesqTabPreco(), "GENE_ID", "GENE_DESCR"},
      {"btnPesq_Etiqueta", "edtCod_Etiqueta", "edtEtiqueta", dm.cdsEtiquetas(), "ETIQ_ID", "ETIQ_DESCRICAO"},
      {"btnPesq_Grupo", "edtCod_Grupo", "edtGrupo", dm.cdsGrupoProduto(), "GENE_ID", "GENE_DESCR"},
      {"btnPesq_Marca", "edtCod_Marca", "edtMarca", dm.cdsPesq_Marca_Equip(), "GENE_ID", "GENE_DESCR"},
      {"btnPesq_Modelo", "edtCod_Modelo", "edtModelo", dm.cdsPesq_Modelo_Equip(), "GENE_ID", "GENE_DESCR"},
  };
  for (const Busca& b : buscas) {
    SCOPED_TRACE(b.botao);
    auto* codigo = Filho<QLineEdit>(b.codigo);
    auto* descricao = Filho<QLineEdit>(b.descricao);
    // Queues the answer to the search window before the click that opens it: row 0 is chosen.
    host_->Funcoes().FilaEscolhaRegistro(0);
    Filho<QPushButton>(b.botao)->click();
    // Checked with ASSERT because the next lines read row 0 of this list.
    ASSERT_GT(b.lista.RowCount(), 0u);
    EXPECT_EQ(codigo->text().toStdString(), platform::db::FormatValue(b.lista.Get(0, b.campoCodigo)));
    EXPECT_EQ(descricao->text().toStdString(), platform::db::FormatValue(b.lista.Get(0, b.campoDescricao)));
    EXPECT_EQ(form_->focusWidget(), codigo);
    if (std::string(b.botao) == "btnPesq_Etiqueta") {
      // Type 2 is the sequential kind, the one whose layouts allow the registration dates.
      const bool sequencial = platform::db::FormatValue(b.lista.Get(0, "ETIQ_GENE_ID_TP_ETIQUETA")) == "2";
      EXPECT_EQ(Filho<QLineEdit>("edtDataInicial")->isEnabled(), sequencial);
    }
    // An empty answer stands for leaving the search window without a choice.
    host_->Funcoes().FilaEscolhaRegistro(std::nullopt);
    Filho<QPushButton>(b.botao)->click();
    EXPECT_EQ(codigo->text(), "");
    EXPECT_EQ(descricao->text(), "");
  }
  EXPECT_FALSE(Filho<QLineEdit>("edtDataInicial")->isEnabled()) << "no layout, no dates";
  EXPECT_TRUE(host_->Dialogs().Alertas().empty());

  // 900101 is the Saib code of product 101: the product is found by it, and the edit is then
  // rewritten with the product's own code.
  Digita(Filho<QLineEdit>("edtCod_Prod"), "900101");
  EXPECT_EQ(Filho<QLineEdit>("edtProduto")->text(), "ARROZ AGULHINHA 5KG");
  EXPECT_EQ(Filho<QLineEdit>("edtCod_Prod")->text(), "101");
  Digita(Filho<QLineEdit>("edtCodTabela"), "7");
  EXPECT_EQ(Filho<QLineEdit>("edtDescTabela")->text(), "VAREJO");
  // Unlike an emptied layout code, an emptied price table code leaves its description in place.
  Digita(Filho<QLineEdit>("edtCodTabela"), "");
  EXPECT_EQ(Filho<QLineEdit>("edtDescTabela")->text(), "VAREJO");
}

}  // namespace
}  // namespace packages::labels::ui
