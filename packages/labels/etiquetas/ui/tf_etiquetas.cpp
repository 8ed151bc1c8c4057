/*
 * Shows the company's layouts in a list form and edits one of them at a time in a second form that
 * the list form owns. Typing a type code, searching for a type and opening the designer all go to
 * the controller, and MostraTipo then copies the row back into the widgets. The memo is different:
 * its text reaches the row only in btnOKClick. After an accepted OK, the AposGravar callback makes
 * the list read the database again.
 */
#include "packages/labels/etiquetas/ui/tf_etiquetas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/host_objects.h"
#include "packages/labels/report/ui/label_designer_dialog.h"

namespace packages::labels::ui {

namespace {

// Esc in the memo closes the form, as everywhere else on it.
class EscFecha : public QObject {
 public:
  EscFecha(QDialog* form, QObject* parent) : QObject(parent), form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter sees the key before the memo does; returning true stops it there, and every other
    // event goes on to the memo.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      form_->reject();
      return true;
    }
    return false;
  }

 private:
  QDialog* form_;
};

}  // namespace

TFCadEtiquetas::TFCadEtiquetas(TDmEtiquetas& dm, TFuncoes& funcoes, QWidget* parent)
    : TfCadastro(parent), dm_(dm), funcoes_(funcoes), controlador_(dm, Servicos()) {
  setObjectName("TFCadEtiquetas");
  setWindowTitle(CadEtiquetas::kCaption);
  auto* form = new QFormLayout;
  auto* edtDescricao = new packages::ui::DbEdit("ETIQ_DESCRICAO", tabCadastro());
  edtDescricao->setObjectName("edtDescricao");
  edtDescricao->setMaxLength(50);
  form->addRow("Descrição", edtDescricao);
  auto* tipo = new QHBoxLayout;
  edtCodTipo_ = new QLineEdit(tabCadastro());
  edtCodTipo_->setObjectName("edtCodTipo");
  // The minus sign is allowed because a layout without a type carries the code -1. An empty text
  // passes too, as after a search that was given up.
  edtCodTipo_->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), edtCodTipo_));
  edtTipo_ = new QLineEdit(tabCadastro());
  edtTipo_->setObjectName("edtTipo");
  edtTipo_->setReadOnly(true);
  auto* btnPesqTipo = new QPushButton("...", tabCadastro());
  btnPesqTipo->setObjectName("btnPesqTipo");
  // Push buttons in a dialog are auto-default, so without this Enter in an edit could press the
  // search button.
  btnPesqTipo->setAutoDefault(false);
  tipo->addWidget(edtCodTipo_);
  tipo->addWidget(edtTipo_, 1);
  tipo->addWidget(btnPesqTipo);
  form->addRow("Tipo de etiqueta", tipo);
  memConteudo_ = new QPlainTextEdit(tabCadastro());
  memConteudo_->setObjectName("memConteudo");
  // The filter is a child of the memo and is deleted with it.
  memConteudo_->installEventFilter(new EscFecha(this, memConteudo_));
  form->addRow("Conteúdo", memConteudo_);
  auto* btnDesigner = new QPushButton("Designer", tabCadastro());
  btnDesigner->setObjectName("btnDesigner");
  btnDesigner->setAutoDefault(false);
  form->addRow(btnDesigner);
  LayoutCadastro()->addLayout(form);
  SetPrimeiroControle(edtDescricao);

  // textEdited fires for typing but not for setText, so MostraTipo can refill the code without
  // sending it back to the controller. The description is refreshed only when the edit is
  // finished.
  connect(edtCodTipo_, &QLineEdit::textEdited, this, [this](const QString& t) { controlador_.DigitaCodigoTipo(t.toStdString()); });
  connect(edtCodTipo_, &QLineEdit::editingFinished, this, [this] {
    controlador_.SaiCodigoTipo();
    MostraTipo();
  });
  connect(btnPesqTipo, &QPushButton::clicked, this, [this] {
    controlador_.btnPesqTipoClick();
    MostraTipo();
  });
  connect(btnDesigner, &QPushButton::clicked, this, [this] {
    controlador_.btnDesignerClick();
    MostraTipo();
  });
  connect(memConteudo_, &QPlainTextEdit::textChanged, this, [this] { memoAlterado_ = true; });
}

ServicosCadastro TFCadEtiquetas::Servicos() {
  // Called while constructing: the lambdas only keep `this` for later.
  ServicosCadastro s;
  s.Busca_Registro = [this](platform::db::DataSet& ds, std::string_view campos, std::string_view filtro) {
    return funcoes_.Busca_Registro(ds, campos, filtro);
  };
  s.AbreDesigner = [this](LabelDesigner& designer) {
    // This is the public member, looked up at each call, so it can be set long after construction.
    // Either way the call returns only when the designer is done, and the handler of the button
    // can then refresh the widgets.
    if (AbreDesigner) {
      AbreDesigner(designer);
      return;
    }
    LabelDesignerDialog janela(designer, this);
    janela.setWindowTitle(windowTitle());
    janela.exec();
  };
  s.Mensagem = [this](const std::string& texto) {
    QMessageBox::information(this, windowTitle(), QString::fromStdString(texto));
  };
  s.Foca = [this](const std::string&) { edtCodTipo_->setFocus(); };
  return s;
}

