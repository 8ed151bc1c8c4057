/*
 * Builds and drives the tabbed form that registers a user: basic data, authorised companies,
 * permissions per company, and two tabs kept hidden, service orders and e-mail. The rows live in
 * the data module; MostraUsuario copies them into the controls, GravaControlesNasLinhas copies the
 * controls back, and btnOKClick then asks the module to store them. Permission ticks belong to one
 * company at a time, so a set of flags (company changed, first entry, copy made, profile shown)
 * decides when the permission tab must switch company and be built again. A user must be open
 * before the controls are shown or written, which FormShow sees to. Handlers that may throw mostly
 * run inside Protegido, which turns the exception into an alert.
 */
#include "packages/usuarios/ui/tfcad_usuario.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "packages/common/ui/link_label.h"
#include "packages/usuarios/menu_personalizado.h"
#include "packages/usuarios/perfis.h"
#include "packages/usuarios/permissoes_os.h"
#include "packages/usuarios/ui/tfcopy_permissoes.h"
#include "platform/core/dialogs.h"

namespace packages::usuarios::ui {

namespace pui = packages::ui;

namespace {

// The first two are passed as the kind of message to Alerta; kSim is what Alerta returns when the
// person answers yes, and is compared with that result in BitBtn2Click.
constexpr int kInformacao = 0;
constexpr int kAviso = 1;
constexpr int kSim = 6;

// Returns the edit with its own type, so the caller can go on to set a length, a validator or an
// echo mode on it. The caption takes column 0 and the edit spans columns 1 to 3, in line with the
// group row, which fills those three columns with separate widgets. The object name is more than a
// label: the e-mail edits are found again by it.
template <typename Edit>
Edit* Rotulado(QGridLayout* grade, int linha, const char* legenda, Edit* edit, const char* nome) {
  auto* rotulo = new QLabel(QString::fromUtf8(legenda));
  // The buddy makes the "&" letter of the caption move the focus to this edit.
  rotulo->setBuddy(edit);
  edit->setObjectName(nome);
  grade->addWidget(rotulo, linha, 0);
  grade->addWidget(edit, linha, 1, 1, 3);
  return edit;
}

// The star accepts empty text as well. That matters because QLineEdit sends editingFinished only
// when its validator accepts the text, and the exit handlers need that signal when a code has been
// cleared. The validator sets no upper limit, so the size of the number is left to Inteiro.
QValidator* SoDigitos(QObject* dono) {
  return new QRegularExpressionValidator(QRegularExpression("[0-9]*"), dono);
}

// What is typed into `edit` turns to upper (or lower) case as it is typed.
void ForcaCaixa(QLineEdit* edit, bool maiusculas) {
  // textEdited fires for typing and not for setText, so the setText inside the handler does not
  // call it again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maiusculas](const QString& texto) {
    // setText moves the cursor to the end; without saving and restoring it, a letter typed in the
    // middle of the text would throw the cursor out of place.
    const int cursor = edit->cursorPosition();
    edit->setText(maiusculas ? texto.toUpper() : texto.toLower());
    edit->setCursorPosition(cursor);
  });
}

// Rebuilds the list from nothing: clear deletes the old items, and each new item belongs to the
// tree it is built on. The company id is kept under UserRole in column 0, where EmpresaSelecionada
// reads it. Pointers to earlier items and the current selection do not survive this call.
void EnchePasta(QTreeWidget* arvore, const std::vector<EmpresaItem>& empresas) {
  arvore->clear();
  for (const EmpresaItem& e : empresas) {
    auto* no = new QTreeWidgetItem(arvore, {QString::fromStdString(e.texto)});
    no->setData(0, Qt::UserRole, e.id);
  }
}

// Gives 0 when no item is current or selected, and the callers take 0 as "nothing to do". The
// current item wins; the first selected one is used when there is no current item.
int32_t EmpresaSelecionada(const QTreeWidget* arvore) {
  const QTreeWidgetItem* no = arvore->currentItem();
  if (no == nullptr && !arvore->selectedItems().isEmpty()) no = arvore->selectedItems().front();
  return no == nullptr ? 0 : no->data(0, Qt::UserRole).toInt();
}

}  // namespace

