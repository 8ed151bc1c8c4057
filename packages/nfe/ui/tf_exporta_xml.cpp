/*
 * Collects a folder and either a date range or a number range, and starts the XML export through
 * ExportacaoXml. The tab in front on OK decides which range is used; the fields of the other tab
 * are ignored. Field texts are converted only at that moment, with unusable dates passed on as
 * empty and unusable numbers as 0. Keys are handled in two places: an event filter on the edit
 * fields takes Enter and Esc, and the dialog itself takes F10 and F11.
 */
#include "packages/nfe/ui/tf_exporta_xml.h"

#include <QDate>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/nfe/ui/botoes_confirmacao.h"
#include "platform/core/date_time.h"
#include "platform/core/runtime_folder.h"

namespace packages::nfe::ui {

namespace {

QLineEdit* Entrada(const char* nome, QWidget* pai) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  return e;
}

// Accepts only a complete, existing date in day/month/year form: 05/03/2024 becomes 5 March, while
// 31/02/2024, 5/3/24 or an empty field give nullopt, leaving the decision to PorPeriodo().
std::optional<platform::TDateTime> Data(const QLineEdit* edit) {
  const QDate d = QDate::fromString(edit->text().trimmed(), "dd/MM/yyyy");
  if (!d.isValid()) return std::nullopt;
  return platform::EncodeDateTime(d.year(), d.month(), d.day());
}

// An empty or unreadable field counts as 0, and leading zeros are dropped, so 000123 gives 123.
int64_t Numero(const QLineEdit* edit) {
  bool ok = false;
  const qlonglong n = edit->text().trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

}  // namespace

Tfexporta_xml::Tfexporta_xml(TdmNfe& dm, QWidget* parent)
    : QDialog(parent), exportacao_(dm), pastaPrograma_(platform::PastaExecucao()) {
  setObjectName("fexporta_xml");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Exportar XML");
  auto* layout = new QVBoxLayout(this);
  auto* linhaPasta = new QHBoxLayout;
  linhaPasta->addWidget(new QLabel("Pasta", this));
  dirXML_ = Entrada("dirXML", this);
  linhaPasta->addWidget(dirXML_, 1);
  btnPasta_ = new QPushButton("...", this);
  btnPasta_->setObjectName("btnPasta");
  // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter in the
  // folder field could open the folder browser.
  btnPasta_->setAutoDefault(false);
  linhaPasta->addWidget(btnPasta_);
  layout->addLayout(linhaPasta);

  pgcExportacao_ = new QTabWidget(this);
  pgcExportacao_->setObjectName("pgcExportacao");
  auto* periodo = new QWidget(pgcExportacao_);
  periodo->setObjectName("tbsPeriodo");
  auto* formPeriodo = new QFormLayout(periodo);
  edtDataI_ = Entrada("edtDataI", periodo);
  edtDataF_ = Entrada("edtDataF", periodo);
  for (QLineEdit* e : {edtDataI_, edtDataF_}) e->setPlaceholderText("dd/mm/aaaa");
  formPeriodo->addRow("Data inicial", edtDataI_);
  formPeriodo->addRow("Data final", edtDataF_);
  pgcExportacao_->addTab(periodo, QString::fromUtf8("F10 - Por Período"));
  auto* numeros = new QWidget(pgcExportacao_);
  numeros->setObjectName("tbsNumero");
  auto* formNumeros = new QFormLayout(numeros);
  edtRedIni_ = Entrada("edtRedIni", numeros);
  EdtRedFim_ = Entrada("EdtRedFim", numeros);
  // Limits typing to digits up to nine places; each validator is owned by its own field. An empty
  // field is still possible and is read as 0 by Numero().
  for (QLineEdit* e : {edtRedIni_, EdtRedFim_}) e->setValidator(new QIntValidator(0, 999999999, e));
  formNumeros->addRow("Nota inicial", edtRedIni_);
  formNumeros->addRow("Nota final", EdtRedFim_);
  pgcExportacao_->addTab(numeros, "F11 - Por intervalo de nota");
  layout->addWidget(pgcExportacao_);

  const BotoesConfirmacao botoes = AdicionaBotoesConfirmacao(this, layout);
  btnOK_ = botoes.btnOK;
  btnCancelar_ = botoes.btnCancelar;

  for (QLineEdit* e : {dirXML_, edtDataI_, edtDataF_, edtRedIni_, EdtRedFim_}) e->installEventFilter(this);
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar_, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnPasta_, &QPushButton::clicked, this, [this] {
    const QString pasta = QFileDialog::getExistingDirectory(this, "Pasta", dirXML_->text());
    // Cancelling the browser returns an empty string, and the folder already entered is kept.
    if (!pasta.isEmpty()) dirXML_->setText(pasta);
  });
}

void Tfexporta_xml::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  // Runs on every show, after the base class, so the period tab comes to the front again each time
  // the dialog reappears.
  FormShow();
}

void Tfexporta_xml::FormShow() {
  MostraPeriodo();
  // The default is filled in only when the field is empty, so a folder chosen earlier survives
  // another show.
  if (dirXML_->text().isEmpty()) dirXML_->setText(QString::fromStdString(ExportacaoXml::PastaPadrao(pastaPrograma_)));
}

void Tfexporta_xml::MostraPeriodo() {
  pgcExportacao_->setCurrentIndex(0);
  edtDataI_->setFocus();
}

void Tfexporta_xml::MostraNumeros() {
  pgcExportacao_->setCurrentIndex(1);
  edtRedIni_->setFocus();
}

void Tfexporta_xml::btnOKClick() {
  const std::string pasta = dirXML_->text().trimmed().toStdString();
  // Index 0 is the period tab because it is added first in the constructor; reordering the tabs
  // would swap the two exports here and in MostraPeriodo() and MostraNumeros(). A false result
  // leaves the dialog open for another range.
  const bool fechar = pgcExportacao_->currentIndex() == 0
                          ? exportacao_.PorPeriodo(pasta, Data(edtDataI_), Data(edtDataF_))
                          : exportacao_.PorNumero(pasta, Numero(edtRedIni_), Numero(EdtRedFim_));
  if (fechar) accept();
}

void Tfexporta_xml::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F10: MostraPeriodo(); return;
    case Qt::Key_F11: MostraNumeros(); return;
    default: QDialog::keyPressEvent(event);
  }
}

// Sees the keys of the five edit fields before they do. Returning true consumes the key, so Enter
// moves the focus without also pressing the dialog's default button.
bool Tfexporta_xml::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // The folder field is left out, so Enter there follows the normal handling instead of this
    // step to the next field.
    if (objeto != dirXML_ && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
      focusNextChild();
      return true;
    }
    if (tecla == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void AbreExportaXml(TdmNfe& dm, QWidget* parent) {
  Tfexporta_xml form(dm, parent);
  form.exec();
}

}  // namespace packages::nfe::ui
