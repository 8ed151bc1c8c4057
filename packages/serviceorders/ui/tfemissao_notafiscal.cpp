/*
 * Takes one order from a parameter string to the user's answer about its invoice. The registered
 * form waits until it is on screen, reads the order and company ids from the parameters and hands
 * them to NotaFiscalOS. That object's OnEmissao callback leads to MostraEmissao, which runs the
 * modal dialog over a backdrop and brings back the answer together with the new-number choice.
 * Billing operation changes made meanwhile go through operacao_ and don't wait for the final
 * button. Exceptions end as alerts, and the form then closes itself by timer.
 */
#include "packages/serviceorders/ui/tfemissao_notafiscal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <charconv>
#include <stdexcept>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/alt_baixo.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/common/ui/host_objects.h"
#include "packages/serviceorders/ui/controles_os.h"

namespace packages::serviceorders::ui {

namespace {

// A colour pair for the state panel. A null fundo means the state has no colours of its own and
// the panel keeps its default look.
struct Cor {
  const char* fundo;
  const char* texto;
};

// Takes the same codes as TextoSituacao, -1 to 6, so a new state needs a case in both. An unlisted
// code yields the null pair, which the constructor tests before building a style sheet.
Cor CorSituacao(int situacao) {
  switch (situacao) {
    case -1: return {"#F1F0EC", "#A9A9A9"};
    case 0: return {"#A9EFA7", "black"};
    case 1: return {"#B0FFFF", "black"};
    case 2: return {"#A6D2FF", "black"};
    case 3: return {"#2291FF", "white"};
    case 4: return {"#FF6464", "white"};
    case 5: return {"#FFFFB7", "black"};
    case 6: return {"#8080FF", "black"};
    default: return {nullptr, nullptr};
  }
}

// A caller's id: blanks and line breaks around it don't count.
std::optional<int64_t> Inteiro(std::string texto) {
  // An all-blank text gives npos here and must not reach substr, which would throw; it becomes
  // empty instead. For " 40 " the first kept index is 1 and the last 2, so the length is 2 - 1 + 1
  // = 2 and "40" remains.
  const size_t inicio = texto.find_first_not_of(" \t\r\n");
  texto = inicio == std::string::npos ? std::string() : texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
  int64_t n = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  // from_chars stops at the first character it can't use and still reports success: "4a" parses as
  // 4 with fim on the 'a'. Comparing fim with the end of the text rejects such a partial match,
  // and ec rejects text without digits or a number too big for 64 bits.
  if (texto.empty() || ec != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return n;
}

}  // namespace

QString TFEmissao_NotaFiscal::TextoSituacao(int situacao) {
  switch (situacao) {
    case -1: return "   Nota Fiscal [NÃO Gerada]";
    case 0: return "   Nota Fiscal [Gerada] - Aguardando a transmissão";
    case 1: return "   Nota Fiscal [Gerada e Validada] - Aguardando a transmissão";
    case 2: return "   Nota Fiscal [Gerada, Validada e Assinada] - Aguardando a transmissão";
    case 3: return "   Nota Fiscal [Transmitida]";
    case 4: return "   Nota Fiscal [Cancelada]";
    case 5: return "   Nota Fiscal [Rejeitada]";
    case 6: return "   Nota Fiscal [Inutilizada]";
    default: return " Nota Fiscal ainda NÃO gerada";
  }
}

// Builds the window from a snapshot in dados. Without funcoes the billing group isn't created, so
// operacao_ and its two line edits stay null and the handlers must test for that.
TFEmissao_NotaFiscal::TFEmissao_NotaFiscal(const DadosNotaOS& dados, QWidget* owner, TFuncoes* funcoes)
    : QDialog(owner), funcoes_(funcoes) {
  setObjectName("FEmissao_NotaFiscal");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Nota fiscal eletrônica");
  auto* raiz = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow("Número O.S.", new QLabel(QString::fromStdString(dados.numero), this));
  form->addRow("Cliente", new QLabel(QString::fromStdString(dados.cliente), this));
  form->addRow("Valor peças", new QLabel(Formata(dados.valorPecas, kFormatoValor), this));
  form->addRow("Nota fiscal", new QLabel(QString::number(dados.temNf), this));
  raiz->addLayout(form);
  panelSituacaoNota_ = new QLabel(TextoSituacao(dados.situacao), this);
  panelSituacaoNota_->setObjectName("panelSituacaoNota");
  const Cor cor = CorSituacao(dados.situacao);
  // Unlisted states skip the style sheet, since there are no colour strings to put in it.
  if (cor.fundo != nullptr) {
    panelSituacaoNota_->setAutoFillBackground(true);
    panelSituacaoNota_->setStyleSheet(QString("background-color: %1; color: %2;").arg(cor.fundo, cor.texto));
  }
  raiz->addWidget(panelSituacaoNota_);
  chkForcarNovoNumero_ = new QCheckBox("Forçar novo número NF-e", this);
  chkForcarNovoNumero_->setObjectName("chkForcarNovoNumero");
  // The choice is offered just when there is an invoice that isn't cancelled, so states -1 and 4
  // hide it. ForcarNovoNumero relies on this hidden flag too.
  chkForcarNovoNumero_->setVisible(dados.situacao != -1 && dados.situacao != 4);
  raiz->addWidget(chkForcarNovoNumero_);
  if (funcoes != nullptr) {
    operacao_ = std::make_unique<OperacaoFaturamentoOS>(*funcoes, dados.osId, dados.empresa);
    auto* grupo = new QGroupBox("Operação de Faturamento", this);
    grupo->setObjectName("grpOperacaoFat");
    auto* linha = new QHBoxLayout(grupo);
    edtOp_Fat_ = new QLineEdit(grupo);
    edtOp_Fat_->setObjectName("edtOp_Fat");
    // The validator restrains typing but not setText, so the code handed to PorCodigo can still
    // hold other characters when it was set by program. An empty code is accepted and so can be
    // submitted.
    edtOp_Fat_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtOp_Fat_));
    edtDesc_Op_Fat_ = new QLineEdit(grupo);
    edtDesc_Op_Fat_->setObjectName("edtDesc_Op_Fat");
    edtDesc_Op_Fat_->setReadOnly(true);
    auto* pesquisa = new QPushButton("...", grupo);
    pesquisa->setObjectName("btnPesq_Op_Fat");
    linha->addWidget(new QLabel("Código", grupo));
    linha->addWidget(edtOp_Fat_);
    linha->addWidget(pesquisa);
    linha->addWidget(new QLabel("Descrição", grupo));
    linha->addWidget(edtDesc_Op_Fat_, 1);
    raiz->addWidget(grupo);
    // Fills the fields with the order's present operation before the signals are connected, so
    // opening the dialog triggers no lookup.
    MostraOperacao(operacao_->Atual());
    QObject::connect(pesquisa, &QPushButton::clicked, this, [this] { btnPesq_Op_FatClick(); });
    packages::ui::LigaAltBaixo(edtOp_Fat_, pesquisa);
    // editingFinished also fires when the user merely passes through the field. Testing isModified
    // limits the lookup to text the user edited, and MostraOperacao clears that flag after showing
    // a result.
    QObject::connect(edtOp_Fat_, &QLineEdit::editingFinished, this, [this] {
      if (edtOp_Fat_->isModified()) edtOp_FatExit();
    });
  }
  auto* botoes = new QHBoxLayout;
  auto* gerar = new QPushButton("&Gerar NF-e", this);
  gerar->setObjectName("btnGerar");
  auto* cancelar = new QPushButton("&Cancelar", this);
  cancelar->setObjectName("btnCancelar");
  botoes->addWidget(gerar);
  botoes->addWidget(cancelar);
  raiz->addLayout(botoes);
  QObject::connect(gerar, &QPushButton::clicked, this, [this] {
    // The answer is stored before accept ends the modal loop. Closing by Esc or the title bar runs
    // neither button handler and leaves the initial 2, which equals giving up.
    resposta_ = 1;
    accept();
  });
  QObject::connect(cancelar, &QPushButton::clicked, this, [this] {
    resposta_ = 2;
    reject();
  });
}

