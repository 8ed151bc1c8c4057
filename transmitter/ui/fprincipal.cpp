/*
 * Runs the main window: it builds the screen and turns switches, timers, tray and menu events into
 * calls on orquestrador_. The constructor ends with FormCreate, which checks the database and
 * picks the company; the first show event runs FormShow, whose setChecked calls start the saved
 * services. The switches are shared state: Ligado and Ligar read and set them for the
 * orchestrator, and the timers and warnings depend on them. One embedded window at a time lives in
 * panelForms, tracked by formFilho_. Closing goes through EncerrarSemPerguntar, which marks the
 * exit, closes that window, waits for the workers and then leaves the event loop.
 */
#include "transmitter/ui/fprincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>
#include <sstream>

#include "platform/core/date_time.h"
#include "platform/core/link_free_open.h"
#include "platform/ui/qt_dialogs.h"
#include "transmitter/ui/excecao_aplicacao.h"
#include "transmitter/ui/fconfiguracao.h"
#include "transmitter/ui/fdashboard.h"
#include "transmitter/ui/flog.h"
#include "transmitter/ui/fremocao_fila.h"

namespace transmitter {
namespace {

// The length is passed along because a string_view need not end in a null byte.
QString Texto(std::string_view texto) {
  return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// The product logo at the bottom right, grey or in colour.
QPixmap LogoProduto(bool colorido) {
  QPixmap pixmap(120, 32);
  // A new QPixmap has undefined content, so it is filled before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colorido ? QColor(0, 112, 192) : QColor(150, 150, 150));
  QFont fonte = painter.font();
  fonte.setPointSize(14);
  fonte.setBold(true);
  painter.setFont(fonte);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, "Varejon");
  return pixmap;
}

// ItemMenu sets this property and eventFilter tests it. The filter then casts the object to
// QWidget without a check, so it belongs on widgets only.
constexpr const char* kTeclaMenu = "menu";

}  // namespace

// The order matters: the widgets exist before the orchestrator receives *this, and the
// orchestrator exists before FormCreate, whose banner reads it. servicos must bring a tray, which
// is used here without a null test.
TFPrincipal::TFPrincipal(TDmZozerirorad& dm, ServicosPrincipal servicos)
    : dm_(dm), servicos_(std::move(servicos)) {
  setObjectName("TFPrincipal");
  setWindowTitle(kTituloAplicacao);
  setMinimumSize(800, 599);
  ConstruirTela();

  // The callbacks below capture this, so the orchestrator must not outlive the window; the
  // destructor resets it first.
  ConfigOrquestrador config;
  config.pastaPrograma = dm_.PastaPrograma();
  config.pastaExecucao = dm_.PastaExecucao();
  config.log = &dm_.LogZozerirorad();
  config.dialogs = servicos_.dialogs;
  config.tray = servicos_.tray;
  config.postToUi = platform::QtUiPoster();
  config.omieAtivo = [this] { return funcBasico().AtivoOmie(); };
  config.saibWebAtivo = [this] { return dm_.SaibWebAtivo(); };
  config.dashboardAtivo = [this] { return dm_.DashboardAtivoOuFalha(); };
  config.dashboardOnline = [this] { return dm_.DashboardOnline(); };
  config.lerIntervaloOmie = [this] { return dm_.LerIntervaloOmie(); };
  config.fabricas = servicos_.fabricas;
  config.aoExcecao = [this](const char* mensagem) { ApplicationEvents1Exception(dm_, mensagem); };
  config.tomarFila = servicos_.tomarFila;
  config.liberarFila = servicos_.liberarFila;
  config.filaTomada = servicos_.filaTomada;
  // Redraws the banner at once when the queue changes, without waiting for the next tick of
  // tmrEstatistica.
  config.aoMudarFila = [this] { MostrarAvisoNfce(); };
  orquestrador_ = std::make_unique<OrquestradorServicos>(std::move(config), *this);

  servicos_.tray->SetHint(kTituloAplicacao);
  servicos_.tray->OnDuploClique = [this] { Protegido(dm_, [this] { trayDblClick(); }); };
  // Sees key presses before the controls do (Esc closes the embedded window first).
  qApp->installEventFilter(this);
  // Comes last because it uses the widgets and the orchestrator. Protegido keeps a failure from
  // leaving the constructor, so the window still exists after one.
  Protegido(dm_, [this] { FormCreate(); });
}

TFPrincipal::~TFPrincipal() {
  // Cuts the ties that lead back to this object: the application filter, the tray callback and the
  // orchestrator with its lambdas. The orchestrator goes while the switches still exist, since Qt
  // deletes child widgets later, in the QWidget destructor.
  qApp->removeEventFilter(this);
  servicos_.tray->OnDuploClique = nullptr;
  orquestrador_.reset();
}

// ---- Building ------------------------------------------------------------------

QCheckBox* TFPrincipal::Switch(const char* nome, const QString& texto) {
  auto* chk = new QCheckBox(texto, this);
  chk->setObjectName(nome);
  return chk;
}

// Comes back stopped, and repeats once started, so a tick meant to run once must stop the timer
// itself. The name matters beyond this class: the settings window finds tmrForcarSincronismo by
// it.
QTimer* TFPrincipal::Timer(const char* nome, int intervalo) {
  auto* timer = new QTimer(this);
  timer->setObjectName(nome);
  timer->setInterval(intervalo);
  return timer;
}

// Returns the number alone and keeps its caption in the "legenda" property, so that code placing
// or hiding the number can reach the caption too. The caption's name is derived: "lblEnviadosOmie"
// gives "lblLegendaOmie".
QLabel* TFPrincipal::Contador(const char* nome, const char* legenda, QWidget* pai) {
  auto* numero = new QLabel("0", pai);
  numero->setObjectName(nome);
  QFont fonte = numero->font();
  fonte.setBold(true);
  fonte.setPointSize(fonte.pointSize() + 4);
  numero->setFont(fonte);
  auto* rotulo = new QLabel(legenda, pai);
  rotulo->setObjectName(QString(nome).replace("lblEnviados", "lblLegenda"));
  numero->setProperty("legenda", QVariant::fromValue(static_cast<QObject*>(rotulo)));
  return numero;
}

// Skipping three characters drops the prefix, so "lblConfig" gives "panelConfig"; lbl must
// therefore be at least that long. Arrow and caption both carry the menu property, so a click on
// either works. coluna needs a layout before this call.
QLabel* TFPrincipal::ItemMenu(QWidget* coluna, const char* img, const char* lbl, const QString& texto) {
  auto* painel = new QFrame(coluna);
  painel->setObjectName(QString("panel") + (lbl + 3));
  auto* linha = new QHBoxLayout(painel);
  auto* imagem = new QLabel(QString::fromUtf8("▶"), painel);
  imagem->setObjectName(img);
  auto* rotulo = new QLabel(texto, painel);
  rotulo->setObjectName(lbl);
  linha->addWidget(imagem);
  linha->addWidget(rotulo, 1);
  for (QLabel* l : {imagem, rotulo}) {
    l->setCursor(Qt::PointingHandCursor);
    l->setProperty(kTeclaMenu, true);
    l->installEventFilter(this);
  }
  coluna->layout()->addWidget(painel);
  return rotulo;
}

// Builds the menu column, the area for embedded windows and the bottom bar, then connects events
// and creates the timers. No stored choice or company is read yet: FormCreate and FormShow do
// that.
void TFPrincipal::ConstruirTela() {
  auto* raiz = new QVBoxLayout(this);
  auto* meio = new QHBoxLayout();
  raiz->addLayout(meio, 1);

  auto* coluna = new QWidget(this);
  coluna->setObjectName("panelMenu");
  coluna->setFixedWidth(250);
  coluna->setAttribute(Qt::WA_StyledBackground);
  coluna->setStyleSheet("#panelMenu { background: #2d3e50; } #panelMenu QLabel { color: white; }");
  auto* colunaLayout = new QVBoxLayout(coluna);
  meio->addWidget(coluna);

  panelEmpresas = new QWidget(coluna);
  panelEmpresas->setObjectName("panelEmpresas");
  auto* empresas = new QVBoxLayout(panelEmpresas);
  empresas->setContentsMargins(0, 0, 0, 0);
  auto* lblEmpresas = new QLabel("Selecione a empresa para inciar o sincronismo", panelEmpresas);
  lblEmpresas->setWordWrap(true);
  empresas->addWidget(lblEmpresas);
  cmbEmpresas = new QComboBox(panelEmpresas);
  cmbEmpresas->setObjectName("cmbEmpresas");
  empresas->addWidget(cmbEmpresas);
  colunaLayout->addWidget(panelEmpresas);

  imgLogo = new QLabel(coluna);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setFixedHeight(80);
  imgLogo->setAlignment(Qt::AlignCenter);
  colunaLayout->addWidget(imgLogo);

  auto* contadores = new QWidget(coluna);
  contadores->setObjectName("panelContadores");
  auto* grade = new QGridLayout(contadores);
  lblEnviadosSefaz = Contador("lblEnviadosSefaz", "Sefaz", contadores);
  lblEnviadosSaib = Contador("lblEnviadosSaib", "SaibWeb", contadores);
  lblEnviadosOmie = Contador("lblEnviadosOmie", "Omie", contadores);
  lblEnviadosDashboard = Contador("lblEnviadosDashboard", "Dash.", contadores);
  int col = 0;
  for (QLabel* numero : {lblEnviadosSefaz, lblEnviadosSaib, lblEnviadosOmie, lblEnviadosDashboard}) {
    // The caption comes back out of the property Contador set and goes above its number. col moves
    // on only after the number is placed, so both share a column.
    grade->addWidget(qobject_cast<QLabel*>(numero->property("legenda").value<QObject*>()), 0, col);
    grade->addWidget(numero, 1, col++);
  }
  colunaLayout->addWidget(contadores);
  // Two lines (a label breaks lines at LF only) that wrap further when the
  // column is narrower than a line.
  lblUltimoSincronismoOmie = new QLabel(QString::fromUtf8("Último sincronismo Omie\nainda não sincronizado!"), coluna);
  lblUltimoSincronismoOmie->setObjectName("lblUltimoSincronismoOmie");
  lblUltimoSincronismoOmie->setTextFormat(Qt::PlainText);
  lblUltimoSincronismoOmie->setWordWrap(true);
  colunaLayout->addWidget(lblUltimoSincronismoOmie);

  ItemMenu(coluna, "imgDashboard", "lblDashboard", "Dashboard envios");
  ItemMenu(coluna, "imgRemocaoFila", "lblRemocaoFila", QString::fromUtf8("Gerenciamento fila NFC-e"));
  ItemMenu(coluna, "imglLog", "lbllLog", QString::fromUtf8("Log transmissão e sincronismo"));
  ItemMenu(coluna, "imgConfig", "lblConfig", QString::fromUtf8("Configurações"));
  colunaLayout->addStretch(1);

  // What holds the NFC-e sending back, above whatever window is open: the
  // counters alone show notes waiting, not why.
  auto* direita = new QVBoxLayout();
  lblAvisoNfce = new QLabel(this);
  lblAvisoNfce->setObjectName("lblAvisoNfce");
  // Messages can hold paths and error texts; plain text shows their characters as written.
  lblAvisoNfce->setTextFormat(Qt::PlainText);
  lblAvisoNfce->setWordWrap(true);
  lblAvisoNfce->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblAvisoNfce->setStyleSheet(
      "#lblAvisoNfce { background: #fdecea; color: #8a1c12; border: 1px solid #e0a39c; padding: 6px; }");
  lblAvisoNfce->hide();
  direita->addWidget(lblAvisoNfce);
  panelForms = new QWidget(this);
  panelForms->setObjectName("panelForms");
  panelForms->setAttribute(Qt::WA_StyledBackground);
  panelForms->setStyleSheet("#panelForms { background: #fafafa; border: 1px solid #d0d0d0; }");
  // AbrirFormFilho adds each embedded window to this layout, so panelForms must have one.
  auto* forms = new QVBoxLayout(panelForms);
  forms->setContentsMargins(0, 0, 0, 0);
  direita->addWidget(panelForms, 1);
  meio->addLayout(direita, 1);

  auto* barra = new QHBoxLayout();
  raiz->addLayout(barra);
  chkEnvioNfce = Switch("chkEnvioNfce", "Envio de NFC-e");
  chkEnvioSaib = Switch("chkEnvioSaib", "Envio SaibWeb");
  chkSincronismoOmie = Switch("chkSincronismoOmie", "Sinconismo Omie");
  chkSincronismoDashboard = Switch("chkSincronismoDashboard", "Sinconismo Dashboard");
  chkIniciarComWindows = Switch("chkIniciarComWindows", "Iniciar com Windows");
  for (QCheckBox* chk : {chkEnvioNfce, chkEnvioSaib, chkSincronismoOmie, chkSincronismoDashboard, chkIniciarComWindows}) {
    // Each switch keeps its whole caption; the stretch takes what is left.
    chk->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    barra->addWidget(chk);
  }
  barra->addStretch(1);
  imgProduto = new QLabel(this);
  imgProduto->setObjectName("imgProduto");
  imgProduto->setPixmap(LogoProduto(false));
  imgProduto->setCursor(Qt::PointingHandCursor);
  imgProduto->installEventFilter(this);
  barra->addWidget(imgProduto);

  // Connected while every box is still off, so building the screen starts nothing. From here on
  // each change of state runs a handler, whether it comes from FormShow, Ligar or the user.
  LigarEventos(chkEnvioNfce, &TFPrincipal::chkEnvioNfceOn, &TFPrincipal::chkEnvioNfceOff);
  LigarEventos(chkEnvioSaib, &TFPrincipal::chkEnvioSaibOn, &TFPrincipal::chkEnvioSaibOff);
  LigarEventos(chkSincronismoOmie, &TFPrincipal::chkSincronismoOmieOn, &TFPrincipal::chkSincronismoOmieOff);
  LigarEventos(chkSincronismoDashboard, &TFPrincipal::chkSincronismoDashboardOn,
               &TFPrincipal::chkSincronismoDashboardOff);
  QObject::connect(chkIniciarComWindows, &QCheckBox::toggled, this, [this](bool ligado) {
    Protegido(dm_, [&] { dm_.ConfigurarIniciarComWindows(ligado); });
  });
  // activated comes from a user's choice and not from a change made in code, so filling the box
  // does not run the handler.
  QObject::connect(cmbEmpresas, &QComboBox::activated, this,
                   [this](int) { Protegido(dm_, [this] { cmbEmpresasSelect(); }); });

  // The intervals from 1 to 100 ms are not periods: they put a single step after the event in
  // progress, and the tick stops its timer.
  tmrEstatistica = Timer("tmrEstatistica", 1000);
  tmrFechar = Timer("tmrFechar", 10);
  tmrMinimizar = Timer("tmrMinimizar", 1);
  tmrIniciarEnvio = Timer("tmrIniciarEnvio", 100);
  tmrLimparMemoria = Timer("tmrLimparMemoria", 10000);
  tmrForcarSincronismo = Timer("tmrForcarSincronismo", 10);
  // Connected without Protegido because the tick protects its own reads and must still reach its
  // restart check after a failure.
  QObject::connect(tmrEstatistica, &QTimer::timeout, this, [this] { tmrEstatisticaTimer(); });
  QObject::connect(tmrFechar, &QTimer::timeout, this, [this] { Protegido(dm_, [this] { tmrFecharTimer(); }); });
  QObject::connect(tmrMinimizar, &QTimer::timeout, this, [this] { Protegido(dm_, [this] { tmrMinimizarTimer(); }); });
  QObject::connect(tmrIniciarEnvio, &QTimer::timeout, this, [this] { tmrIniciarEnvioTimer(); });
  QObject::connect(tmrLimparMemoria, &QTimer::timeout, this,
                   [this] { Protegido(dm_, [this] { tmrLimparMemoriaTimer(); }); });
  QObject::connect(tmrForcarSincronismo, &QTimer::timeout, this,
                   [this] { Protegido(dm_, [this] { tmrForcarSincronismoTimer(); }); });
}

// ---- Start ---------------------------------------------------------------------

void TFPrincipal::FormCreate() {
  dm_.GravarLog("#iniciando#");
  // Without a connection no company is loaded and no service starts: the user is told and the
  // program ends.
  if (!dm_.Conectado()) {
    const std::string& erro = dm_.ErroConexao();
    dm_.GravarLog("#dberror:" + erro + "#");
    // Shown as written: an upper-cased path names another file.
    const QString texto = QString::fromUtf8("ATENÇÃO\r\r\rNão foi possível conectar no Varejon.\r\r") +
                          Texto(dm_.FalhaConexao().Texto('\r'));
    servicos_.dialogs->Alerta(texto.toStdString(), platform::kAlertaErro, false);
    // The exit waits for a tick because QCoreApplication::exit has no effect before the event loop
    // runs. FormShow also takes this active timer as the sign to start nothing.
    tmrFechar->start();
    return;
  }
  dm_.GravarLog("#dbok#");
  const int empresas = CarregarEmpresas(dm_.EmpresaPreSelecionada());
  // The box is shown from two companies up. One company, none (0) and a list that could not be
  // read (-1) all hide it.
  panelEmpresas->setVisible(empresas > 1);
  AplicarEmpresa();
  // The answer is kept because AvisoBanner runs at every tick and reads the field instead of
  // asking again.
  semConfiguracaoFiscal_ = !dm_.AlgumaEmpresaComConfiguracaoFiscal();
  MostrarAvisoNfce();
}

// Returns the number of companies, or -1 when there is no list to be had. An id of -1 means that
// none is preselected. Entries are appended without clearing the box, so a second call would list
// them twice.
int TFPrincipal::CarregarEmpresas(int id) {
  const std::optional<std::vector<Empresa>> empresas = dm_.CarregarEmpresas();
  if (!empresas) return -1;
  bool achou = false;
  int contadas = 0;
  QSignalBlocker bloqueio(cmbEmpresas);
  for (const Empresa& empresa : *empresas) {
    cmbEmpresas->addItem(Texto(empresa.nome), empresa.id);
    ++contadas;
    if (id != -1 && empresa.id == id) achou = true;
  }
  // Qt selects the first entry by itself when an empty box is filled. Going back to -1 keeps a
  // company nobody picked from being taken as chosen.
  cmbEmpresas->setCurrentIndex(-1);
  if (achou) SelecionarEmpresa(id);
  return contadas;
}

void TFPrincipal::SelecionarEmpresa(int32_t id) {
  // By id, never by name: a head office and its branch often share their
  // legal name, and the name would pick the first of them.
  // Selecting in code never runs the user's selection handler.
  QSignalBlocker bloqueio(cmbEmpresas);
  // findData gives -1 for an id that is not in the list, which leaves nothing selected.
  cmbEmpresas->setCurrentIndex(cmbEmpresas->findData(id));
}

// Copies the choice into funcBasico(), from where cmbEmpresasSelect later reads it back. With
// nothing selected the id and name there stay as they were, but the logo is loaded again either
// way.
void TFPrincipal::AplicarEmpresa() {
  if (cmbEmpresas->currentIndex() >= 0) {
    funcBasico().SetEmp_ID(cmbEmpresas->currentData().toInt());
    funcBasico().SetEmp_NOME(cmbEmpresas->currentText().toStdString());
  }
  CarregarLogo();
}

void TFPrincipal::CarregarLogo() {
  // Without a selection the logo is asked for with id 0.
  const int32_t id = cmbEmpresas->currentIndex() >= 0 ? cmbEmpresas->currentData().toInt() : 0;
  const std::string logo = dm_.LogoEmpresa(id);
  QPixmap imagem;
  if (!logo.empty() &&
      imagem.loadFromData(reinterpret_cast<const uchar*>(logo.data()), static_cast<uint>(logo.size()))) {
    // The image fits inside the label without distortion: one of 400 by 200 in a label of 230 by
    // 80 becomes 160 by 80.
    imgLogo->setPixmap(imagem.scaled(imgLogo->width(), imgLogo->height(), Qt::KeepAspectRatio));
  } else {
    // A company without a logo shows none: never the one chosen before it.
    imgLogo->clear();
  }
}

void TFPrincipal::cmbEmpresasSelect() {
  // The box already shows the new company at this point, so a refusal must put the old one back,
  // taken from Emp_ID. The test is on the orchestrator's references and not on the switches, so a
  // worker still ending blocks the change too.
  if (orquestrador_->AlgumaReferencia()) {
    servicos_.dialogs->Alerta("Antes de mudar a empresa desative as tarefas do zozerirorad.",
                              platform::kAlertaInformacao, false);
    SelecionarEmpresa(funcBasico().Emp_ID());
    return;
  }
  // The new id is set first, then the remembered activations are dropped, and only then is the
  // screen asked which services to show. In another order it could show those of the previous
  // company.
  AplicarEmpresa();
  // Omie and SaibWeb as the chosen company has them, never as the company
  // chosen before it had them.
  dm_.EsquecerAtivacoes();
  MostrarServicosDaEmpresa();
}

void TFPrincipal::MostrarServicosDaEmpresa() {
  // Changes visibility only; a switch that gets hidden keeps its checked state.
  const bool omie = dm_.OmieAtivo();
  const bool dashboard = dm_.DashboardAtivo();
  for (QWidget* w : {static_cast<QWidget*>(chkSincronismoOmie), static_cast<QWidget*>(lblUltimoSincronismoOmie)}) {
    w->setVisible(omie);
  }
  for (QLabel* numero : {lblEnviadosOmie, lblEnviadosDashboard}) {
    const bool visivel = numero == lblEnviadosOmie ? omie : dashboard;
    numero->setVisible(visivel);
    // The caption lies in another cell of the grid and has to be hidden along with its number.
    qobject_cast<QWidget*>(numero->property("legenda").value<QObject*>())->setVisible(visivel);
  }
  chkEnvioSaib->setVisible(dm_.SaibWebAtivo());
  chkSincronismoDashboard->setVisible(dashboard);
}

void TFPrincipal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event also comes when the window returns from the tray. The flag limits FormShow to the
  // first one, and is set before the call so that a failure does not lead to a second run.
  if (mostrada_) return;
  mostrada_ = true;
  Protegido(dm_, [this] { FormShow(); });
}

