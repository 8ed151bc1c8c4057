/*
 * Shows and edits the settings of three integrations, each on its own inner page: Omie, the
 * dashboard with its server access, and SaibWeb. MostraLinhas loads the bound controls from row 0
 * of their datasets and GravaLinhas writes the Omie and SaibWeb ones back. A typical handler
 * writes the screen to the rows, calls integracao_, then reloads, so the call sees what was just
 * typed and the screen shows what the call changed. AplicaEstados then enables controls from the
 * three switches. Liga and carregando_ keep a switch set by code from being taken for the user's
 * choice.
 */
#include "packages/configuracoes/ui/aba_integracao.h"
#include "packages/configuracoes/ui/controles_conf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/fora_da_janela.h"
#include "packages/configuracoes/omie_params.h"
#include "packages/configuracoes/ui/tfomie_depara.h"
#include "packages/configuracoes/ui/tfomie_params.h"
#include "platform/core/dialogs.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

// A bound edit whose text is a secret: shown as dots, never in clear.
pui::DbEdit* Segredo(const char* campo, const char* nome, QWidget* dono) {
  auto* edit = Nomeado(new pui::DbEdit(campo, dono), nome);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// The same masking for an edit with no column behind it: the loaders and savers of bound controls
// do not handle it, so its text is set and read by name.
QLineEdit* SegredoSolto(const char* nome, QWidget* dono) {
  auto* edit = Nomeado(new QLineEdit(dono), nome);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// The nine goods-origin codes of the NF-e.
const char* const kOrigens[] = {
    "0 - Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8",
    "1 - Estrangeira - Importação direta, exceto a indicada no código 6",
    "2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7",
    "3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou igual a 70%",
    "4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos",
    "5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%",
    "6 - Estrangeira - Importação direta, sem similar nacional, constante em lista da CAMEX",
    "7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista da CAMEX",
    "8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%"};

// Row 0 may be read or edited only when this holds. Callers skip a dataset that is closed or empty
// and leave its controls as they are.
bool Pronto(const db::DataSet& ds) { return ds.IsOpen() && ds.RowCount() > 0; }

// A field that a picker or the authorisation fills: typing is refused, and
// Backspace or Delete empties it whole (a part of a code names nothing).
class SoEsvazia : public QObject {
 public:
  // The edit is this object's parent, so Qt deletes the filter together with it; callers can
  // create one and drop the pointer.
  SoEsvazia(QLineEdit* edit, std::function<void()> esvaziou)
      : QObject(edit), edit_(edit), esvaziou_(std::move(esvaziou)) {
    // Read-only stops typing and pasting by the user, while setText and clear still work from
    // code. That is how the pickers can fill the field.
    edit->setReadOnly(true);
    edit->installEventFilter(this);
  }

 protected:
  // Returning false passes the event on to the edit, so Tab, arrows and copying keep working. Only
  // the two deleting keys are taken over.
  bool eventFilter(QObject*, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return false;
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla != Qt::Key_Backspace && tecla != Qt::Key_Delete) return false;
    // On an empty field the key is still swallowed, but the callback does not run, so nothing is
    // stored again for no change.
    if (!edit_->text().isEmpty()) {
      // The text goes first, because the callback may write the controls to their rows and has to
      // find the field already empty.
      edit_->clear();
      esvaziou_();
    }
    return true;
  }

 private:
  QLineEdit* edit_;
  std::function<void()> esvaziou_;
};

// A combo whose items each store a value; nothing chosen stores null.
class DbComboValores : public QComboBox, public pui::DataAwareControl {
 public:
  // valores_ runs parallel to the items: the value at index i belongs to the caption at index i.
  // Both are filled in this loop only, and an item added elsewhere would break the pairing.
  DbComboValores(std::string campo, std::vector<std::pair<QString, std::string>> itens, QWidget* dono)
      : QComboBox(dono) {
    SetDataField(std::move(campo));
    for (auto& [legenda, valor] : itens) {
      addItem(legenda);
      valores_.push_back(std::move(valor));
    }
    // QComboBox selects the first item added to an empty list, which would look like a choice. It
    // is undone before the connection below, so building the combo does not count as a change.
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Mudou(); });
  }
  db::Value Valor() const override {
    const int i = currentIndex();
    return i < 0 ? db::Value() : db::Value(valores_[static_cast<size_t>(i)]);
  }

 protected:
  // The stored value is compared as text. With the items S and N, a stored "N" selects index 1; a
  // null or a value outside the list selects nothing.
  void Mostra(const db::Value& valor) override {
    const std::string texto = valor.IsNull() ? std::string() : db::FormatValue(valor);
    int indice = -1;
    for (size_t i = 0; i < valores_.size(); ++i) {
      if (valores_[i] == texto) indice = static_cast<int>(i);
    }
    // currentIndexChanged fires for changes made by code too, so the index is set inside SemAviso
    // rather than directly.
    SemAviso([&] { setCurrentIndex(indice); });
  }

 private:
  std::vector<std::string> valores_;
};

}  // namespace