// Puts an operation on screen without writing anything. An operation without id shows an empty
// code rather than 0.
void TFEmissao_NotaFiscal::MostraOperacao(const OperacaoFat& op) {
  edtOp_Fat_->setText(op.id ? QString::number(*op.id) : QString());
  // The shown code counts as unedited, so leaving the field afterwards doesn't look it up again.
  edtOp_Fat_->setModified(false);
  edtDesc_Op_Fat_->setText(QString::fromStdString(op.descricao));
}

void TFEmissao_NotaFiscal::btnPesq_Op_FatClick() {
  if (!operacao_) return;
  try {
    // Busca returns the operation to display. If it throws, the assignment to the fields never
    // happens and they keep their previous contents.
    MostraOperacao(operacao_->Busca());
  } catch (const std::exception& e) {
    funcoes_->Alerta(e.what(), platform::kAlertaErro);
  }
  // Focus returns to the code after success and failure alike, because the search button had taken
  // it.
  edtOp_Fat_->setFocus();
}

void TFEmissao_NotaFiscal::edtOp_FatExit() {
  if (!operacao_) return;
  try {
    // Passes the text as it stands and shows whatever operation comes back, so a refused code ends
    // up cleared on screen. On an exception the typed text remains for correction.
    MostraOperacao(operacao_->PorCodigo(edtOp_Fat_->text().toStdString()));
  } catch (const std::exception& e) {
    funcoes_->Alerta(e.what(), platform::kAlertaErro);
  }
}

