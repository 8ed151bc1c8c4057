/*
 * Drives the list and edit forms through their widgets on a test host's database, then checks what
 * was stored with separate SQL runs and with a newly opened list form. The designer window is
 * replaced by a callback that works on the designer's model. The order of the last steps matters:
 * the forms are destroyed, the host disconnects, the SQL tool reads the database file, and the
 * host connects again before anything else uses it.
 */
#include "packages/labels/etiquetas/ui/tf_etiquetas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "packages/common/testing/test_host.h"
#include "packages/labels/etiquetas/ui/etiquetas_package.h"
#include "packages/labels/testing/label_fixture.h"
#include "platform/db/testing/isql.h"
#include "platform/testing/digita.h"
#include "platform/ui/test_application.h"

namespace packages::labels::ui {
namespace {

using platform::testing::Digita;
using platform::testing::Tecla;

// Follows one new layout all the way round: typed in, given a type by search and by code, drawn,
// saved, read back by SQL and opened again in a second list form.
TEST(TFEtiquetasTest, NewLayoutThroughTheFormsIsStoredWithItsTemplate) {
  platform::ui::TestApplication();
  packages::testing::TestHost host(packages::testing::TestHost::Content::kSchema);
  labels::testing::InsereFixture(host.Conexao());
  FormRegistry registro;
  etiquetas::Register(registro);
  ASSERT_NE(registro.Find("TFEtiquetas"), nullptr);
  {
    // The forms live in this inner block so that they are gone before Desconecta takes their
    // connection away.
    TFEtiquetas lista(host.MainForm());
    EXPECT_EQ(lista.windowTitle(), "Etiquetas de produtos");
    EXPECT_EQ(lista.CdsBasico()->RowCount(), 4u);
    EXPECT_EQ(lista.dsGrid()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
    // The template is loaded with the list, since the edit form needs it, but has no visible
    // column.
    EXPECT_TRUE(lista.grdBasico()->isColumnHidden(static_cast<int>(lista.CdsBasico()->FieldIndex("ETIQ_CONTEUDO"))));
    TFCadEtiquetas& cad = lista.Cadastro();
    cad.AbreDesigner = [](LabelDesigner& d) {
      EXPECT_TRUE(d.Oferece("PROD_DESCRICAO"));
      d.AddCampo("PROD_DESCRICAO", 1, 1, 58, 6);
      d.AddBarras("COD_BAR", platform::print::SymbologyRequest::kAuto, 5, 8, 50, 20);
      // A roll label: its paper, no margins, a large centred price at the bottom.
      d.SetPage({40, 25, 0, 0, 0, 0});
      d.SetGrid({40, 25, 1, 0, 2.5});
      // AddCampo returns the index of the new item. After one field and one barcode that is 2, the
      // same items[2] that is checked when the layout is reopened.
      const size_t preco = d.AddCampo("TPRC_PRC_FINAL", 20, 15, 19, 9.5, "#,##0.00");
      // The item is changed as a copy and handed back whole through SetItem.
      LabelItem item = d.Layout().items[preco];
      item.font = {"Courier New", 14.5, true, true, false};
      item.align = Align::kCenter;
      item.valign = VAlign::kBottom;
      d.SetItem(preco, item);
    };
    // The data set and the mode come before show(), because the checks right after it expect a row
    // that already has its defaults.
    cad.SetDataSetCadastro(lista.CdsBasico());
    cad.SetModo(packages::ui::TfCadastro::Modo::kInsercao);
    cad.show();
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtCodTipo")->text(), "-1") << "a new layout has no type yet";
    EXPECT_EQ(cad.windowTitle(), "Cadastro de Etiquetas de Produtos");
    // The host's user is not the support login, so the raw text cannot be typed over.
    EXPECT_TRUE(cad.findChild<QPlainTextEdit*>("memConteudo")->isReadOnly());
    Digita(cad.findChild<QLineEdit*>("edtDescricao"), "NOVA PELO FORM");
    // The type's search button: the chosen type fills code and description
    // and leaves the focus on the code; giving up empties both.
    host.Funcoes().FilaEscolhaRegistro(1);  // by description: PRODUTOS, SEQUENCIAL
    // The queued choice counts from zero: 1 picks the second description, SEQUENCIAL, whose code
    // is 2.
    cad.findChild<QPushButton*>("btnPesqTipo")->click();
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtCodTipo")->text(), "2");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtTipo")->text(), "SEQUENCIAL");
    EXPECT_EQ(cad.focusWidget(), cad.findChild<QLineEdit*>("edtCodTipo"));
    host.Funcoes().FilaEscolhaRegistro(std::nullopt);
    cad.findChild<QPushButton*>("btnPesqTipo")->click();
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtCodTipo")->text(), "");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtTipo")->text(), "");
    // Only typing happens before the check, so Digita must also finish the edit; that is what
    // looks up the description of code 1.
    Digita(cad.findChild<QLineEdit*>("edtCodTipo"), "1");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtTipo")->text(), "PRODUTOS");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtCodTipo")->text(), "1");
    cad.findChild<QPushButton*>("btnDesigner")->click();
    EXPECT_NE(cad.findChild<QPlainTextEdit*>("memConteudo")->toPlainText().indexOf("varejon-label"), -1);
    cad.findChild<QPushButton*>("btnOK")->click();
    EXPECT_TRUE(host.Dialogs().Alertas().empty()) << host.Dialogs().Alertas().front().mensagem;
  }
  host.Desconecta();
  // The three parts of the type are joined into one text, so a single search checks them together
  // however the tool lays out its columns. In SQL a null part makes the whole text null, so a
  // missing part would fail the check as well.
  const std::string saida = platform::db::testing::RunIsql(
      host.Banco().File(),
      "SET BLOB ALL;\nSELECT ETIQ_ID, ETIQ_DTA_CADASTRO, ETIQ_CONTEUDO, 'TIPO=' || ETIQ_GENE_EMPR_ID_TP_ETIQUETA || '/' || "
      "ETIQ_GENE_TGEN_ID_TP_ETIQUETA || '/' || ETIQ_GENE_ID_TP_ETIQUETA FROM ETIQUETAS WHERE ETIQ_DESCRICAO = 'NOVA PELO FORM';\n"
      "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_ETIQUETAS_1';\n");
  EXPECT_NE(saida.find("{\"format\":\"varejon-label\",\"version\":1"), std::string::npos) << saida;
  EXPECT_NE(saida.find("COD_BAR"), std::string::npos);
  // Choosing a type has replaced the whole default key: 0/38/-1 became 1/38/1, including the
  // company part.
  EXPECT_NE(saida.find("TIPO=1/38/1"), std::string::npos) << "the type of the company, 38, 1";
  // The generator's name is made of the table and the company: ETIQUETAS and 1 give
  // GEN_ETIQUETAS_1.
  EXPECT_NE(saida.find("GEN_ETIQUETAS_1"), std::string::npos);
  host.Reconecta();

  // Opened again from the database, the designer shows what was set.
  TFEtiquetas lista(host.MainForm());
  std::optional<size_t> linha;
  // The new key comes from the generator and is not known here, so the row is found by its
  // description.
  for (size_t r = 0; r < lista.CdsBasico()->RowCount(); ++r) {
    if (platform::db::FormatValue(lista.CdsBasico()->Get(r, "ETIQ_DESCRICAO")) == "NOVA PELO FORM") linha = r;
  }
  ASSERT_TRUE(linha.has_value());
  TFCadEtiquetas& cad = lista.Cadastro();
  bool viu = false;
  cad.AbreDesigner = [&](LabelDesigner& d) {
    // The checks below run only if the designer is opened; viu makes the test fail when it never
    // was.
    viu = true;
    const LabelTemplate& t = d.Layout();
    EXPECT_EQ(t.page, (PageSetup{40, 25, 0, 0, 0, 0}));
    EXPECT_EQ(t.label, (LabelGrid{40, 25, 1, 0, 2.5}));
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[2].font, (FontSpec{"Courier New", 14.5, true, true, false}));
    EXPECT_EQ(t.items[2].align, Align::kCenter);
    EXPECT_EQ(t.items[2].valign, VAlign::kBottom);
    EXPECT_EQ(t.items[2].format, "#,##0.00");
  };
  cad.SetDataSetCadastro(lista.CdsBasico());
  cad.SetModo(packages::ui::TfCadastro::Modo::kEdicao);
  cad.SetLinha(*linha);
  cad.show();
  cad.findChild<QPushButton*>("btnDesigner")->click();
  EXPECT_TRUE(viu);
  // Esc in the template memo closes the form.
  Tecla(cad.findChild<QPlainTextEdit*>("memConteudo"), Qt::Key_Escape);
  EXPECT_FALSE(cad.isVisible());
}

