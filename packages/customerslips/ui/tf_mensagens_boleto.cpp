#include "packages/customerslips/ui/tf_mensagens_boleto.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"

namespace packages::customerslips::ui {

namespace {

QLineEdit* Edit(const char* nome, const char* rotulo, QGroupBox* grupo, QFormLayout* layout) {
  auto* edit = new QLineEdit(grupo);
  edit->setObjectName(nome);
  edit->setMaxLength(70);
  layout->addRow(QString::fromUtf8(rotulo), edit);
  return edit;
}

QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

TfMensagensBoleto::TfMensagensBoleto(QWidget* parent) : QDialog(parent) {
  setObjectName("TfMensagensBoleto");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle(QString::fromUtf8("Mensagens Boleto"));
  auto* layout = new QVBoxLayout(this);

  auto* configuracoes = new QGroupBox(QString::fromUtf8("Cofigurações"), this);
  auto* formConf = new QFormLayout(configuracoes);
  edtAssunto_ = Edit("edtAssunto", "Assunto do Email", configuracoes, formConf);
  edtEmailCopia_ = Edit("edtEmailCopia", "Email para copia", configuracoes, formConf);
  layout->addWidget(configuracoes);

  auto* demostrativos = new QGroupBox(QString::fromUtf8("Mensagens Demostrativos"), this);
  auto* formDem = new QFormLayout(demostrativos);
  edtDemostrativo2_ = Edit("edtDemostrativo2", "Mensagem Demostrativa 2", demostrativos, formDem);
  edtDemostrativo3_ = Edit("edtDemostrativo3", "Mensagem Demostrativa 3", demostrativos, formDem);
  layout->addWidget(demostrativos);

  grpInstrucoes_ = new QGroupBox(QString::fromUtf8("Mensagens Instruções (#m = Multa, #j = Juros)"), this);
  grpInstrucoes_->setObjectName("grpInstrucoes");
  auto* formInst = new QFormLayout(grpInstrucoes_);
  const char* nomes[] = {"edtInstrucoes1", "edtInstrucoes2", "edtInstrucoes3", "edtInstrucoes4"};
  const char* rotulos[] = {"Mensagem Instrução 1", "Mensagem Instrução 2", "Mensagem Instrução 3",
                           "Mensagem Instrução 4"};
  for (int i = 0; i < 4; ++i) edtInstrucoes_[i] = Edit(nomes[i], rotulos[i], grpInstrucoes_, formInst);
  grpInstrucoes_->setVisible(false);
  layout->addWidget(grpInstrucoes_);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  btnOK_ = new QPushButton("&OK", this);
  btnOK_->setObjectName("btnOK");
  btnCancelar_ = new QPushButton("&Cancelar", this);
  btnCancelar_->setObjectName("btnCancelar");
  btnCancelar_->setAutoDefault(false);
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnCancelar_);
  layout->addLayout(botoes);

  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar_, &QPushButton::clicked, this, [this] {
    cancelado_ = true;
    QDialog::reject();
  });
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
  btnOK_->setFocus();
  accept();
}

void TfMensagensBoleto::reject() {
  if (cancelado_) {
    QDialog::reject();
    return;
  }
  btnOKClick();
}

void TfMensagensBoleto::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::customerslips::ui