// The tabs are built first and the base form is tied to the user rows afterwards. The module must
// outlive the form: the permission tree is built on it, the base receives pointers into it, and
// even the destructor may still call it.
TfCad_Usuario::TfCad_Usuario(TdmUsuario& dm, QWidget* parent)
    : TfCadastro(parent), dm_(dm), arvore_(std::make_unique<ArvorePermissoes>(dm)) {
  setObjectName("TfCad_Usuario");
  setWindowTitle(QString::fromUtf8("Cadastro de Usuários"));
  QTabWidget* abas = pageCadastro();
  abas->setTabText(0, QString::fromUtf8("&1.Dados Básicos"));

  // ---- Basic data ----------------------------------------------------------------
  auto* grade = new QGridLayout();
  LayoutCadastro()->addLayout(grade);
  auto* codigo = Rotulado(grade, 0, "Código", new pui::DbEdit("USER_ID"), "edtUSER_ID");
  codigo->setReadOnly(true);
  edtNome_ = Rotulado(grade, 1, "&Nome Completo", new pui::DbEdit("USER_NOME_COMPLETO"), "edtNome");
  edtNome_->setMaxLength(50);
  Rotulado(grade, 2, "&Ativo?",
           new pui::DbRadioGroup("USER_ATIVO", "", {{"Sim", "1"}, {QString::fromUtf8("Não"), "0"}}), "rdgAtivo");
  // Stored inverted: "Sim" is 1 in USER_NUNCA_EXPIRA.
  rdgContaExpira_ = Rotulado(grade, 3, "Conta &Expira?",
                             new pui::DbRadioGroup("USER_NUNCA_EXPIRA", "", {{"Sim", "1"}, {QString::fromUtf8("Não"), "0"}}),
                             "rdgContaExpira");
  auto* rotuloGrupo = new QLabel("Grupo");
  rotuloGrupo->setObjectName("Label12");
  pui::LigaLink(rotuloGrupo, [this] { Protegido("abrir os grupos", [this] { Label12Click(); }); });
  edtCodGrupo_ = new QLineEdit();
  edtCodGrupo_->setObjectName("edtCodGrupo");
  edtCodGrupo_->setValidator(SoDigitos(edtCodGrupo_));
  // The filter catches Alt+Down in this edit, which opens the group search; see eventFilter.
  edtCodGrupo_->installEventFilter(this);
  edtGrupo_ = new QLineEdit();
  edtGrupo_->setObjectName("edtGrupo");
  edtGrupo_->setReadOnly(true);
  btnLocalizaGrupo_ = new QPushButton("...");
  btnLocalizaGrupo_->setObjectName("btnLocalizaGrupo");
  // The "Código" beside the group code opens the group register too.
  auto* rotuloCodGrupo = new QLabel(QString::fromUtf8("Código"));
  rotuloCodGrupo->setObjectName("lblCodGrupo");
  pui::LigaLink(rotuloCodGrupo, [this] { Protegido("abrir os grupos", [this] { Label12Click(); }); });
  auto* codigoGrupo = new QHBoxLayout();
  codigoGrupo->addWidget(rotuloCodGrupo);
  codigoGrupo->addWidget(edtCodGrupo_, 1);
  grade->addWidget(rotuloGrupo, 4, 0);
  grade->addLayout(codigoGrupo, 4, 1);
  grade->addWidget(edtGrupo_, 4, 2);
  grade->addWidget(btnLocalizaGrupo_, 4, 3);
  edtLogin_ = Rotulado(grade, 5, "&Login", new pui::DbEdit("USER_LOGIN"), "edtLogin");
  edtLogin_->setMaxLength(10);
  // A plain edit with no field name, unlike the login above it: the password is not loaded from
  // the row and travels to the save in EdicaoUsuario.
  edtSenha_ = Rotulado(grade, 6, "&Senha (até 10 caracteres)", new QLineEdit(), "edtSenha");
  edtSenha_->setEchoMode(QLineEdit::Password);
  edtSenha_->setMaxLength(10);
  // The validator sees the letter before ForcaCaixa changes it, so lower case has to be accepted
  // here although it never stays: typing "ab1" leaves "AB1".
  edtSenha_->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]*"), edtSenha_));
  // Typed in upper case, as it is stored.
  ForcaCaixa(edtSenha_, true);
  edtValidade_ = Rotulado(grade, 7, "Expiração da Conta", new pui::DbDateEdit("USER_VALIDADE_SENHA"), "edtValidade");
  Rotulado(grade, 8, "Data da Senha", new pui::DbDateEdit("USER_DTA_SENHA"), "edtDtaSenha")->setReadOnly(true);
  // This edit is not kept in a variable, so the form owns its validator instead of the edit.
  Rotulado(grade, 9, "Exp. da Senha (dias)", new pui::DbEdit("USER_DIAS_EXPIRAR"), "edtDiasExpirar")
      ->setValidator(SoDigitos(this));
  LayoutCadastro()->addStretch();

  // ---- Companies -------------------------------------------------------------------
  tabEmpresas_ = new QWidget();
  tabEmpresas_->setObjectName("tabEmpresas");
  auto* empresas = new QHBoxLayout(tabEmpresas_);
  trvDisponiveis_ = new QTreeWidget();
  trvDisponiveis_->setObjectName("trvDisponiveis");
  trvDisponiveis_->setHeaderLabel(QString::fromUtf8("Empresas Disponíveis"));
  trvAutorizadas_ = new QTreeWidget();
  trvAutorizadas_->setObjectName("trvAutorizadas");
  trvAutorizadas_->setHeaderLabel("Empresas Autorizadas");
  auto* meio = new QVBoxLayout();
  auto* atribui = new QPushButton(">");
  atribui->setObjectName("btnAtribuiEmpresa");
  auto* retira = new QPushButton("<");
  retira->setObjectName("btnRetiraEmpresa");
  meio->addStretch();
  meio->addWidget(atribui);
  meio->addWidget(retira);
  meio->addStretch();
  empresas->addWidget(trvDisponiveis_);
  empresas->addLayout(meio);
  empresas->addWidget(trvAutorizadas_);
  abas->addTab(tabEmpresas_, QString::fromUtf8("&2.Empresas Disponíveis"));
  // On both trees the filter lets the space bar move the chosen company, as the buttons and the
  // double click do.
  trvDisponiveis_->installEventFilter(this);
  trvAutorizadas_->installEventFilter(this);

  // ---- Permissions -----------------------------------------------------------------
  tabPermissoes_ = new QWidget();
  tabPermissoes_->setObjectName("TabSheet2");
  auto* permissoes = new QVBoxLayout(tabPermissoes_);
  auto* topo = new QHBoxLayout();
  auto* rotuloEmpresa = new QLabel(QString::fromUtf8("Código"));
  rotuloEmpresa->setObjectName("Label17");
  auto* rotuloNomeEmpresa = new QLabel("Empresa");
  rotuloNomeEmpresa->setObjectName("Label18");
  edtCod_Empresa_ = new QLineEdit();
  edtCod_Empresa_->setObjectName("edtCod_Empresa");
  edtCod_Empresa_->setValidator(SoDigitos(edtCod_Empresa_));
  edtCod_Empresa_->installEventFilter(this);
  rotuloEmpresa->setBuddy(edtCod_Empresa_);
  edtDesc_Empresa_ = new QLineEdit();
  edtDesc_Empresa_->setObjectName("edtDesc_Empresa");
  edtDesc_Empresa_->setReadOnly(true);
  btnLocalizaEmpresa_ = new QPushButton("...");
  btnLocalizaEmpresa_->setObjectName("btnLocalizaEmpresa");
  auto* rotuloPerfil = new QLabel(QString::fromUtf8("Código"));
  rotuloPerfil->setObjectName("Label30");
  auto* rotuloNomePerfil = new QLabel("Perfil");
  rotuloNomePerfil->setObjectName("Label31");
  // The captions open the company and profile registers, then show them anew.
  pui::LigaLink(rotuloEmpresa, [this] { Protegido("abrir as empresas", [this] { Label17Click(); }); });
  pui::LigaLink(rotuloNomeEmpresa, [this] { Protegido("abrir as empresas", [this] { Label18Click(); }); });
  for (QLabel* rotulo : {rotuloPerfil, rotuloNomePerfil}) {
    pui::LigaLink(rotulo, [this] { Protegido("abrir os perfis", [this] { Label30Click(); }); });
  }
  edtCod_Perfil_ = new QLineEdit();
  edtCod_Perfil_->setObjectName("edtCod_Perfil");
  edtCod_Perfil_->setValidator(SoDigitos(edtCod_Perfil_));
  edtCod_Perfil_->installEventFilter(this);
  edtPerfil_ = new QLineEdit();
  edtPerfil_->setObjectName("edtPerfil");
  edtPerfil_->setReadOnly(true);
  auto* pesqPerfil = new QPushButton("...");
  pesqPerfil->setObjectName("btnPesq_Perfil");
  auto* aplicar = new QPushButton("Aplicar Perfil");
  aplicar->setObjectName("BitBtn2");
  auto* copiar = new QPushButton(QString::fromUtf8("Copiar &Permissões"));
  copiar->setObjectName("BitBtn1");
  // The list type is written out because labels, edits and buttons have different pointer types,
  // from which no common one would be deduced. The order of the list is the order on screen, left
  // to right.
  for (QWidget* w : std::initializer_list<QWidget*>{rotuloEmpresa, edtCod_Empresa_, btnLocalizaEmpresa_,
                                                    rotuloNomeEmpresa, edtDesc_Empresa_, rotuloPerfil, edtCod_Perfil_, rotuloNomePerfil, edtPerfil_, pesqPerfil,
                                                    aplicar, copiar}) {
    topo->addWidget(w);
  }
  permissoes->addLayout(topo);
  painel_ = new PainelPermissoes(*arvore_);
  painel_->setObjectName("Panel1");
  permissoes->addWidget(painel_, 1);
  abas->addTab(tabPermissoes_, QString::fromUtf8("&3.Permissões do Sistema"));

  // ---- Service orders (hidden; its trees are filled only on request) ----------------
  tabOrdemServico_ = new QWidget();
  tabOrdemServico_->setObjectName("tabOrdemServico");
  auto* ordens = new QHBoxLayout(tabOrdemServico_);
  trvPermissoesDisponiveis_ = new QTreeWidget();
  trvPermissoesDisponiveis_->setObjectName("trvPermissoesDisponiveis");
  trvPermissoesDisponiveis_->setHeaderLabel(QString::fromUtf8("Permissões Disponíveis"));
  trvPermissoesUsuario_ = new QTreeWidget();
  trvPermissoesUsuario_->setObjectName("trvPermissoesUsuario");
  trvPermissoesUsuario_->setHeaderLabel(QString::fromUtf8("Permissões do Usuário"));
  // Several entries can be chosen at once; PorEntradaSelecionada then handles them in one go.
  for (QTreeWidget* arvore : {trvPermissoesDisponiveis_, trvPermissoesUsuario_}) {
    arvore->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  btnAtribuiOS_ = new QPushButton(">");
  btnAtribuiOS_->setObjectName("btnAtribuiOS");
  btnRetiraOS_ = new QPushButton("<");
  btnRetiraOS_->setObjectName("btnRetiraOS");
  auto* meioOS = new QVBoxLayout();
  meioOS->addStretch();
  meioOS->addWidget(btnAtribuiOS_);
  meioOS->addWidget(btnRetiraOS_);
  meioOS->addStretch();
  ordens->addWidget(trvPermissoesDisponiveis_);
  ordens->addLayout(meioOS);
  ordens->addWidget(trvPermissoesUsuario_);
  abas->addTab(tabOrdemServico_, QString::fromUtf8("&4.Ordem de Serviço"));
  // A hidden tab keeps its index and its widgets, so indexOf and findChild still reach them.
  abas->setTabVisible(abas->indexOf(tabOrdemServico_), false);
  connect(btnAtribuiOS_, &QPushButton::clicked, this, [this] { btnAtribuiOSClick(); });
  connect(btnRetiraOS_, &QPushButton::clicked, this, [this] { btnRetiraOSClick(); });
  // The double click goes through the button, so it has no effect while the button is disabled.
  connect(trvPermissoesDisponiveis_, &QTreeWidget::itemDoubleClicked, btnAtribuiOS_, &QPushButton::click);
  connect(trvPermissoesUsuario_, &QTreeWidget::itemDoubleClicked, btnRetiraOS_, &QPushButton::click);

  // ---- E-mail (hidden; loaded, checked and saved all the same) ----------------------
  tabEmail_ = new QWidget();
  tabEmail_->setObjectName("tabEmail");
  auto* email = new QGridLayout(tabEmail_);
  Rotulado(email, 0, "Conta de e-mail padrão", new pui::DbCheckBox("CONF_EMAIL_PADRAO", ""), "chkEmailPadrao");
  Rotulado(email, 1, "Servidor de e-mail (SMTP)", new pui::DbEdit("CONF_SERVIDOR_SMTP"), "edtServidorSmtp");
  Rotulado(email, 2, "Porta (SMTP)", new pui::DbEdit("CONF_PORTA"), "edtPorta")->setMaxLength(10);
  edtEmailUsuario_ =
      Rotulado(email, 3, "Usuário (ex.: loja@exemplo.com.br)", new pui::DbEdit("CONF_USUARIO"), "edtEmailUsuario");
  Rotulado(email, 4, "Senha", new pui::DbEdit("CONF_SENHA"), "edtEmailSenha")->setEchoMode(QLineEdit::Password);
  Rotulado(email, 5, "Título do e-mail", new pui::DbEdit("CONF_TITULO_EMAIL"), "edtTitulo")->setMaxLength(50);
  Rotulado(email, 6, "e-mail de resposta", new pui::DbEdit("CONF_EMAIL_RESPOSTA"), "edtEmailResposta")
      ->setMaxLength(50);
  Rotulado(email, 7, "Cópia para (CC)", new pui::DbEdit("CONF_EMAIL_COPIA"), "edtEmailCopia")->setMaxLength(50);
  abas->addTab(tabEmail_, QString::fromUtf8("&4.Configurações de e-mail"));
  abas->setTabVisible(abas->indexOf(tabEmail_), false);
  // Addresses, server and account are typed in lower case; each address is
  // checked on leaving its edit.
  for (const char* nome : {"edtServidorSmtp", "edtEmailUsuario", "edtEmailSenha", "edtEmailResposta", "edtEmailCopia"}) {
    ForcaCaixa(tabEmail_->findChild<QLineEdit*>(nome), false);
  }
  for (const char* nome : {"edtEmailUsuario", "edtEmailResposta", "edtEmailCopia"}) {
    auto* edit = tabEmail_->findChild<QLineEdit*>(nome);
    // This check warns and returns the focus to the edit. An address refused at the save comes
    // back by another way, through the e-mail case of MostraRecusa.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
      if (TdmUsuario::ValidaEmail(edit->text().toStdString())) return;
      dm_.Funcoes().Alerta("E-mail inválido!", kInformacao);
      edit->setFocus();
    });
  }

  SetDataSetCadastro(&dm_.cdsUsuario);
  SetFuncCadastro(&dm_.Funcoes());
  SetPrimeiroControle(edtNome_);

  connect(btnLocalizaGrupo_, &QPushButton::clicked, this, [this] { Protegido("localizar o grupo", [this] { btnLocalizaGrupoClick(); }); });
  // editingFinished comes both on Enter and on loss of focus, whether or not the text was changed,
  // which is why the handlers of the group and profile codes first ask isModified.
  connect(edtCodGrupo_, &QLineEdit::editingFinished, this, [this] { Protegido("localizar o grupo", [this] { edtCodGrupoExit(); }); });
  connect(pesqPerfil, &QPushButton::clicked, this, [this] { Protegido("localizar o perfil", [this] { btnPesq_PerfilClick(); }); });
  connect(edtCod_Perfil_, &QLineEdit::editingFinished, this, [this] { Protegido("localizar o perfil", [this] { edtCod_PerfilExit(); }); });
  // Typing sets the changed mark; text put there by code does not, since textEdited ignores
  // setText. Code that needs the company switched has to set empresaAlterada_ itself.
  connect(edtCod_Empresa_, &QLineEdit::textEdited, this, [this] { edtCod_EmpresaChange(); });
  connect(btnLocalizaEmpresa_, &QPushButton::clicked, this,
          [this] { Protegido("localizar a empresa", [this] { btnLocalizaEmpresaClick(); }); });
  connect(edtCod_Empresa_, &QLineEdit::editingFinished, this, [this] { Protegido("trocar a empresa", [this] { edtCod_EmpresaExit(); }); });
  connect(atribui, &QPushButton::clicked, this, [this] { Protegido("atribuir a empresa", [this] { btnAtribuiEmpresaClick(); }); });
  connect(retira, &QPushButton::clicked, this, [this] { Protegido("retirar a empresa", [this] { btnRetiraEmpresaClick(); }); });
  connect(trvDisponiveis_, &QTreeWidget::itemDoubleClicked, this, [this] { Protegido("atribuir a empresa", [this] { btnAtribuiEmpresaClick(); }); });
  connect(trvAutorizadas_, &QTreeWidget::itemDoubleClicked, this, [this] { Protegido("retirar a empresa", [this] { btnRetiraEmpresaClick(); }); });
  // Errors of the profile step reach the person as an error alert.
  connect(aplicar, &QPushButton::clicked, this, [this] { Protegido("aplicar o perfil", [this] { BitBtn2Click(); }); });
  connect(copiar, &QPushButton::clicked, this, [this] { Protegido("copiar as permissões", [this] { BitBtn1Click(); }); });
  // Connected once all the tabs are in place, so adding them does not run the handler. It also
  // runs when code changes the tab, which is what indiceAnterior_ is for.
  connect(abas, &QTabWidget::currentChanged, this, [this](int indice) { pageCadastroChange(indice); });
}