bool TFEmissao_NotaFiscal::ForcarNovoNumero() const {
  // Uses isHidden, not isVisible: once exec has returned, the closed dialog makes its children
  // invisible, while isHidden still tells whether this box itself was hidden by the constructor.
  return !chkForcarNovoNumero_->isHidden() && chkForcarNovoNumero_->isChecked();
}

int MostraEmissao(QWidget* mainForm, const DadosNotaOS& dados, bool& forcarNovoNumero, TFuncoes* funcoes) {
  // The dimmed backdrop over the main form while the dialog is up.
  QWidget fundo(nullptr, Qt::FramelessWindowHint | Qt::Tool);
  fundo.setObjectName("BackForm");
  fundo.setAttribute(Qt::WA_TranslucentBackground);
  fundo.setStyleSheet("background-color: rgba(0, 0, 0, 160);");
  fundo.setAutoFillBackground(true);
  // Copies the main form's rectangle at this moment; the backdrop doesn't follow later moves.
  // Without a main form it keeps its default geometry.
  if (mainForm != nullptr) fundo.setGeometry(mainForm->geometry());
  fundo.show();
  TFEmissao_NotaFiscal dialogo(dados, nullptr, funcoes);
  // Blocks in a nested event loop until the user answers. The dialog object outlives the loop, so
  // its choice and answer can still be read below.
  dialogo.exec();
  fundo.close();
  forcarNovoNumero = dialogo.ForcarNovoNumero();
  return dialogo.Resposta();
}

// Prepares an otherwise empty window; the work starts with the first showEvent. The invisible line
// edit is the second source of parameters, used by Executa when WindowsParams is empty.
Tfemissao_notafiscal_emissao::Tfemissao_notafiscal_emissao(QWidget* mainForm)
    : QDialog(nullptr), mainForm_(mainForm), f_(packages::ui::FuncBasico(mainForm)) {
  setObjectName("femissao_notafiscal_emissao");
  packages::ui::InstalaEnterAvanca(this);
  auto* raiz = new QVBoxLayout(this);
  edtParametros_ = new QLineEdit(this);
  edtParametros_->setObjectName("edtParametros");
  edtParametros_->setVisible(false);
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
  raiz->addWidget(edtParametros_);
  tmrFechar_ = new QTimer(this);
  tmrFechar_->setObjectName("tmrFechar");
  tmrFechar_->setSingleShot(true);
  // The timer is started after Executa returns, so these 10 ms count from the end of the work and
  // not from the opening.
  tmrFechar_->setInterval(10);
  QObject::connect(tmrFechar_, &QTimer::timeout, this, [this] { reject(); });
}

void Tfemissao_notafiscal_emissao::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  // A window can receive more than one show event, for instance after being hidden. The flag keeps
  // a second one from invoicing the order again.
  if (executou_) return;
  executou_ = true;
  // After the show returns, so the form is up when the dialog opens.
  QTimer::singleShot(0, this, [this] {
    Executa();
    tmrFechar_->start();
  });
}

void Tfemissao_notafiscal_emissao::Executa() {
  // WindowsParams takes precedence over the hidden field.
  const std::string parametros =
      f_.WindowsParams().empty() ? edtParametros_->text().toStdString() : f_.WindowsParams();
  // Without the command the form does nothing and reports nothing; the timer started by the caller
  // still closes it.
  if (parametros.find("GERAR_NOTA") == std::string::npos) return;
  try {
    // Columns count from 1: in "SERVICEORDERS;GERAR_NOTA;40;1" the order id 40 is column 3 and the
    // company 1 is column 4. Both are checked before any invoice work begins, and the #1 or #2 in
    // the message tells which one failed.
    const std::optional<int64_t> id = Inteiro(TFuncoes::Buscar_Coluna(parametros, 3));
    if (!id) throw std::runtime_error("Não foi possível criar a nota, parametro passado inválido #1");
    const std::optional<int64_t> empresa = Inteiro(TFuncoes::Buscar_Coluna(parametros, 4));
    if (!empresa) throw std::runtime_error("Não foi possível criar a nota, parametro passado inválido #2");
    NotaFiscalOS nota(f_);
    // The callback captures this and is held by a local object, so it can't outlive the form. It
    // passes f_ on, which is what makes the billing group appear in the dialog.
    nota.OnEmissao = [this](const DadosNotaOS& dados, bool& forcar) {
      return MostraEmissao(mainForm_, dados, forcar, &f_);
    };
    nota.GerarOuVisualizarNotaFiscal(*id, static_cast<int32_t>(*empresa));
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
}

void TFEmissao_NotaFiscal::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::serviceorders::ui
