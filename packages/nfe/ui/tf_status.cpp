/*
 * Builds a dialog that runs one status query and spreads the RespostaStatus it returns over three
 * read-only text panes and a coloured label. Showing the window goes through showEvent to
 * FormShow, which clears what an earlier query left and queries at once if the opening action is
 * "Status"; the button reaches the same ValidaStatus. The action therefore has to be set before
 * the dialog is shown, the order AbreStatusServico keeps.
 */
#include "packages/nfe/ui/tf_status.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe::ui {

namespace {

QPlainTextEdit* Memo(const char* nome, QWidget* pai) {
  auto* m = new QPlainTextEdit(pai);
  m->setObjectName(nome);
  m->setReadOnly(true);
  return m;
}

// Changes one colour role in a copy of the label's own palette, so its other colours stay as they
// were.
void CorTexto(QLabel* rotulo, const QColor& cor) {
  QPalette p = rotulo->palette();
  p.setColor(QPalette::WindowText, cor);
  rotulo->setPalette(p);
}

}  // namespace

TfStatus::TfStatus(TdmNfe& dm, QWidget* parent) : QDialog(parent), servico_(dm) {
  setObjectName("fStatus");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle(QString::fromUtf8("Status de Serviço Nfe"));
  auto* layout = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnOK_ = new QPushButton(QString::fromUtf8("&Status Serviço"), this);
  btnOK_->setObjectName("btnOK");
  // Qt makes push buttons in a dialog auto-default; turned off so that Enter does not press this
  // one and start a query.
  btnOK_->setAutoDefault(false);
  barra->addWidget(btnOK_);
  barra->addStretch();
  layout->addLayout(barra);
  mmoRetornoWS_ = Memo("mmoRetornoWS", this);
  // The reply file shown as text: a viewer that runs no script and loads
  // nothing from outside.
  WebBrowser1_ = Memo("WebBrowser1", this);
  mmoDados_ = Memo("mmoDados", this);
  pnlStatus_ = new QLabel("Status", this);
  pnlStatus_->setObjectName("pnlStatus");
  pnlStatus_->setAlignment(Qt::AlignCenter);
  pnlStatus_->setFrameShape(QFrame::Panel);
  QFont fonte = pnlStatus_->font();
  fonte.setBold(true);
  pnlStatus_->setFont(fonte);
  layout->addWidget(mmoRetornoWS_, 2);
  layout->addWidget(WebBrowser1_, 2);
  layout->addWidget(mmoDados_, 2);
  layout->addWidget(pnlStatus_);
  resize(640, 560);
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfStatus::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  FormShow();
}

void TfStatus::FormShow() {
  mmoRetornoWS_->clear();
  mmoDados_->clear();
  // The previous query may have left the label green or red; the dialog's own text colour makes it
  // neutral again.
  CorTexto(pnlStatus_, palette().color(QPalette::WindowText));
  if (acaoAbertura_ == "Status") ValidaStatus();
}

void TfStatus::ValidaStatus() {
  // Let the dialog paint before the call blocks.
  QApplication::processEvents();
  const RespostaStatus r = servico_.Consultar();
  mmoRetornoWS_->setPlainText(QString::fromStdString(r.retornoXml));
  WebBrowser1_->clear();
  // An empty path means there is no saved file to show, and the pane stays blank. When the file
  // cannot be read, the reply held in memory takes its place, so a read error does not stop the
  // fields and the status below from being filled.
  if (!r.arquivoXml.empty()) {
    try {
      WebBrowser1_->setPlainText(QString::fromStdString(shared::ReadFileBytes(r.arquivoXml)));
    } catch (const std::exception&) {
      WebBrowser1_->setPlainText(QString::fromStdString(r.retornoXml));
    }
  }
  QStringList linhas;
  for (const auto& l : r.dados) linhas << QString::fromStdString(l);
  mmoDados_->setPlainText(linhas.join('\n'));
  pnlStatus_->setText(QString::fromStdString(r.painel));
  CorTexto(pnlStatus_, r.operando ? QColor(0, 128, 0) : QColor(255, 0, 0));
}

void AbreStatusServico(TdmNfe& dm, QWidget* parent, const std::string& acaoAbertura) {
  TfStatus form(dm, parent);
  form.SetAcaoAbertura(acaoAbertura);
  form.exec();
}

}  // namespace packages::nfe::ui