void TFPrincipal::FormShow() {
  chkIniciarComWindows->setChecked(dm_.IniciaComWindows());
  // FormCreate started this timer after a failed connection, so no service may start; its tick
  // ends the program.
  if (tmrFechar->isActive()) {
    dm_.GravarLog("#finalizando#");
    return;
  }
  // Hiding is left to the timer, so it happens after this show event and not inside it.
  if (!naBandeja_ && !dm_.Argumentos().empty() && dm_.Argumentos().front() == "minimize") {
    dm_.GravarLog("#minimizando#");
    tmrMinimizar->start();
  }
  MostrarServicosDaEmpresa();
  // isHidden tells the box's own state, just set by MostrarServicosDaEmpresa; isVisible would
  // depend on the window as well.
  const bool dashboard = !chkSincronismoDashboard->isHidden();
  tmrIniciarEnvio->start();
  chkIniciarComWindows->setChecked(dm_.IniciaComWindows());
  // Each setChecked that turns a box on raises toggled and so starts its service; a stored false
  // on a box that is off does nothing. The lines therefore fix the starting order: Omie
  // synchronisation, NFC-e, SaibWeb, dashboard. A start that throws is logged in LigarEventos and
  // the next lines still run.
  chkSincronismoOmie->setChecked(dm_.LerStart(kStartSyncOmie));
  chkEnvioNfce->setChecked(dm_.LerStart(kStartEnvioNfce));
  chkEnvioSaib->setChecked(dm_.LerStart(kStartSyncSaib));
  chkSincronismoDashboard->setChecked(dashboard && dm_.LerStart(kStartSyncDashboard));
  if (!chkEnvioNfce->isChecked() && !chkSincronismoOmie->isChecked() && !chkSincronismoDashboard->isChecked()) {
    tmrLimparMemoria->start();
  }
  // Today's counts once, also with every service off: the column's design
  // "0" would be a count nobody made. The tick goes on only while a service runs.
  tmrEstatistica->start();
  // Saved choices that started nothing (a service not active for the
  // company) leave the queue to a transmitter that would work it.
  orquestrador_->LiberarFilaSeOciosa();
  MostrarAvisoNfce();
}

