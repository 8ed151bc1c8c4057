/*
 * Joins a code edit, a description edit and a button into one lookup field, and runs lookup steps
 * against the form's row. CampoBusca does no searching itself: the button and the search keys lead
 * to OnBotao, and a changed code leads to OnSai through ConfirmaCodigo. Both callbacks are
 * optional and are tested before each call.
 */
#include "packages/registers/common/ui/campo_busca.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/core/dialogs.h"

namespace packages::registers::ui {

// The controls are saved to the row before the step, because the reload at the end overwrites them
// and would otherwise lose what was typed. The reload stands outside the try, so it also follows a
// failed step. Nothing happens without a data set or a current row.
void ExecutaBusca(packages::ui::TfCadastro& form, TFuncoes& funcoes, const std::function<void(size_t linha)>& passo) {
  platform::db::DataSet* dataSet = form.DataSetCadastro();
  if (dataSet == nullptr || !form.Linha()) return;
  try {
    packages::ui::GravaControles(&form, *dataSet, *form.Linha());
    passo(*form.Linha());
  } catch (const std::exception& e) {
    funcoes.Alerta(e.what(), platform::kAlertaErro);
  }
  packages::ui::CarregaControles(&form, *dataSet, *form.Linha());
}

CampoBusca::CampoBusca(QWidget* form, QBoxLayout* layout, const QString& legenda, Nomes nomes,
                       std::string campoCodigo, std::string campoDescricao, Teclas teclas)
    : QObject(form), teclas_(teclas) {
  legenda_ = new QLabel(legenda, form);
  codigo_ = new packages::ui::DbEdit(std::move(campoCodigo), form);
  codigo_->setObjectName(nomes.codigo);
  descricao_ = new packages::ui::DbEdit(std::move(campoDescricao), form);
  descricao_->setObjectName(nomes.descricao);
  descricao_->setReadOnly(true);
  // The caption's accelerator ("&Adquirente") takes the focus to the code.
  legenda_->setBuddy(codigo_);
  botao_ = new QPushButton("...", form);
  botao_->setObjectName(nomes.botao);
  botao_->setAutoDefault(false);
  auto* linha = new QHBoxLayout();
  linha->addWidget(codigo_);
  linha->addWidget(descricao_, 1);
  linha->addWidget(botao_);
  layout->addWidget(legenda_);
  layout->addLayout(linha);

  codigo_->installEventFilter(this);
  descricao_->installEventFilter(this);
  connect(botao_, &QPushButton::clicked, this, [this] {
    if (OnBotao) OnBotao();
  });
  connect(codigo_, &QLineEdit::editingFinished, this, [this] { ConfirmaCodigo(); });
}

void CampoBusca::ConfirmaCodigo() {
  // Qt sets this flag when the user edits and resets it on setText, so loading a row does not
  // count as a change. Clearing it before OnSai keeps a second editingFinished, such as a focus
  // loss during the lookup, from repeating the search.
  if (!codigo_->isModified()) return;
  codigo_->setModified(false);
  if (OnSai) OnSai(codigo_->text().toStdString());
}

namespace {

// A character typed: Enter, Tab, Esc and shortcuts (Ctrl+C) keep their own
// work, moving on, cancelling or copying.
bool Digitada(const QKeyEvent& tecla) {
  if (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // Arrows and function keys carry no text, and Enter carries a control character, so neither
  // counts as typing.
  const QString texto = tecla.text();
  return !texto.isEmpty() && texto.at(0).isPrint();
}

}  // namespace

bool CampoBusca::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool altBaixo = objeto == codigo_ && teclas_ != Teclas::kSoBotao && tecla->key() == Qt::Key_Down &&
                          (tecla->modifiers() & Qt::AltModifier);
    const bool naDescricao = objeto == descricao_ && teclas_ == Teclas::kAltBaixoEDescricao && Digitada(*tecla);
    if (altBaixo || naDescricao) {
      if (OnBotao) OnBotao();
      // The key is consumed even when OnBotao is not set, so it does not reach the edit.
      return true;
    }
  }
  return QObject::eventFilter(objeto, evento);
}

}  // namespace packages::registers::ui
