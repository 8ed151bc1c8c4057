#include "packages/configuracoes/ui/tfcad_conf_sistema.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/host_objects.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/paginas_conf_nfe.h"
#include "platform/core/paths.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;

namespace {

constexpr char kAbaEmpresa[] = "&1.Empresa";

}  // namespace

TfCad_Conf_Sistema::TfCad_Conf_Sistema(EditorConfSistema& editor, QWidget* parent)
    : TfCadastro(parent), editor_(editor) {
  setObjectName("TfCad_Conf_Sistema");
  setWindowTitle(Q("Configurações do Sistema"));
  SetFuncCadastro(&editor.Funcoes());
  SetDataSetCadastro(&editor.Dm().cdsConf_Sistema);
  FormCreate();
}

TfCad_Conf_Sistema::~TfCad_Conf_Sistema() = default;

QWidget* TfCad_Conf_Sistema::Aba(const std::string& titulo) const {
  const auto it = abas_.find(titulo);
  return it == abas_.end() ? nullptr : it->second;
}

template <typename Pagina>
Pagina* TfCad_Conf_Sistema::AdicionaAba(const char* titulo, int tag, Pagina* aba) {
  pui::SetTag(aba, tag);
  pageCadastro()->addTab(aba, Q(titulo));
  abas_[titulo] = aba;
  return aba;
}

void TfCad_Conf_Sistema::FormCreate() {
  TfCadastro::FormCreate();
  QTabWidget* page = pageCadastro();
  page->setTabText(page->indexOf(tabCadastro()), Q(kAbaEmpresa));
  abas_[kAbaEmpresa] = tabCadastro();
  MontaEmpresa(tabCadastro());
  abaOrdemServico_ = AdicionaAba("&2.Ordem de Serviço", 1514, new AbaOrdemServico(editor_, *this, page));
  abaFaturamento_ = AdicionaAba("&3.Faturamento", 1507, new AbaFaturamento(editor_, *this, page));
  abaFinanceiro_ = AdicionaAba("&4.Financeiro", 0, new AbaFinanceiro(editor_, page));
  abaMensagens_ = AdicionaAba("&5.Mensagens do Sistema", 0, new AbaMensagens(editor_, page));
  abaTeleAtendimento_ = AdicionaAba("&6.Tele-Atendimento", 1421, new AbaTeleAtendimento(editor_, *this, page));
  abaFormasPagto_ = AdicionaAba("&7.Formas Pagto", 0, new AbaFormasPagto(editor_, *this, page));
  QWidget* nfe = AdicionaAba("&8.NF-e", 1567, new QWidget(page));
  painelNfe_ = new PainelNfe(editor_, nfe);
  (new QVBoxLayout(nfe))->addWidget(painelNfe_);
  painelEmitente_ = new PainelEmitenteNfe(editor_, painelNfe_->Paginas());
  MontaPaginasConfNfe(painelNfe_->Paginas());
  painelNfe_->Arremata();
  paginasTerceiros_ = new PaginasNfeTerceiros(editor_, *painelNfe_);
  QWidget* integracao = AdicionaAba("&9.Integração", 0, new QWidget(page));
  abaIntegracao_ = new AbaIntegracao(editor_, integracao);
  (new QVBoxLayout(integracao))->addWidget(abaIntegracao_);
  // Products shared by every company are switched on the company 0 row only.
  if (auto* integra = Controle<QCheckBox>("chIntegracao")) integra->setEnabled(editor_.Funcoes().Emp_ID() == 0);
  AplicaFiltroProduto();
  // The sender address of the servers tab is the emitter's address of the
  // NF-e tab (one column): each edit shows what the other takes, or OK would
  // store whichever tab's edit is written last.
  auto* remetente = painelServidores_->findChild<QLineEdit*>("edtEmail");
  auto* emitente = nfe->findChild<QLineEdit*>("edtEmailEmitente");
  if (remetente != nullptr && emitente != nullptr) {
    for (const auto& ligacao : {std::pair{remetente, emitente}, std::pair{emitente, remetente}}) {
      QLineEdit* para = ligacao.second;
      connect(ligacao.first, &QLineEdit::textChanged, para, [para](const QString& texto) {
        if (para->text() != texto) para->setText(texto);
      });
    }
  }
  connect(page, &QTabWidget::currentChanged, this, [this](int index) {
    if (index <= 0) return;
    auto* codigo = Controle<QLineEdit>("edtCod_Empr");
    if (codigo != nullptr && codigo->text().isEmpty()) {
      editor_.Funcoes().Alerta("Informe a empresa antes de continuar.", platform::kAlertaInformacao);
      pageCadastro()->setCurrentIndex(0);
      codigo->setFocus();
      return;
    }
    if (pageCadastro()->widget(index) == abas_["&8.NF-e"]) paginasTerceiros_->AbaMostrada();
    if (pageCadastro()->widget(index) == abas_["&9.Integração"]) abaIntegracao_->Mostra();
  });
  LigaControles();
}

