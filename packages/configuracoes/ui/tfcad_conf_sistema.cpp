#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "packages/configuracoes/ui/montagem_widgets.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/link_label.h"
#include "packages/configuracoes/regras_conf.h"
#include "packages/configuracoes/cadastro_impressoras.h"
#include "packages/configuracoes/ui/amostra_balanca.h"
#include "packages/configuracoes/ui/paginas_conf_nfe.h"
#include "packages/configuracoes/ui/tfcad_atualizador.h"
#include "packages/configuracoes/ui/tfcad_impressora.h"
#include "packages/configuracoes/ui/tfcad_mensagens.h"
#include "packages/configuracoes/ui/tfrelacao_dados.h"
#include "platform/core/dialogs.h"
#include "platform/core/paths.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

constexpr char kAbaEmpresa[] = "&1.Empresa";

// A caption that opens a register when clicked, with the link look.
class RotuloLink : public QLabel {
 public:
  RotuloLink(const QString& texto, std::function<void()> acao, QWidget* dono)
      : QLabel(texto, dono), acao_(std::move(acao)) {
    pui::LigaLink(this);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* evento) override {
    QLabel::mouseReleaseEvent(evento);
    if (acao_) acao_();
  }

 private:
  std::function<void()> acao_;
};

QValidator* SoDigitos(QObject* dono) {
  return new QRegularExpressionValidator(QRegularExpression("[0-9]*"), dono);
}

pui::DbEdit* Codigo(const char* campo, const char* nome, QWidget* dono) {
  auto* edit = Nomeado(new pui::DbEdit(campo, dono), nome);
  edit->setMaxLength(8);
  edit->setValidator(SoDigitos(edit));
  return edit;
}

pui::DbEdit* Descricao(const char* campo, QWidget* dono) {
  auto* edit = new pui::DbEdit(campo, dono);
  edit->setReadOnly(true);
  return edit;
}

// A row of a lookup: code edit, search button and the shown description.
QHBoxLayout* Busca(QWidget* codigo, QPushButton* botao, QWidget* descricao) {
  auto* linha = new QHBoxLayout;
  linha->addWidget(codigo);
  linha->addWidget(botao);
  linha->addWidget(descricao, 1);
  return linha;
}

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

void TfCad_Conf_Sistema::FormCreate() {
  TfCadastro::FormCreate();
  QTabWidget* page = pageCadastro();
  page->setTabText(page->indexOf(tabCadastro()), Q(kAbaEmpresa));
  abas_[kAbaEmpresa] = tabCadastro();
  MontaEmpresa(tabCadastro());
  const std::pair<const char*, int> outras[] = {{"&2.Ordem de Serviço", 1514}, {"&3.Faturamento", 1507},
                                                {"&4.Financeiro", 0},          {"&5.Mensagens do Sistema", 0},
                                                {"&6.Tele-Atendimento", 1421}, {"&7.Formas Pagto", 0},
                                                {"&8.NF-e", 1567},             {"&9.Integração", 0}};
  for (const auto& [titulo, tag] : outras) {
    auto* aba = new QWidget(page);
    pui::SetTag(aba, tag);
    page->addTab(aba, Q(titulo));
    abas_[titulo] = aba;
  }
  MontaOrdemServico(abas_["&2.Ordem de Serviço"]);
  MontaFaturamento(abas_["&3.Faturamento"]);
  MontaFinanceiro(abas_["&4.Financeiro"]);
  painelNfe_ = new PainelNfe(editor_, abas_["&8.NF-e"]);
  (new QVBoxLayout(abas_["&8.NF-e"]))->addWidget(painelNfe_);
  painelEmitente_ = new PainelEmitenteNfe(editor_, painelNfe_->SubAbas());
  MontaPaginasConfNfe(painelNfe_->SubAbas());
  paginasTerceiros_ = new PaginasNfeTerceiros(editor_, *painelNfe_);
  abaIntegracao_ = new AbaIntegracao(editor_, abas_["&9.Integração"]);
  (new QVBoxLayout(abas_["&9.Integração"]))->addWidget(abaIntegracao_);
  MontaMensagens(abas_["&5.Mensagens do Sistema"]);
  MontaTeleAtendimento(abas_["&6.Tele-Atendimento"]);
  MontaFormasPagto(abas_["&7.Formas Pagto"]);
  // Products shared by every company are switched on the company 0 row only.
  if (auto* integracao = Controle<QCheckBox>("chIntegracao")) integracao->setEnabled(editor_.Funcoes().Emp_ID() == 0);
  AplicaFiltroProduto();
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
  auto* codigo = Codigo("CSIS_EMPR_ID", "edtCod_Empr", grupo);
  linha->addWidget(new QLabel(Q("Código"), grupo));
  linha->addWidget(codigo);
  linha->addWidget(new QLabel(Q("Empresa"), grupo));
  linha->addWidget(Descricao("EMPR_RAZAO_SOCIAL", grupo), 1);
  layout->addWidget(grupo);

  pageEmpresa_ = Nomeado(new QTabWidget(aba), "pageEmpresa");
  auto* geral = new QWidget(pageEmpresa_);
  auto* produtos = Nomeado(new QWidget(pageEmpresa_), "tabProdutos");
  auto* servidores = Nomeado(new QWidget(pageEmpresa_), "tabServidores");
  pageEmpresa_->addTab(geral, Q("Geral"));
  pageEmpresa_->addTab(produtos, Q("Produtos"));
  pageEmpresa_->addTab(servidores, Q("Servidores"));
  layout->addWidget(pageEmpresa_, 1);
  MontaGeral(geral);
  MontaProdutos(produtos);
  auto* layoutServidores = new QVBoxLayout(servidores);
  painelServidores_ =
      new PainelServidores(editor_, LePresetsServidores(platform::CaminhoExecutavel()), servidores);
  layoutServidores->addWidget(painelServidores_);
}

