/*
 * Builds the e-mail and FTP groups of the server settings and carries their values between the
 * edits, the two data sets and the Servidores object. A preset button writes its group's edits
 * into the row, lets Servidores change that row, then loads the controls and decides the banners
 * again. The mail-server picker takes the same path with a chosen register row in place of a
 * preset. The two live tests read the edits directly and talk to the server through ForaDaJanela,
 * between a wait message that opens and one that closes.
 */
#include "packages/configuracoes/ui/painel_servidores.h"
#include "packages/configuracoes/ui/controles_conf.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <QEvent>
#include <QMetaObject>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/fora_da_janela.h"
#include "packages/common/ui/link_label.h"
#include "platform/core/dialogs.h"
#include "platform/core/prompts.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

// Adds a caption and its bound edit as one row of the grid. The object name is the key by which
// Edit finds the field later; a caption with a click action also gets a name, "lnk" plus the
// edit's, such as "lnkedtSmtp".
pui::DbEdit* Campo(QGridLayout* grade, int linha, const char* legenda, const char* campo, const char* nome,
                   QWidget* dono, bool senha = false, const std::function<void()>& aoClicar = {}) {
  auto* edit = new pui::DbEdit(campo, dono);
  edit->setObjectName(nome);
  if (senha) edit->setEchoMode(QLineEdit::Password);
  auto* rotulo = new QLabel(Q(legenda), dono);
  if (aoClicar) {
    rotulo->setObjectName(QString("lnk") + nome);
    pui::LigaLink(rotulo, aoClicar);
  }
  rotulo->setBuddy(edit);
  grade->addWidget(rotulo, linha, 0);
  grade->addWidget(edit, linha, 1);
  return edit;
}

// Host names are typed in lower case: the banners compare them with the
// presets' hosts as they stand.
void Minusculas(QLineEdit* edit) {
  // textEdited fires for the user's typing and not for setText, so the setText below does not call
  // this again, and a value loaded from a row keeps its case.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
    const QString minusculo = texto.toLower();
    if (minusculo == texto) return;
    // setText sends the cursor to the end, so its place is kept: "A" typed in the middle of "loja"
    // gives "loAja" with the cursor at 3, and it must stay at 3 in "loaja", not jump to 5.
    const int cursor = edit->cursorPosition();
    edit->setText(minusculo);
    edit->setCursorPosition(cursor);
  });
}

QPushButton* Botao(QLayout* layout, const char* texto, const char* nome, QWidget* dono) {
  auto* b = new QPushButton(Q(texto), dono);
  b->setObjectName(nome);
  // In a dialog, Enter pressed in a field would otherwise click an auto-default button and so
  // apply a preset or start a test.
  b->setAutoDefault(false);
  layout->addWidget(b);
  return b;
}

}  // namespace