// ---- Switches --------------------------------------------------------------------

static QCheckBox* SwitchDe(QCheckBox* nfce, QCheckBox* omie, QCheckBox* saib, QCheckBox* dashboard, Servico servico) {
  // Ligado and Ligar share this mapping, so they cannot read one box and set another. A new
  // Servico needs a case here: without one it would fall to the NFC-e switch.
  switch (servico) {
    case Servico::kNfce:
      return nfce;
    case Servico::kSyncOmie:
      return omie;
    case Servico::kSaib:
      return saib;
    case Servico::kDashboard:
      return dashboard;
  }
  return nfce;
}

bool TFPrincipal::Ligado(Servico servico) const {
  return SwitchDe(chkEnvioNfce, chkSincronismoOmie, chkEnvioSaib, chkSincronismoDashboard, servico)->isChecked();
}

// Has the effect of a click: a change of state raises toggled and runs the on- or off-handler.
// Setting the state a box already has does nothing.
void TFPrincipal::Ligar(Servico servico, bool ligado) {
  SwitchDe(chkEnvioNfce, chkSincronismoOmie, chkEnvioSaib, chkSincronismoDashboard, servico)->setChecked(ligado);
}

void TFPrincipal::HabilitarEstatistica() { tmrEstatistica->start(); }