// Runs a handler's body and turns a std::exception into an error alert, since an exception must
// not travel out of a slot into Qt's event loop. The steps of fn after the throw are skipped, but
// the caller goes on after Protegido.
template <typename Fn>
void AbaIntegracao::Protegido(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

// Only builds the pages and their connections; the rows are loaded later, by Mostra. The editor is
// held by reference and must outlive this widget.
AbaIntegracao::AbaIntegracao(EditorConfSistema& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), numeracao_(editor.Numeros()) {
  setObjectName("TabIntegracao");
  integracao_ = std::make_unique<IntegracaoConf>(editor_, dashboard_, saibWeb_);
  // SaibWeb and the dashboard repeat a failed call, each try up to its
  // time-out: the window keeps painting meanwhile.
  integracao_->SetChamadaLonga(
      [this](const std::function<void()>& trabalho) { pui::ForaDaJanela(window(), trabalho); });
  auto* layout = new QVBoxLayout(this);
  abas_ = Nomeado(new QTabWidget(this), "pgcIntegracao");
  layout->addWidget(abas_);
  // The calls add the pages to abas_, so their order is the order of the tabs. Each returned page
  // is kept as the root under which bound controls are looked for.
  tabOmie_ = MontaOmie(abas_);
  tabServicos_ = MontaServicos(abas_);
  tabSaibWeb_ = MontaSaibWeb(abas_);
}

// Defined here, where the class that integracao_ owns is known in full, as deleting it requires.
AbaIntegracao::~AbaIntegracao() = default;

// Builds the Omie page. Object names matter here: AplicaEstados and MostraLinhas find several of
// these controls by name, so a renamed control must be renamed there too.
QWidget* AbaIntegracao::MontaOmie(QTabWidget* abas) {
  auto* aba = Nomeado(new QWidget(abas), "tabOmie");
  abas->addTab(aba, Q("Omie"));
  auto* v = new QVBoxLayout(aba);
  chkOmie_ = Nomeado(new QCheckBox(Q("Ativar integração"), aba), "chkOmieAtivarIntegracao");
  v->addWidget(chkOmie_);
  auto* credenciais = new QFormLayout;
  auto* appKey = Nomeado(new pui::DbEdit("COOM_APP_KEY", aba), "edtOmieAppKey");
  appKey->setMaxLength(100);
  credenciais->addRow(Q("*App Key"), appKey);
  auto* appSecret = Segredo("COOM_SECRET_KEY", "edtOmieAppSecret", aba);
  appSecret->setMaxLength(100);
  credenciais->addRow(Q("*App Secret"), appSecret);
  auto* sequencia = Nomeado(new QGroupBox(Q("Sequência Caixa Omie"), aba), "grpOmieCaixa");
  auto* fs = new QFormLayout(sequencia);
  caixaOmie_ = Nomeado(new QLineEdit(sequencia), "edtOmieCaixa_ID");
  // Nine digits at most, so the largest number is 999999999. An empty field also passes the
  // validator and so still reaches ConfirmaCaixaOmie, which puts the current number back.
  caixaOmie_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), caixaOmie_));
  fs->addRow(Q("Número"), caixaOmie_);
  credenciais->addRow(sequencia);
  // This number has no column in the Omie row. It comes from numeracao_, so it is confirmed on its
  // own and not by GravaLinhas.
  connect(caixaOmie_, &QLineEdit::editingFinished, this, [this] { ConfirmaCaixaOmie(); });
  v->addLayout(credenciais);
  auto* padroes = Nomeado(new QGroupBox(Q(" Definição de valores padrão Omie -> Varejon "), aba), "grpOmiePadroes");
  auto* fp = new QFormLayout(padroes);
  auto* origem = Nomeado(new QComboBox(padroes), "cmbOmieOrigem");
  for (const char* o : kOrigens) origem->addItem(Q(o));
  fp->addRow(Q("*Origem Mercadoria Padrão"), origem);
  // The index is the code itself, because the captions stand in code order from 0: picking the
  // third entry stores "2". activated fires only for the user, so the setCurrentIndex in
  // MostraLinhas writes nothing. The combo is not a bound control, which is why the pick goes into
  // the row at once.
  connect(origem, &QComboBox::activated, this, [this](int indice) {
    if (Pronto(editor_.Dm().cdsOmie) && indice >= 0) {
      editor_.Dm().cdsOmie.Set(editor_.Dm().cdsOmie.Edit(0), "COOM_ORIGEM_PROD_PADRAO", std::to_string(indice));
    }
  });
  fp->addRow(new pui::DbCheckBox(
      "COOM_FLG_ARREDONDA_PRECO",
      Q("Arredondar o valor no sincronismo com omie (Ex. R$ 1,10 depois de arredondado ficaria R$ 2,00.  R$ 2,89 "
        "ficaria R$ 3,00)"),
      padroes));
  // contas, rotulos and escolhas are read with the same index and must keep the same length and
  // order. A field added to one has to be added at the same place in the other two.
  const std::pair<const char*, const char*> contas[] = {
      {"COOM_COD_CC_CAIXA", "edtOmieCCCaixa"},           {"COOM_COD_CATEGORIA_CAIXA", "edtOmieCategoriaCaixa"},
      {"COOM_COD_CC_CRED", "edtOmieCCCrediario"},        {"COOM_COD_CATEGORIA_CRED", "edtOmieCategoriaCrediario"},
      {"COOM_COD_CC_CARTAO", "edtOmieCCCartao"},         {"COOM_COD_CATEGORIA_CARTAO", "edtOmieCategoriaCartao"},
      {"COOM_COD_CATEGORIA_SUPRIMENTO", "edtOmieCategoriaSuprimento"},
      {"COMM_COD_CATEGORIA_SANGRIA", "edtOmieCategoriaSangria"}};
  const char* rotulos[] = {"Conta Corrente - Caixa",    "Código Categoria - Caixa", "Conta Corrente - Crediário",
                           "Código Categoria - Crediário", "Conta Corrente - Cartão", "Código Categoria - Cartão",
                           "Categoria Lançam. Suprimento", "Categoria Lançam. Sangria"};
  // The account fields pick an account with its category; the category
  // fields a category. Nothing picked keeps what was there.
  struct Escolha {
    bool conta;
    TTipoCC tipoConta;
    TTipoCategoria tipoCategoria;
    const char* colunaCategoria;
  };
  // In an account row the last column names where the account's category goes; in a category row
  // it is the field's own column. A row with false and nullptr has no picker of its own.
  const Escolha escolhas[] = {{true, TTipoCC::tcCaixa, {}, "COOM_COD_CATEGORIA_CAIXA"},
                              {false, {}, {}, nullptr},
                              {true, TTipoCC::tcCrediario, {}, "COOM_COD_CATEGORIA_CRED"},
                              {false, {}, {}, nullptr},
                              {true, TTipoCC::tcCartao, {}, "COOM_COD_CATEGORIA_CARTAO"},
                              {false, {}, {}, nullptr},
                              {false, {}, TTipoCategoria::tcaDebito, "COOM_COD_CATEGORIA_SUPRIMENTO"},
                              {false, {}, TTipoCategoria::tcaCredito, "COMM_COD_CATEGORIA_SANGRIA"}};
  for (size_t i = 0; i < std::size(contas); ++i) {
    // Set by the pickers only: typed text is refused; emptied by hand.
    auto* edit = Nomeado(new pui::DbEdit(contas[i].first, padroes), contas[i].second);
    // Emptying the field is stored straight away, without waiting for the editor's OK to collect
    // the screen.
    new SoEsvazia(edit, [this] { Protegido([&] { GravaLinhas(); }); });
    // Copied, since the click handler below outlives this local table.
    const Escolha e = escolhas[i];
    if (!e.conta && e.colunaCategoria == nullptr) {
      fp->addRow(Q(rotulos[i]), edit);  // an account's category: filled with its account
      continue;
    }
    auto* linha = new QHBoxLayout;
    auto* botao = Nomeado(new QPushButton(Q("..."), padroes), (std::string(contas[i].second) + "Button").c_str());
    linha->addWidget(edit, 1);
    linha->addWidget(botao);
    fp->addRow(Q(rotulos[i]), linha);
    const std::string coluna = contas[i].first;
    connect(botao, &QPushButton::clicked, this, [this, e, coluna] {
      Protegido([&] {
        // Stores what was typed before the reload at the end, which would otherwise overwrite it.
        // It also puts a newly typed key and secret in the row before ConfigurarAppKeySecret runs.
        GravaLinhas();
        OmieConfiguracao* omie = integracao_->Omie_();
        // The Omie object may be absent. The handler then stops before it is dereferenced for the
        // picker.
        if (omie == nullptr) {
          editor_.Funcoes().Alerta("O Omie não está disponível neste programa.", platform::kAlertaErro);
          return;
        }
        integracao_->ConfigurarAppKeySecret();
        TFOmieParams picker(editor_.Funcoes(), *omie, this);
        std::string categoria, conta;
        if (e.conta) {
          // False means that nothing was picked, and both columns keep their values. For "Conta
          // Corrente - Caixa", a pick puts the account in COOM_COD_CC_CAIXA and its category in
          // COOM_COD_CATEGORIA_CAIXA.
          if (picker.GetCCOmie(e.tipoConta, categoria, conta)) {
            integracao_->AplicaConta(coluna, conta, e.colunaCategoria, categoria);
          }
        } else if (picker.GetCategoria(e.tipoCategoria, categoria)) {
          integracao_->AplicaCategoria(e.colunaCategoria, categoria);
        }
        // One pick can change two fields, so the page is reloaded from the row instead of setting
        // the clicked field alone.
        MostraLinhas();
      });
    });
  }
  v->addWidget(padroes);
  auto* desconto = Nomeado(new pui::DbCheckBox("COOM_FLG_PERC_AUTO", Q("Ativar desconto / acréscimo"), aba),
                           "chkOmieAtivarDesconto");
  v->addWidget(desconto);
  auto* grupo = Nomeado(new QGroupBox(Q("% Desconto / Acréscimo Valor Unitário Produto - PDV"), aba), "grpOmieDesconto");
  auto* fd = new QFormLayout(grupo);
  const std::tuple<const char*, const char*, const char*> percentuais[] = {
      {"Preço Final", "COOM_PERC_DESC_FINAL", "edtOmiePerc_Final"},
      {"Preço Mínimo", "COOM_PERC_DESC_MINIMO", "edtOmiePerc_Minimo"},
      {"Preço Especial", "COOM_PERC_DESC_ESPECIAL", "edtOmiePerc_Especial"},
      {"Preço Atacado", "COOM_PERC_DESC_ATACADO", "edtOmiePerc_Atacado"}};
  for (const auto& [rotulo, campo, nome] : percentuais) {
    fd->addRow(Q(rotulo), Nomeado(new pui::DbCalcEdit(campo, 4, ",0.00%", grupo), nome));
  }
  v->addWidget(grupo);
  auto* botoes = new QHBoxLayout;
  auto* etapas = Nomeado(new QPushButton(Q("Etapas Vendas"), aba), "BitBtn4");
  auto* cliente = Nomeado(new QPushButton(Q("Cliente Padrão PDV"), aba), "BitBtn7");
  botoes->addWidget(etapas);
  botoes->addWidget(cliente);
  v->addLayout(botoes);
  v->addStretch();
  connect(etapas, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      GravaLinhas();
      db::DataSet& omie = editor_.Dm().cdsOmie;
      // Gives an empty text for a missing row as well as for a null or empty column, so the single
      // check below covers all three.
      const auto texto = [&omie](const char* c) {
        return Pronto(omie) && !omie.Get(0, c).IsNull() ? db::FormatValue(omie.Get(0, c)) : std::string();
      };
      if (texto("COOM_APP_KEY").empty() || texto("COOM_SECRET_KEY").empty()) {
        editor_.Funcoes().Alerta("Para Sincronizar as Etapas de Vendas é necessário que você tenha preenchido os "
                                 "campos App Key e App Secret!",
                                 platform::kAlertaErro);
        return;
      }
      integracao_->ConfigurarAppKeySecret();
      // Row 0 exists at this point: without it both texts would have been empty and the handler
      // would have returned above.
      TFOmieDepara depara(editor_.Dm(), integracao_->Omie_(), omie.Get(0, "COOM_ID").AsInteger(),
                          omie.Get(0, "COOM_EMPR_ID").AsInteger(), this);
      depara.exec();
    });
  });
  connect(cliente, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      GravaLinhas();
      integracao_->ClientePadraoPdv();
      MostraLinhas();
    });
  });
  // Follows the discount box alone. AplicaEstados sets the same group again with the Omie switch
  // taken into account.
  connect(desconto, &QCheckBox::toggled, grupo, &QWidget::setEnabled);
  connect(chkOmie_, &QCheckBox::toggled, this, [this](bool ligado) {
    // A change made while the rows are being loaded is not the user's and must not activate or
    // deactivate anything.
    if (carregando_) return;
    Protegido([&] {
      // The order matters: the typed keys reach the row before the activation, the reload shows
      // what the activation changed, and only then are the controls enabled to match.
      GravaLinhas();
      if (ligado) {
        integracao_->AtivarIntegracaoOmie();
      } else {
        integracao_->DesativarIntegracaoOmie();
      }
      MostraLinhas();
      AplicaEstados();
    });
  });
  return aba;
}