// The group a control sits in decides its row: everything under grpEmail_ is loaded from and
// written to CONF_NFE, everything under grpFtp_ goes with CONF_SISTEMA. A new field must therefore
// be placed in the group whose table has its column.
PainelServidores::PainelServidores(EditorConfSistema& editor, PresetsServidores presets, QWidget* parent)
    : QWidget(parent), editor_(editor), servidores_(editor.Dm(), std::move(presets)) {
  setObjectName("PainelServidores");
  auto* layout = new QVBoxLayout(this);

  // The server and port captions link to the register of the product's servers.
  const auto link = [this] { Label85Click(); };
  grpEmail_ = new QGroupBox(Q("E-mail"), this);
  grpEmail_->setObjectName("grpEmail");
  auto* email = new QVBoxLayout(grpEmail_);
  auto* botoesEmail = new QHBoxLayout();
  connect(Botao(botoesEmail, "Smtp Varejon", "btnSmtpVarejon", grpEmail_), &QPushButton::clicked, this,
          [this] { btnSmtpVarejonClick(); });
  connect(Botao(botoesEmail, "Smtp Terceiros", "btnSmtpTerceiros", grpEmail_), &QPushButton::clicked, this,
          [this] { btnSmtpTerceirosClick(); });
  connect(Botao(botoesEmail, "...", "btnPesqServEmail", grpEmail_), &QPushButton::clicked, this,
          [this] { btnPesqServEmailClick(); });
  connect(Botao(botoesEmail, "Testar E-mail", "Button2", grpEmail_), &QPushButton::clicked, this,
          [this] { Button2Click(); });
  email->addLayout(botoesEmail);
  bannerSmtp_ = new QLabel(Q("Usando SMTP Varejon"), grpEmail_);
  bannerSmtp_->setObjectName("lblUsandoSmtp");
  email->addWidget(bannerSmtp_);
  // The fields have a widget of their own, so Banners can hide them in one step while the buttons
  // above stay within reach.
  auto* camposEmail = new QWidget(grpEmail_);
  camposEmail->setObjectName("pnlCamposEmail");
  auto* gradeEmail = new QGridLayout(camposEmail);
  auto* smtp = Campo(gradeEmail, 0, "Servidor de e-mail (SMTP)", "CNFE_EMAIL_SMTP", "edtSmtp", camposEmail, false, link);
  smtp->setMaxLength(50);
  Minusculas(smtp);
  Campo(gradeEmail, 1, "Porta (SMTP)", "CNFE_EMAIL_PORTA", "edtSmtpPorta", camposEmail, false, link)->setMaxLength(10);
  Campo(gradeEmail, 2, "Nome", "CNFE_EMAIL_NAME", "edtEmailNome", camposEmail)->setMaxLength(50);
  // The emitter's address of the NF-e tab, the same column: what it holds.
  Campo(gradeEmail, 3, "E-mail", "CNFE_EMAIL", "edtEmail", camposEmail)->setMaxLength(100);
  Campo(gradeEmail, 4, "Usuário", "CNFE_EMAIL_USUARIO", "edtEmailUsuario", camposEmail)->setMaxLength(50);
  Campo(gradeEmail, 5, "Senha", "CNFE_EMAIL_SENHA", "edtEmailSenha", camposEmail, true)->setMaxLength(50);
  gradeEmail->addWidget(new pui::DbCheckBox("CNFE_EMAIL_AUT_SSL", Q("SSL"), camposEmail), 6, 0);
  gradeEmail->addWidget(new pui::DbCheckBox("CNFE_EMAIL_AUT_TLS", Q("TLS"), camposEmail), 6, 1);
  email->addWidget(camposEmail);
  layout->addWidget(grpEmail_);

  grpFtp_ = new QGroupBox(Q("FTP"), this);
  grpFtp_->setObjectName("grpFtp");
  auto* ftp = new QVBoxLayout(grpFtp_);
  auto* botoesFtp = new QHBoxLayout();
  connect(Botao(botoesFtp, "FTP Varejon", "btnFTPVarejon", grpFtp_), &QPushButton::clicked, this,
          [this] { btnFTPVarejonClick(); });
  connect(Botao(botoesFtp, "FTP Terceiros", "btnFTPTerceiros", grpFtp_), &QPushButton::clicked, this,
          [this] { btnFTPTerceirosClick(); });
  connect(Botao(botoesFtp, "Testar FTP", "Button6", grpFtp_), &QPushButton::clicked, this,
          [this] { Button6Click(); });
  ftp->addLayout(botoesFtp);
  bannerFtp_ = new QLabel(Q("Usando FTP Varejon"), grpFtp_);
  bannerFtp_->setObjectName("lblUsandoFtp");
  ftp->addWidget(bannerFtp_);
  auto* camposFtp = new QWidget(grpFtp_);
  camposFtp->setObjectName("pnlCamposFtp");
  auto* gradeFtp = new QGridLayout(camposFtp);
  auto* endereco = Campo(gradeFtp, 0, "Endereço", "CSIS_FTP_SERVIDOR", "edtFtpServidor", camposFtp, false, link);
  endereco->setMaxLength(50);
  Minusculas(endereco);
  auto* porta = Campo(gradeFtp, 1, "Porta", "CSIS_FTP_PORTA", "edtFtpPort", camposFtp, false, link);
  porta->setMaxLength(10);
  // The pattern also accepts an empty port, and a validator holds back typing but not setText, so
  // a stored port with letters would still appear in the edit.
  porta->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), porta));
  Campo(gradeFtp, 2, "Usuário", "CSIS_FTP_USUARIO", "edtFtpUsuario", camposFtp)->setMaxLength(50);
  Campo(gradeFtp, 3, "Senha", "CSIS_FTP_SENHA", "edtFtpSenha", camposFtp, true)->setMaxLength(50);
  Campo(gradeFtp, 4, "Pasta", "CSIS_FTP_PASTA", "edtFtpPasta", camposFtp)->setMaxLength(100);
  ftp->addWidget(camposFtp);
  layout->addWidget(grpFtp_);
  layout->addStretch();
}

