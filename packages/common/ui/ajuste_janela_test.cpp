// What every package window gets from the common base: accelerators that
// focus their field, a size that fits the screen with tall pages scrolling,
// Enter moving through a register form, missing fields marked, and grids
// showing titles, order, display formats and masks.
#include "packages/common/ui/ajuste_janela.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/common/ui/mascara_edicao.h"
#include "packages/common/ui/tf_cadastro.h"
#include "platform/db/display_format.h"
#include "platform/ui/data_set_model.h"
#include "platform/ui/test_application.h"

namespace packages::ui {
namespace {

namespace db = platform::db;

TEST(JanelaDaLojaTest, AcceleratorLabelsFocusTheirFieldAndTallPagesScrollInsideTheScreen) {
  platform::ui::TestApplication();
  QDialog janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* abas = new QTabWidget(&janela);
  layout->addWidget(abas);
  auto* pagina = new QWidget;
  auto* grade = new QGridLayout(pagina);
  auto* cep = new QLabel("CE&P", pagina);
  auto* edtCep = new QLineEdit(pagina);
  grade->addWidget(cep, 0, 0);
  grade->addWidget(edtCep, 0, 1);
  auto* linha = new QHBoxLayout;
  auto* fax = new QLabel("Fa&x", pagina);
  auto* edtFax = new QLineEdit(pagina);
  linha->addWidget(fax);
  linha->addWidget(edtFax);
  // Puts the fax label and field in a layout nested in the grid, so the grid itself does not list
  // the label and the search has to descend to find its neighbour.
  grade->addLayout(linha, 1, 0, 1, 2);
  // A page far taller than any screen.
  for (int i = 0; i < 80; ++i) {
    grade->addWidget(new QLabel(QString("Campo %1").arg(i), pagina), 3 + i, 0);
    grade->addWidget(new QLineEdit(pagina), 3 + i, 1);
  }
  // Mixes a real accelerator with an escaped "&&". The label spans both grid columns and has no
  // row below it, and the page's fields were all created before it, so neither the layout nor the
  // focus order offers a field. Its text must then lose the first "&" and show the pair as one.
  auto* sozinho = new QLabel("&Observações && notas", pagina);
  grade->addWidget(sozinho, 90, 0, 1, 2);
  abas->addTab(pagina, "Cadastro");

  // Called before show, as the sizing expects. The page's 80 rows ask for more height than the
  // screen has, which is what triggers the wrapping checked further down.
  PreparaJanela(&janela);
  EXPECT_EQ(cep->buddy(), edtCep);
  EXPECT_EQ(fax->buddy(), edtFax);
  EXPECT_EQ(sozinho->text(), "Observações & notas");  // no field near: no accelerator shown

  janela.show();
  // Lets pending layout and show events run; the geometry read below is not settled before that.
  QApplication::processEvents();
  const QRect tela = janela.screen()->availableGeometry();
  EXPECT_LE(janela.frameGeometry().height(), tela.height());
  EXPECT_LE(janela.frameGeometry().width(), tela.width());
  // The page stays the tab's page; the tab widget scrolls inside the window.
  EXPECT_EQ(abas->widget(0), pagina);
  ASSERT_NE(abas->parentWidget(), nullptr);
  // Two steps up, because a scroll area keeps its widget under a viewport: tabs, viewport, scroll
  // area.
  EXPECT_NE(qobject_cast<QScrollArea*>(abas->parentWidget()->parentWidget()), nullptr);
  EXPECT_EQ(abas->tabText(0), "Cadastro");
  // Nothing squeezed: each field keeps the height it asks for.
  EXPECT_GE(edtCep->height(), edtCep->minimumSizeHint().height());

  // Alt+P focuses the postal-code field.
  edtFax->setFocus();
  // The key goes to the window rather than to a label or field, so the focus can reach the field
  // only through the buddy's shortcut. The focus was first put on the fax field so that the move
  // can be seen.
  QTest::keyClick(&janela, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), edtCep);
}

class CadastroDois : public TfCadastro {
 public:
  // Both fields are children of the form's register page, which owns them; the public pointers
  // only give the test access. They are created in the order in which Enter should visit them,
  // since creation order sets the default tab order.
  CadastroDois() {
    primeiro = new QLineEdit(tabCadastro());
    primeiro->setObjectName("edtPrimeiro");
    segundo = new QLineEdit(tabCadastro());
    segundo->setObjectName("edtSegundo");
    LayoutCadastro()->addWidget(primeiro);
    LayoutCadastro()->addWidget(segundo);
  }
  QLineEdit* primeiro;
  QLineEdit* segundo;
};

TEST(JanelaDaLojaTest, EnterMovesThroughTheRegisterFormAndMissingFieldsAreMarkedFromTheFirst) {
  platform::ui::TestApplication();
  CadastroDois form;
  form.show();
  QApplication::processEvents();
  // Focus checks through QApplication see only the active window, so the form is activated before
  // a field takes the focus.
  form.activateWindow();
  form.primeiro->setFocus();
  QTest::keyClicks(form.primeiro, "123");
  QTest::keyClick(form.primeiro, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form.segundo);
  EXPECT_EQ(form.primeiro->text(), "123");
  EXPECT_TRUE(form.isVisible());  // Enter does not confirm

  // Both fields are now empty: both get marked and the focus goes to the first. Once the first is
  // filled, a second call must clear its mark and move the focus to the other, and only with both
  // filled does the call return true.
  form.primeiro->clear();
  EXPECT_FALSE(form.MarcaObrigatorios({form.primeiro, form.segundo}));
  EXPECT_TRUE(form.primeiro->property("campoObrigatorio").toBool());
  EXPECT_TRUE(form.segundo->property("campoObrigatorio").toBool());
  EXPECT_EQ(form.focusWidget(), form.primeiro);
  form.primeiro->setText("1");
  EXPECT_FALSE(form.MarcaObrigatorios({form.primeiro, form.segundo}));
  EXPECT_FALSE(form.primeiro->property("campoObrigatorio").toBool());
  EXPECT_EQ(form.focusWidget(), form.segundo);
  form.segundo->setText("2");
  EXPECT_TRUE(form.MarcaObrigatorios({form.primeiro, form.segundo}));
  form.close();
}

// A window built on no base form, prepared as the host prepares every
// window: Enter moves on from single-line fields, and keeps its own meaning
// in multi-line text, grids, buttons and fields marked as taking Enter.
TEST(JanelaDaLojaTest, EnterMovesOnInEveryPreparedWindowExceptWhereItHasItsOwnMeaning) {
  platform::ui::TestApplication();
  QDialog janela;
  auto* v = new QVBoxLayout(&janela);
  auto* linha = new QLineEdit(&janela);
  auto* numero = new QSpinBox(&janela);
  auto* data = new QDateEdit(&janela);
  auto* escolha = new QComboBox(&janela);
  escolha->addItems({"A", "B"});
  auto* marca = new QCheckBox("Ativo", &janela);
  auto* texto = new QPlainTextEdit(&janela);
  auto* grade = new QTableView(&janela);
  // Declared after the window, so it is destroyed first; the view lets go of a model that is
  // destroyed.
  QStandardItemModel modelo(2, 1);
  grade->setModel(&modelo);
  auto* busca = new QLineEdit(&janela);
  // This field keeps Enter for itself. The counter on returnPressed shows that the key really
  // reached it and was not merely swallowed.
  MarcaEnterProprio(busca);
  int buscas = 0;
  QObject::connect(busca, &QLineEdit::returnPressed, [&] { ++buscas; });
  auto* ultimo = new QLineEdit(&janela);
  auto* ok = new QPushButton("OK", &janela);
  // As the dialog's default button it is clicked by any Enter that a field leaves unhandled, so
  // the click counter reveals a key that leaked through to the window.
  ok->setDefault(true);
  int confirmacoes = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++confirmacoes; });
  // The layout order repeats the creation order. It is the creation order that sets the tab order,
  // and so where Enter is expected to go next.
  for (QWidget* w :
       std::initializer_list<QWidget*>{linha, numero, data, escolha, marca, texto, grade, busca, ultimo, ok}) {
    v->addWidget(w);
  }
  PreparaJanela(&janela);
  janela.show();
  QApplication::processEvents();
  janela.activateWindow();

  // The window's control holding the focus (a spin box's own edit is the spin box).
  const auto DaJanela = [&janela](QWidget* w) {
    while (w != nullptr && w->parentWidget() != &janela) w = w->parentWidget();
    return w;
  };
  struct Caso {
    QWidget* campo;
    QWidget* depois;  // where the focus is after Enter
  };
  // Where both columns name the same control, Enter must leave the focus in place. The pair of
  // last field and button checks that the focus arrives on the button without clicking it.
  const Caso casos[] = {{linha, numero}, {numero, data},  {data, escolha}, {escolha, marca}, {marca, texto},
                        {texto, texto},  {busca, busca},   {ultimo, ok},    {grade, grade}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo->metaObject()->className());
    // Cleared for each case because the search field and the grid may let their Enter click the
    // default button, and that click must not count against the next field.
    confirmacoes = 0;
    c.campo->setFocus();
    QTest::keyClick(c.campo, Qt::Key_Return);
    // Compared by direct child of the window, since the widget that really holds the focus may be
    // an editor inside a spin box or combo box.
    EXPECT_EQ(DaJanela(janela.focusWidget()), c.depois);
    // A field that moves on never confirms the window (the grid and the
    // search field leave their Enter to the window too, as Qt does).
    if (c.campo == grade || c.campo == busca) continue;
    EXPECT_EQ(confirmacoes, 0) << "Enter in a field never confirms the window";
  }
  // Exactly one line break: the Enter sent to the box itself. The one that moved the focus here
  // from the check box must not have been typed as well.
  EXPECT_EQ(texto->toPlainText(), "\n") << "a new line in multi-line text";
  EXPECT_EQ(buscas, 1) << "the search field searches";
  // Starts from zero again so that the count of 1 comes from this key alone.
  confirmacoes = 0;
  ok->setFocus();
  QTest::keyClick(ok, Qt::Key_Return);
  EXPECT_EQ(confirmacoes, 1) << "on the button, Enter clicks it";
}