// Builds the page of the dashboard and the server access groups. Only the store code is bound to a
// column; the server, token and timeout edits are plain, loaded in Mostra and saved by their own
// buttons.
QWidget* AbaIntegracao::MontaServicos(QTabWidget* abas) {
  auto* aba = Nomeado(new QWidget(abas), "TabSheet6");
  abas->addTab(aba, Q("Serviços Varejon"));
  auto* v = new QVBoxLayout(aba);
  chkDashboard_ = Nomeado(new QCheckBox(Q("Ativar integração com a Dashboard"), aba), "chkDashboardAtivarIntegracao");
  v->addWidget(chkDashboard_);
  auto* codigo = new QGroupBox(Q("Código Integração Dashboard"), aba);
  auto* hc = new QHBoxLayout(codigo);
  auto* loja = Nomeado(new pui::DbEdit("CODA_LOJA_ID", codigo), "edtDashboardCodigoIntegracao");
  // Only the authorisation fills it; emptied by hand, the company has no
  // store at the dashboard service and the switch goes off with it.
  new SoEsvazia(loja, [this] {
    Protegido([&] {
      integracao_->EsvaziaLoja();
      // Set through Liga, so the switch's own handler does not run and the deactivation is not
      // started a second time on top of EsvaziaLoja.
      Liga(chkDashboard_, false);
      MostraLinhas();
      AplicaEstados();
    });
  });
  auto* autorizar = Nomeado(new QPushButton(Q("..."), codigo), "btnDashboardCodigoIntegracao");
  hc->addWidget(new QLabel(Q("*App Key"), codigo));
  hc->addWidget(loja, 1);
  hc->addWidget(autorizar);
  v->addWidget(codigo);

  // Both access groups have the same three fields and a save button, and differ only in title and
  // object names. The names given here are the ones by which Mostra and the save handlers find the
  // edits.
  const auto grupoAcesso = [&](const char* titulo, const char* nomeGrupo, const char* servidor, const char* token,
                               const char* timeout, const char* salvar) {
    auto* grupo = Nomeado(new QGroupBox(Q(titulo), aba), nomeGrupo);
    auto* f = new QFormLayout(grupo);
    f->addRow(Q("Servidor"), Nomeado(new QLineEdit(grupo), servidor));
    f->addRow(Q("Token"), SegredoSolto(token, grupo));
    auto* tempo = Nomeado(new QLineEdit(grupo), timeout);
    f->addRow(Q("Timeout"), tempo);
    auto* botao = Nomeado(new QPushButton(Q("Salvar"), grupo), salvar);
    f->addRow(botao);
    v->addWidget(grupo);
    return std::pair{grupo, botao};
  };
  const auto [grpDash, btnDash] =
      grupoAcesso("[ Aplicativo Dashboard vendas ]", "grpDashboardAutenticacaoServidor", "edtDashboardServidor",
                  "edtDashboardToken", "edtDashboardTimeout", "btnSalvarDashboard");
  const auto [grpGeral, btnGeral] =
      grupoAcesso("[ Backup, Boletos WebService, Cobrança Varejon, Área Cliente ]", "grpServerGeral",
                  "edtBoletosServidor", "edtBoletosToken", "edtBoletosTimeout", "btnSalvarBoletos");
  grpDashboard_ = grpDash;
  grpServerGeral_ = grpGeral;
  v->addStretch();

  // Reads the edit at the time of the click, not when the page is built. findChild gives null for
  // an unknown name, so each name must match one passed to grupoAcesso.
  const auto texto = [this](const char* nome) { return findChild<QLineEdit*>(nome)->text().toStdString(); };
  connect(btnDash, &QPushButton::clicked, this, [this, texto] {
    Protegido([&] {
      // The braces fill the access record by position: server, token, timeout.
      integracao_->GravarConfiguracaoDashboard(
          {texto("edtDashboardServidor"), texto("edtDashboardToken"), texto("edtDashboardTimeout")});
    });
  });
  connect(btnGeral, &QPushButton::clicked, this, [this, texto] {
    Protegido([&] {
      integracao_->GravarConfiguracaoVarejon(
          {texto("edtBoletosServidor"), texto("edtBoletosToken"), texto("edtBoletosTimeout")});
    });
  });
  connect(autorizar, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      GravaLinhas();
      integracao_->AutorizarDashboard();
      MostraLinhas();
      // The switch follows the state after the authorisation, whether or not it led to an active
      // dashboard. Liga keeps this from running the activation handler.
      Liga(chkDashboard_, integracao_->AtivoDashboard());
      AplicaEstados();
      // MostraLinhas fills bound controls only, and the token edit is a plain one, so the token is
      // read again and set by hand.
      const AcessoServico acesso = integracao_->CarregarConfiguracaoDashboard();
      findChild<QLineEdit*>("edtDashboardToken")->setText(QString::fromStdString(acesso.token));
    });
  });
  connect(chkDashboard_, &QCheckBox::toggled, this, [this](bool ligado) {
    if (carregando_) return;
    Protegido([&] {
      GravaLinhas();
      if (ligado) {
        integracao_->AtivarIntegracaoDashboard();
      } else {
        integracao_->DesativarIntegracaoDashboard();
      }
      MostraLinhas();
      AplicaEstados();
    });
  });
  return aba;
}