TfCad_Usuario::~TfCad_Usuario() {
  // The host may unload the package with the window still open on a new
  // user: no Cancel runs then, so what a company switch wrote for him goes
  // here. Nothing can be said any more; a failure leaves rows of a user id
  // that no one will be given again.
  try {
    DescartaSeNovo();
  } catch (...) {
  }
}

// The tests go from the outside in: row 0 is asked for its state only when the set is open and not
// empty. The answer decides whether a password is required and whether leaving the form discards
// what was written for the user.
bool TfCad_Usuario::UsuarioNovo() const {
  return dm_.cdsUsuario.IsOpen() && dm_.cdsUsuario.RowCount() > 0 &&
         dm_.cdsUsuario.State(0) == platform::db::RowState::kInserted;
}

// A user already stored is left alone; without the test, cancelling an edit would discard the rows
// of a real user.
void TfCad_Usuario::DescartaSeNovo() {
  if (UsuarioNovo()) dm_.DescartaNovoUsuario(dm_.UsuarioEditado());
}

// Runs a step and shows what it throws. The text in oque completes the sentence, so "localizar o
// grupo" gives "Erro ao localizar o grupo." with the cause in brackets. It is needed around slots
// because Qt does not support exceptions passing through its event loop. Nothing done before the
// throw is undone, and exceptions not derived from std::exception go on to the caller.
void TfCad_Usuario::Protegido(const char* oque, const std::function<void()>& passo) {
  try {
    passo();
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro ao ") + oque + ".\r[" + e.what() + "]", platform::kAlertaErro);
  }
}

