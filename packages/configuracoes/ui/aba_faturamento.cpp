/*
 * Builds the billing tab of the settings screen: default seller, order and PDV options, and the
 * layout of bar codes printed by a scale, with a live preview. The data-aware widgets are bound to
 * columns by name, while searches and typed codes are passed to the editor. The scale part works
 * through object names: the edits are created from a table, then found again by name for the drawn
 * sample and for the preview. The preview is driven by textChanged of the sample code, which other
 * edits emit again to have it recalculated.
 */
#include "packages/configuracoes/ui/aba_faturamento.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/regras_conf.h"
#include "packages/configuracoes/ui/amostra_balanca.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;

AbaFaturamento::AbaFaturamento(EditorConfSistema& editor, TelaConf& tela, QWidget* parent)
    : QWidget(parent), editor_(editor), tela_(tela) {
  auto* layout = new QVBoxLayout(this);
  auto* vendedor = new QGroupBox(Q("Vendedor padrão para vendas"), this);
  auto* codVend = EditCodigoDb("CSIS_VEND_ID", "edtCod_Vend", vendedor);
  auto* btnVend = Nomeado(new QPushButton(Q("..."), vendedor), "btnPesq_Vend");
  // Shared by the two link labels of the group; it captures only `this`, so both can keep a copy.
  const auto abreVendedores = [this] { Protegido(editor_, [&] { editor_.AbreCadastroVendedor(); }); };
  auto* rotuloNome = Nomeado(new RotuloLink(Q("Vendedor"), abreVendedores, vendedor), "lblVendedor");
  vendedor->setLayout(LinhaBusca(Nomeado(new RotuloLink(Q("Cód. &Vend."), abreVendedores, vendedor), "Label8"), codVend,
                                 btnVend, rotuloNome, DescricaoDb("VEND_NOME", vendedor)));
  layout->addWidget(vendedor);
  connect(btnVend, &QPushButton::clicked, this, [this] {
    AcaoNaTela(tela_, editor_, [&] { editor_.EscolheVendedor(); });
  });
  connect(codVend, &QLineEdit::editingFinished, this, [this, codVend] {
    // editingFinished also fires when the focus leaves an untouched edit, and again after Enter.
    // The modified flag lets through only a code the user has typed.
    if (!codVend->isModified()) return;
    // Cleared before the action: if that moves the focus, for instance by opening a window, the
    // signal can fire again, and the same code must not be handled twice.
    codVend->setModified(false);
    AcaoNaTela(tela_, editor_, [&] { editor_.DigitouVendedor(codVend->text().toStdString()); });
  });
  layout->addWidget(new pui::DbCheckBox("CSIS_CANCELA_PED", Q("Permi&te o Cancelamento do Pedido"), this));

  auto* sub = Nomeado(new QTabWidget(this), "pageFaturamento");
  layout->addWidget(sub, 1);
  auto* pedido = new QWidget(sub);
  auto* pdv = new QWidget(sub);
  sub->addTab(pedido, Q("Pedido Venda"));
  sub->addTab(pdv, Q("PDV"));

  // Builds the same group for both sub-tabs, with `ehPdv` choosing columns and object names. With
  // true, the code is bound to CSIS_OPFT_ID_PADRA_PDV and the label is named "lblCodigoOpPdv";
  // with false, they are CSIS_OPFT_ID_PADRA and "lblCodigoOp".
  const auto operacao = [this](QWidget* dono, bool ehPdv, const char* nomeCodigo, const char* nomeBotao) {
    auto* grupo = new QGroupBox(Q("Operação de faturamento padrão"), dono);
    auto* codigo = EditCodigoDb(ehPdv ? "CSIS_OPFT_ID_PADRA_PDV" : "CSIS_OPFT_ID_PADRA", nomeCodigo, grupo);
    auto* botao = Nomeado(new QPushButton(Q("..."), grupo), nomeBotao);
    const auto abreOperacoes = [this] { Protegido(editor_, [&] { editor_.AbreCadastroOperacao(); }); };
    const std::string sufixo = ehPdv ? "Pdv" : "";
    // The joined string is a temporary that lives until the end of this whole statement, so the
    // pointer from c_str() is valid during the call to Nomeado.
    grupo->setLayout(LinhaBusca(Nomeado(new RotuloLink(Q("Código"), abreOperacoes, grupo),
                                        ("lblCodigoOp" + sufixo).c_str()),
                                codigo, botao,
                                Nomeado(new RotuloLink(Q("Descrição"), abreOperacoes, grupo),
                                        ("lblDescricaoOp" + sufixo).c_str()),
                                DescricaoDb(ehPdv ? "OPFT_DESCRICAO_1" : "OPFT_DESCRICAO", grupo)));
    // `ehPdv` is captured by value, since the slot runs long after this lambda has returned.
    connect(botao, &QPushButton::clicked, this, [this, ehPdv] {
      AcaoNaTela(tela_, editor_, [&] { editor_.EscolheOperacao(ehPdv); });
    });
    connect(codigo, &QLineEdit::editingFinished, this, [this, codigo, ehPdv] {
      // Same rule as for the seller code: only typed text counts, and the flag is cleared before
      // the editor acts.
      if (!codigo->isModified()) return;
      codigo->setModified(false);
      AcaoNaTela(tela_, editor_, [&] { editor_.DigitouOperacao(ehPdv, codigo->text().toStdString()); });
    });
    return grupo;
  };

  auto* lp = new QVBoxLayout(pedido);
  lp->addWidget(new pui::DbCheckBox("CSIS_USAR_CENTRAL_IMPRESSAO", Q("&Usar concentrador de impressão"), pedido));
  lp->addWidget(new pui::DbCheckBox("CSIS_OBS_ITEM_PEDIDO",
                                    Q("Solicitar/permitir digitacao de observação no item do pedido."), pedido));
  lp->addWidget(operacao(pedido, false, "edtCod_Op_Fat", "btnPesq_Op_Fat"));
  auto* impressora = new QGroupBox(Q("&Impressora padrão"), pedido);
  auto* codImp = EditCodigoDb("CSIS_CFIM_ID_IMP_PADRA_PED", "edtImp_Padrao_PedVenda", impressora);
  auto* btnImp = Nomeado(new QPushButton(Q("..."), impressora), "SpeedButton11");
  impressora->setLayout(LinhaBusca(Nomeado(new QLabel(Q("Cód.Imp."), impressora), "lblCodImpressora"), codImp, btnImp,
                                   Nomeado(new QLabel(Q("Impressora"), impressora), "lblImpressora"),
                                   DescricaoDb("CFIM_NOME", impressora)));
  lp->addWidget(impressora);
  lp->addStretch();
  connect(btnImp, &QPushButton::clicked, this, [this] {
    AcaoNaTela(tela_, editor_, [&] { editor_.EscolheImpressora(); });
  });
  connect(codImp, &QLineEdit::editingFinished, this, [this, codImp] {
    // As with the other codes, leaving the edit without typing does nothing.
    if (!codImp->isModified()) return;
    codImp->setModified(false);
    AcaoNaTela(tela_, editor_, [&] { editor_.DigitouImpressora(codImp->text().toStdString()); });
  });

  auto* lv = new QVBoxLayout(pdv);
  // Column and caption of each box; the "&" in a caption marks the keyboard shortcut letter.
  const std::pair<const char*, const char*> caixas[] = {
      {"CSIS_PERM_DESC_FECHA_ITEM", "Pe&rmite desconto no fechamento da venda"},
      {"CSIS_CANCELA_ITEM", "Per&mite cancelamento de Itens do Pedido"},
      {"CSIS_DUAS_VIAS_CUPOM", "&Impressão duas vias Cupom"},
      {"CSIS_OBS_ITEM_PDV", "Solicitar/permitir digitação de observação no item do PDV. "},
      {"CSIS_SEL_VEND_PDV", "Solicitar/permitir seleção de vendedor "},
      {"CSIS_USAR_OBS_CLIE_PDV", "Usar observação para identificar o cliente"}};
  for (const auto& [campo, caption] : caixas) lv->addWidget(new pui::DbCheckBox(campo, Q(caption), pdv));
  lv->addWidget(operacao(pdv, true, "edtCod_Op_Fat_PDV", "btnPesq_Op_Fat_PDV"));
  auto* balanca = Nomeado(new pui::DbCheckBox("CSIS_LER_CODBALANCA", Q("Ler código de barras gerado por balança"), pdv),
                          "chkAtivarBalanca");
  lv->addWidget(balanca);
  auto* layoutBalanca = Nomeado(new QGroupBox(pdv), "grpBalanca");
  auto* fb = new QFormLayout(layoutBalanca);
  // Caption, column and object name of each edit. The names are used again below to attach the
  // frames and to read the layout, so a renamed edit has to be renamed there as well.
  const std::tuple<const char*, const char*, const char*> posicoes[] = {
      {"Dígito(s) inicial(is)", "CSIS_DGTO_INICIAL_CODBALANCA", "edtDigitoInicial"},
      {"Tamanho total", "CSIS_TAMANHO_CODBALANCA", "edtTamanhoTotal"},
      {"Posição inicial produto", "CSIS_INIPRODUTO_CODBALANCA", "edtIniProduto"},
      {"Posição final produto", "CSIS_FIMPRODUTO_CODBALANCA", "edtFimProduto"},
      {"Posição inicial Peso/Valor", "CSIS_INILIDO_CODBALANCA", "edtIniLido"},
      {"Posição final Peso/Valor", "CSIS_FIMLIDO_CODBALANCA", "edtFimLido"},
      {"Dígitos casas decimais", "CSIS_DECIMALLIDO_CODBALANCA", "edtDecimais"}};
  for (const auto& [rotulo, campo, nome] : posicoes) {
    auto* edit = Nomeado(new pui::DbEdit(campo, layoutBalanca), nome);
    // Keeps letters and signs out of what is typed, since these edits hold digits, positions and
    // lengths.
    edit->setValidator(SoDigitos(edit));
    if (std::string(nome) == "edtDigitoInicial") {
      edit->setToolTip(Q("Dígitos iniciais que identificam um código de barras gerado pela balança"));
    }
    fb->addRow(Q(rotulo), edit);
    if (std::string(nome) != "edtDecimais") {
      connect(edit, &QLineEdit::editingFinished, this, [this] {
        // The sample edit is created further down, hence the null test. Its text has not changed
        // here, only the layout has, so the signal is emitted by hand to run the preview again.
        if (edtCodigoBarras_ != nullptr) Q_EMIT edtCodigoBarras_->textChanged(edtCodigoBarras_->text());
      });
    }
  }
  // The sample code with a red frame over the part the edit with the focus sets.
  auto* amostra = new AmostraBalanca(layoutBalanca);
  const std::pair<const char*, AmostraBalanca::Marcador> marcadores[] = {
      {"edtDigitoInicial", AmostraBalanca::kDigitoInicial}, {"edtIniProduto", AmostraBalanca::kIniProduto},
      {"edtFimProduto", AmostraBalanca::kFimProduto},       {"edtIniLido", AmostraBalanca::kIniLido},
      {"edtFimLido", AmostraBalanca::kFimLido},             {"edtTamanhoTotal", AmostraBalanca::kTamanhoTotal}};
  // Six of the seven edits get a frame; the number of decimals marks no part of the code. An edit
  // that is not found is skipped.
  for (const auto& [nome, marcador] : marcadores) {
    if (auto* edit = layoutBalanca->findChild<QLineEdit*>(nome)) amostra->Liga(edit, marcador);
  }
  fb->addRow(amostra);
  fb->addRow(new pui::DbRadioGroup("CSIS_UNLIDA_CODBALANCA", Q("Contém Peso/Valor"),
                                   {{Q("Peso"), "0"}, {Q("Valor"), "1"}}, layoutBalanca));
  auto* validar = new QGroupBox(Q("Validar Configuração"), layoutBalanca);
  auto* fv = new QFormLayout(validar);
  edtCodigoBarras_ = Nomeado(new QLineEdit(validar), "edtCodigoBarras");
  edtProdutoLido_ = Nomeado(new QLineEdit(validar), "edtProduto");
  edtValorLido_ = Nomeado(new QLineEdit(validar), "edtValorLido");
  // Both hold results of the preview and are not for typing.
  edtProdutoLido_->setReadOnly(true);
  edtValorLido_->setReadOnly(true);
  fv->addRow(Q("Código de barras"), edtCodigoBarras_);
  fv->addRow(Q("Produto"), edtProdutoLido_);
  fv->addRow(Q("Valor Lido"), edtValorLido_);
  fb->addRow(validar);
  lv->addWidget(layoutBalanca);
  connect(balanca, &QCheckBox::toggled, layoutBalanca, &QWidget::setEnabled);
  // toggled fires only on a change, so the disabled state that goes with an unticked box has to be
  // set by hand. Ticking the box then enables the whole group, sample and preview included.
  layoutBalanca->setEnabled(false);
  connect(edtCodigoBarras_, &QLineEdit::textChanged, this, [this] {
    // Reads what the edits show at this moment, so the preview follows a layout that has not been
    // saved yet. The search covers the whole tab and the result is used directly, so an edit with
    // that name must exist.
    const auto texto = [this](const char* nome) { return findChild<QLineEdit*>(nome)->text().toStdString(); };
    // The values are matched by position: initial digits, total length, start and end of the
    // product, start and end of the weight or value, decimals.
    const LayoutBalanca layoutAtual{texto("edtDigitoInicial"), texto("edtTamanhoTotal"), texto("edtIniProduto"),
                                    texto("edtFimProduto"),    texto("edtIniLido"),      texto("edtFimLido"),
                                    texto("edtDecimais")};
    const auto previa = PreviaCodigoBalanca(layoutAtual, edtCodigoBarras_->text().toStdString());
    // Without a result, the product and value already shown stay as they are.
    if (!previa) return;
    edtProdutoLido_->setText(QString::fromStdString(previa->produto));
    edtValorLido_->setText(QString::fromStdString(previa->valorLido));
  });
  // Leaving the sample code shows it again with the layout as it is now.
  connect(edtCodigoBarras_, &QLineEdit::editingFinished, this,
          [this] { Q_EMIT edtCodigoBarras_->textChanged(edtCodigoBarras_->text()); });
  // Kept in a member because Mostra decides whether it is visible.
  btnMsgDaruma_ = Nomeado(new QPushButton(Q("Mensagem Daruma"), pdv), "btnMsgDaruma");
  lv->addWidget(btnMsgDaruma_);
  connect(btnMsgDaruma_, &QPushButton::clicked, this, [this] { Protegido(editor_, [&] { editor_.MensagemDaruma(); }); });
  lv->addStretch();
}

// Shows the Daruma button to user 0 alone. The user is looked up on each call and not in the
// constructor, so the button follows whoever is logged in when the tab is shown.
void AbaFaturamento::Mostra() { btnMsgDaruma_->setVisible(editor_.Funcoes().Usr_ID() == 0); }

}  // namespace packages::configuracoes::ui