// Builds the SaibWeb page. Its bound controls belong to the one SaibWeb row, except for the ICMS
// deduction box, which has a dataset of its own.
QWidget* AbaIntegracao::MontaSaibWeb(QTabWidget* abas) {
  auto* aba = Nomeado(new QWidget(abas), "tabSaibweb");
  abas->addTab(aba, Q("Saibweb"));
  auto* v = new QVBoxLayout(aba);
  chkSaibWeb_ = Nomeado(new QCheckBox(Q("Ativar integração"), aba), "chkSaibWebIntegracao");
  v->addWidget(chkSaibWeb_);
  auto* f = new QFormLayout;
  auto* token = Segredo("CSWE_TOKEN", "edtSaibWebToken", aba);
  token->setMaxLength(300);
  f->addRow(Q("* Token"), token);
  auto* url = Nomeado(new pui::DbEdit("CSWE_BASEURL", aba), "edtSaibwebBaseUrl");
  url->setMaxLength(300);
  f->addRow(Q("* Base Url"), url);
  f->addRow(Q("DV"), Nomeado(new DbComboValores("CSWE_FLG_DV", {{Q("Sim"), "S"}, {Q("Não"), "N"}}, aba), "cmbSaibWebDV"));
  v->addLayout(f);
  auto* desconto = Nomeado(new pui::DbCheckBox("CSWE_FLG_PERC_AUTO", Q("Ativar desconto / acréscimo"), aba),
                           "chkSaibWebAtivarDesconto");
  v->addWidget(desconto);
  auto* grupo = Nomeado(new QGroupBox(Q("% Desconto / Acréscimo Valor Unitário Produto - PDV"), aba),
                        "grpDescontoSaibweb");
  auto* fd = new QFormLayout(grupo);
  const std::pair<const char*, const char*> percentuais[] = {{"Preço Final", "CSWE_PERC_DESC_FINAL"},
                                                             {"Preço Mínimo", "CSWE_PERC_DESC_MINIMO"},
                                                             {"Preço Especial", "CSWE_PERC_DESC_ESPECIAL"},
                                                             {"Preço Atacado", "CSWE_PERC_DESC_ATACADO"}};
  for (const auto& [rotulo, campo] : percentuais) fd->addRow(Q(rotulo), new pui::DbCalcEdit(campo, 4, ",0.00%", grupo));
  v->addWidget(grupo);
  connect(desconto, &QCheckBox::toggled, grupo, &QWidget::setEnabled);
  v->addWidget(new pui::DbCheckBox(
      "CSWE_FLG_ARREDONDA_PRECO",
      Q("Arredondar o valor no sincronismo com omie (Ex. R$ 1,10 depois de arredondado ficaria R$ 2,00.  R$ 2,89 "
        "ficaria R$ 3,00)"),
      aba));
  v->addWidget(new pui::DbCheckBox("CSWE_SINCRONIZA_CAIXA", Q("Sincronizar Abertura/Fechamento de caixa"), aba));

  auto* estoque = Nomeado(new QGroupBox(Q("Estoque"), aba), "grpEstoqueSaibweb");
  auto* he = new QHBoxLayout(estoque);
  he->addWidget(new pui::DbCheckBox("CSWE_FLG_EST_ONLINE", Q("Estoque online?"), estoque));
  auto* id = Nomeado(new pui::DbEdit("CSWE_GEN_ID_EST_ONLINE", estoque), "edtSaibWebEstoqueID");
  id->setMaxLength(8);
  id->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), id));
  auto* busca = Nomeado(new QPushButton(Q("..."), estoque), "btnSaibwebEstoque");
  auto* nome = Nomeado(new pui::DbEdit("CSWE_GEN_DESCR_EST_ONLINE", estoque), "edtSaibWebEstoqueDescricao");
  // The user cannot edit the name of the stock; it changes when the row is reloaded after a stock
  // is chosen or its id is accepted.
  nome->setReadOnly(true);
  auto* atualizar = Nomeado(new QPushButton(Q("Estoque"), estoque), "SpeedButton17");
  he->addWidget(id);
  he->addWidget(busca);
  he->addWidget(nome, 1);
  he->addWidget(atualizar);
  v->addWidget(estoque);

  auto* aliquotas = Nomeado(new QGroupBox(Q("  Aliquotas padrão "), aba), "grpAliquotasSaibweb");
  auto* fa = new QFormLayout(aliquotas);
  fa->addRow(Q("Pis"), new pui::DbCalcEdit("CSWE_ALIQ_PIS", 4, ",0.00", aliquotas));
  fa->addRow(Q("Cofins"), new pui::DbCalcEdit("CSWE_ALIQ_COFINS", 4, ",0.00", aliquotas));
  // A plain check box, because its flag is in cdsDeduzIcmsPis and not in the SaibWeb row.
  // MostraLinhas and GravaLinhas carry it by hand.
  fa->addRow(Nomeado(new QCheckBox(Q("Deduz o Valor do Icms Base Pis/Cofins"), aliquotas), "chkDeduzIcmsPis"));
  auto* btnAliquotas = Nomeado(new QPushButton(Q("Aliquotas"), aliquotas), "SpeedButton16");
  fa->addRow(btnAliquotas);
  v->addWidget(aliquotas);
  v->addStretch();

  const auto depois = [this] {
    MostraLinhas();
  };
  // There is no check of the modified mark here, so this runs each time the field is left, even
  // with the address unchanged.
  connect(url, &QLineEdit::editingFinished, this, [this, url, depois] {
    Protegido([&] {
      GravaLinhas();
      integracao_->SaibWebBaseUrlSaiu(url->text().toStdString());
      depois();
    });
  });
  connect(id, &QLineEdit::editingFinished, this, [this, id, depois] {
    // Leaving the field without typing looks nothing up. The mark is cleared before the call, so a
    // message that takes the focus does not start the same lookup again.
    if (!id->isModified()) return;
    id->setModified(false);
    Protegido([&] {
      GravaLinhas();
      // Only a true result reloads the page. On false the controls stay as they are, with the
      // typed id still shown.
      if (integracao_->EstoqueIdSaiu(id->text().toStdString())) depois();
    });
  });
  connect(busca, &QPushButton::clicked, this, [this, depois] {
    Protegido([&] {
      GravaLinhas();
      if (integracao_->EscolheEstoque()) depois();
    });
  });
  // A click that arrives while the list is being read (held back while the
  // window waits for the service) starts nothing: the button is free again a
  // moment after the call, once the events held meanwhile have been delivered.
  connect(atualizar, &QPushButton::clicked, this, [this] {
    if (lendoEstoques_) return;
    lendoEstoques_ = true;
    Protegido([&] { integracao_->AtualizarEstoques(); });
    // Reached even when the call fails, because Protegido catches the exception; otherwise the
    // button would stay dead. The tab is the timer's context, so the timer is dropped if the tab
    // is destroyed first.
    QTimer::singleShot(std::chrono::milliseconds(150), this, [this] { lendoEstoques_ = false; });
  });
  connect(btnAliquotas, &QPushButton::clicked, this, [this, depois] {
    Protegido([&] {
      // The ICMS deduction box and the typed rates must be in their rows before the update; the
      // reload afterwards would discard them.
      GravaLinhas();
      integracao_->AtualizarAliquotas();
      depois();
    });
  });
  connect(chkSaibWeb_, &QCheckBox::toggled, this, [this](bool ligado) {
    if (carregando_) return;
    Protegido([&] {
      GravaLinhas();
      if (ligado) {
        integracao_->AtivarIntegracaoSaibweb();
      } else {
        integracao_->DesativarIntegracaoSaibWeb();
      }
      MostraLinhas();
      AplicaEstados();
    });
  });
  return aba;
}