// Empty text, text that is not a number and a number too large for an int all give 0. Callers for
// which a blank means "no choice" test the text first and use -1 for it.
int32_t TfCad_Usuario::Inteiro(const QLineEdit* edit) const {
  bool ok = false;
  const int valor = edit->text().trimmed().toInt(&ok);
  return ok ? valor : 0;
}

// The rows are opened before the base is set to edit row 0, as there must be a row to edit. An id
// of 0 is what FormShow and btnOKClick pass to start a new user. The controls are not refreshed
// here: the caller follows with MostraUsuario.
void TfCad_Usuario::AbreUsuario(int32_t userId) {
  dm_.AbreUsuario(userId);
  SetModo(Modo::kEdicao);
  SetLinha(0);
}

void TfCad_Usuario::FormShow() {
  // A user opened through AbreUsuario before the form is shown is kept; a blank one starts only
  // when no user is open.
  if (!dm_.cdsUsuario.IsOpen()) AbreUsuario(0);
  indiceAnterior_ = 0;
  TfCadastro::FormShow();
  dm_.AbreGrupos(dm_.Funcoes().Usr_ID());
  dm_.AbrePerfis();
  MostraUsuario();
  EmpresasDisponiveis();
  // The menu tree is loaded once for the life of the form and used again on later showings.
  if (!menuCarregado_) {
    arvore_->Carrega();
    menuCarregado_ = true;
  }
  // Either of these two flags is enough to get TabSheet2Show past its early return, so the
  // permission tab is built the first time it is opened after each showing of the form.
  empresaAlterada_ = true;
  primeiraEntrada_ = true;
  copiaFeita_ = false;
  arvore_->SetAlterado(false);
  edtCod_Empresa_->clear();
  edtDesc_Empresa_->clear();
  painel_->Libera();
  // The profile the panel stands for. TabSheet2Show compares it with the current one to find out
  // whether the tab is out of date.
  perfilMontado_ = dm_.PerfilAtual();
  // The shop's own words for the options' captions.
  Protegido("ler as legendas da empresa", [this] { dm_.Funcoes().LoadSetLabel(); });
  edtValidade_->setEnabled(rdgContaExpira_->Valor().IsNull() || platform::db::FormatValue(rdgContaExpira_->Valor()) == "1");
  // The stored password is never deciphered into the form.
  edtSenha_->clear();
}

// Needs row 0 of the user set. The e-mail controls are filled from their own set, and only if it
// has a row. The group and profile codes are plain edits, so they are filled by hand, with a null
// shown as blank. setText also clears their modified mark, so leaving them untouched afterwards
// starts no lookup.
void TfCad_Usuario::MostraUsuario() {
  pui::CarregaControles(this, dm_.cdsUsuario, 0);
  if (dm_.cdsConf_Usuario.IsOpen() && dm_.cdsConf_Usuario.RowCount() > 0) {
    pui::CarregaControles(tabEmail_, dm_.cdsConf_Usuario, 0);
  }
  const platform::db::Value& grupo = dm_.cdsUsuario.Get(0, "USER_GENE_ID_GRUPO");
  edtCodGrupo_->setText(grupo.IsNull() ? QString() : QString::fromStdString(platform::db::FormatValue(grupo)));
  edtGrupo_->setText(QString::fromStdString(dm_.NomeGrupoAtual()));
  const platform::db::Value& perfil = dm_.cdsUsuario.Get(0, "USER_PERF_ID");
  edtCod_Perfil_->setText(perfil.IsNull() ? QString() : QString::fromStdString(platform::db::FormatValue(perfil)));
  edtPerfil_->setText(QString::fromStdString(dm_.NomePerfilAtual()));
  // Besides filling the list, this chooses the company on which the permission tab will open.
  EmpresasAutorizadas();
}

// Brings the rows up to date with the screen; storing them is still the work of Salvar. It runs
// before a tab is changed, a group or profile is looked up, or the user is saved, so that the
// module works with what has been typed. The group and profile edits have no field name and reach
// the module through EscolheGrupo and EscolhePerfil. Row 0 must exist.
void TfCad_Usuario::GravaControlesNasLinhas() {
  dm_.cdsUsuario.Edit(0);
  pui::GravaControles(this, dm_.cdsUsuario, 0);
  dm_.cdsUsuario.Post(0);
  if (dm_.cdsConf_Usuario.IsOpen() && dm_.cdsConf_Usuario.RowCount() > 0) {
    dm_.cdsConf_Usuario.Edit(0);
    pui::GravaControles(tabEmail_, dm_.cdsConf_Usuario, 0);
    dm_.cdsConf_Usuario.Post(0);
  }
}

