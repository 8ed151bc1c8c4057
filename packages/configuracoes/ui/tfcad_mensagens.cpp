/*
 * Edits one row of the messages data set that CadastroMensagens holds. Edita picks the row before
 * the form is shown, and FormShow copies its fields to the screen through Mostra. A code the user
 * changed goes through SaiCodigo, which may move the form to another row, so linha_ is the state
 * that ties the screen to the data. The text stays in its box until OK hands it to Gravar, and the
 * form closes as accepted when that succeeds.
 */
#include "packages/configuracoes/ui/tfcad_mensagens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "packages/common/ui/alt_baixo.h"

namespace packages::configuracoes::ui {

namespace db = platform::db;

TfCad_Mensagens::TfCad_Mensagens(CadastroMensagens& cadastro, TFuncoes& funcoes, QWidget* parent)
    : TfCadastro(parent), cadastro_(cadastro) {
  setObjectName("TfCad_Mensagens");
  setWindowTitle(QString::fromUtf8("Mensagens do Sistema"));
  SetFuncCadastro(&funcoes);
  auto* form = new QFormLayout;
  edtCod_Msg_ = new QLineEdit(tabCadastro());
  edtCod_Msg_->setObjectName("edtCod_Msg");
  // The star lets an empty code pass as acceptable input. QLineEdit holds editingFinished back
  // while its validator is not satisfied, so with a plus sign a cleared code would not reach
  // SaiCodigo.
  edtCod_Msg_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtCod_Msg_));
  btnPesq_Tipo_ = new QPushButton(QString::fromUtf8("..."), tabCadastro());
  btnPesq_Tipo_->setObjectName("btnPesq_Tipo");
  auto* linha = new QHBoxLayout;
  linha->addWidget(edtCod_Msg_);
  linha->addWidget(btnPesq_Tipo_);
  form->addRow(QString::fromUtf8("Código"), linha);
  categoria_ = new QLineEdit(tabCadastro());
  categoria_->setReadOnly(true);
  form->addRow(QString::fromUtf8("Categoria"), categoria_);
  linhas_ = new QLineEdit(tabCadastro());
  linhas_->setReadOnly(true);
  form->addRow(QString::fromUtf8("Qtde Linhas"), linhas_);
  texto_ = new QTextEdit(tabCadastro());
  texto_->setObjectName("texto");
  texto_->setAcceptRichText(false);
  form->addRow(QString::fromUtf8("Texto"), texto_);
  LayoutCadastro()->addLayout(form);
  barra_ = MontaBarraFormatacao();
  LayoutCadastro()->addWidget(barra_);
  packages::ui::LigaAltBaixo(edtCod_Msg_, btnPesq_Tipo_);
  // editingFinished comes with Enter and with loss of focus. The modified mark, set by the user's
  // typing and cleared by setText, keeps the check from running for codes that Mostra put there.
  connect(edtCod_Msg_, &QLineEdit::editingFinished, this, [this] {
    if (edtCod_Msg_->isModified()) SaiCodigo();
  });
  connect(btnPesq_Tipo_, &QPushButton::clicked, this, [this] {
    cadastro_.EscolheTipo(linha_);
    // Has to run before the mark is set below, because its setText clears that mark and the check
    // on leaving would then be skipped.
    Mostra();
    // Leaving the code now runs the type's checks as if it had been typed.
    edtCod_Msg_->setModified(true);
    edtCod_Msg_->setFocus();
  });
  FormCreate();
}

