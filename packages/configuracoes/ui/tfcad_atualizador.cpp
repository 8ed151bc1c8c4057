/*
 * Asks one yes/no question about a row of cdsTerminalConf and has the editor store the answer. The
 * constructor loads the radio group from the row, and btnOKClick hands the chosen value back
 * through GravaServidorAtualizacao. The row number is fixed at construction, so it must still
 * point at the same row when OK is pressed.
 */
#include "packages/configuracoes/ui/tfcad_atualizador.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/enter_avanca.h"
#include "platform/core/dialogs.h"

namespace packages::configuracoes::ui {

Tfcad_atualizador::Tfcad_atualizador(EditorConfSistema& editor, size_t linha, QWidget* parent)
    : QDialog(parent), editor_(editor), linha_(linha) {
  setObjectName("Tfcad_atualizador");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle(QString::fromUtf8("Cadastro Zorazozezuv"));
  auto* layout = new QVBoxLayout(this);
  auto* page = new QTabWidget(this);
  auto* aba = new QWidget(page);
  page->addTab(aba, QString::fromUtf8("Cadastro de Servidor"));
  auto* v = new QVBoxLayout(aba);
  radio_ = new packages::ui::DbRadioGroup("TRCF_FLAG_SERVIDOR", QString::fromUtf8("Este computador e o servidor?"),
                                          {{QString::fromUtf8("Sim"), "1"}, {QString::fromUtf8("Não"), "0"}}, aba);
  radio_->setObjectName("rgServidor");
  v->addWidget(radio_);
  layout->addWidget(page);
  auto* botoes = new QHBoxLayout;
  auto* ok = new QPushButton(QString::fromUtf8("&OK"), this);
  ok->setObjectName("btnOK");
  auto* cancelar = new QPushButton(QString::fromUtf8("&Cancelar"), this);
  cancelar->setObjectName("btnCancelar");
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  layout->addLayout(botoes);
  radio_->Carrega(editor.Dm().cdsTerminalConf.Get(linha, "TRCF_FLAG_SERVIDOR"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancelar, &QPushButton::clicked, this, [this] {
    // Pending changes of the data set are dropped before the dialog closes, or they would wait
    // there for a later save.
    editor_.Dm().cdsTerminalConf.CancelUpdates();
    reject();
  });
}

void Tfcad_atualizador::btnOKClick() {
  try {
    const platform::db::Value valor = radio_->Valor();
    // With no option chosen the value is null and goes on as an empty text, neither "1" nor "0".
    editor_.GravaServidorAtualizacao(linha_, valor.IsNull() ? "" : platform::db::FormatValue(valor));
    // Reached only when the store did not throw; after a failure the alert shows and the dialog
    // stays open with the choice.
    accept();
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(std::string("Erro ao gravar o registro.\r[") + e.what() + "]", platform::kAlertaAviso);
  }
}

void Tfcad_atualizador::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::configuracoes::ui