// Name, group and login are trimmed, so a name made of blanks counts as missing. The password is
// required only of a new user: for a stored one the edit comes up empty, so an empty password
// cannot be taken as a mistake.
bool TfCad_Usuario::ValidaDados() const {
  const bool novo = UsuarioNovo();
  return !edtNome_->text().trimmed().isEmpty() && !edtCodGrupo_->text().trimmed().isEmpty() &&
         !edtLogin_->text().trimmed().isEmpty() && (!novo || !edtSenha_->text().isEmpty());
}

// The list must be kept in step with ValidaDados. A control required there and absent here would
// stop the person without showing where.
void TfCad_Usuario::MarcaFaltantes() {
  const bool novo = UsuarioNovo();
  std::vector<QWidget*> obrigatorios = {edtNome_, edtCodGrupo_, edtLogin_};
  if (novo) obrigatorios.push_back(edtSenha_);
  MarcaObrigatorios(obrigatorios);
}

// Qt has already changed the tab when this runs, so a refusal means going back. Going from tab 0
// to the permissions with no login sets indiceAnterior_ to the new index, fails the check, puts 0
// back and selects tab 0; that selection enters this handler again and returns at the first test.
// Code that jumps to a tab sets indiceAnterior_ to the target first for the same reason.
void TfCad_Usuario::pageCadastroChange(int indice) {
  QTabWidget* abas = pageCadastro();
  const int anterior = indiceAnterior_;
  indiceAnterior_ = indice;
  if (indice == 0 || indice == anterior) return;
  if (!ValidaDados()) {
    dm_.Funcoes().Alerta(
        "Constam informações sobre o cadastro do usuário ainda não preenchidas, preencha todos os dados antes de "
        "continuar.",
        kInformacao);
    indiceAnterior_ = 0;
    abas->setCurrentIndex(0);
    MarcaFaltantes();
    return;
  }
  Protegido("mostrar a aba", [&] {
    // Written before the tab is filled, because the tabs read from the module and not from the
    // controls.
    GravaControlesNasLinhas();
    if (abas->widget(indice) == tabEmpresas_) {
      EmpresasDisponiveis();
    } else if (abas->widget(indice) == tabPermissoes_) {
      if (dm_.cdsEmpr_Usuario.RowCount() == 0) {
        // Makes sure the permission tab is built from scratch when the person returns after
        // choosing a company.
        primeiraEntrada_ = true;
        dm_.Funcoes().Alerta(
            "É necessário que seja informado às empresas a que o usuário terá acesso antes de continuar.",
            kInformacao);
        // With the target index set beforehand, the nested call sees no change and returns, and
        // the check and the write are not done twice.
        indiceAnterior_ = abas->indexOf(tabEmpresas_);
        abas->setCurrentWidget(tabEmpresas_);
        return;
      }
      TabSheet2Show();
    }
  });
}

// ---- Companies ------------------------------------------------------------------------

void TfCad_Usuario::EmpresasDisponiveis() {
  // The error is caught here and not by the caller so that the authorised list below is still
  // filled when the available one cannot be read.
  try {
    EnchePasta(trvDisponiveis_, dm_.EmpresasDisponiveis());
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro no processo de visualização das empresas disponíveis.[") + e.what() + "]",
                         kAviso);
  }
  EmpresasAutorizadas();
}

// Fills the list and also resets empresaCorrente_. With companies 2, 5 and 9, a host running 5
// gives 5, a host running 7 gives 9, and an empty list gives 0, on which TabSheet2Show builds
// nothing. As this runs again after each company is given or taken away, it replaces a company
// chosen earlier on the permission tab.
void TfCad_Usuario::EmpresasAutorizadas() {
  const std::vector<EmpresaItem> empresas = dm_.EmpresasAutorizadas();
  EnchePasta(trvAutorizadas_, empresas);
  // The permission tab opens on the company the host runs, where the person
  // works and expects the rights to apply; the last one listed only when the
  // edited user has no access to it.
  empresaCorrente_ = empresas.empty() ? 0 : empresas.back().id;
  const int32_t emExecucao = dm_.Funcoes().Emp_ID();
  for (const EmpresaItem& empresa : empresas) {
    if (empresa.id == emExecucao) empresaCorrente_ = emExecucao;
  }
}

void TfCad_Usuario::btnAtribuiEmpresaClick() {
  const int32_t empresa = EmpresaSelecionada(trvDisponiveis_);
  if (empresa == 0) return;
  dm_.AtribuiEmpresa(empresa);
  // The authorised list alone is read again; the available tree keeps its items.
  EmpresasAutorizadas();
}

// Makes current the first item whose text contains the one given. With no match the current item
// stays as it was.
void TfCad_Usuario::LocalizaDefeito(QTreeWidget* arvore, const QString& texto) {
  const auto achados = arvore->findItems(texto, Qt::MatchContains);
  if (!achados.isEmpty()) arvore->setCurrentItem(achados.front());
}

void TfCad_Usuario::btnRetiraEmpresaClick() {
  const int32_t empresa = EmpresaSelecionada(trvAutorizadas_);
  if (empresa == 0) return;
  dm_.RetiraEmpresa(empresa);
  EmpresasAutorizadas();
}

// ---- Group and profile ----------------------------------------------------------------

void TfCad_Usuario::btnLocalizaGrupoClick() {
  // What has been typed so far goes to the rows before the search changes the group.
  GravaControlesNasLinhas();
  dm_.AbreGrupos(dm_.Funcoes().Usr_ID());
  const std::string linha =
      dm_.Funcoes().Busca_Registro(dm_.cdsGrupoUser, "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR;", "");
  // Columns are counted from 1 in the order of the field list above, so 3 is GENE_ID. A search
  // closed without a choice gives an empty line, which goes on as -1.
  const std::string codigo = linha.empty() ? std::string() : TFuncoes::Buscar_Coluna(linha, 3);
  const std::string nome = dm_.EscolheGrupo(codigo.empty() ? -1 : std::stoi(codigo));
  // An empty name means the module took no group, so the code is blanked too and the two edits
  // always agree. setText leaves the edit unmodified, and leaving it does not repeat the lookup.
  edtCodGrupo_->setText(nome.empty() ? QString() : QString::fromStdString(codigo));
  edtGrupo_->setText(QString::fromStdString(nome));
  edtCodGrupo_->setFocus();
}

void TfCad_Usuario::edtCodGrupoExit() {
  if (!edtCodGrupo_->isModified()) return;
  // Cleared before the lookup: if a message takes the focus meanwhile and editingFinished fires
  // again, the second call stops at the test above.
  edtCodGrupo_->setModified(false);
  GravaControlesNasLinhas();
  // A blank is passed as -1, apart from the 0 that Inteiro gives for a number it cannot read.
  const int32_t codigo = edtCodGrupo_->text().trimmed().isEmpty() ? -1 : Inteiro(edtCodGrupo_);
  const std::string nome = dm_.EscolheGrupo(codigo);
  if (nome.empty()) edtCodGrupo_->clear();
  edtGrupo_->setText(QString::fromStdString(nome));
}