void TFCadEtiquetas::FormShow() {
  TfCadastro::FormShow();
  controlador_.FormShow();
  setWindowTitle(CadEtiquetas::kCaption);
  // Without a row there is nothing to edit, and MostraTipo leaves the widgets as they are.
  if (Linha()) controlador_.Edita(*Linha());
  memConteudo_->setReadOnly(controlador_.MemoSomenteLeitura());
  MostraTipo();
}

void TFCadEtiquetas::MostraTipo() {
  if (!Linha()) return;
  const auto& ds = dm_.cdsEtiquetas();
  edtCodTipo_->setText(QString::fromStdString(controlador_.CodigoTipo()));
  edtTipo_->setText(QString::fromStdString(platform::db::FormatValue(ds.Get(*Linha(), "TIPO_ETIQUETA"))));
  const platform::db::Value& conteudo = ds.Get(*Linha(), "ETIQ_CONTEUDO");
  // setPlainText would emit textChanged just as typing does. With the signals off and the flag
  // cleared afterwards, memoAlterado_ tells only of changes made since this refresh.
  memConteudo_->blockSignals(true);
  memConteudo_->setPlainText(QString::fromStdString(conteudo.IsNull() ? std::string() : platform::db::FormatValue(conteudo)));
  memConteudo_->blockSignals(false);
  memoAlterado_ = false;
}

void TFCadEtiquetas::btnOKClick() {
  // Only the support login edits the raw text; what it typed is stored.
  if (Linha() && memoAlterado_ && !controlador_.MemoSomenteLeitura()) {
    dm_.cdsEtiquetas().Set(*Linha(), "ETIQ_CONTEUDO", memConteudo_->toPlainText().toStdString());
  }
  // The same window is shown many times, and result() can still hold Accepted from an earlier
  // close. After this reset, Accepted below can only come from this click.
  setResult(QDialog::Rejected);
  TfCadastro::btnOKClick();
  if (result() == QDialog::Accepted && AposGravar) AposGravar();
}

TFEtiquetas::TFEtiquetas(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("TFEtiquetas");
  setWindowTitle("Etiquetas de produtos");
  Label1()->setText("Etiquetas de Produtos");
  TFuncoes& funcoes = packages::ui::FuncBasico(mainForm);
  SetFuncBasico(&funcoes);
  dm_ = std::make_unique<TDmEtiquetas>(funcoes);
  dm_->AbreEtiquetas();
  SetCdsBasico(&dm_->cdsEtiquetas());
  SetCampoFiltro("edtDescricao");
  frmFiltro().SetDataSet(&dm_->cdsEtiquetas());
  frmFiltro().SetFuncoes(&funcoes);
  // The edit form has a Qt parent as well as a unique_ptr. Members are destroyed before the
  // QWidget base, and a deleted child leaves its parent, so it is deleted once. It is declared
  // after dm_ and therefore goes first, while its reference to the data module still holds.
  cadastro_ = std::make_unique<TFCadEtiquetas>(*dm_, funcoes, this);
  cadastro_->SetFuncCadastro(&funcoes);
  // Stored layouts: the list is read again, so it shows what its query lists
  // (a layout saved without a type drops out of it).
  cadastro_->AposGravar = [this] {
    try {
      dm_->AbreEtiquetas();
    } catch (const std::exception& e) {
      // The callback runs inside a button click, and an exception must not pass through Qt's
      // signal code, so it ends here as an alert.
      FuncBasico()->Alerta(std::string("Erro ao ler as etiquetas.\r[") + e.what() + "]", platform::kAlertaErro);
    }
    if (dsGrid() != nullptr) dsGrid()->Reset();
  };
  SetFrmCadastro(cadastro_.get());
  // The grid shows the code, description, date and type.
  const std::pair<const char*, const char*> visiveis[] = {{"ETIQ_ID", "Código"},
                                                          {"ETIQ_DESCRICAO", "Descrição"},
                                                          {"ETIQ_DTA_CADASTRO", "Data Cadastro"},
                                                          {"TIPO_ETIQUETA", "Tipo de etiqueta"}};
  // Everything is hidden first, so a column added to the query later stays out of the grid until
  // it is listed above.
  for (size_t i = 0; i < dm_->cdsEtiquetas().FieldCount(); ++i) grdBasico()->setColumnHidden(static_cast<int>(i), true);
  for (const auto& [campo, titulo] : visiveis) {
    grdBasico()->setColumnHidden(static_cast<int>(dm_->cdsEtiquetas().FieldIndex(campo)), false);
    dsGrid()->SetTitulo(campo, QString::fromUtf8(titulo));
  }
}

TFEtiquetas::~TFEtiquetas() {
  // The base class outlives the members of this one, so it has to let go of the edit form and the
  // data set before they are destroyed.
  SetFrmCadastro(nullptr);
  SetCdsBasico(nullptr);
}

void TFEtiquetas::btnPesquisarClick() {
  TfBasico::btnPesquisarClick();
  // Every row has been tried and the rest committed before the first alert shows, so a refused row
  // does not hold back the others.
  for (const std::string& recusa : dm_->AplicaAlteracoes()) {
    FuncBasico()->Alerta("Erro ao gravar o registro.\r[" + recusa + "]", platform::kAlertaErro);
  }
  if (dsGrid() != nullptr) dsGrid()->Reset();
}

}  // namespace packages::labels::ui