void TfCad_Conf_Sistema::AplicaFiltroProduto() {
  std::optional<std::set<int>> menus;
  try {
    menus = editor_.MenusDoProduto();
  } catch (const std::exception&) {
    menus.reset();
  }
  if (!menus) return;
  QTabWidget* page = pageCadastro();
  for (int i = 0; i < page->count(); ++i) {
    const int tag = pui::Tag(page->widget(i));
    if (tag > 0) page->setTabVisible(i, menus->count(tag) > 0);
  }
}

// ---- &1.Empresa --------------------------------------------------------------------------

void TfCad_Conf_Sistema::MontaEmpresa(QWidget* aba) {
  auto* layout = LayoutCadastro();
  auto* grupo = Nomeado(new QGroupBox(Q("Empresa"), aba), "grpEmpresa");
  auto* linha = new QHBoxLayout(grupo);
  auto* codigo = EditCodigoDb("CSIS_EMPR_ID", "edtCod_Empr", grupo);
  linha->addWidget(new QLabel(Q("Código"), grupo));
  linha->addWidget(codigo);
  linha->addWidget(new QLabel(Q("Empresa"), grupo));
  linha->addWidget(DescricaoDb("EMPR_RAZAO_SOCIAL", grupo), 1);
  layout->addWidget(grupo);

  pageEmpresa_ = Nomeado(new QTabWidget(aba), "pageEmpresa");
  abaGeral_ = new AbaGeral(editor_, *this, pageEmpresa_);
  pageEmpresa_->addTab(abaGeral_, Q("Geral"));
  abaProdutos_ = Nomeado(new AbaProdutos(editor_, *this, pageEmpresa_), "tabProdutos");
  pageEmpresa_->addTab(abaProdutos_, Q("Produtos"));
  auto* servidores = Nomeado(new QWidget(pageEmpresa_), "tabServidores");
  pageEmpresa_->addTab(servidores, Q("Servidores"));
  layout->addWidget(pageEmpresa_, 1);
  auto* layoutServidores = new QVBoxLayout(servidores);
  painelServidores_ =
      new PainelServidores(editor_, LePresetsServidores(platform::CaminhoExecutavel()), servidores);
  layoutServidores->addWidget(painelServidores_);
}

// ---- Show, OK, Cancel ------------------------------------------------------------------------

void TfCad_Conf_Sistema::showEvent(QShowEvent* event) {
  // Shown once per edit action, so the opening runs at every show.
  QDialog::showEvent(event);
  Protegido([&] { FormShow(); });
  // The common window setup, once its pages hold their data: the size is
  // measured with them (a later show does nothing here).
  pui::PreparaJanela(this);
}

void TfCad_Conf_Sistema::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
    focusNextChild();
    return;
  }
  TfCadastro::keyPressEvent(event);
}