void TfCad_Usuario::btnPesq_PerfilClick() {
  GravaControlesNasLinhas();
  dm_.AbrePerfis();
  const std::string linha = dm_.Funcoes().Busca_Registro(dm_.cdsPesq_Perfil, "PERF_ID;PERF_EMPR_ID;PERF_DESCRICAO;", "");
  const std::string codigo = linha.empty() ? std::string() : TFuncoes::Buscar_Coluna(linha, 1);
  const std::string nome = dm_.EscolhePerfil(codigo.empty() ? -1 : std::stoi(codigo));
  edtCod_Perfil_->setText(nome.empty() ? QString() : QString::fromStdString(codigo));
  edtPerfil_->setText(QString::fromStdString(nome));
  // Unlike the group search, a profile found here stays marked as modified, so leaving the edit
  // runs edtCod_PerfilExit and chooses it once more.
  edtCod_Perfil_->setModified(!nome.empty());
  edtCod_Perfil_->setFocus();
}

void TfCad_Usuario::edtCod_PerfilExit() {
  if (!edtCod_Perfil_->isModified()) return;
  edtCod_Perfil_->setModified(false);
  GravaControlesNasLinhas();
  const int32_t codigo = edtCod_Perfil_->text().trimmed().isEmpty() ? -1 : Inteiro(edtCod_Perfil_);
  const std::string nome = dm_.EscolhePerfil(codigo);
  if (nome.empty()) edtCod_Perfil_->clear();
  edtPerfil_->setText(QString::fromStdString(nome));
}

// ---- Permissions ----------------------------------------------------------------------

void TfCad_Usuario::TabSheet2Show() {
  const int32_t mostrada = Inteiro(edtCod_Empresa_);
  // The company shown may have been taken from the user on the other tab since; its permissions
  // must then not stay on screen, so the tab is built anew.
  if (!edtCod_Empresa_->text().trimmed().isEmpty() && !dm_.cdsEmpr_Usuario.Locate("USEP_EMPR_ID", {mostrada})) {
    primeiraEntrada_ = true;
  }
  if (!empresaAlterada_ && dm_.PerfilAtual() == perfilMontado_ && !primeiraEntrada_) return;
  primeiraEntrada_ = false;
  const int32_t empresa = empresaCorrente_;
  if (empresa == 0) return;
  painel_->EscondePaineis();
  // Ticks of the company shown before are asked about, not dropped unsaid.
  if (!arvore_->TrocaEmpresa(empresa)) return;
  edtCod_Empresa_->setText(QString::number(empresa));
  edtDesc_Empresa_->setText(QString::fromStdString(NomeEmpresaAutorizada(empresa)));
  empresaAlterada_ = false;
  perfilMontado_ = dm_.PerfilAtual();
  // The panel is built only while its tab is the one in view.
  if (pageCadastro()->currentWidget() == tabPermissoes_) {
    painel_->CriaControlePrincipal();
    btnOK()->setFocus();
  }
}

// Cuts the name out of a text of the form "code - name": in "12 - Loja Centro" the separator is at
// 2, so the name starts at 5. The first separator counts, and a later one stays in the name. The
// text must contain it. A company the user does not have gives an empty name.
std::string TfCad_Usuario::NomeEmpresaAutorizada(int32_t empresa) const {
  for (const EmpresaItem& e : dm_.EmpresasAutorizadas()) {
    if (e.id == empresa) return e.texto.substr(e.texto.find(" - ") + 3);
  }
  return {};
}

void TfCad_Usuario::btnLocalizaEmpresaClick() {
  // The set holds only the edited user's companies: the person picks one.
  const std::string linha = dm_.Funcoes().Busca_Registro(dm_.cdsEmpr_Usuario, "EMPR_ID;EMPR_RAZAO_SOCIAL;", "");
  if (linha.empty()) {
    edtCod_Empresa_->clear();
    edtDesc_Empresa_->clear();
  } else {
    edtCod_Empresa_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(linha, 1)));
    edtDesc_Empresa_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(linha, 2)));
    edtCod_Empresa_->setModified(true);
    // Set by hand because setText does not raise textEdited. The switch itself happens when the
    // focus leaves the code, in edtCod_EmpresaExit, which looks at this flag and not at the
    // modified mark.
    empresaAlterada_ = true;
  }
  edtCod_Empresa_->setFocus();
}

// Settles the company typed, searched for or copied to. It runs when the edit is left, but
// BitBtn1Click and AssentaEmpresaDigitada call it directly. A blank code does nothing. Otherwise,
// with the changed mark set, the tree switches company, the code is checked against the user's
// companies, and the panel is either built again or freed.
void TfCad_Usuario::edtCod_EmpresaExit() {
  if (edtCod_Empresa_->text().trimmed().isEmpty()) return;
  const int32_t empresa = Inteiro(edtCod_Empresa_);
  bool achou = false;
  if (empresaAlterada_) {
    if (copiaFeita_) {
      // The copied rows stay pending for the save.
      copiaFeita_ = false;
    } else if (!arvore_->TrocaEmpresa(empresa)) {
      // The ticks could not be written: the tab stays on its company.
      edtCod_Empresa_->setText(QString::number(dm_.EmpresaPermissoes()));
      edtDesc_Empresa_->setText(QString::fromStdString(NomeEmpresaAutorizada(dm_.EmpresaPermissoes())));
      empresaAlterada_ = false;
      return;
    }
    TFuncoes& f = dm_.Funcoes();
    f.MSGAguarde("", true);
    // Looked up by user and company together, the values in the same order as the field names.
    achou = dm_.cdsEmpr_Usuario.Locate("USEP_USER_ID;USEP_EMPR_ID", {dm_.UsuarioEditado(), empresa}).has_value();
    if (achou) {
      edtCod_Empresa_->setText(QString::number(empresa));
      edtDesc_Empresa_->setText(QString::fromStdString(NomeEmpresaAutorizada(empresa)));
      empresaAlterada_ = false;
      // Remembered so that a later showing of the tab opens on this company.
      empresaCorrente_ = empresa;
    }
    f.MSGAguarde("", false);
    if (achou) {
      painel_->CriaControlePrincipal();
      AtualizaMenus();
      return;
    }
    // Not one of the user's companies: the permissions now read are that
    // company's, so the tabs of the company shown before go, and with them
    // its name; the tab is built again when shown.
    edtDesc_Empresa_->clear();
    painel_->Libera();
    // empresaAlterada_ is left set on this path as well, so the next time the edit is left the
    // code is tried again.
    primeiraEntrada_ = true;
    return;
  }
  // The code left unchanged keeps the tabs, also on the way to OK: the tab's
  // own showing moves the focus from the code to OK, and freeing them then
  // would leave the tab empty the first time it shows.
}

// A button can be reached by its shortcut without the code edit losing the focus first. This makes
// sure the tree is on the company typed before a profile or a copy is applied. If the company is
// already settled the flag is off and nothing happens.
void TfCad_Usuario::AssentaEmpresaDigitada() {
  if (empresaAlterada_) edtCod_EmpresaExit();
}