// A long text set by the program, or left by the user, shows its start.
class InicioDoTextoTest : public ::testing::Test {};

TEST_F(InicioDoTextoTest, ALongTextFilledInOrLeftShowsItsStartWhileTheFieldTypedInKeepsItsCursor) {
  platform::ui::TestApplication();
  QDialog janela;
  auto* v = new QVBoxLayout(&janela);
  auto* empresa = new QLineEdit("Mercearia Modelo Ltda", &janela);  // filled before the window shows
  auto* descricao = new QLineEdit(&janela);
  descricao->setReadOnly(true);
  auto* digitado = new QLineEdit(&janela);
  auto* escolha = new QComboBox(&janela);
  // Made editable before the window is prepared, because only an editable combo box has the inner
  // line edit checked below.
  escolha->setEditable(true);
  for (QWidget* w : std::initializer_list<QWidget*>{empresa, descricao, digitado, escolha}) {
    // Narrower than the long texts, so in real use a cursor at the end would scroll their start
    // out of view.
    w->setFixedWidth(80);
    v->addWidget(w);
  }
  PreparaJanela(&janela);
  janela.show();
  QApplication::processEvents();
  janela.activateWindow();
  EXPECT_EQ(empresa->cursorPosition(), 0);
  // setText leaves the cursor at the end, so position 0 shows that the preparation put it back,
  // even in a read-only field.
  descricao->setText("CALIBRACAO DE BALANCA");
  EXPECT_EQ(descricao->cursorPosition(), 0);
  escolha->setEditText("ASSISTENCIA TECNICA");
  EXPECT_EQ(escolha->lineEdit()->cursorPosition(), 0);
  // Typing: the cursor stays where the user is; leaving shows the start.
  digitado->setFocus();
  QTest::keyClicks(digitado, "TROCA DE DISPLAY");
  // The typed text has 16 characters, so the cursor is still right after the last one. Setting it
  // to the start while the user types would scramble the input; that happens only when the focus
  // leaves, as checked next.
  EXPECT_EQ(digitado->cursorPosition(), 16);
  empresa->setFocus();
  EXPECT_EQ(digitado->cursorPosition(), 0);
}

