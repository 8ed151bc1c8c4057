/*
 * Builds the correction-letter dialog and carries data between its widgets and the data module's
 * cdsCartaCorrecao dataset. The rules live in CartaCorrecao: its Mostrar() says on first show
 * which tabs and texts to present, and its Confirmar() says on OK whether the dialog may close.
 * While a new row exists, the number box writes straight into it, whereas the reason text is
 * handed over only on OK. Grid rows and dataset rows share the same index, which ties the selected
 * letter to its description and to Confirmar(). The mode and the print destination have to be set
 * before the dialog is shown.
 */
#include "packages/nfe/ui/tf_carta_correcao.h"

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/nfe/ui/botoes_confirmacao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"

namespace packages::nfe::ui {

namespace {

// Compared with QString::size(), so the limit counts UTF-16 units: an accented letter is one here
// although it takes two bytes once converted to a UTF-8 std::string.
constexpr int kMaximoCorrecao = 1000;
// Goes together with the 1 to 20 range of the number box; changing one without the other would let
// letters be opened that cannot be numbered.
constexpr size_t kMaximoCartas = 20;

constexpr char kAtencao[] =
    "Atenção:\n"
    "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro "
    "não esteja relacionado com:\n"
    "I - as variáveis que determinam o valor do imposto tais como: base de cálculo, alíquota, diferença de "
    "preço, quantidade, valor da operação ou da prestação;\n"
    "II - a correção de dados cadastrais que implique mudança do remetente ou do destinatário;\n"
    "III - a data de emissão ou de saída.";

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

// Turns a dataset value into display text by its kind: null gives an empty string, so an unset
// column shows as a blank cell, and timestamps get the day-first format instead of FormatValue's
// own.
std::string TextoDe(const platform::db::Value& v) {
  if (v.IsNull()) return {};
  if (v.GetKind() == platform::db::Value::Kind::kText) return v.AsText();
  if (v.GetKind() == platform::db::Value::Kind::kTimestamp) {
    return platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", v.AsTimestamp().value);
  }
  return platform::db::FormatValue(v);
}

}  // namespace

TFCartadeCorrecao::TFCartadeCorrecao(TdmNfe& dm, EmissaoNfe& emissao, QWidget* parent)
    : QDialog(parent), dm_(dm), carta_(dm, emissao) {
  setObjectName("FCartadeCorrecao");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Carta de Correção");
  auto* layout = new QVBoxLayout(this);
  pgcCarta_ = new QTabWidget(this);
  pgcCarta_->setObjectName("pgcCarta");
  layout->addWidget(pgcCarta_);

  tabCriar_ = new QWidget(pgcCarta_);
  tabCriar_->setObjectName("tabCriar");
  auto* criar = new QVBoxLayout(tabCriar_);
  auto* atencao = new QLabel(kAtencao, tabCriar_);
  atencao->setObjectName("lblAtencao");
  atencao->setWordWrap(true);
  criar->addWidget(atencao);
  criar->addWidget(new QLabel("Motivo do Correção:", tabCriar_));
  mmoMotivo_ = new QPlainTextEdit(tabCriar_);
  mmoMotivo_->setObjectName("mmoMotivo");
  // Tab types a tab character into the reason instead of moving to the next field.
  mmoMotivo_->setTabChangesFocus(false);
  criar->addWidget(mmoMotivo_);
  auto* numero = new QHBoxLayout();
  numero->addWidget(new QLabel("Número da Carta:", tabCriar_));
  edtNumeroCarta_ = new QSpinBox(tabCriar_);
  edtNumeroCarta_->setObjectName("NTFC_NUMERO_CARTA");
  // Raising the minimum to 1 moves the box off its initial 0, but valueChanged is connected only
  // at the end of the constructor, so this does not touch the dataset.
  edtNumeroCarta_->setRange(1, 20);
  numero->addWidget(edtNumeroCarta_);
  numero->addStretch();
  criar->addLayout(numero);
  grpCartaAnterior_ = new QGroupBox("Carta de Correção Anterior", tabCriar_);
  grpCartaAnterior_->setObjectName("grpCartaAnterior");
  auto* anterior = new QVBoxLayout(grpCartaAnterior_);
  lblNumeroAnterior_ = new QLabel(grpCartaAnterior_);
  lblNumeroAnterior_->setObjectName("lblNumeroAnterior");
  anterior->addWidget(lblNumeroAnterior_);
  mmoCartaAnterior_ = new QPlainTextEdit(grpCartaAnterior_);
  mmoCartaAnterior_->setObjectName("mmoCartaAnterior");
  mmoCartaAnterior_->setReadOnly(true);
  anterior->addWidget(mmoCartaAnterior_);
  // Hidden until FormShow() learns from Mostrar() whether there is a previous letter to show.
  grpCartaAnterior_->setVisible(false);
  criar->addWidget(grpCartaAnterior_);
  pgcCarta_->addTab(tabCriar_, "Criar - Carta de Correção");

  tabImprimir_ = new QWidget(pgcCarta_);
  tabImprimir_->setObjectName("tabImprimir");
  auto* imprimir = new QVBoxLayout(tabImprimir_);
  grdCartas_ = new QTableWidget(0, 3, tabImprimir_);
  grdCartas_->setObjectName("grdCartas");
  grdCartas_->setHorizontalHeaderLabels({"Número da Nota", "Número Carta", "Data cadastro"});
  grdCartas_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdCartas_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdCartas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCartas_->horizontalHeader()->setStretchLastSection(true);
  imprimir->addWidget(grdCartas_);
  mmoDescricao_ = new QPlainTextEdit(tabImprimir_);
  mmoDescricao_->setObjectName("mmoDescricao");
  mmoDescricao_->setReadOnly(true);
  imprimir->addWidget(mmoDescricao_);
  pgcCarta_->addTab(tabImprimir_, "Imprimir/Salvar Carta de Correção");

  const BotoesConfirmacao botoes = AdicionaBotoesConfirmacao(this, layout);
  btnOK_ = botoes.btnOK;
  QPushButton* btnCancelar = botoes.btnCancelar;

  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] {
    // Drops the pending dataset changes, such as a number already written by the spin box, before
    // the dialog closes.
    dm_.cdsCartaCorrecao.CancelUpdates();
    reject();
  });
  connect(grdCartas_, &QTableWidget::currentCellChanged, this, [this] { MostraDescricao(); });
  // Cuts the reason to its first 1000 units on every change, pasted text included: 1005 typed or
  // pasted units keep 1000 and lose the last 5. The blocker stops setPlainText from calling this
  // handler again, and the cursor is moved to the end because setPlainText puts it back at the
  // start.
  connect(mmoMotivo_, &QPlainTextEdit::textChanged, this, [this] {
    const QString texto = mmoMotivo_->toPlainText();
    if (texto.size() <= kMaximoCorrecao) return;
    const QSignalBlocker bloqueio(mmoMotivo_);
    mmoMotivo_->setPlainText(texto.left(kMaximoCorrecao));
    mmoMotivo_->moveCursor(QTextCursor::End);
  });
  connect(edtNumeroCarta_, &QSpinBox::valueChanged, this, [this](int valor) {
    // LinhaNova() is empty when no new letter is being created, and dereferencing it then would be
    // undefined; the number is stored only when there is a row to receive it.
    if (carta_.LinhaNova()) dm_.cdsCartaCorrecao.Set(*carta_.LinhaNova(), "NTFC_NUMERO_CARTA", valor);
  });
}