// Pending events run inside this call, so a click, a tick or a request to close can re-enter the
// window while the caller waits. The encerrando_ tests are there for such cases.
void TFPrincipal::ProcessarMensagens() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TFPrincipal::LigarEventos(QCheckBox* chk, void (TFPrincipal::*on)(), void (TFPrincipal::*off)()) {
  // toggled fires only on a change of state, whether the user or code flips it.
  QObject::connect(chk, &QCheckBox::toggled, this, [this, on, off](bool ligado) {
    // The inner lambda may hold references because Protegido runs it before returning.
    Protegido(dm_, [&] { (this->*(ligado ? on : off))(); });
  });
}

void TFPrincipal::chkEnvioNfceOn() { orquestrador_->Iniciar(Servico::kNfce); }

// The inner Protegido lets the banner be redrawn even if Parar throws; the one in LigarEventos
// alone would end the handler there.
void TFPrincipal::chkEnvioNfceOff() {
  // The banner speaks for a running worker only: it goes with the switch.
  Protegido(dm_, [this] { orquestrador_->Parar(Servico::kNfce); });
  MostrarAvisoNfce();
}

void TFPrincipal::chkSincronismoOmieOn() { orquestrador_->Iniciar(Servico::kSyncOmie); }

void TFPrincipal::chkSincronismoOmieOff() { orquestrador_->Parar(Servico::kSyncOmie); }