void TfCad_Conf_Sistema::MontaGeral(QWidget* aba) {
  auto* layout = new QVBoxLayout(aba);
  auto* cadastros = new QGroupBox(Q("Cadastros do Sistema"), aba);
  auto* grade = new QGridLayout(cadastros);
  struct Nomes {
    IdCadastro id;
    const char *titulo, *valida, *captionValida, *dup, *btnValida, *captionBtn, *btnDup;
  };
  const Nomes nomes[] = {
      {IdCadastro::kClientes, "Cl&ientes", "chValid_CPF_Clie", "Valida CPF/CNPJ", "chDuplic_Clie",
       "btnValid_CPF_Clie", "Verificar CPF/CNPJ", "btnDuplic_Clie"},
      {IdCadastro::kFornecedores, "&Fornecedores", "chValid_CPF_Forn", "Valida CPF/CNPJ", "chDuplic_Fornec",
       "btnValid_CPF_Fornec", "Verificar CPF/CNPJ", "btnDuplic_Fornec"},
      {IdCadastro::kEmpresas, "&Empresas", "chValid_CPF_Empr", "Valida CNPJ", "chDuplic_Empr", "btnValid_CPF_Empr",
       "Verificar CNPJ", "btnDuplic_Empr"},
      {IdCadastro::kVendedores, "&Vendedores", "chValid_CPF_Vend", "Valida CPF/CNPJ", "chDuplic_Vend",
       "btnValid_CPF_Vend", "Verificar CPF/CNPJ", "btnDuplic_Vend"},
  };
  int coluna = 0;
  for (const Nomes& n : nomes) {
    Cadastro& c = editor_.CadastroDe(n.id);
    auto* grupo = new QGroupBox(Q(n.titulo), cadastros);
    auto* v = new QVBoxLayout(grupo);
    auto* valida = Nomeado(new pui::DbCheckBox(c.colunaValida, Q(n.captionValida), grupo), n.valida);
    auto* dup = Nomeado(new pui::DbCheckBox(c.colunaDuplicidade, Q("Não permitir duplicidade"), grupo), n.dup);
    auto* btnValida = Nomeado(new QPushButton(Q(n.captionBtn), grupo), n.btnValida);
    auto* btnDup = Nomeado(new QPushButton(Q("Verificar Duplicidade"), grupo), n.btnDup);
    for (QWidget* w : std::initializer_list<QWidget*>{valida, btnValida, dup, btnDup}) v->addWidget(w);
    dup->setEnabled(false);
    btnValida->setEnabled(false);
    btnDup->setEnabled(false);
    const IdCadastro id = n.id;
    // Also runs when the box takes its stored value, as the editor opens.
    connect(valida, &QCheckBox::toggled, this, [this, id, dup, btnValida, btnDup](bool marcado) {
      btnValida->setEnabled(marcado);
      dup->setEnabled(marcado);
      if (marcado) return;
      Protegido([&] {
        if (!carregando_) editor_.DesligaValidacao(id);
      });
      dup->setChecked(false);
      dup->setEnabled(false);
      btnDup->setEnabled(false);
    });
    connect(dup, &QCheckBox::toggled, btnDup, &QPushButton::setEnabled);
    connect(btnValida, &QPushButton::clicked, this, [this, id] {
      Protegido([&] {
        GravaExtras();
        editor_.VerificarCpf(id);
        Recarrega();
      });
    });
    connect(btnDup, &QPushButton::clicked, this, [this, id] {
      Protegido([&] {
        GravaExtras();
        editor_.VerificarDuplicidade(id);
        Recarrega();
      });
    });
    grade->addWidget(grupo, 0, coluna++);
  }
  layout->addWidget(cadastros);

  editor_.OnMostraRelacao = [this](Cadastro& c, int modo, const std::vector<std::string>& chaves) {
    RelacaoDados relacao(editor_.Funcoes(), c, modo, chaves);
    TfRelacao_Dados dialogo(relacao, this);
    dialogo.setWindowTitle(QString::fromStdString(c.titulo));
    dialogo.exec();
  };

  auto* form = new QFormLayout;
  form->addRow(Nomeado(new pui::DbCheckBox("CSIS_CONCILIA_AGENDA", Q("Concilia &agenda telefonica"), aba),
                       "chConciliaAgenda"));
  auto* nrLog = Nomeado(new pui::DbEdit("CSIS_NR_LOG", aba), "DBEdit10");
  nrLog->setValidator(SoDigitos(nrLog));
  form->addRow(Q("Nrº Log. por Usuário:"), nrLog);
  layout->addLayout(form);

  auto* cliente = Nomeado(new QGroupBox(Q("Cliente Padrão para venda"), aba), "grpClientePadrao");
  auto* codCliente = Codigo("CSIS_CLIE_ID", "edtCod_Clie", cliente);
  auto* btnCliente = Nomeado(new QPushButton(Q("..."), cliente), "btnPesq_Cliente");
  auto* linhaCliente = Busca(codCliente, btnCliente, Descricao("CLIE_RAZAO_SOCIAL", cliente));
  linhaCliente->insertWidget(
      0, Nomeado(new RotuloLink(Q("Cód. C&lie."), [this] { Protegido([&] { editor_.AbreCadastroCliente(); }); },
                                cliente),
                 "Label6"));
  cliente->setLayout(linhaCliente);
  layout->addWidget(cliente);
  connect(btnCliente, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      GravaExtras();
      editor_.EscolheCliente();
      Recarrega();
    });
  });
  connect(codCliente, &QLineEdit::editingFinished, this, [this, codCliente] {
    if (!codCliente->isModified()) return;
    codCliente->setModified(false);
    Protegido([&] {
      GravaExtras();
      editor_.DigitouCliente(codCliente->text().toStdString());
      Recarrega();
    });
  });

  chkEstoqueNegativo_ = Nomeado(new QCheckBox(Q("Permite estoque negativo"), aba), "chkEstoqueNegativo");
  connect(chkEstoqueNegativo_, &QCheckBox::clicked, this, [this](bool marcado) {
    if (marcado || !EditorConfSistema::Flag(editor_.Dm().cds516_2)) return;
    Protegido([&] {
      if (!editor_.PodeDesligarEstoqueNegativo()) chkEstoqueNegativo_->setChecked(true);
    });
  });
  auto* integracao =
      Nomeado(new pui::DbCheckBox("CSIS_FLG_INTEGRACAO", Q("Integrar Cadastro de Produtos"), aba), "chIntegracao");
  connect(integracao, &QCheckBox::clicked, this, [this, integracao](bool marcado) {
    Protegido([&] {
      if (!editor_.PodeMudarIntegracao(marcado)) {
        const QSignalBlocker bloqueio(integracao);
        integracao->setChecked(!marcado);
      }
    });
  });
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(chkEstoqueNegativo_);
  botoes->addWidget(integracao);
  auto* impressoras = Nomeado(new QPushButton(Q("Conf. Impressoras"), aba), "btnImpressoras");
  auto* atualizador = Nomeado(new QPushButton(Q("Zorazozezuv"), aba), "QXSpeedButton1");
  botoes->addWidget(impressoras);
  botoes->addWidget(atualizador);
  layout->addLayout(botoes);
  connect(impressoras, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      GravaExtras();
      AbreImpressoras();
      CadastroImpressoras cadastro(editor_.Ff());
      TfCad_Impressora registro(cadastro, editor_.Funcoes(), this);
      registro.exec();
      AbreImpressoras();
    });
  });
  connect(atualizador, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      const auto linha = editor_.LinhaServidorAtualizacao();
      if (!linha) return;
      Tfcad_atualizador dialogo(editor_, *linha, this);
      dialogo.exec();
    });
  });
  layout->addStretch();
}