// Drops any typing not yet confirmed and shows the number that numeracao_ gives. With the mark
// cleared, ConfirmaCaixaOmie does nothing until the user types again.
void AbaIntegracao::CarregaCaixaOmie() {
  caixaOmie_->setText(QString::number(numeracao_.Mostrado(Numeracao::kOmieSeqCaixa)));
  caixaOmie_->setModified(false);
}

// Called when the field is left and again by Grava, since a dialog can be accepted from the
// keyboard while the field still has the focus. The modified mark makes the second call harmless
// when the first has already run.
void AbaIntegracao::ConfirmaCaixaOmie() {
  if (!caixaOmie_->isModified()) return;
  caixaOmie_->setModified(false);
  bool ok = false;
  const qlonglong valor = caixaOmie_->text().toLongLong(&ok);
  Protegido([&] {
    // An empty field does not convert, so ok is false and nothing is confirmed. Typing 125
    // confirms 125.
    if (ok) numeracao_.Confirma(Numeracao::kOmieSeqCaixa, valor);
    // The number is read back rather than kept as typed, so the field shows what numeracao_ holds
    // after the attempt; after an empty entry, the previous number returns.
    caixaOmie_->setText(QString::number(numeracao_.Mostrado(Numeracao::kOmieSeqCaixa)));
  });
}