void TFPrincipal::chkEnvioSaibOn() { orquestrador_->Iniciar(Servico::kSaib); }

void TFPrincipal::chkEnvioSaibOff() { orquestrador_->Parar(Servico::kSaib); }

void TFPrincipal::chkSincronismoDashboardOn() { orquestrador_->Iniciar(Servico::kDashboard); }

void TFPrincipal::chkSincronismoDashboardOff() { orquestrador_->Parar(Servico::kDashboard); }

// Empty when no worker exists or the switch is off; otherwise the worker's own text, which may be
// empty too.
std::string TFPrincipal::AvisoNfce() const {
  // Only a switch that is on speaks for its worker: one still ending says nothing new.
  const ServiceWorker* worker = orquestrador_->Worker(Referencia::kNfce);
  return worker == nullptr || !chkEnvioNfce->isChecked() ? std::string() : worker->Aviso();
}

std::string TFPrincipal::AvisoOmie() const {
  // The sender runs beside the NFC-e worker, under the same switch.
  const ServiceWorker* worker = orquestrador_->Worker(Referencia::kOmieNfce);
  return worker == nullptr || !chkEnvioNfce->isChecked() ? std::string() : worker->Aviso();
}

// Joins the warnings one per line, starting with the NFC-e text. The line break is added only when
// something stands before it, so "A", an empty part and "C" give two lines with no blank one
// between.
std::string TFPrincipal::AvisoBanner() const {
  // A counters file that cannot be read is told whatever the switches say.
  std::string aviso = AvisoNfce();
  // So is money Omie took whose record could not be kept.
  if (const ServiceWorker* omie = orquestrador_->Worker(Referencia::kOmieNfce)) {
    // Asked without looking at the switch, unlike AvisoOmie, so the alert stays for as long as the
    // orchestrator has this worker.
    const std::string alerta = omie->Alerta();
    if (!alerta.empty()) aviso += (aviso.empty() ? "" : "\n") + alerta;
  }
  const std::string& contadores = dm_.AvisoContadores();
  if (!contadores.empty()) aviso += (aviso.empty() ? "" : "\n") + contadores;
  if (semConfiguracaoFiscal_) aviso += (aviso.empty() ? "" : "\n") + std::string(kSemConfiguracaoFiscal);
  if (const std::string fila = orquestrador_->AvisoFila(); !fila.empty()) aviso += (aviso.empty() ? "" : "\n") + fila;
  // A file of the run-time folder refused because something else stands
  // under its name: the work that needed it stopped, and the banner says so.
  std::istringstream recusas(platform::Recusas());
  for (std::string recusa; std::getline(recusas, recusa);) {
    // Leaves out a refusal the banner already contains, for example inside a worker's text. An
    // empty line is found in any text and so adds nothing.
    if (aviso.find(recusa) == std::string::npos) aviso += (aviso.empty() ? "" : "\n") + recusa;
  }
  return aviso;
}

