/*
 * Lets the user pick the emission form and the contingency reason for NF-e and NFC-e on two tabs
 * built by the same helpers. ContingenciaNfe supplies an AbaContingencia per tab when the dialog
 * is built, PreencheAba() puts it into the widgets, and on OK LeAba() reads both back for
 * Confirmar(). An option's index in that structure is also its button id, which is how the
 * selection survives the round trip. A click on an option replaces that tab's reason with the one
 * for the option, while loading the tab leaves the stored reason alone.
 */
#include "packages/nfe/ui/tf_contingencia.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/nfe/ui/botoes_confirmacao.h"
#include "shared/funcoes/texto_documento.h"

namespace packages::nfe::ui {

namespace {

// The reason goes into every note issued in contingency as the clerk typed
// it, case and accents kept; a line break, which the documents refuse, turns
// into a blank (as the shared text helper does for every reason), any other
// control character too, and the text stops at the column's 255 characters.
void LigaMemoContingencia(QPlainTextEdit* memo) {
  // Rewrites the memo on each change, whether typed, pasted or set by code. The memo is also the
  // connection's context object, so the handler goes away with it.
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
    const QString atual = memo->toPlainText();
    // A line break is one blank, as in every other reason the module sends.
    QString novo = QString::fromStdString(shared::QuebrasDeLinhaEmBranco(atual.toStdString()));
    for (QChar& c : novo) {
      if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = QChar(' ');
    }
    const int maximo = static_cast<int>(ContingenciaNfe::kMaxMotivo);
    if (novo.size() > maximo) novo.truncate(maximo);
    // The setPlainText below emits textChanged again and re-enters this handler; returning when
    // nothing differs is what ends the recursion, and it also leaves the cursor alone during
    // ordinary typing.
    if (novo == atual) return;
    // The position is read before setPlainText resets it, and limited to the new length: with the
    // cursor at 260 after a long paste, the text is cut to 255 and the cursor lands at 255. A
    // position beyond the text would be rejected by setPosition.
    const int posicao = std::min<int>(memo->textCursor().position(), static_cast<int>(novo.size()));
    memo->setPlainText(novo);
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(posicao);
    memo->setTextCursor(cursor);
  });
}

// Makes an empty exclusive group; PreencheAba() adds the options later. The button group and the
// grid belong to the box, so they are destroyed with it.
TfContingencia::GrupoRadio CriaGrupo(QWidget* pai, const char* nome) {
  TfContingencia::GrupoRadio g;
  g.caixa = new QGroupBox("Forma de emissão", pai);
  g.caixa->setObjectName(nome);
  g.grade = new QGridLayout(g.caixa);
  g.botoes = new QButtonGroup(g.caixa);
  g.botoes->setExclusive(true);
  return g;
}

// Builds one tab and hands back its radio group and memo through the reference parameters, which
// the constructor binds to members. The memo's filter is connected before any text arrives, so a
// stored reason is normalised on loading as well.
QWidget* CriaAba(QTabWidget* abas, const char* nome, const char* titulo, TfContingencia::GrupoRadio& grupo,
                 const char* nomeGrupo, QPlainTextEdit*& memo, const char* nomeMemo) {
  auto* aba = new QWidget(abas);
  aba->setObjectName(nome);
  auto* layout = new QVBoxLayout(aba);
  grupo = CriaGrupo(aba, nomeGrupo);
  layout->addWidget(grupo.caixa);
  layout->addWidget(new QLabel("&Motivo da entrada em Contingência:", aba));
  memo = new QPlainTextEdit(aba);
  memo->setObjectName(nomeMemo);
  LigaMemoContingencia(memo);
  layout->addWidget(memo);
  abas->addTab(aba, titulo);
  return aba;
}

}  // namespace