// Moves a switch without emitting toggled. A plain setChecked would run the handler, which
// activates or deactivates the integration itself.
void AbaIntegracao::Liga(QCheckBox* chave, bool ligado) {
  const QSignalBlocker bloqueio(chave);
  chave->setChecked(ligado);
}

void AbaIntegracao::Mostra() {
  Protegido([&] {
    // What is on the screen goes into the rows that are open before MostraAba runs, because
    // MostraLinhas reloads the controls from those rows below.
    GravaLinhas();
    const EstadoIntegracao estado = integracao_->MostraAba();
    tabOmie_->setEnabled(estado.omieHabilitado);
    // The company's generator is read only where Omie may run.
    if (estado.omieHabilitado) {
      caixaOmie_->setText(QString::number(numeracao_.Mostrado(Numeracao::kOmieSeqCaixa)));
      caixaOmie_->setModified(false);
    }
    grpDashboard_->setVisible(estado.gruposSuporte);
    grpServerGeral_->setVisible(estado.gruposSuporte);
    if (estado.gruposSuporte) {
      const auto mostra = [this](const AcessoServico& a, const char* s, const char* t, const char* m) {
        findChild<QLineEdit*>(s)->setText(QString::fromStdString(a.server));
        findChild<QLineEdit*>(t)->setText(QString::fromStdString(a.token));
        findChild<QLineEdit*>(m)->setText(QString::fromStdString(a.timeout));
      };
      // An installation without its access row says so; the switches below
      // still show what is stored.
      Protegido([&] {
        mostra(integracao_->CarregarConfiguracaoDashboard(), "edtDashboardServidor", "edtDashboardToken",
               "edtDashboardTimeout");
        mostra(integracao_->CarregarConfiguracaoVarejon(), "edtBoletosServidor", "edtBoletosToken",
               "edtBoletosTimeout");
      });
    }
    // The switches are set before AplicaEstados, which reads them to decide what is enabled.
    Liga(chkOmie_, estado.omieLigado);
    Liga(chkDashboard_, estado.dashboardLigado);
    Liga(chkSaibWeb_, estado.saibWebLigado);
    MostraLinhas();
    AplicaEstados();
  });
}