// Follows the same worker and switch as AvisoNfce but asks for the cancellations. The dashboard
// window shows it under its own tile.
std::string TFPrincipal::AvisoCancelamentosNfce() const {
  const ServiceWorker* worker = orquestrador_->Worker(Referencia::kNfce);
  return worker == nullptr || !chkEnvioNfce->isChecked() ? std::string() : worker->AvisoCancelamentos();
}

// An empty text hides the label, and the space goes to the embedded window below it.
void TFPrincipal::MostrarAvisoNfce() {
  const QString aviso = Texto(AvisoBanner());
  if (lblAvisoNfce->text() != aviso) lblAvisoNfce->setText(aviso);
  lblAvisoNfce->setVisible(!aviso.isEmpty());
}

// ---- Timers ------------------------------------------------------------------------

void TFPrincipal::tmrEstatisticaTimer() {
  // The timer stops on entry, and the test at the end decides whether it goes on. That test stands
  // outside Protegido, so a failed read does not end the refresh. With all four switches off this
  // tick is the last until HabilitarEstatistica or another start.
  tmrEstatistica->stop();
  Protegido(dm_, [this] {
    // One reading of the clock serves all four counts, so they belong to the same day.
    const platform::TDateTime hoje = platform::Now();
    lblEnviadosDashboard->setText(TextoContador(dm_.LerContadorTela(hoje, platform::kDashboardSucesso)));
    lblEnviadosSaib->setText(TextoContador(dm_.LerContadorTela(hoje, platform::kSaibSucesso)));
    lblEnviadosOmie->setText(TextoContador(dm_.LerContadorTela(hoje, platform::kNfceOmieSucesso)));
    lblEnviadosSefaz->setText(TextoContador(dm_.LerContadorTela(hoje, platform::kNfceSefazSucesso)));
    MostrarAvisoNfce();
    const platform::TDateTime ultimo = dm_.UltimoSincronismoOmie();
    lblUltimoSincronismoOmie->setText(
        ultimo == 0 ? QString::fromUtf8("Último sincronismo Omie\nainda não sincronizado!")
                    : QString::fromUtf8("Último sincronismo Omie\n") +
                          Texto(platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", ultimo)));
  });
  if (chkEnvioNfce->isChecked() || chkEnvioSaib->isChecked() || chkSincronismoOmie->isChecked() ||
      chkSincronismoDashboard->isChecked()) {
    tmrEstatistica->start();
  }
}

void TFPrincipal::tmrMinimizarTimer() {
  // Stopped first, since the timer would otherwise fire again after a millisecond and minimise
  // once more.
  tmrMinimizar->stop();
  MinimizarBandeja();
}

// Its tick only stops it: the services start from FormShow's switches.
void TFPrincipal::tmrIniciarEnvioTimer() { tmrIniciarEnvio->stop(); }

void TFPrincipal::tmrFecharTimer() {
  tmrFechar->stop();
  FinalizarAplicacao();
}

// FormCreate leads here through tmrFechar when the connection failed. No switch has been turned on
// in that case, so there is no worker to wait for, unlike in EncerrarSemPerguntar.
void TFPrincipal::FinalizarAplicacao() {
  servicos_.tray->SetAnimado(false);
  servicos_.tray->SetVisivel(false);
  // exit, not quit: quit would first ask every window to close.
  QCoreApplication::exit(0);
}

void TFPrincipal::tmrLimparMemoriaTimer() {
  // Memory is released while these services are idle. Once one is on the timer stops, and turning
  // the switch off does not start it again.
  if (chkEnvioNfce->isChecked() || chkSincronismoOmie->isChecked() || chkEnvioSaib->isChecked()) {
    tmrLimparMemoria->stop();
    return;
  }
  servicos_.memoria->LiberarMemoria();
}

void TFPrincipal::tmrForcarSincronismoTimer() {
  // The timer repeats every 10 ms, so it is stopped before the work: one request gives one
  // synchronisation.
  tmrForcarSincronismo->stop();
  // A program on its way out starts no synchronisation: the close waits for
  // every worker, and a new one would keep it waiting.
  if (encerrando_) return;
  orquestrador_->ForcarSincronismo();
}

// ---- Tray ----------------------------------------------------------------------------

void TFPrincipal::MinimizarBandeja() {
  if (!servicos_.tray->Disponivel()) {
    // No notification area: an ordinary minimise keeps the window on the
    // task bar, the only way back.
    showMinimized();
    return;
  }
  // Must be set before showMinimized: that call changes the window state, and changeEvent would
  // otherwise ask for a second trip to the tray.
  naBandeja_ = true;
  showMinimized();
  hide();
  servicos_.tray->SetVisivel(true);
  // The icon moves only while the NFC-e switch is on.
  servicos_.tray->SetAnimado(chkEnvioNfce->isChecked());
}

// Clearing naBandeja_ lets changeEvent send the next minimise to the tray again. The show event
// raised here does not run FormShow, because mostrada_ is already set.
void TFPrincipal::RestaurarBandeja() {
  naBandeja_ = false;
  showNormal();
  show();
  servicos_.tray->SetVisivel(false);
  servicos_.tray->SetAnimado(chkEnvioNfce->isChecked());
  platform::SetaFoco(this);
}

void TFPrincipal::trayDblClick() { RestaurarBandeja(); }

void TFPrincipal::ApplicationEvents1Minimize() {
  // Hidden once the state change is through.
  QTimer::singleShot(0, this, [this] { Protegido(dm_, [this] { MinimizarBandeja(); }); });
}

void TFPrincipal::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Takes a minimise made by the user to the tray. naBandeja_ leaves out the one MinimizarBandeja
  // makes itself, and without a notification area the window stays on the task bar.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && !naBandeja_ && servicos_.tray->Disponivel()) {
    ApplicationEvents1Minimize();
  }
}