QWidget* TfCad_Mensagens::MontaBarraFormatacao() {
  auto* barra = new QWidget(tabCadastro());
  barra->setObjectName("pnlFormatacao");
  auto* linha = new QHBoxLayout(barra);
  const auto botao = [&](const char* texto, const char* nome, auto&& acao) {
    auto* b = new QToolButton(barra);
    b->setText(QString::fromUtf8(texto));
    b->setObjectName(nome);
    linha->addWidget(b);
    connect(b, &QToolButton::clicked, this, acao);
  };
  botao("N", "btnNegrito", [this] {
    texto_->setFontWeight(texto_->fontWeight() == QFont::Bold ? QFont::Normal : QFont::Bold);
  });
  botao("I", "btnItalico", [this] { texto_->setFontItalic(!texto_->fontItalic()); });
  botao("S", "btnSublinhado", [this] { texto_->setFontUnderline(!texto_->fontUnderline()); });
  auto* tamanho = new QSpinBox(barra);
  tamanho->setObjectName("spnTamanho");
  tamanho->setRange(6, 20);
  tamanho->setValue(10);
  linha->addWidget(tamanho);
  // Connected after setValue(10), so the starting value does not touch the text's format.
  connect(tamanho, &QSpinBox::valueChanged, this, [this](int pontos) { texto_->setFontPointSize(pontos); });
  botao("Seleciona Tudo", "btnSelecionaTudo", [this] { texto_->selectAll(); });
  botao("Copiar", "btnCopiar", [this] { texto_->copy(); });
  botao("Recortar", "btnRecortar", [this] { texto_->cut(); });
  botao("Colar", "btnColar", [this] { texto_->paste(); });
  linha->addStretch();
  // An explicit hide survives the showing of the parent form, which would otherwise show its
  // children too.
  barra->hide();
  return barra;
}

void TfCad_Mensagens::Edita(size_t linha) { linha_ = linha; }

// The mark is cleared first, so a focus change while DigitouTipo runs does not start this again.
// The typed text is saved before Mostra overwrites the box. Example: on new row 4, an answer of 4
// puts the typed text back, while an answer of 2 leaves row 2's text on screen.
void TfCad_Mensagens::SaiCodigo() {
  edtCod_Msg_->setModified(false);
  const QString digitado = texto_->toPlainText();
  const size_t antes = linha_;
  linha_ = cadastro_.DigitouTipo(linha_, edtCod_Msg_->text().toStdString());
  Mostra();
  // Switched to the type's stored message: its text shows; else what was typed stays.
  if (linha_ == antes && cadastro_.Mensagens().State(linha_) == db::RowState::kInserted) {
    texto_->setPlainText(digitado);
  }
}

// A row past the end, such as row 0 of an empty set, leaves the screen as it was. Filling the code
// also clears its modified mark.
void TfCad_Mensagens::Mostra() {
  const db::DataSet& ds = cadastro_.Mensagens();
  if (linha_ >= ds.RowCount()) return;
  const auto campo = [&](const char* nome) { return QString::fromStdString(db::FormatValue(ds.Get(linha_, nome))); };
  edtCod_Msg_->setText(campo("MENS_GENE_ID_TIPO"));
  categoria_->setText(campo("GENE_DESCR"));
  linhas_->setText(campo("GENE_NUMBER1"));
  texto_->setPlainText(campo("MENS_TEXTO"));
}

void TfCad_Mensagens::FormShow() {
  // The same form serves several showings, so the page left in front last time is reset.
  pageCadastro()->setCurrentIndex(0);
  Mostra();
  edtCod_Msg_->setFocus();
}

void TfCad_Mensagens::btnOKClick() {
  // The code being left is read first, as leaving it would.
  if (edtCod_Msg_->isModified()) SaiCodigo();
  // A refusal keeps the form open with what was typed, and the focus goes to the field that
  // UltimoFoco names.
  if (!cadastro_.Gravar(linha_, texto_->toPlainText().toStdString())) {
    if (cadastro_.UltimoFoco() == "texto") {
      texto_->setFocus();
    } else {
      edtCod_Msg_->setFocus();
    }
    return;
  }
  accept();
}

void TfCad_Mensagens::btnCancelarClick() {
  cadastro_.Cancelar();
  TfCadastro::btnCancelarClick();
}

}  // namespace packages::configuracoes::ui