TEST(JanelaDaLojaTest, GridShowsItsFieldsInOrderWithTitlesFormatsAndMasks) {
  platform::ui::TestApplication();
  // The columns are declared in a different order from the one the grid should show, and CLIE_ID
  // is left out of the grid's list, so reordering and hiding are both put to the test.
  db::DataSet dados = db::DataSet::EmMemoria({{"CLIE_ID", db::ColumnType{db::Value::Kind::kInteger}},
                                              {"CLIE_CEP", db::ColumnType{db::Value::Kind::kText}},
                                              {"CLIE_CNPJ", db::ColumnType{db::Value::Kind::kText}},
                                              {"CLIE_FONE", db::ColumnType{db::Value::Kind::kText}},
                                              {"CLIE_LIMITE", db::ColumnType{db::Value::Kind::kDecimal, 2}},
                                              {"CLIE_NOME", db::ColumnType{db::Value::Kind::kText}}});
  const size_t r = dados.Append();
  dados.Set(r, "CLIE_ID", int64_t{7});
  dados.Set(r, "CLIE_CEP", "01001000");
  dados.Set(r, "CLIE_CNPJ", "11222333000181");
  dados.Set(r, "CLIE_FONE", "1133334444");
  dados.Set(r, "CLIE_LIMITE", *db::Decimal::Parse("1234.5"));
  dados.Set(r, "CLIE_NOME", "Mercearia");
  dados.Post(r);
  platform::ui::DataSetModel modelo(dados);
  QTableView grade;
  grade.setModel(&modelo);
  ConfiguraColunas(grade, modelo,
                   {{"CLIE_NOME", "Cliente", "", ""},
                    {"CLIE_CNPJ", "CNPJ/CPF", "", kMascaraCnpjCpf},
                    {"CLIE_CEP", "CEP", "", kMascaraCep},
                    {"CLIE_FONE", "Fone", "", kMascaraFone},
                    {"CLIE_LIMITE", "Limite", "#,##0.00", ""}});
  grade.show();
  QApplication::processEvents();
  std::vector<std::string> titulos, valores;
  // Walks the columns as seen on screen and maps each to its place in the model. The name is
  // column 5 in the data but comes first here, and hidden columns are skipped.
  for (int v = 0; v < grade.horizontalHeader()->count(); ++v) {
    const int c = grade.horizontalHeader()->logicalIndex(v);
    if (grade.isColumnHidden(c)) continue;
    titulos.push_back(modelo.headerData(c, Qt::Horizontal).toString().toStdString());
    valores.push_back(modelo.index(0, c).data().toString().toStdString());
    // The column must hold the formatted text, which is longer than the stored one:
    // "11.222.333/0001-81" against "11222333000181".
    EXPECT_GE(grade.columnWidth(c), grade.fontMetrics().horizontalAdvance(modelo.index(0, c).data().toString()));
  }
  EXPECT_EQ(titulos, (std::vector<std::string>{"Cliente", "CNPJ/CPF", "CEP", "Fone", "Limite"}));
  EXPECT_EQ(valores,
            (std::vector<std::string>{"Mercearia", "11.222.333/0001-81", "01.001-000", "(11) 3333-4444", "1.234,50"}));
  // Editing reads the stored value, not the shown one.
  EXPECT_EQ(modelo.index(0, 2).data(Qt::EditRole).toString(), "11222333000181");
}