void TfCad_Conf_Sistema::FormShow() {
  abaFaturamento_->Mostra();
  const bool edicao = GetModo() == Modo::kEdicao;
  carregando_ = true;
  editor_.Abrir(edicao);
  // The row is in place now; the base form only shows it.
  SetModo(Modo::kEdicao);
  SetLinha(editor_.Linha());
  TfCadastro::FormShow();
  abaGeral_->Mostra();
  abaProdutos_->Mostra();
  abaFinanceiro_->Mostra();
  painelServidores_->Mostra();
  painelNfe_->Mostra();
  painelEmitente_->Mostra();
  paginasTerceiros_->Mostra();
  abaMensagens_->Prepara();
  CarregaAbas();
  abaFormasPagto_->MontaArvores();
  abaIntegracao_->CarregaCaixaOmie();
  if (!editor_.ErroCarregarPix().empty()) editor_.Funcoes().Alerta(editor_.ErroCarregarPix(), platform::kAlertaErro);
  carregando_ = false;
  pageCadastro()->setCurrentIndex(0);
  pageEmpresa_->setCurrentIndex(0);
  abaOrdemServico_->MostraPrimeiraPagina();
  abaTeleAtendimento_->MostraPrimeiraPagina();
  auto* grupo = Controle<QGroupBox>("grpEmpresa");
  grupo->setEnabled(!edicao);
  if (!edicao) Controle<QLineEdit>("edtCod_Empr")->setFocus();
}

void TfCad_Conf_Sistema::CarregaAbas() {
  abaOrdemServico_->Carrega();
  abaTeleAtendimento_->Carrega();
  abaMensagens_->Carrega();
  abaFormasPagto_->Carrega();
}

void TfCad_Conf_Sistema::GravaAbas() {
  abaOrdemServico_->Grava();
  abaTeleAtendimento_->Grava();
  abaFormasPagto_->Grava();
}

bool TfCad_Conf_Sistema::GravaExtras() {
  pui::GravaControles(this, editor_.Dm().cdsConf_Sistema, editor_.Linha());
  painelServidores_->Grava();
  paginasTerceiros_->Grava();
  const bool numeracaoGravada = painelNfe_->Grava();
  abaIntegracao_->Grava();
  abaGeral_->Grava();
  abaFinanceiro_->Grava();
  GravaAbas();
  return numeracaoGravada;
}

void TfCad_Conf_Sistema::Recarrega() {
  carregando_ = true;
  pui::CarregaControles(this, editor_.Dm().cdsConf_Sistema, editor_.Linha());
  CarregaAbas();
  carregando_ = false;
}

void TfCad_Conf_Sistema::IrPara(const Foco& foco) {
  QWidget* aba = Aba(foco.aba);
  if (aba != nullptr) pageCadastro()->setCurrentWidget(aba);
  if (!foco.subAba.empty() && aba != nullptr) {
    for (QTabWidget* sub : aba->findChildren<QTabWidget*>()) {
      for (int i = 0; i < sub->count(); ++i) {
        if (sub->tabText(i).toStdString() == foco.subAba) sub->setCurrentIndex(i);
      }
    }
  }
  if (!foco.controle.empty()) {
    if (auto* controle = findChild<QWidget*>(QString::fromStdString(foco.controle))) {
      // The field may sit on a page of a page (the NF-e numbering inside
      // "&Geral"): every tab page that holds it comes to the front, or the
      // user would be told of a field that stays out of sight.
      for (QWidget* w = controle; w != nullptr && w != this; w = w->parentWidget()) {
        QWidget* pilha = w->parentWidget();
        auto* abas = pilha != nullptr ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
        if (abas != nullptr && abas->indexOf(w) >= 0) abas->setCurrentWidget(w);
      }
      controle->setFocus();
    }
  }
}

void TfCad_Conf_Sistema::btnOKClick() {
  Protegido([&] {
    // A number whose generator cannot be read stops the save: the editor
    // stays open with what was typed. Nothing outside the editor's data sets
    // is written before the checks below pass.
    if (!GravaExtras()) return;
    if (!editor_.ValidaDados()) {
      Recarrega();
      IrPara(editor_.UltimoFoco());
      return;
    }
    btnOK()->setFocus();
    // A refused save was shown by the store; the editor keeps the data.
    if (!editor_.Gravar()) return;
    accept();
  });
}

void TfCad_Conf_Sistema::btnCancelarClick() {
  editor_.Cancelar();
  // The host's Omie component serves the till and the sales of this session:
  // it goes back to the credentials the settings keep.
  abaIntegracao_->Integracao().RestauraOmieGravado();
  TfCadastro::btnCancelarClick();
  // The next opening starts on the NF-e pages, not on the errors typed and dropped now.
  if (auto* erros = Controle<QWidget>("pnlErrosContingencia")) erros->hide();
}

}  // namespace packages::configuracoes::ui