// Loads the three pages from their rows. A dataset with no row is skipped and its controls keep
// what they show, so this can be called with only some of the integrations set up.
void AbaIntegracao::MostraLinhas() {
  // Loading changes check boxes and so can fire toggled; the switch handlers return at once while
  // this is set.
  carregando_ = true;
  TdmConf_Sistema& dm = editor_.Dm();
  if (Pronto(dm.cdsOmie)) {
    pui::CarregaControles(tabOmie_, dm.cdsOmie, 0);
    const db::Value& origem = dm.cdsOmie.Get(0, "COOM_ORIGEM_PROD_PADRAO");
    const int indice = origem.IsNull() ? -1 : QString::fromStdString(db::FormatValue(origem)).toInt();
    // The combo has nine entries, 0 to 8. A null origin or a number outside that range, such as 9,
    // shows no selection instead of a wrong one.
    findChild<QComboBox*>("cmbOmieOrigem")->setCurrentIndex(indice >= 0 && indice <= 8 ? indice : -1);
  }
  if (Pronto(dm.cdsConfDashboard)) pui::CarregaControles(tabServicos_, dm.cdsConfDashboard, 0);
  if (Pronto(dm.cdsSaibWeb)) pui::CarregaControles(tabSaibWeb_, dm.cdsSaibWeb, 0);
  if (Pronto(dm.cdsDeduzIcmsPis)) {
    findChild<QCheckBox*>("chkDeduzIcmsPis")->setChecked(EditorConfSistema::Flag(dm.cdsDeduzIcmsPis));
  }
  carregando_ = false;
}

