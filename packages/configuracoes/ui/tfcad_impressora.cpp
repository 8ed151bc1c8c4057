/*
 * Builds the printer registration dialog and passes its input to a CadastroImpressoras object,
 * which holds the two data sets shown in the grids. The upper grid lists the Windows printers and
 * the lower one the system's printers. The plus button sends the upper grid's row with the
 * margins, model and condensed choice to Adiciona, and the minus button sends the lower grid's row
 * to Remove. Either one resets the lower model only on success. OK closes the dialog only after
 * Gravar succeeds, while Cancel calls Cancelar first.
 */
#include "packages/configuracoes/ui/tfcad_impressora.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "packages/common/ui/colunas_grade.h"
#include "platform/ui/data_set_model.h"

namespace packages::configuracoes::ui {

namespace {

// The view does not take ownership of the model, so the caller keeps it alive; here both models
// are children of the dialog. Cells are read-only and one whole row is selected at a time, so a
// single row number identifies the choice.
QTableView* Grade(QAbstractItemModel* modelo, const char* nome, QWidget* dono) {
  auto* grade = new QTableView(dono);
  grade->setObjectName(nome);
  grade->setModel(modelo);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grade;
}

// "Imp. Condensada": 0 and 1 drawn in bold after the word they stand for.
class CondensadoDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& valor, const QLocale& local) const override {
    const QString texto = valor.toString();
    // A stored 0 is shown as "Não 0" and 1 as "Sim 1"; other values keep the default text. Only
    // the display changes, not the model's data.
    if (texto == "0") return QString::fromUtf8("Não ") + texto;
    if (texto == "1") return QString::fromUtf8("Sim ") + texto;
    return QStyledItemDelegate::displayText(valor, local);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    // The base call fills the option's font from the index, so bold has to be set after it or it
    // could be overwritten.
    opcao->font.setBold(true);
  }
};

// Falls back to row 0 when the grid has no current cell, so the result is never negative and can
// be cast to size_t. A 0 does not prove that a row exists, since an empty grid gives it too.
int LinhaDaGrade(QTableView* grade) {
  const QModelIndex atual = grade->currentIndex();
  return atual.isValid() ? atual.row() : 0;
}

}  // namespace