void TfCad_Usuario::BitBtn2Click() {
  TFuncoes& f = dm_.Funcoes();
  AssentaEmpresaDigitada();
  if (edtCod_Empresa_->text().trimmed().isEmpty()) {
    f.Alerta("Informe a empresa a qual será aplicadas esse perfil antes de continuar.", kInformacao);
    edtCod_Empresa_->setFocus();
    return;
  }
  if (edtCod_Perfil_->text().trimmed().isEmpty()) {
    f.Alerta("Informe um perfil a ser atribuido a este usuário antes de continuar.", kInformacao);
    edtCod_Perfil_->setFocus();
    return;
  }
  // No is the default button, and any answer other than yes leaves the permissions as they are.
  if (f.Alerta("Gostaria de aplicar as permissões deste perfil ?\r\nAtenção, esta alteração sobrescreverá todas as "
               "suas permissões já existentes.",
               kAviso, true, platform::BotaoPadrao::kNao) != kSim) {
    return;
  }
  AtribuiPerfil(dm_, *arvore_, Inteiro(edtCod_Perfil_));
  // The panel is rebuilt right below, so the profile is recorded as shown; otherwise the next
  // showing of the tab would build it again.
  perfilMontado_ = dm_.PerfilAtual();
  painel_->CriaControlePrincipal();
}

void TfCad_Usuario::BitBtn1Click() {
  AssentaEmpresaDigitada();
  if (edtCod_Empresa_->text().trimmed().isEmpty()) {
    dm_.Funcoes().Alerta("Informe a empresa antes de continuar.", kInformacao);
    return;
  }
  TfCopy_Permissoes copia(this, dm_, *arvore_, Inteiro(edtCod_Empresa_), dm_.UsuarioEditado(),
                          edtNome_->text().toStdString(), edtDesc_Empresa_->text().toStdString());
  copia.exec();
  // With both flags set, the call takes the branch in edtCod_EmpresaExit that skips TrocaEmpresa,
  // keeps the copied rows and only rebuilds the panel. A dialog closed without copying changes
  // nothing here.
  if (copia.Copiou()) {
    copiaFeita_ = true;
    empresaAlterada_ = true;
    edtCod_EmpresaExit();
  }
}

// ---- Service orders -----------------------------------------------------------------

namespace {

// Goes down the nodes recursively. Top-level nodes have a null parent and hang from the tree; the
// others hang from the item just made. The id under UserRole is what PorEntradaSelecionada hands
// to its step.
void EncheArvore(QTreeWidgetItem* pai, QTreeWidget* arvore, const std::vector<NoPermissao>& nos) {
  for (const NoPermissao& no : nos) {
    auto* item = pai != nullptr ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(arvore);
    item->setText(0, QString::fromStdString(no.descricao));
    item->setData(0, Qt::UserRole, no.id);
    EncheArvore(item, arvore, no.filhos);
  }
}

}  // namespace

void TfCad_Usuario::TreeViewPermissoesDisponiveis() {
  trvPermissoesDisponiveis_->clear();
  // User and company are read from the form at the moment of the call, so the object is made anew
  // each time. A blank company code goes in as 0.
  PermissoesOS os(dm_, dm_.UsuarioEditado(), Inteiro(edtCod_Empresa_));
  EncheArvore(nullptr, trvPermissoesDisponiveis_, os.PermissoesDisponiveis());
}

void TfCad_Usuario::TreeviewAcessosDisponiveis() {
  trvPermissoesUsuario_->clear();
  PermissoesOS os(dm_, dm_.UsuarioEditado(), Inteiro(edtCod_Empresa_));
  EncheArvore(nullptr, trvPermissoesUsuario_, os.AcessosDoUsuario());
}

// The ids are copied out before the first step runs, so the loop does not depend on the tree items
// staying alive. The menus are updated once, after the last entry, rather than for each.
void TfCad_Usuario::PorEntradaSelecionada(QTreeWidget* arvore, const std::function<void(int32_t)>& passo) {
  std::vector<int32_t> entradas;
  for (const QTreeWidgetItem* item : arvore->selectedItems()) entradas.push_back(item->data(0, Qt::UserRole).toInt());
  TFuncoes& f = dm_.Funcoes();
  f.MSGAguarde("", true);
  for (int32_t entrada : entradas) passo(entrada);
  f.MSGAguarde("", false);
  AtualizaMenus();
}

void TfCad_Usuario::btnAtribuiOSClick() {
  PermissoesOS os(dm_, dm_.UsuarioEditado(), Inteiro(edtCod_Empresa_));
  // The step captures the local object by reference, which holds because PorEntradaSelecionada
  // runs it before returning and does not keep it.
  PorEntradaSelecionada(trvPermissoesDisponiveis_, [&](int32_t entrada) { os.Atribui(entrada); });
}

void TfCad_Usuario::btnRetiraOSClick() {
  PermissoesOS os(dm_, dm_.UsuarioEditado(), Inteiro(edtCod_Empresa_));
  PorEntradaSelecionada(trvPermissoesUsuario_, [&](int32_t entrada) { os.Retira(entrada); });
}

int TfCad_Usuario::UsuarioJaTemPermissao(int32_t entrada) {
  return PermissoesOS(dm_, dm_.UsuarioEditado(), Inteiro(edtCod_Empresa_)).UsuarioJaTemPermissao(entrada);
}

int32_t TfCad_Usuario::CriarMenuPersonalizado() {
  // Any open user is written to the rows first, so the menu is made from what is on screen.
  if (dm_.cdsUsuario.IsOpen() && dm_.cdsUsuario.RowCount() > 0) GravaControlesNasLinhas();
  // The full name is needed: inside the class the short one means this method, which takes no
  // argument.
  return packages::usuarios::CriarMenuPersonalizado(dm_);
}

// ---- Save -----------------------------------------------------------------------------

bool TfCad_Usuario::IsValidData() { return ValidaDados(); }

void TfCad_Usuario::DbEditChange(QWidget* sender) {
  TfCadastro::DbEditChange(sender);
  // The account-expiry date matters only for an account that expires.
  if (sender == rdgContaExpira_) {
    const platform::db::Value valor = rdgContaExpira_->Valor();
    edtValidade_->setEnabled(!valor.IsNull() && platform::db::FormatValue(valor) == "1");
  }
}