void TfCad_Conf_Sistema::MontaProdutos(QWidget* aba) {
  auto* layout = new QVBoxLayout(aba);
  auto* calcula = Nomeado(new pui::DbCheckBox("CSIS_CALCULA_MARGEM", Q("Calcular Margem Lucro"), aba),
                          "chkCalculaMargem");
  layout->addWidget(calcula);
  auto* margens = Nomeado(new QGroupBox(Q("Margem de Lucro %"), aba), "grpMargem");
  auto* form = new QFormLayout(margens);
  const std::pair<const char*, const char*> campos[] = {{"CSIS_CALCULA_MARGEM_FINAL", "edtMargemFinal"},
                                                        {"CSIS_CALCULA_MARGEM_MINIMO", "edtMargemMinimo"},
                                                        {"CSIS_CALCULA_MARGEM_ESPECIAL", "edtMargemEspecial"},
                                                        {"CSIS_CALCULA_MARGEM_ATACADO", "edtMargemAtacado"}};
  const char* rotulos[] = {"Preço Final", "Preço Mínimo", "Preço Especial", "Preço Atacado"};
  std::array<pui::DbCalcEdit*, 4> edits{};
  for (size_t i = 0; i < 4; ++i) {
    edits[i] = Nomeado(new pui::DbCalcEdit(campos[i].first, 4, margens), campos[i].second);
    form->addRow(Q(rotulos[i]), edits[i]);
  }
  auto* todos = Nomeado(new QPushButton(Q("Atualizar em todos os produtos"), margens), "btnMargemEmTodos");
  auto* semMargem = Nomeado(new QPushButton(Q("Atualizar em produtos sem margem"), margens), "btnMargemNosSem");
  form->addRow(todos);
  form->addRow(semMargem);
  layout->addWidget(margens);
  connect(calcula, &QCheckBox::toggled, margens, &QWidget::setEnabled);
  margens->setEnabled(false);
  const auto atualiza = [this, edits](bool tudo) {
    Protegido([&] {
      GravaExtras();
      if (!editor_.ValidaDados()) {
        IrPara(editor_.UltimoFoco());
        return;
      }
      const auto valor = [&](size_t i) { return TFuncoes::ConverteStrToFloat(edits[i]->text().toStdString()); };
      editor_.AtualizarMargem(tudo, valor(0), valor(1), valor(2), valor(3));
    });
  };
  connect(todos, &QPushButton::clicked, this, [atualiza] { atualiza(true); });
  connect(semMargem, &QPushButton::clicked, this, [atualiza] { atualiza(false); });

  auto* padroes = new QGroupBox(Q("Padrões do cadastro de produtos"), aba);
  auto* grade = new QFormLayout(padroes);
  using Padrao = EditorConfSistema::PadraoProduto;
  const std::tuple<const char*, const char*, const char*, const char*, const char*, Padrao> defaults[] = {
      {"&Grupo", "CSIS_PROD_GENE_ID_GRUPO", "GRUPO", "edtCodigoGrupo", "btnLocalizaGrupo", Padrao::kGrupo},
      {"&Marca", "CSIS_PROD_GENE_ID_MARCA", "MARCA", "edtCodMarca", "btnLocalizaMarca", Padrao::kMarca},
      {"Mod&elo", "CSIS_PROD_GENE_ID_MODELO", "MODELO", "edtCodModelo", "btnLocalizaModelo", Padrao::kModelo},
      {"Aliq. ECF", "CSIS_PROD_GENE_ID_ALQ_ECF", "ALIQUOTA", "edtCodigoAliquota", "btnLocalizaAliquota",
       Padrao::kAliquota},
      {"&Tipo", "CSIS_PROD_GENE_ID_TP_PROD", "TIPO", "edtCodigoTipo", "btnLocalizaTipo", Padrao::kTipo},
      {"Grupo Fiscal", "CSIS_PROD_GRFC_ID", "GRFC_DESCRICAO", "edtCod_Grp_Fiscal", "btnLocaliza_Grp_Fiscal",
       Padrao::kGrupoFiscal}};
  for (const auto& [rotulo, campo, descricao, nomeCodigo, nomeBotao, padrao] : defaults) {
    auto* codigo = Codigo(campo, nomeCodigo, padroes);
    auto* botao = Nomeado(new QPushButton(Q("..."), padroes), nomeBotao);
    const Padrao qual = padrao;
    grade->addRow(new RotuloLink(Q(rotulo), [this, qual] { Protegido([&] { editor_.AbreCadastroPadrao(qual); }); },
                                 padroes),
                  Busca(codigo, botao, Descricao(descricao, padroes)));
    connect(botao, &QPushButton::clicked, this, [this, qual, codigo] {
      Protegido([&] {
        GravaExtras();
        editor_.EscolhePadrao(qual);
        Recarrega();
        if (qual != Padrao::kGrupoFiscal) codigo->setFocus();
      });
    });
    connect(codigo, &QLineEdit::editingFinished, this, [this, qual, codigo] {
      if (!codigo->isModified()) return;
      codigo->setModified(false);
      Protegido([&] {
        GravaExtras();
        editor_.DigitouPadrao(qual, codigo->text().toStdString());
        Recarrega();
      });
    });
  }
  layout->addWidget(padroes);
  layout->addStretch();
}

