#include "packages/configuracoes/ui/painel_nfe.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "packages/common/ui/data_aware.h"
#include "platform/core/dialogs.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

QString Q(const char* texto) { return QString::fromUtf8(texto); }

}  // namespace

PainelNfe::PainelNfe(EditorConfSistema& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), numeracao_(editor.Dm()) {
  setObjectName("PainelNfe");
  auto* layout = new QVBoxLayout(this);
  subAbas_ = new QTabWidget(this);
  subAbas_->setObjectName("pgcNumeracao");
  layout->addWidget(subAbas_);

  struct Campo {
    const char* legenda;
    const char* nome;
    const char* coluna;  // bound to CONF_NFE; nullptr: a generator edit
    Numeracao n;
  };
  const auto pagina = [&](const char* titulo, const char* nome, std::initializer_list<Campo> campos) {
    auto* aba = new QWidget(subAbas_);
    aba->setObjectName(nome);
    auto* grade = new QGridLayout(aba);
    int linha = 0;
    for (const Campo& c : campos) {
      QLineEdit* edit = c.coluna != nullptr ? new pui::DbEdit(c.coluna, aba) : new QLineEdit(aba);
      edit->setObjectName(c.nome);
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), edit));
      auto* rotulo = new QLabel(Q(c.legenda), aba);
      rotulo->setBuddy(edit);
      grade->addWidget(rotulo, linha, 0);
      grade->addWidget(edit, linha, 1);
      ++linha;
      if (c.coluna == nullptr) {
        edits_[c.n] = edit;
        const Numeracao n = c.n;
        connect(edit, &QLineEdit::editingFinished, this, [this, n] { Confirma(n); });
      }
    }
    grade->setRowStretch(linha, 1);
    subAbas_->addTab(aba, Q(titulo));
  };
  pagina("NF-e", "tabNfe",
         {{"Série", "edtSerieNfe", "CNFE_SERIE_NOTA", Numeracao::kNfe},
          {"S.Scan", "edtSerieScan", "CNFE_SERIE_SCAN", Numeracao::kNfe},
          {"Nr.° Nota", "edtGenNfe", nullptr, Numeracao::kNfe},
          {"Lote", "edtGenNfeLote", nullptr, Numeracao::kNfeLote}});
  pagina("NFC-e", "tabNfce",
         {{"Série", "edtSerieNfce", "CNFE_NFCE_SERIE_NOTA", Numeracao::kNfce},
          {"S.Scan", "edtSerieScanNfce", "CNFE_NFCE_SERIE_SCAN", Numeracao::kNfce},
          {"Nr.° Nota", "edtGenNfce", nullptr, Numeracao::kNfce},
          {"Lote", "edtGenNfceLote", nullptr, Numeracao::kNfceLote}});
  pagina("SAT/CF-e", "tabSat", {{"Nr.° Nota", "edtGenCfe", nullptr, Numeracao::kCfe}});
  connect(subAbas_, &QTabWidget::currentChanged, this, [this](int indice) { MostraSubAba(indice); });
}

void PainelNfe::Mostra() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0) pui::CarregaControles(this, nfe, 0);
  try {
    MostraValores();
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

void PainelNfe::AbaMostrada() { MostraSubAba(subAbas_->currentIndex()); }

void PainelNfe::Grava() {
  for (const auto& [n, edit] : edits_) {
    if (edit->isModified()) Confirma(n);
  }
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0) {
    nfe.Edit(0);
    pui::GravaControles(this, nfe, 0);
  }
}

void PainelNfe::MostraSubAba(int indice) {
  try {
    const QString nome = subAbas_->widget(indice) ? subAbas_->widget(indice)->objectName() : QString();
    if (nome == "tabNfe" || nome == "tabNfce") numeracao_.MostraAba(nome == "tabNfce");
    MostraValores();
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

void PainelNfe::MostraValores() {
  for (const auto& [n, edit] : edits_) {
    edit->setText(QString::number(numeracao_.Atual(n)));
    edit->setModified(false);
  }
}

void PainelNfe::Confirma(Numeracao n) {
  QLineEdit* edit = edits_.at(n);
  if (!edit->isModified()) return;
  edit->setModified(false);
  bool ok = false;
  const qlonglong valor = edit->text().toLongLong(&ok);
  try {
    if (ok) numeracao_.Confirma(n, valor);
    edit->setText(QString::number(numeracao_.Atual(n)));
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

}  // namespace packages::configuracoes::ui