TfContingencia::TfContingencia(TdmNfe& dm, QWidget* parent) : QDialog(parent), dm_(dm), contingencia_(dm) {
  setObjectName("fContingencia");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Formas Emissão / Contingência");
  auto* layout = new QVBoxLayout(this);
  pgcContingencia_ = new QTabWidget(this);
  pgcContingencia_->setObjectName("pgcContingencia");
  tabNFe_ = CriaAba(pgcContingencia_, "tabNFe", "Contingência NF-e", rdgFormasEmissao_, "rdgFormasEmissao",
                    mmoMotivo_, "mmoMotivo");
  tabNFCe_ = CriaAba(pgcContingencia_, "tabNFCe", "Contingência NFC-e", rdgFormasEmissao_NFCE_,
                     "rdgFormasEmissao_NFCE", mmoMotivo_NFCE_, "mmoMotivo_NFCE");
  layout->addWidget(pgcContingencia_);
  const BotoesConfirmacao botoes = AdicionaBotoesConfirmacao(this, layout);
  btnOK_ = botoes.btnOK;
  QPushButton* btnCancelar = botoes.btnCancelar;
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
  // idClicked follows clicks, including those made by Escolhe(), but not setChecked(). That
  // difference keeps PreencheAba() from replacing the stored reason with a default one.
  connect(rdgFormasEmissao_.botoes, &QButtonGroup::idClicked, this, [this](int) { rdgFormasEmissaoClick(); });
  connect(rdgFormasEmissao_NFCE_.botoes, &QButtonGroup::idClicked, this,
          [this](int) { rdgFormasEmissao_NFCEClick(); });
  // The form starts with the NFC-e tab in front.
  pgcContingencia_->setCurrentWidget(tabNFCe_);
  // A failure to read the settings is reported here instead of leaving the constructor, so the
  // dialog still opens with whatever was filled in.
  try {
    PreparaContingencia();
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

std::vector<std::string> TfContingencia::Opcoes(bool nfce) const {
  std::vector<std::string> opcoes;
  for (QAbstractButton* b : (nfce ? rdgFormasEmissao_NFCE_ : rdgFormasEmissao_).botoes->buttons()) {
    opcoes.push_back(b->text().toStdString());
  }
  return opcoes;
}

int TfContingencia::ItemIndex(bool nfce) const {
  return (nfce ? rdgFormasEmissao_NFCE_ : rdgFormasEmissao_).botoes->checkedId();
}

// Uses click() rather than setChecked() so that the reason is refilled as it is for the user. An
// index without a button, such as -1 or one past the end, is ignored.
void TfContingencia::Escolhe(bool nfce, int indice) {
  QAbstractButton* b = (nfce ? rdgFormasEmissao_NFCE_ : rdgFormasEmissao_).botoes->button(indice);
  if (b != nullptr) b->click();
}

// Replaces a tab's options, selection and reason, and can be called repeatedly because the old
// buttons are removed first.
void TfContingencia::PreencheAba(bool nfce, const AbaContingencia& aba) {
  GrupoRadio& g = nfce ? rdgFormasEmissao_NFCE_ : rdgFormasEmissao_;
  // buttons() returns a copy of the list, so removing entries does not disturb the loop; deleting
  // a button also takes it out of the grid layout.
  for (QAbstractButton* b : g.botoes->buttons()) {
    g.botoes->removeButton(b);
    delete b;
  }
  for (size_t i = 0; i < aba.opcoes.size(); ++i) {
    auto* b = new QRadioButton(QString::fromStdString(aba.opcoes[i]), g.caixa);
    // The id is the option's index, which LeAba() later reads back as the selection. The options
    // fill two columns row by row: index 3 goes to row 1, column 1.
    g.botoes->addButton(b, static_cast<int>(i));
    g.grade->addWidget(b, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  if (QAbstractButton* b = g.botoes->button(static_cast<int>(aba.selecionada))) b->setChecked(true);
  (nfce ? mmoMotivo_NFCE_ : mmoMotivo_)->setPlainText(QString::fromStdString(aba.motivo));
}

AbaContingencia TfContingencia::LeAba(bool nfce) const {
  AbaContingencia aba;
  aba.opcoes = Opcoes(nfce);
  const int indice = ItemIndex(nfce);
  // checkedId() is -1 when nothing is checked; converted directly to size_t it would become a huge
  // index, so the first option is used instead.
  aba.selecionada = indice < 0 ? 0 : static_cast<size_t>(indice);
  aba.motivo = (nfce ? mmoMotivo_NFCE_ : mmoMotivo_)->toPlainText().toStdString();
  return aba;
}

// Both tabs come from a single PreparaAbas() call; calling this again discards unsaved choices and
// reasons.
void TfContingencia::PreparaContingencia() {
  const auto [nfe, nfce] = contingencia_.PreparaAbas();
  PreencheAba(false, nfe);
  PreencheAba(true, nfce);
}

void TfContingencia::rdgFormasEmissaoClick() {
  // Overwrites whatever reason was typed, even when the option clicked was already the checked
  // one. No checked option counts as index 0.
  mmoMotivo_->setPlainText(
      QString::fromStdString(ContingenciaNfe::MotivoAoEscolher(ItemIndex(false) < 0 ? 0 : ItemIndex(false))));
}

void TfContingencia::rdgFormasEmissao_NFCEClick() {
  mmoMotivo_NFCE_->setPlainText(
      QString::fromStdString(ContingenciaNfe::MotivoAoEscolher(ItemIndex(true) < 0 ? 0 : ItemIndex(true))));
}

void TfContingencia::btnOKClick() {
  try {
    // Both tabs are confirmed together. The two kFicar results bring the tab concerned to the
    // front, focus its reason and return, so the dialog stays open; kFechar, and an exception once
    // its alert is dismissed, go on to accept().
    switch (contingencia_.Confirmar(LeAba(false), LeAba(true))) {
      case ContingenciaNfe::Resultado::kFicarNFe:
        pgcContingencia_->setCurrentWidget(tabNFe_);
        mmoMotivo_->setFocus();
        return;
      case ContingenciaNfe::Resultado::kFicarNFCe:
        pgcContingencia_->setCurrentWidget(tabNFCe_);
        mmoMotivo_NFCE_->setFocus();
        return;
      case ContingenciaNfe::Resultado::kFechar:
        break;
    }
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
  accept();
}

void AbrirContingencia(TdmNfe& dm, QWidget* parent) {
  TfContingencia dialogo(dm, parent);
  dialogo.exec();
}

void TfContingencia::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::nfe::ui
