/*
 * Builds the form for the slip texts and moves them between a MensagensBoleto and the line edits.
 * The constructor creates the edits in three groups; Carrega keeps a copy of the texts and fills
 * the edits, and Textos lays the edits' contents over that copy. Nothing is stored here: the
 * caller loads first, then reads the result back. Confirming goes through btnOKClick, and plain
 * Esc is routed to the same button.
 */
#include "packages/customerslips/ui/tf_mensagens_boleto.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace packages::customerslips::ui {

namespace {

// The limit of 70 applies to setText as well as typing, so an 80-character text given to Carrega
// comes back from Textos with its first 70. The group box owns the edit.
QLineEdit* Edit(const char* nome, const char* rotulo, QGroupBox* grupo, QFormLayout* layout) {
  auto* edit = new QLineEdit(grupo);
  edit->setObjectName(nome);
  edit->setMaxLength(70);
  layout->addRow(QString::fromUtf8(rotulo), edit);
  return edit;
}

// Both directions use UTF-8, so a std::string can exceed 70 bytes: 70 times "ç" gives 140.
QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

TfMensagensBoleto::TfMensagensBoleto(QWidget* parent) : TfCadastro(parent) {
  setObjectName("TfMensagensBoleto");
  setWindowTitle(QString::fromUtf8("Mensagens Boleto"));
  QVBoxLayout* layout = LayoutCadastro();

  auto* configuracoes = new QGroupBox(QString::fromUtf8("Cofigurações"), tabCadastro());
  auto* formConf = new QFormLayout(configuracoes);
  edtAssunto_ = Edit("edtAssunto", "Assunto do Email", configuracoes, formConf);
  edtEmailCopia_ = Edit("edtEmailCopia", "Email para copia", configuracoes, formConf);
  layout->addWidget(configuracoes);

  auto* demostrativos = new QGroupBox(QString::fromUtf8("Mensagens Demostrativos"), tabCadastro());
  auto* formDem = new QFormLayout(demostrativos);
  edtDemostrativo2_ = Edit("edtDemostrativo2", "Mensagem Demostrativa 2", demostrativos, formDem);
  edtDemostrativo3_ = Edit("edtDemostrativo3", "Mensagem Demostrativa 3", demostrativos, formDem);
  layout->addWidget(demostrativos);

  grpInstrucoes_ = new QGroupBox(QString::fromUtf8("Mensagens Instruções (") + QString::fromUtf8(Macros[0]) +
                                     " = Multa, " + QString::fromUtf8(Macros[1]) + " = Juros)",
                                 tabCadastro());
  grpInstrucoes_->setObjectName("grpInstrucoes");
  auto* formInst = new QFormLayout(grpInstrucoes_);
  const char* nomes[] = {"edtInstrucoes1", "edtInstrucoes2", "edtInstrucoes3", "edtInstrucoes4"};
  const char* rotulos[] = {"Mensagem Instrução 1", "Mensagem Instrução 2", "Mensagem Instrução 3",
                           "Mensagem Instrução 4"};
  // Slots are 0 to 3 here, while the accessor edtInstrucoes(n) takes 1 to 4.
  for (int i = 0; i < 4; ++i) edtInstrucoes_[i] = Edit(nomes[i], rotulos[i], grpInstrucoes_, formInst);
  // Hidden edits are still filled and read, so the instruction texts survive a load and read.
  grpInstrucoes_->setVisible(false);
  layout->addWidget(grpInstrucoes_);
  layout->addStretch();
  SetPrimeiroControle(edtAssunto_);
}

void TfMensagensBoleto::Carrega(const MensagensBoleto& textos) {
  carregado_ = textos;
  edtAssunto_->setText(Q(textos.Assunto));
  edtEmailCopia_->setText(Q(textos.Email_Copia));
  edtDemostrativo2_->setText(Q(textos.Demostrativo2));
  edtDemostrativo3_->setText(Q(textos.Demostrativo3));
  edtInstrucoes_[0]->setText(Q(textos.Instrucao1));
  edtInstrucoes_[1]->setText(Q(textos.Instrucao2));
  edtInstrucoes_[2]->setText(Q(textos.Instrucao3));
  edtInstrucoes_[3]->setText(Q(textos.Instrucao4));
}

MensagensBoleto TfMensagensBoleto::Textos() const {
  // Starting from the loaded copy keeps the fields that have no edit; a fresh object would lose
  // them.
  MensagensBoleto textos = carregado_;
  textos.Assunto = S(edtAssunto_);
  textos.Email_Copia = S(edtEmailCopia_);
  textos.Demostrativo2 = S(edtDemostrativo2_);
  textos.Demostrativo3 = S(edtDemostrativo3_);
  textos.Instrucao1 = S(edtInstrucoes_[0]);
  textos.Instrucao2 = S(edtInstrucoes_[1]);
  textos.Instrucao3 = S(edtInstrucoes_[2]);
  textos.Instrucao4 = S(edtInstrucoes_[3]);
  return textos;
}

void TfMensagensBoleto::btnOKClick() {
  // The focus leaves the edit being typed in before the dialog closes.
  btnOK()->setFocus();
  TfCadastro::btnOKClick();
}

void TfMensagensBoleto::keyPressEvent(QKeyEvent* event) {
  // Esc with a modifier, such as Shift+Esc, falls through to the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    // click() does nothing on a disabled button, and Esc is then swallowed, as the event is
    // already accepted.
    btnOK()->click();
    return;
  }
  TfCadastro::keyPressEvent(event);
}

}  // namespace packages::customerslips::ui