// Reuses one edit window for three tasks in a row, a cancelled edit, an edit of another layout and
// a new layout without a type, to show that nothing of one is left over in the next.
TEST(TFEtiquetasTest, CancelSecondRecordAccentsAndATypelessLayoutThroughTheForms) {
  platform::ui::TestApplication();
  packages::testing::TestHost host(packages::testing::TestHost::Content::kSchema);
  labels::testing::InsereFixture(host.Conexao());
  const QString cinquenta = QString::fromUtf8("AÇÃOÉ").repeated(10);  // 50 characters, 80 bytes in UTF-8
  // Gives the first row whose formatted column equals the text. Look a row up again after each OK:
  // the list has been read anew, and an earlier row number may point to another layout.
  auto linhaDe = [](TFEtiquetas& lista, const std::string& coluna, const std::string& valor) -> std::optional<size_t> {
    for (size_t r = 0; r < lista.CdsBasico()->RowCount(); ++r) {
      if (platform::db::FormatValue(lista.CdsBasico()->Get(r, coluna)) == valor) return r;
    }
    return std::nullopt;
  };
  {
    TFEtiquetas lista(host.MainForm());
    TFCadEtiquetas& cad = lista.Cadastro();
    cad.AbreDesigner = [](LabelDesigner& d) { d.AddCampo("PROD_DESCRICAO", 1, 1, 58, 6); };
    cad.SetDataSetCadastro(lista.CdsBasico());
    // Description, type and template changed, then Cancel: the row is as it was.
    const size_t gondola = *linhaDe(lista, "ETIQ_ID", "11");
    // Copied before the edit, because the designer changes the template of this very row.
    const std::string modelo = platform::db::FormatValue(lista.CdsBasico()->Get(gondola, "ETIQ_CONTEUDO"));
    cad.SetModo(packages::ui::TfCadastro::Modo::kEdicao);
    cad.SetLinha(gondola);
    cad.show();
    Digita(cad.findChild<QLineEdit*>("edtDescricao"), "MUDADA");
    Digita(cad.findChild<QLineEdit*>("edtCodTipo"), "2");
    cad.findChild<QPushButton*>("btnDesigner")->click();
    cad.findChild<QPushButton*>("btnCancelar")->click();
    EXPECT_FALSE(cad.isVisible());
    // All three changed columns are compared, since each was changed in its own way: by the edit,
    // by the type lookup and by the designer.
    EXPECT_EQ(platform::db::FormatValue(lista.CdsBasico()->Get(gondola, "ETIQ_DESCRICAO")), "GONDOLA");
    EXPECT_EQ(platform::db::FormatValue(lista.CdsBasico()->Get(gondola, "ETIQ_GENE_ID_TP_ETIQUETA")), "1");
    EXPECT_EQ(platform::db::FormatValue(lista.CdsBasico()->Get(gondola, "ETIQ_CONTEUDO")), modelo);
    // The same window on the next layout shows only that one; a description
    // of 50 accented characters is stored whole.
    cad.SetLinha(*linhaDe(lista, "ETIQ_ID", "12"));
    cad.show();
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtDescricao")->text(), "SEQUENCIAL");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtCodTipo")->text(), "2");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtTipo")->text(), "SEQUENCIAL");
    // The limit of 50 counts characters, not bytes: the X is the 51st and is dropped, while the
    // accented text stays whole. Each group of five letters takes 8 bytes, as Ç, Ã and É need two
    // each.
    Digita(cad.findChild<QLineEdit*>("edtDescricao"), cinquenta + "X");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtDescricao")->text(), cinquenta);
    cad.findChild<QPushButton*>("btnOK")->click();
    // A new layout saved without a type is stored but leaves the list.
    cad.SetModo(packages::ui::TfCadastro::Modo::kInsercao);
    cad.show();
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtDescricao")->text(), "");
    EXPECT_EQ(cad.findChild<QLineEdit*>("edtTipo")->text(), "");
    Digita(cad.findChild<QLineEdit*>("edtDescricao"), "SEM TIPO");
    cad.findChild<QPushButton*>("btnOK")->click();
    EXPECT_FALSE(cad.isVisible());
    EXPECT_FALSE(linhaDe(lista, "ETIQ_DESCRICAO", "SEM TIPO").has_value());
    // The grid must have been reset after the list was read again, or its row count would differ
    // from that of the data set.
    EXPECT_EQ(lista.dsGrid()->rowCount(), static_cast<int>(lista.CdsBasico()->RowCount()));
    EXPECT_TRUE(host.Dialogs().Alertas().empty()) << host.Dialogs().Alertas().front().mensagem;
  }
  TFEtiquetas lista(host.MainForm());
  // This second list form has its own data module, so the values come from the database and not
  // from rows left in memory.
  EXPECT_EQ(platform::db::FormatValue(lista.CdsBasico()->Get(*linhaDe(lista, "ETIQ_ID", "11"), "ETIQ_DESCRICAO")), "GONDOLA");
  EXPECT_TRUE(linhaDe(lista, "ETIQ_DESCRICAO", cinquenta.toStdString()).has_value());
  host.Desconecta();
  const std::string saida = platform::db::testing::RunIsql(
      host.Banco().File(),
      "SELECT 'T=' || ETIQ_GENE_EMPR_ID_TP_ETIQUETA || '/' || ETIQ_GENE_TGEN_ID_TP_ETIQUETA || '/' || "
      "ETIQ_GENE_ID_TP_ETIQUETA FROM ETIQUETAS WHERE ETIQ_DESCRICAO = 'SEM TIPO';\n");
  // The list leaves this layout out, so only SQL can show that it was stored, still with the
  // default type 0/38/-1.
  EXPECT_NE(saida.find("T=0/38/-1"), std::string::npos) << saida;
  host.Reconecta();
}

}  // namespace
}  // namespace packages::labels::ui