// Searches at any depth by the object name given in Campo and returns null for an unknown name.
// The tests use the result directly, so a renamed edit must be renamed there too.
QLineEdit* PainelServidores::Edit(const char* nome) const { return findChild<QLineEdit*>(nome); }

void PainelServidores::Label85Click() {
  TFuncoes& f = editor_.Funcoes();
  // Caught here because Qt does not support exceptions that pass through its event loop; the user
  // sees the reason as an alert.
  try {
    if (f.BuscaPermissaoUsuario(1624)) f.ExecutaRotina("1616", "", "", true, "1000");
  } catch (const std::exception& e) {
    f.Alerta(e.what(), platform::kAlertaErro);
  }
}

// Without an open row the e-mail controls stay as they are, but the banners are still decided. The
// FTP group is not loaded here; Recarrega does that.
void PainelServidores::Mostra() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0) pui::CarregaControles(grpEmail_, nfe, 0);
  Banners();
}

void PainelServidores::Grava() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0) {
    nfe.Edit(0);
    pui::GravaControles(grpEmail_, nfe, 0);
  }
}

// Goes through Mostra for the e-mail group and the banners, then loads the FTP group. Loading
// replaces what the edits hold, so a handler writes its own group into the row before it calls
// this.
void PainelServidores::Recarrega() {
  Mostra();
  db::DataSet& sistema = editor_.Dm().cdsConf_Sistema;
  if (sistema.IsOpen() && sistema.RowCount() > 0) pui::CarregaControles(grpFtp_, sistema, 0);
}

void PainelServidores::Banners() {
  // A banner over the fields while the product's own server is in use.
  bannerSmtp_->setVisible(servidores_.UsandoSmtpVarejon() && !servidores_.Presets().smtp.host.empty());
  // isHidden reads the banner's own flag. isVisible would be false while the panel itself is not
  // yet on the screen, and the fields would then come up together with the banner.
  findChild<QWidget*>("pnlCamposEmail")->setVisible(bannerSmtp_->isHidden());
  bannerFtp_->setVisible(servidores_.UsandoFtpVarejon() && !servidores_.Presets().ftp.host.empty());
  findChild<QWidget*>("pnlCamposFtp")->setVisible(bannerFtp_->isHidden());
}

// The typed fields go into the row first, since Servidores works on the row and not on the edits.
// The flag is false for the product's own server and true for a third party's.
void PainelServidores::btnSmtpVarejonClick() {
  Grava();
  servidores_.AtualizaDadosEmailVarejon(false);
  Recarrega();
}

void PainelServidores::btnSmtpTerceirosClick() {
  Grava();
  servidores_.AtualizaDadosEmailVarejon(true);
  Recarrega();
  // Done after Recarrega, whose Banners call may have shown the banner again: whoever chooses a
  // third-party server gets the fields to type into, whatever the row holds.
  bannerSmtp_->hide();
  findChild<QWidget*>("pnlCamposEmail")->show();
}

void PainelServidores::btnFTPVarejonClick() {
  // Written directly because Grava covers the e-mail group alone.
  pui::GravaControles(grpFtp_, editor_.Dm().cdsConf_Sistema, 0);
  servidores_.AtualizaDadosFtpVarejon(false);
  Recarrega();
}

void PainelServidores::btnFTPTerceirosClick() {
  pui::GravaControles(grpFtp_, editor_.Dm().cdsConf_Sistema, 0);
  servidores_.AtualizaDadosFtpVarejon(true);
  Recarrega();
  bannerFtp_->hide();
  findChild<QWidget*>("pnlCamposFtp")->show();
}