// ---- &3.Faturamento ------------------------------------------------------------------------

void TfCad_Conf_Sistema::MontaFaturamento(QWidget* aba) {
  auto* layout = new QVBoxLayout(aba);
  auto* vendedor = new QGroupBox(Q("Vendedor padrão para vendas"), aba);
  auto* codVend = Codigo("CSIS_VEND_ID", "edtCod_Vend", vendedor);
  auto* btnVend = Nomeado(new QPushButton(Q("..."), vendedor), "btnPesq_Vend");
  auto* linhaVend = Busca(codVend, btnVend, Descricao("VEND_NOME", vendedor));
  linhaVend->insertWidget(
      0, Nomeado(new RotuloLink(Q("Cód. &Vend."), [this] { Protegido([&] { editor_.AbreCadastroVendedor(); }); },
                                vendedor),
                 "Label8"));
  vendedor->setLayout(linhaVend);
  layout->addWidget(vendedor);
  connect(btnVend, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      GravaExtras();
      editor_.EscolheVendedor();
      Recarrega();
    });
  });
  connect(codVend, &QLineEdit::editingFinished, this, [this, codVend] {
    if (!codVend->isModified()) return;
    codVend->setModified(false);
    Protegido([&] {
      GravaExtras();
      editor_.DigitouVendedor(codVend->text().toStdString());
      Recarrega();
    });
  });
  layout->addWidget(new pui::DbCheckBox("CSIS_CANCELA_PED", Q("Permi&te o Cancelamento do Pedido"), aba));

  auto* sub = Nomeado(new QTabWidget(aba), "pageFaturamento");
  layout->addWidget(sub, 1);
  auto* pedido = new QWidget(sub);
  auto* pdv = new QWidget(sub);
  sub->addTab(pedido, Q("Pedido Venda"));
  sub->addTab(pdv, Q("PDV"));

  const auto operacao = [this](QWidget* dono, bool ehPdv, const char* nomeCodigo, const char* nomeBotao) {
    auto* grupo = new QGroupBox(Q("Operação de faturamento padrão"), dono);
    auto* codigo = Codigo(ehPdv ? "CSIS_OPFT_ID_PADRA_PDV" : "CSIS_OPFT_ID_PADRA", nomeCodigo, grupo);
    auto* botao = Nomeado(new QPushButton(Q("..."), grupo), nomeBotao);
    auto* linha = Busca(codigo, botao, Descricao(ehPdv ? "OPFT_DESCRICAO_1" : "OPFT_DESCRICAO", grupo));
    linha->insertWidget(0, new RotuloLink(Q("Código"), [this] { Protegido([&] { editor_.AbreCadastroOperacao(); }); },
                                          grupo));
    grupo->setLayout(linha);
    connect(botao, &QPushButton::clicked, this, [this, ehPdv] {
      Protegido([&] {
        GravaExtras();
        editor_.EscolheOperacao(ehPdv);
        Recarrega();
      });
    });
    connect(codigo, &QLineEdit::editingFinished, this, [this, codigo, ehPdv] {
      if (!codigo->isModified()) return;
      codigo->setModified(false);
      Protegido([&] {
        GravaExtras();
        editor_.DigitouOperacao(ehPdv, codigo->text().toStdString());
        Recarrega();
      });
    });
    return grupo;
  };

  auto* lp = new QVBoxLayout(pedido);
  lp->addWidget(new pui::DbCheckBox("CSIS_USAR_CENTRAL_IMPRESSAO", Q("&Usar concentrador de impressão"), pedido));
  lp->addWidget(new pui::DbCheckBox("CSIS_OBS_ITEM_PEDIDO",
                                    Q("Solicitar/permitir digitacao de observação no item do pedido."), pedido));
  lp->addWidget(operacao(pedido, false, "edtCod_Op_Fat", "btnPesq_Op_Fat"));
  auto* impressora = new QGroupBox(Q("&Impressora padrão"), pedido);
  auto* codImp = Codigo("CSIS_CFIM_ID_IMP_PADRA_PED", "edtImp_Padrao_PedVenda", impressora);
  auto* btnImp = Nomeado(new QPushButton(Q("..."), impressora), "SpeedButton11");
  impressora->setLayout(Busca(codImp, btnImp, Descricao("CFIM_NOME", impressora)));
  lp->addWidget(impressora);
  lp->addStretch();
  connect(btnImp, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      GravaExtras();
      editor_.EscolheImpressora();
      Recarrega();
    });
  });
  connect(codImp, &QLineEdit::editingFinished, this, [this, codImp] {
    if (!codImp->isModified()) return;
    codImp->setModified(false);
    Protegido([&] {
      GravaExtras();
      editor_.DigitouImpressora(codImp->text().toStdString());
      Recarrega();
    });
  });

  auto* lv = new QVBoxLayout(pdv);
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
    edit->setValidator(SoDigitos(edit));
    if (std::string(nome) == "edtDigitoInicial") {
      edit->setToolTip(Q("Dígitos iniciais que identificam um código de barras gerado pela balança"));
    }
    fb->addRow(Q(rotulo), edit);
    if (std::string(nome) != "edtDecimais") {
      connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (edtCodigoBarras_ != nullptr) emit edtCodigoBarras_->textChanged(edtCodigoBarras_->text());
      });
    }
  }
  // The sample code with a red frame over the part the edit with the focus sets.
  auto* amostra = new AmostraBalanca(layoutBalanca);
  const std::pair<const char*, AmostraBalanca::Marcador> marcadores[] = {
      {"edtDigitoInicial", AmostraBalanca::kDigitoInicial}, {"edtIniProduto", AmostraBalanca::kIniProduto},
      {"edtFimProduto", AmostraBalanca::kFimProduto},       {"edtIniLido", AmostraBalanca::kIniLido},
      {"edtFimLido", AmostraBalanca::kFimLido},             {"edtTamanhoTotal", AmostraBalanca::kTamanhoTotal}};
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
  edtProdutoLido_->setReadOnly(true);
  edtValorLido_->setReadOnly(true);
  fv->addRow(Q("Código de barras"), edtCodigoBarras_);
  fv->addRow(Q("Produto"), edtProdutoLido_);
  fv->addRow(Q("Valor Lido"), edtValorLido_);
  fb->addRow(validar);
  lv->addWidget(layoutBalanca);
  connect(balanca, &QCheckBox::toggled, layoutBalanca, &QWidget::setEnabled);
  layoutBalanca->setEnabled(false);
  connect(edtCodigoBarras_, &QLineEdit::textChanged, this, [this] {
    const auto texto = [this](const char* nome) { return Controle<QLineEdit>(nome)->text().toStdString(); };
    const LayoutBalanca layoutAtual{texto("edtDigitoInicial"), texto("edtTamanhoTotal"), texto("edtIniProduto"),
                                    texto("edtFimProduto"),    texto("edtIniLido"),      texto("edtFimLido"),
                                    texto("edtDecimais")};
    const auto previa = PreviaCodigoBalanca(layoutAtual, edtCodigoBarras_->text().toStdString());
    if (!previa) return;
    edtProdutoLido_->setText(QString::fromStdString(previa->produto));
    edtValorLido_->setText(QString::fromStdString(previa->valorLido));
  });
  btnMsgDaruma_ = Nomeado(new QPushButton(Q("Mensagem Daruma"), pdv), "btnMsgDaruma");
  lv->addWidget(btnMsgDaruma_);
  connect(btnMsgDaruma_, &QPushButton::clicked, this, [this] { Protegido([&] { editor_.MensagemDaruma(); }); });
  lv->addStretch();
}