void TFCartadeCorrecao::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  // Qt sends a show event each time the window reappears. Running FormShow() once keeps a later
  // show from calling Mostrar() again and from overwriting what was typed; the placement above is
  // still redone.
  if (mostrado_) return;
  mostrado_ = true;
  FormShow();
}

// Applies the presentation returned by Mostrar(). The two tabs are handled independently, and
// since the creation block runs last, it takes the front tab and the focus if both are enabled.
void TFCartadeCorrecao::FormShow() {
  const ApresentacaoCarta a = carta_.Mostrar();
  pgcCarta_->setTabVisible(0, a.abaCriacao);
  pgcCarta_->setTabVisible(1, a.abaImpressao);
  if (a.abaImpressao) {
    pgcCarta_->setTabText(1, Q(a.tituloImpressao));
    pgcCarta_->setCurrentIndex(1);
    PreencheGrade();
    grdCartas_->setFocus();
  }
  if (a.abaCriacao) {
    pgcCarta_->setCurrentIndex(0);
    grpCartaAnterior_->setVisible(a.cartaAnterior);
    lblNumeroAnterior_->setText("Número: " + QString::number(a.numeroAnterior));
    mmoCartaAnterior_->setPlainText(Q(a.textoAnterior));
    if (carta_.LinhaNova()) {
      const platform::db::Value& n = dm_.cdsCartaCorrecao.Get(*carta_.LinhaNova(), "NTFC_NUMERO_CARTA");
      // Loading the number must not count as an edit. Without the blocker, valueChanged would
      // write the displayed value back, so a null number, shown as 1, would be stored as 1 merely
      // by opening the dialog.
      const QSignalBlocker bloqueio(edtNumeroCarta_);
      edtNumeroCarta_->setValue(n.IsNull() ? 1 : static_cast<int>(n.AsInteger()));
    }
    edtNumeroCarta_->setFocus();
  }
  // This runs inside the show event, before exec() has entered its event loop, so closing here
  // directly would come too early. The zero timer delays reject() until the loop is running.
  if (a.fechar) QTimer::singleShot(0, this, [this] { reject(); });
}