// Writes the bound controls of the Omie and SaibWeb pages to row 0. The dashboard row is left out
// on purpose of this path: its store code is read-only on the screen and is changed only through
// integracao_.
void AbaIntegracao::GravaLinhas() {
  TdmConf_Sistema& dm = editor_.Dm();
  if (Pronto(dm.cdsOmie)) pui::GravaControles(tabOmie_, dm.cdsOmie, dm.cdsOmie.Edit(0));
  if (Pronto(dm.cdsSaibWeb)) pui::GravaControles(tabSaibWeb_, dm.cdsSaibWeb, dm.cdsSaibWeb.Edit(0));
  const bool deduz = findChild<QCheckBox*>("chkDeduzIcmsPis")->isChecked();
  // The flag is set only when the box differs from it, so calling this from many handlers does not
  // mark an unchanged row as edited.
  if (Pronto(dm.cdsDeduzIcmsPis) && EditorConfSistema::Flag(dm.cdsDeduzIcmsPis) != deduz) {
    EditorConfSistema::SetFlag(dm.cdsDeduzIcmsPis, deduz);
  }
}

// Derives what is enabled from the three switches, which themselves stay available. It has to run
// after MostraLinhas: loading a discount box can enable its group through the toggled connection
// even while the integration is off, and this call corrects that.
void AbaIntegracao::AplicaEstados() {
  const bool omie = chkOmie_->isChecked();
  // Disabling a group box disables all it contains, so grpOmiePadroes also covers the account
  // fields and their pickers.
  for (const char* nome : {"edtOmieAppKey", "edtOmieAppSecret", "grpOmiePadroes", "chkOmieAtivarDesconto",
                           "edtOmieCaixa_ID", "BitBtn4", "BitBtn7"}) {
    findChild<QWidget*>(nome)->setEnabled(omie);
  }
  // Both conditions are needed: with Omie off and the discount box ticked, the percentages stay
  // disabled.
  findChild<QWidget*>("grpOmieDesconto")
      ->setEnabled(omie && findChild<QCheckBox*>("chkOmieAtivarDesconto")->isChecked());
  findChild<QWidget*>("edtDashboardCodigoIntegracao")->setEnabled(chkDashboard_->isChecked());
  const bool saib = chkSaibWeb_->isChecked();
  for (const char* nome : {"edtSaibWebToken", "edtSaibwebBaseUrl", "chkSaibWebAtivarDesconto", "grpEstoqueSaibweb",
                           "grpAliquotasSaibweb"}) {
    findChild<QWidget*>(nome)->setEnabled(saib);
  }
  // The same double condition as for Omie, with the SaibWeb switch and its own discount box.
  findChild<QWidget*>("grpDescontoSaibweb")
      ->setEnabled(saib && findChild<QCheckBox*>("chkSaibWebAtivarDesconto")->isChecked());
}

void AbaIntegracao::Grava() {
  // The cash sequence is not part of any bound row, so GravaLinhas would miss a number typed just
  // before saving. This call has its own guard, and a failure in it does not stop the rows from
  // being written.
  ConfirmaCaixaOmie();
  Protegido([&] {
    GravaLinhas();
    // Runs last, so that it finds the rows already holding what is on the screen.
    integracao_->AntesDeGravar();
  });
}

}  // namespace packages::configuracoes::ui