// ---- &4.Financeiro -------------------------------------------------------------------------

void TfCad_Conf_Sistema::MontaFinanceiro(QWidget* aba) {
  auto* layout = new QGridLayout(aba);
  auto* juros = new QGroupBox(Q("&Juros/Taxas"), aba);
  auto* fj = new QFormLayout(juros);
  fj->addRow(Q("Juro dia (%)"), Nomeado(new pui::DbCalcEdit("CSIS_JURO", 4, juros), "edtJuro"));
  fj->addRow(Q("Multa (%)"), Nomeado(new pui::DbCalcEdit("CSIS_MORA", 4, juros), "edtMora"));
  layout->addWidget(juros, 0, 0);

  auto* vendas = new QGroupBox(Q("&Vendas"), aba);
  auto* vv = new QVBoxLayout(vendas);
  chkReabreCaixa_ = Nomeado(new QCheckBox(Q("Permite reabertura do caixa"), vendas), "chkReabreCaixa");
  chkReabreOutroTerminal_ = Nomeado(new QCheckBox(Q("Permite reabertura do caixa em outro terminal"), vendas),
                                    "chkReabreCaixaOutroTerminal");
  vv->addWidget(chkReabreCaixa_);
  vv->addWidget(chkReabreOutroTerminal_);
  layout->addWidget(vendas, 0, 1);

  auto* caixas = new QGroupBox(Q("Cai&xa(s) da Empresa"), aba);
  auto* vc = new QVBoxLayout(caixas);
  auto* caixaEmpresarial =
      Nomeado(new pui::DbCheckBox("CSIS_CAIXA_EMPRESARIAL", Q("Caixa Empresarial"), caixas), "chkCaixaEmpresarial");
  vc->addWidget(caixaEmpresarial);
  vc->addWidget(new pui::DbCheckBox("CSIS_PERM_BAIXA_CPAGAR_LANC", Q("Permite Baixa de C. Pagar no Lançamento"), caixas));
  vc->addWidget(
      new pui::DbCheckBox("CSIS_PERM_BAIXA_CRECEBER_LANC", Q("Permite Baixa de C. Receber no Lançamento"), caixas));
  layout->addWidget(caixas, 1, 0);
  connect(caixaEmpresarial, &QCheckBox::clicked, this, [this, caixaEmpresarial](bool marcado) {
    Protegido([&] {
      if (!editor_.PodeMudarCaixaEmpresarial(marcado)) {
        const QSignalBlocker bloqueio(caixaEmpresarial);
        caixaEmpresarial->setChecked(editor_.Funcoes().Caixa_Empr());
      }
    });
  });

  auto* tabela = new QGroupBox(Q("&Tabela de Preço"), aba);
  auto* vt = new QVBoxLayout(tabela);
  chkMotivoPreco_ = Nomeado(new QCheckBox(Q("Solicita motivo alt. preço"), tabela), "chkMotivoAltPreco");
  vt->addWidget(chkMotivoPreco_);
  vt->addWidget(new pui::DbCheckBox("CSIS_TPRC_VLR_ZERO", Q("Permite valor de venda igual a R$ 0,00  ( Zero )"), tabela));
  layout->addWidget(tabela, 1, 1);

  auto* alertas = new QGroupBox(Q(" Alerta para Boletos com Integração Bancária Direta "), aba);
  auto* ga = new QGridLayout(alertas);
  const char* captions[kAlertas] = {"15 dias antes Vcto",  "10 dias antes Vcto",  "07 dias antes Vcto",
                                    "05 dias antes Vcto",  "02 dias antes Vcto",  "02 dias depois Vcto",
                                    "05 dias depois Vcto", "07 dias depois Vcto", "10 dias depois Vcto",
                                    "15 dias depois Vcto", "No dia do Vcto",      "Quanto for Pago"};
  for (size_t i = 0; i < kAlertas; ++i) {
    alertas_[i] = Nomeado(new QCheckBox(Q(captions[i]), alertas), ("chkAlerta" + std::to_string(i + 1)).c_str());
    ga->addWidget(alertas_[i], static_cast<int>(i % 6), static_cast<int>(i / 6));
  }
  layout->addWidget(alertas, 2, 0, 1, 2);
  layout->setRowStretch(3, 1);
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
  btnMsgDaruma_->setVisible(editor_.Funcoes().Usr_ID() == 0);
  const bool edicao = GetModo() == Modo::kEdicao;
  carregando_ = true;
  editor_.Abrir(edicao);
  // The row is in place now; the base form only shows it.
  SetModo(Modo::kEdicao);
  SetLinha(editor_.Linha());
  TfCadastro::FormShow();
  CarregaExtras();
  painelServidores_->Mostra();
  painelNfe_->Mostra();
  painelEmitente_->Mostra();
  paginasTerceiros_->Mostra();
  if (!mensagens_) {
    mensagens_ = std::make_unique<CadastroMensagens>(editor_.Dm());
    cadMensagens_ = new TfCad_Mensagens(*mensagens_, editor_.Funcoes(), this);
  }
  CarregaAbas();
  MontaArvores();
  if (!editor_.ErroCarregarPix().empty()) editor_.Funcoes().Alerta(editor_.ErroCarregarPix(), platform::kAlertaErro);
  carregando_ = false;
  pageCadastro()->setCurrentIndex(0);
  pageEmpresa_->setCurrentIndex(0);
  if (auto* os = Controle<QTabWidget>("pageConfOS")) {
    for (int i = 0; i < 3; ++i) os->setTabVisible(i, false);
    os->setCurrentIndex(3);
  }
  if (auto* tele = Controle<QTabWidget>("pageTeleAtendimento")) tele->setCurrentIndex(0);
  auto* grupo = Controle<QGroupBox>("grpEmpresa");
  grupo->setEnabled(!edicao);
  if (!edicao) Controle<QLineEdit>("edtCod_Empr")->setFocus();
  if (auto* integracao = Controle<QCheckBox>("chIntegracao")) {
    integracao->setEnabled(editor_.EmpresaConf() == 0);
  }
  Controle<QGroupBox>("grpMargem")->setEnabled(editor_.Marcado("CSIS_CALCULA_MARGEM"));
  // With Omie on, the default customer is chosen on the integration tab.
  Controle<QGroupBox>("grpClientePadrao")->setEnabled(!editor_.OmieAtivo());
}