// Fills the grid so that grid row r is dataset row r. LinhaSelecionada() relies on this, so
// sorting or filtering the grid would pair the selection with the wrong letter.
void TFCartadeCorrecao::PreencheGrade() {
  const auto& cartas = dm_.cdsCartaCorrecao;
  grdCartas_->setRowCount(static_cast<int>(cartas.RowCount()));
  for (size_t r = 0; r < cartas.RowCount(); ++r) {
    const int linha = static_cast<int>(r);
    grdCartas_->setItem(linha, 0, new QTableWidgetItem(Q(TextoDe(cartas.Get(r, "NTFC_NTFI_ID")))));
    grdCartas_->setItem(linha, 1, new QTableWidgetItem(Q(TextoDe(cartas.Get(r, "NTFC_NUMERO_CARTA")))));
    grdCartas_->setItem(linha, 2, new QTableWidgetItem(Q(TextoDe(cartas.Get(r, "NTFC_DTA_CADASTRO")))));
  }
  // Positioned on the last letter, as the list opens.
  if (cartas.RowCount() > 0) grdCartas_->selectRow(static_cast<int>(cartas.RowCount()) - 1);
  // Called explicitly because selectRow() signals nothing when the current cell stays the same,
  // and an empty list selects nothing at all; in that case this clears the description.
  MostraDescricao();
}

void TFCartadeCorrecao::MostraDescricao() {
  const auto linha = LinhaSelecionada();
  mmoDescricao_->setPlainText(linha ? Q(TextoDe(dm_.cdsCartaCorrecao.Get(*linha, "NTFC_DESCRICAO"))) : QString());
}

// Returns the dataset row under the grid's current cell, or nothing. Qt reports -1 without a
// current cell, and the upper check covers a dataset that has become shorter than the grid.
std::optional<size_t> TFCartadeCorrecao::LinhaSelecionada() const {
  const int linha = grdCartas_->currentRow();
  if (linha < 0 || static_cast<size_t>(linha) >= dm_.cdsCartaCorrecao.RowCount()) return std::nullopt;
  return static_cast<size_t>(linha);
}

void TFCartadeCorrecao::btnOKClick() {
  bool fechar = false;
  try {
    // The selected row is passed even when creating a letter, where it may be empty. If
    // Confirmar() throws, fechar stays false, so after the alert the dialog remains open with the
    // typed text intact.
    fechar = carta_.Confirmar(mmoMotivo_->toPlainText().toStdString(), LinhaSelecionada());
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro na carta de correção.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  if (fechar) accept();
}

void AbrirCartaCorrecao(TdmNfe& dm, EmissaoNfe& emissao, TModeCC modo, DestinoEvento* destino, QWidget* parent) {
  dm.cdsNotaFiscalAfterScroll();
  // Only creation is limited: with 19 letters the dialog opens for the twentieth, with 20 it is
  // refused before any window is built.
  if (modo == TModeCC::mcCriar && dm.cdsCartaCorrecao.RowCount() >= kMaximoCartas) {
    dm.Funcoes().Alerta("Limite de vinte cartas de correção por nota fiscal atingido!", platform::kAlertaInformacao);
    return;
  }
  TFCartadeCorrecao dialogo(dm, emissao, parent);
  // Mode and destination are set before exec(), because showing the dialog runs Mostrar() at once.
  // The destination is a plain pointer, so its object must outlive the modal call.
  dialogo.SetModoCarta(modo);
  dialogo.Carta().SetDestino(destino);
  dialogo.exec();
}

}  // namespace packages::nfe::ui