// ---- Embedded windows ----------------------------------------------------------------

void TFPrincipal::ExecutarMenu(const QString& nome) {
  // The entry is recognised by part of its object name, so "imgConfig" and "lblConfig" open the
  // same window. The tests do not exclude one another: a new menu name must contain just one of
  // these words, or two windows would open in turn.
  FecharFormFilho();
  if (nome.contains("Dashboard")) AbrirFormFilho("TFDashboard", "Dashboard");
  if (nome.contains("Remocao")) AbrirFormFilho("TFRemocaoFila", QString::fromUtf8("Gerenciamento fila NFC-e"));
  if (nome.contains("Log")) AbrirFormFilho("TFLog", "Log");
  if (nome.contains("Config")) AbrirFormFilho("TFConfiguracao", QString::fromUtf8("Configuração"));
}

// Replaces the embedded window by the one named. Returns false for an unknown name, and also when
// building or showing it throws a std::exception, which is not logged here. In both cases the
// previous window is already closed.
bool TFPrincipal::AbrirFormFilho(const char* classe, const QString& titulo) {
  FecharFormFilho();
  try {
    const std::string nome = classe;
    JanelaEmbutida* janela = nullptr;
    if (nome == "TFDashboard") {
      // The NFC-e tile receives the whole banner text and not just AvisoNfce; the Omie and
      // cancellation tiles get their own texts.
      janela = new TFDashboard(
          dm_, panelForms, [this] { return AvisoBanner(); }, [this] { return AvisoOmie(); },
          [this] { return AvisoCancelamentosNfce(); });
    }
    if (nome == "TFRemocaoFila") janela = new TFRemocaoFila(dm_, panelForms);
    if (nome == "TFLog") janela = new TFLog(dm_, panelForms);
    if (nome == "TFConfiguracao") janela = new TFConfiguracao(dm_, *servicos_.dialogs, panelForms);
    if (janela == nullptr) return false;
    janela->setWindowTitle(titulo);
    janela->OnFechar = [this, janela] {
      // The comparison keeps a window that closes late from clearing the pointer to the one opened
      // after it.
      if (formFilho_ == janela) formFilho_ = nullptr;
    };
    panelForms->layout()->addWidget(janela);
    janela->show();
    formFilho_ = janela;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TFPrincipal::FecharFormFilho() {
  // close() runs the window's closeEvent, which is where the settings window stores its interval;
  // deleting it directly would skip that.
  if (formFilho_) formFilho_->close();
}

void TFPrincipal::FormKeyPress() {
  // Esc peels off one layer per press: the embedded window first, and with none open the main
  // window, whose closeEvent asks for confirmation.
  if (formFilho_) {
    formFilho_->close();
  } else {
    close();
  }
}

// Serves every menu entry, not just the dashboard's; nome says which label was clicked.
void TFPrincipal::lblDashboardClick(const QString& nome) { ExecutarMenu(nome); }

void TFPrincipal::lblRemocaoFilaMouseEnter(QWidget* entrada) {
  // Only when the holder is a panel.
  if (auto* painel = qobject_cast<QFrame*>(entrada->parentWidget())) painel->setFrameShape(QFrame::StyledPanel);
}

void TFPrincipal::lblRemocaoFilaMouseLeave(QWidget* entrada) {
  if (auto* painel = qobject_cast<QFrame*>(entrada->parentWidget())) painel->setFrameShape(QFrame::NoFrame);
}

// Installed on the application, so events of other objects pass here too. Returning true consumes
// an event; whatever is not handled must go on to the base class, or controls would stop
// responding.
bool TFPrincipal::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Key events also reach objects that are not widgets, such as the QWindow, and the cast drops
    // those. The window() test leaves Esc in a dialog to that dialog.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) {
      Protegido(dm_, [this] { FormKeyPress(); });
      return true;
    }
  }
  if (watched->property(kTeclaMenu).toBool()) {
    auto* entrada = static_cast<QWidget*>(watched);
    // Only the release is consumed. Enter and Leave change the frame of the entry and still travel
    // on to the label.
    if (event->type() == QEvent::MouseButtonRelease) {
      const QString nome = watched->objectName();
      Protegido(dm_, [&] { lblDashboardClick(nome); });
      return true;
    }
    if (event->type() == QEvent::Enter) lblRemocaoFilaMouseEnter(entrada);
    if (event->type() == QEvent::Leave) lblRemocaoFilaMouseLeave(entrada);
  }
  if (watched == imgProduto) {
    if (event->type() == QEvent::Enter) imgProduto->setPixmap(LogoProduto(true));
    if (event->type() == QEvent::Leave) imgProduto->setPixmap(LogoProduto(false));
    if (event->type() == QEvent::MouseButtonRelease) {
      Protegido(dm_, [this] { servicos_.navegador->Abrir(servicos_.siteProduto); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Closing -------------------------------------------------------------------------

void TFPrincipal::closeEvent(QCloseEvent* event) {
  // Set once the workers have ended, so a further close passes without a question.
  if (fechando_) {
    event->accept();
    return;
  }
  // Refused at first, so a "no", an exception or a repeated request leaves the window open. It is
  // accepted only after EncerrarSemPerguntar has returned.
  event->ignore();
  // A close asked for again while the first one waits for the workers.
  if (encerrando_) return;
  Protegido(dm_, [&] {
    if (!FormCloseQuery()) return;
    EncerrarSemPerguntar();
    event->accept();
  });
}

bool TFPrincipal::FormCloseQuery() {
  const QString pergunta = QString::fromUtf8("ATENÇÃO\r\r\rVocê está prestes a fechar o ") +
                           QString::fromUtf8(kTituloAplicacao) + ".\r\rQuer realmente fazer isso?";
  // Any answer other than yes keeps the program running.
  return servicos_.dialogs->Alerta(pergunta.toStdString(), platform::kAlertaAviso, true) == platform::kMrYes;
}

void TFPrincipal::EncerrarSemPerguntar() {
  if (encerrando_) return;
  dm_.GravarLog("#fechando#");
  // Raised before the wait for the workers, during which events may be handled: a second close or
  // a forced synchronisation must find it set.
  encerrando_ = true;
  // NaoGuardado reads this property to skip its alert, so it must be set before the embedded
  // window closes. Otherwise an interval that cannot be stored would hold the exit at a dialog.
  setProperty(kPropriedadeEncerrando, true);
  // The embedded window closes as it does on any other way out of it: the
  // settings window stores the Omie interval typed in it.
  Protegido(dm_, [this] { FecharFormFilho(); });
  if (servicos_.aoEncerrar) servicos_.aoEncerrar();
  // AlgumaReferencia covers a worker whose switch is already off but which is still ending. With
  // no switch on and no reference there is nothing to wait for.
  if (chkEnvioNfce->isChecked() || chkEnvioSaib->isChecked() || chkSincronismoOmie->isChecked() ||
      chkSincronismoDashboard->isChecked() || orquestrador_->AlgumaReferencia()) {
    orquestrador_->PararTodosEAguardar();
  }
  // Comes after the wait, because from here on closeEvent lets the window go.
  fechando_ = true;
  servicos_.tray->SetAnimado(false);
  servicos_.tray->SetVisivel(false);
  // exit, not quit: quit would first ask every window to close.
  QCoreApplication::exit(0);
}

}  // namespace transmitter