// The order matters: check the controls, write them to the rows, store, and only then clear the
// form for the next user. Any exception on the way ends in the alert of Protegido, with the form
// still on the same user.
void TfCad_Usuario::btnOKClick() {
  Protegido("gravar o usuário", [this] {
    if (!ValidaDados()) {
      dm_.Funcoes().Alerta("Há campos obrigatórios a serem preenchidos.", kInformacao);
      MarcaFaltantes();
      return;
    }
    GravaControlesNasLinhas();
    EdicaoUsuario edicao;
    edicao.senha = edtSenha_->text().toStdString();
    // False is a refusal with a known reason, not an error; MostraRecusa reads the reason from the
    // module. The password stays in its edit, so it need not be typed again.
    if (!dm_.Salvar(edicao)) {
      MostraRecusa();
      return;
    }
    arvore_->SetAlterado(false);
    edtSenha_->clear();
    // The form stays open for the next user, and says so, or the empty form
    // with its next code would read as the user gone.
    dm_.Funcoes().Alerta("Usuário \"" + edtNome_->text().trimmed().toStdString() + "\" gravado com o código " +
                             std::to_string(dm_.UsuarioEditado()) +
                             ".\r\nA janela fica aberta para o cadastro do próximo usuário.",
                         kInformacao);
    // Comes after the message, which still needs the name and the code of the user just stored.
    AbreUsuario(0);
    MostraUsuario();
    EmpresasDisponiveis();
    edtCod_Empresa_->clear();
    edtDesc_Empresa_->clear();
    // Makes TabSheet2Show load the permissions of the new user instead of keeping the tabs built
    // for the previous one.
    empresaAlterada_ = true;
    indiceAnterior_ = 0;
    pageCadastro()->setCurrentIndex(0);
  });
}

void TfCad_Usuario::btnCancelarClick() {
  // Before the base drops the pending row: only a user never stored.
  try {
    // A failure is reported and the cancel goes on, so the person is not held in the form by it.
    DescartaSeNovo();
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(
        std::string("Erro ao descartar as permissões já gravadas do usuário não salvo.\r[") + e.what() + "]",
        platform::kAlertaErro);
  }
  TfCadastro::btnCancelarClick();
}

// Takes the person to where the refused data can be corrected. indiceAnterior_ is set before each
// jump so that pageCadastroChange treats it as already handled and does not check and write again.
// Reasons without a case leave the form where it is.
void TfCad_Usuario::MostraRecusa() {
  switch (dm_.UltimaRecusa()) {
    case TdmUsuario::Recusa::kObrigatorios:
      MarcaFaltantes();
      break;
    case TdmUsuario::Recusa::kEmpresa:
      indiceAnterior_ = pageCadastro()->indexOf(tabEmpresas_);
      pageCadastro()->setCurrentWidget(tabEmpresas_);
      break;
    case TdmUsuario::Recusa::kLogin:
      indiceAnterior_ = 0;
      pageCadastro()->setCurrentIndex(0);
      edtLogin_->setFocus();
      break;
    case TdmUsuario::Recusa::kEmail:
      // The e-mail page is kept hidden; a stored address it refuses can
      // only be mended there, so it shows.
      if (QWidget* edit = CampoEmail(dm_.CampoRecusado())) {
        pageCadastro()->setTabVisible(pageCadastro()->indexOf(tabEmail_), true);
        indiceAnterior_ = pageCadastro()->indexOf(tabEmail_);
        pageCadastro()->setCurrentWidget(tabEmail_);
        edit->setFocus();
      }
      break;
    default:
      break;
  }
  // The tabs were freed as the focus went to OK: back on them, they show again.
  if (pageCadastro()->currentWidget() == tabPermissoes_ && painel_->Paginas()->count() == 0) TabSheet2Show();
}

// Finds the e-mail control by the field it shows, not by its object name. The cast goes from the
// data-aware interface to the widget that carries it, and gives null, like an unknown field, if
// there is none.
QWidget* TfCad_Usuario::CampoEmail(const std::string& campo) const {
  for (pui::DataAwareControl* controle : pui::ControlesDoFormulario(tabEmail_)) {
    if (controle->DataField() == campo) return dynamic_cast<QWidget*>(controle);
  }
  return nullptr;
}

// ---- Keys and link labels ----------------------------------------------------------------

namespace {

// Tests the Alt bit alone, so Alt together with other modifiers also counts.
bool AltBaixo(const QKeyEvent& tecla) {
  return tecla.key() == Qt::Key_Down && (tecla.modifiers() & Qt::AltModifier);
}

}  // namespace

// Returning true tells eventFilter to stop the key there, so the edit does not see it. Going
// through the button keeps a disabled button from opening the search.
bool TfCad_Usuario::edtCodGrupoKeyDown(const QKeyEvent& tecla) {
  if (!AltBaixo(tecla)) return false;
  btnLocalizaGrupo_->click();
  return true;
}

bool TfCad_Usuario::edtCod_EmpresaKeyDown(const QKeyEvent& tecla) {
  if (!AltBaixo(tecla)) return false;
  btnLocalizaEmpresa_->click();
  return true;
}

bool TfCad_Usuario::edtCod_PerfilKeyDown(const QKeyEvent& tecla) {
  if (!AltBaixo(tecla)) return false;
  // Found by name because the constructor keeps no member for this button; the name must stay the
  // one set there.
  findChild<QPushButton*>("btnPesq_Perfil")->click();
  return true;
}

// Only marks the change. Switching at each digit would load company 1 on the way to company 12, so
// the switch waits until the edit is left.
void TfCad_Usuario::edtCod_EmpresaChange() { empresaAlterada_ = true; }

void TfCad_Usuario::Label12Click() {
  // Without the permission the register does not open, but the groups are still read again below.
  if (dm_.Funcoes().BuscaPermissaoUsuario(867)) dm_.Funcoes().ExecutaRotina("491", "", "", true, "1000");
  dm_.AbreGrupos(dm_.Funcoes().Usr_ID());
}

void TfCad_Usuario::Label17Click() {
  dm_.Funcoes().ExecutaRotina("688", "", "", true, "1000");
  EmpresasDisponiveis();
}

void TfCad_Usuario::Label18Click() { Label17Click(); }

void TfCad_Usuario::Label30Click() {
  if (dm_.Funcoes().BuscaPermissaoUsuario(868)) dm_.Funcoes().ExecutaRotina("578", "", "", true, "1000");
  dm_.AbrePerfis();
}

// Returning true consumes the key; whatever is not handled here goes on to the base.
bool TfCad_Usuario::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if (objeto == edtCodGrupo_ && edtCodGrupoKeyDown(*tecla)) return true;
    if (objeto == edtCod_Empresa_ && edtCod_EmpresaKeyDown(*tecla)) return true;
    if (objeto == edtCod_Perfil_ && edtCod_PerfilKeyDown(*tecla)) return true;
    if (tecla->key() == Qt::Key_Space && (objeto == trvDisponiveis_ || objeto == trvAutorizadas_)) {
      const QString anterior = trvDisponiveis_->currentItem() ? trvDisponiveis_->currentItem()->text(0) : QString();
      Protegido("mover a empresa", [&] {
        if (objeto == trvDisponiveis_) {
          btnAtribuiEmpresaClick();
          // Back to the company that was chosen, as the list is filled again.
          LocalizaDefeito(trvDisponiveis_, anterior);
        } else {
          btnRetiraEmpresaClick();
        }
      });
      // Done outside the protected step, so the focus returns to the tree even after an error and
      // the space bar can be used again.
      static_cast<QWidget*>(objeto)->setFocus();
      return true;
    }
  }
  return TfCadastro::eventFilter(objeto, evento);
}

}  // namespace packages::usuarios::ui