TfCad_Impressora::TfCad_Impressora(CadastroImpressoras& cadastro, TFuncoes& funcoes, QWidget* parent)
    : TfCadastro(parent), cadastro_(cadastro) {
  setObjectName("TfCad_Impressora");
  setWindowTitle(QString::fromUtf8("Cadastro Impressoras"));
  SetFuncCadastro(&funcoes);
  pageCadastro()->setTabText(0, QString::fromUtf8("Impressoras do Sistema"));
  modeloWindows_ = new platform::ui::DataSetModel(cadastro_.Estacao(), this);
  modeloWindows_->SetTitulo("WIMP_ID", QString::fromUtf8("Índice"));
  modeloWindows_->SetTitulo("WIMP_NOME", QString::fromUtf8("Descrição"));
  modeloSistema_ = new platform::ui::DataSetModel(cadastro_.Sistema(), this);
  gridWindows_ = Grade(modeloWindows_, "gridWindows", tabCadastro());
  gridSistema_ = Grade(modeloSistema_, "gridSistema", tabCadastro());
  auto* layout = LayoutCadastro();
  layout->addWidget(new QLabel(QString::fromUtf8("Impressoras do Windows"), tabCadastro()));
  layout->addWidget(gridWindows_);
  auto* form = new QFormLayout;
  // Both spin boxes keep Qt's default range, so margins run from 0 to 99.
  margemEsquerda_ = new QSpinBox(tabCadastro());
  margemEsquerda_->setObjectName("edtMargemEsquerda");
  margemDireita_ = new QSpinBox(tabCadastro());
  margemDireita_->setObjectName("edtMargemDireita");
  modelo_ = new QComboBox(tabCadastro());
  modelo_->setObjectName("cbModelo");
  // The position in this list is the number handed to Adiciona: "Epson" gives 0 and "Bobina /
  // Cupom" gives 5. Reordering the names changes what is sent.
  for (const char* nome : {"Epson", "Rima / Emilia", "HP Deskjet / Laser", "Grafico", "Personalizado", "Bobina / Cupom"}) {
    modelo_->addItem(QString::fromUtf8(nome));
  }
  // Adding the first item to an empty combo box selects it, so the selection is cleared after the
  // loop. Until the user picks a model, currentIndex() is -1.
  modelo_->setCurrentIndex(-1);
  auto* grupoCondensado = new QGroupBox(QString::fromUtf8("Imp. Condensada"), tabCadastro());
  grupoCondensado->setObjectName("rgCondensado");
  auto* linhaCondensado = new QHBoxLayout(grupoCondensado);
  condensado_ = new QButtonGroup(grupoCondensado);
  for (const char* opcao : {"Não", "Sim"}) {
    auto* botao = new QRadioButton(QString::fromUtf8(opcao), grupoCondensado);
    // The id is the count of buttons before this one is added, so "Não" gets 0 and "Sim" gets 1,
    // the values CondensadoDelegate translates.
    condensado_->addButton(botao, condensado_->buttons().size());
    linhaCondensado->addWidget(botao);
  }
  condensado_->button(0)->setChecked(true);
  form->addRow(QString::fromUtf8("Marg. Esq."), margemEsquerda_);
  form->addRow(QString::fromUtf8("Marg. Direita"), margemDireita_);
  form->addRow(QString::fromUtf8("Modelo"), modelo_);
  form->addRow(grupoCondensado);
  layout->addLayout(form);
  auto* botoes = new QHBoxLayout;
  auto* mais = new QPushButton("+", tabCadastro());
  mais->setObjectName("btnEscolha");
  auto* menos = new QPushButton("-", tabCadastro());
  menos->setObjectName("btnExcluir");
  botoes->addWidget(mais);
  botoes->addWidget(menos);
  layout->addLayout(botoes);
  layout->addWidget(new QLabel(QString::fromUtf8("Impressoras do Sistema"), tabCadastro()));
  layout->addWidget(gridSistema_);
  connect(mais, &QPushButton::clicked, this, [this] { btnEscolhaClick(); });
  connect(menos, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
  // Runs last, when the widgets and connections above already exist.
  FormCreate();
}

void TfCad_Impressora::FormShow() {
  // The list is browsed: no row is put in edit.
  modeloWindows_->Reset();
  modeloSistema_->Reset();
  if (cadastro_.Sistema().IsOpen()) {
    // The company, the kind's number, the date and the user stay hidden.
    static const std::vector<packages::ui::ColunaGrade> kColunas = {
        {"CFIM_ID", QString::fromUtf8("Código"), "", ""},
        {"CFIM_INDICE", QString::fromUtf8("Índice"), "", ""},
        {"CFIM_NOME", QString::fromUtf8("Descrição"), "", ""},
        {"CFIM_CALC_MODELO", "Modelo", "", ""},
        {"CFIM_MARGEM_ESQUERDA", "Marg.Esq.", "", ""},
        {"CFIM_MARGEM_DIREITA", "Marg.Direita", "", ""},
        {"CFIM_CONDENSADO", "Imp. Condensada", "", ""}};
    packages::ui::ConfiguraColunas(*gridSistema_, *modeloSistema_, kColunas);
    // The view does not own a column delegate, so the grid is made its parent. The column is
    // looked up by field name, which keeps it right if the field order changes.
    gridSistema_->setItemDelegateForColumn(static_cast<int>(cadastro_.Sistema().FieldIndex("CFIM_CONDENSADO")),
                                           new CondensadoDelegate(gridSistema_));
  }
}

void TfCad_Impressora::btnEscolhaClick() {
  if (cadastro_.Adiciona(static_cast<size_t>(LinhaDaGrade(gridWindows_)), margemEsquerda_->value(), margemDireita_->value(),
                         modelo_->currentIndex(), condensado_->checkedId())) {
    modeloSistema_->Reset();
  }
}

void TfCad_Impressora::btnExcluirClick() {
  if (cadastro_.Remove(static_cast<size_t>(LinhaDaGrade(gridSistema_)))) modeloSistema_->Reset();
}

void TfCad_Impressora::btnOKClick() {
  // On failure the dialog stays open with its contents.
  if (!cadastro_.Gravar()) return;
  accept();
}

void TfCad_Impressora::btnCancelarClick() {
  cadastro_.Cancelar();
  TfCadastro::btnCancelarClick();
}

}  // namespace packages::configuracoes::ui