TEST(JanelaDaLojaTest, DisplayFormatsAndMasksReadAsTheShopsForms) {
  struct Formato {
    db::Value valor;
    const char* formato;
    const char* mostrado;
  };
  // A second section after ";" applies to negative numbers and replaces the sign, so ",0; ,0"
  // shows -12 as a space and 12. With one section the minus goes before the whole text, as in "-R$
  // 1.500,00", but -0.001 rounds to zero and loses it. "%" is only appended, with no
  // multiplication by 100. Text ignores a numeric format.
  const Formato formatos[] = {
      {db::Value(int64_t{1234567}), ",0; ,0", "1.234.567"},
      {db::Value(int64_t{-12}), ",0; ,0", " 12"},
      {db::Value(1234.5), ",0.00", "1.234,50"},
      {db::Value(0.5), "#,##0.00", "0,50"},
      {db::Value(std::string("texto")), "#,##0.00", "texto"},
      {db::Value(1500.0), "R$ ,0.00", "R$ 1.500,00"},
      {db::Value(-1500.0), "R$ ,0.00", "-R$ 1.500,00"},
      {db::Value(-0.001), "R$ ,0.00", "R$ 0,00"},
      {db::Value(-12.3456), ",0.00%", "-12,35%"},
      {db::Value(12.3456), ",0.00%", "12,35%"},
      {db::Value(db::Decimal(12345675, 1)), "###,###,##0.0000", "1.234.567,5000"},
      {db::Value(int64_t{7}), "'Nº' 0", "Nº 7"},
      {db::Value(db::Timestamp{platform::EncodeDateTime(2024, 1, 2)}), "dd.mm.yyyy", "02.01.2024"},
  };
  for (const Formato& f : formatos) EXPECT_EQ(db::FormatDisplay(f.valor, f.formato), f.mostrado) << f.formato;
  struct Mascara {
    const char* mascara;
    const char* valor;
    const char* mostrado;
  };
  // The mask takes eight digits, so "01001000" fills it and gains its punctuation. A value of
  // another length, such as "123", comes back unchanged rather than half formatted, and one that
  // is already punctuated is not punctuated twice.
  const Mascara mascaras[] = {
      {"00.000-000;0;_", "01001000", "01.001-000"},
      {"00.000-000;0;_", "01.001-000", "01.001-000"},  // already shown with its literals
      {"00.000-000;0;_", "123", "123"},                // does not fill the mask
      {"000.000.000-00;0;_", "12345678909", "123.456.789-09"},
  };
  for (const Mascara& m : mascaras) EXPECT_EQ(AplicaMascara(m.mascara, m.valor).toStdString(), m.mostrado) << m.valor;
}

}  // namespace
}  // namespace packages::ui