void PainelServidores::btnPesqServEmailClick() {
  TFuncoes& f = editor_.Funcoes();
  try {
    Grava();
    db::DataSet lista("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
    lista.SetCommandText(
        "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1, GENE_NUMBER2, GENE_NUMBER3, "
        "GENE_PAR1 FROM GENERICA "
        "WHERE GENE_TGEN_ID = 541 ORDER BY GENE_DESCR");
    lista.SetFieldDisplays({{"GENE_DESCR", "Servidor"}, {"GENE_NUMBER1", "Porta", "0"}});
    // The order of these names fixes the positions read below: 1 is the host, 2 the port, 3 the
    // security code. A row with 'smtp.ambos.exemplo', 465 and 3 is read back in that order.
    const std::string linha = f.Busca_Registro(lista, "GENE_DESCR;GENE_NUMBER1;GENE_NUMBER2;", "");
    std::optional<Servidores::ServidorEmail> escolhido;
    if (!linha.empty()) {
      const std::string codigo = f.ColunaBuscada(linha, 3);
      int64_t seguranca = 0;
      // An empty code, or one stoll cannot convert, counts as 0, so the host and port of the pick
      // are still applied.
      try {
        seguranca = codigo.empty() ? 0 : std::stoll(codigo);
      } catch (const std::exception&) {
      }
      escolhido = Servidores::ServidorEmail{f.ColunaBuscada(linha, 1), f.ColunaBuscada(linha, 2),
                                            seguranca};
    }
    // Called without a pick as well: the empty optional clears the host and port instead of
    // leaving the old ones.
    servidores_.AplicaServidorEmail(escolhido);
    Recarrega();
    if (QLineEdit* nome = Edit("edtEmailNome")) nome->setFocus();
  } catch (const std::exception& e) {
    f.Alerta(std::string("Erro ao pesquisar o servidor de e-mail.\r[") + e.what() + "]", platform::kAlertaErro);
  }
}

// Tries the values on the screen, so a server can be tested before the settings are stored. A
// missing or empty recipient ends it before the wait message opens.
void PainelServidores::Button2Click() {
  TFuncoes& f = editor_.Funcoes();
  if (f.Perguntas() == nullptr) return;
  const std::optional<std::string> destino =
      f.Perguntas()->InputBox("Teste de configurações do e-mail", "Digite um e-mail que receberá o teste.", "");
  if (!destino || destino->empty()) return;
  // The edits are copied here, on the UI thread, because widgets must not be touched from the
  // worker that sends the mail.
  DadosEmail dados;
  dados.smtp = Edit("edtSmtp")->text().toStdString();
  dados.porta = Edit("edtSmtpPorta")->text().toStdString();
  dados.nome = Edit("edtEmailNome")->text().toStdString();
  dados.email = Edit("edtEmail")->text().toStdString();
  dados.usuario = Edit("edtEmailUsuario")->text().toStdString();
  dados.senha = Edit("edtEmailSenha")->text().toStdString();
  // The check boxes get no object name, so they are told apart by their column.
  for (auto* caixa : grpEmail_->findChildren<pui::DbCheckBox*>()) {
    if (caixa->DataField() == "CNFE_EMAIL_AUT_SSL") dados.ssl = caixa->isChecked();
    if (caixa->DataField() == "CNFE_EMAIL_AUT_TLS") dados.tls = caixa->isChecked();
  }
  dados.arquivoCA = arquivoCA_;
  f.MSGAguarde("", true);
  std::string resposta;
  try {
    // The window keeps painting (and the wait message shows) while the server answers.
    const std::string para = *destino;
    resposta = pui::ForaDaJanela<std::string>(window(), [&dados, para] { return Servidores::TestaEmail(dados, para); });
  } catch (const std::exception& e) {
    resposta = std::string("Erro ao enviar:") + e.what();
  }
  // Placed after the catch so that the wait message closes on success and on failure alike.
  f.MSGAguarde("", false);
  if (!resposta.empty()) f.Alerta(resposta, platform::kAlertaInformacao);
}

void PainelServidores::Button6Click() {
  TFuncoes& f = editor_.Funcoes();
  // Given by position: server, port, user, password, folder. This order must follow the one
  // DadosFtp expects.
  DadosFtp dados{Edit("edtFtpServidor")->text().toStdString(), Edit("edtFtpPort")->text().toStdString(),
                 Edit("edtFtpUsuario")->text().toStdString(), Edit("edtFtpSenha")->text().toStdString(),
                 Edit("edtFtpPasta")->text().toStdString()};
  f.MSGAguarde("", true);
  std::string resposta;
  try {
    QWidget* janela = window();
    // Logged in: the wait box says so while the folder is tried. The box is
    // the window's: the worker hands the change over and waits for it.
    const auto conectado = [janela, &f] {
      QMetaObject::invokeMethod(
          janela, [&f] { f.MSGAguarde("Conectado com sucesso! Testando acesso a pasta...", true); },
          Qt::BlockingQueuedConnection);
    };
    resposta = pui::ForaDaJanela<std::string>(janela, [&dados, conectado] { return Servidores::TestaFtp(dados, conectado); });
  } catch (const std::exception& e) {
    // A port that is no number ends the test before any connection.
    resposta = e.what();
  }
  f.MSGAguarde("", false);
  // Shown for every outcome, unlike the mail test, which stays silent on an empty answer.
  f.Alerta(resposta, platform::kAlertaInformacao);
}

}  // namespace packages::configuracoes::ui