void TfCad_Conf_Sistema::CarregaExtras() {
  auto& dm = editor_.Dm();
  const QSignalBlocker b1(chkEstoqueNegativo_), b2(chkReabreCaixa_), b3(chkReabreOutroTerminal_), b4(chkMotivoPreco_);
  chkEstoqueNegativo_->setChecked(EditorConfSistema::Flag(dm.cds516_2));
  chkReabreCaixa_->setChecked(EditorConfSistema::Flag(dm.cds517_1));
  chkReabreOutroTerminal_->setChecked(EditorConfSistema::Flag(dm.cds517_2));
  chkMotivoPreco_->setChecked(EditorConfSistema::Flag(dm.cds518_1));
  for (size_t i = 0; i < kAlertas; ++i) alertas_[i]->setChecked(editor_.Alertas()[i]);
}

void TfCad_Conf_Sistema::GravaExtras() {
  auto& dm = editor_.Dm();
  pui::GravaControles(this, dm.cdsConf_Sistema, editor_.Linha());
  painelServidores_->Grava();
  paginasTerceiros_->Grava();
  painelNfe_->Grava();
  abaIntegracao_->Grava();
  const std::pair<db::DataSet*, QCheckBox*> flags[] = {{&dm.cds516_2, chkEstoqueNegativo_},
                                                       {&dm.cds517_1, chkReabreCaixa_},
                                                       {&dm.cds517_2, chkReabreOutroTerminal_},
                                                       {&dm.cds518_1, chkMotivoPreco_}};
  for (const auto& [ds, caixa] : flags) {
    if (ds->RowCount() > 0 && EditorConfSistema::Flag(*ds) != caixa->isChecked()) {
      EditorConfSistema::SetFlag(*ds, caixa->isChecked());
    }
  }
  for (size_t i = 0; i < kAlertas; ++i) editor_.Alertas()[i] = alertas_[i]->isChecked();
  GravaAbas();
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
    if (auto* controle = findChild<QWidget*>(QString::fromStdString(foco.controle))) controle->setFocus();
  }
}

void TfCad_Conf_Sistema::btnOKClick() {
  Protegido([&] {
    GravaExtras();
    if (!editor_.ValidaDados()) {
      Recarrega();
      IrPara(editor_.UltimoFoco());
      return;
    }
    btnOK()->setFocus();
    editor_.Gravar();
    accept();
  });
}

void TfCad_Conf_Sistema::btnCancelarClick() {
  editor_.Cancelar();
  TfCadastro::btnCancelarClick();
}

}  // namespace packages::configuracoes::ui
