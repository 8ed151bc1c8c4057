/*
 * Shows a tile per service with its waiting and sent numbers, read through dm_. The constructor
 * builds the tiles and a stopped timer; FormShow starts it, and each tick stops it, rewrites the
 * labels and starts it again if the closing check allows. Numbers are found by the object names
 * given to Tile, so a name used in the tick must match one used in the constructor. The warning
 * texts come from callbacks that are asked afresh at each tick.
 */
#include "transmitter/ui/fdashboard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

#include "transmitter/ui/excecao_aplicacao.h"

namespace transmitter {

// The callbacks run for as long as the timer does, so whatever they capture must outlive this
// view.
TFDashboard::TFDashboard(TDmZozerirorad& dm, QWidget* parent, std::function<std::string()> avisoNfce,
                         std::function<std::string()> avisoOmie, std::function<std::string()> avisoCancelados)
    : JanelaEmbutida("TFDashboard", "DASHBOARD", parent),
      dm_(dm),
      avisoNfce_(std::move(avisoNfce)),
      avisoOmie_(std::move(avisoOmie)),
      avisoCancelados_(std::move(avisoCancelados)) {
  auto* grade = new QGridLayout();
  Corpo()->addLayout(grade);
  // The main window has a label named lblEnviadosSefaz too. Numero searches below this view only,
  // so the two do not mix.
  QWidget* sefaz = Tile("panelSefaz", "SEFAZ NFC-e", "lblAguardandoSefaz", "lblEnviadosSefaz");
  lblAvisoSefaz = Aviso(sefaz, "lblAvisoSefaz");
  grade->addWidget(sefaz, 0, 0);
  QWidget* sefazCancelados = Tile("panelSefazCancelados", "SEFAZ NFC-e Cancelados", "lblAguardandoSefazCancelados",
                                  "lblEnviadosSefazCancelados");
  lblAvisoSefazCancelados = Aviso(sefazCancelados, "lblAvisoSefazCancelados");
  grade->addWidget(sefazCancelados, 0, 1);
  panelSaib = Tile("panelSaib", "SaibWeb vendas da loja", "lblAguardandoSaib", "lblEnviadosSaib");
  panelDashboard = Tile("panelDashboard", "Dashboard vendas da loja", "lblAguardandoDashboard", "lblEnviadosDashboard");
  panelOmieNFCe = Tile("panelOmieNFCe", "Omie NFC-e", "lblAguardandoOmie", "lblEnviadosOmie");
  lblAvisoOmie = Aviso(panelOmieNFCe, "lblAvisoOmie");
  panelOmieNFCeCancelados = Tile("panelOmieNFCeCancelados", "Omie NFC-e Cancelados", "lblAguardandoOmieCancelados",
                                 "lblEnviadosOmieCancelados");
  grade->addWidget(panelSaib, 1, 0);
  grade->addWidget(panelDashboard, 1, 1);
  grade->addWidget(panelOmieNFCe, 2, 0);
  grade->addWidget(panelOmieNFCeCancelados, 2, 1);
  auto* sincronismo = new QGroupBox(QString::fromUtf8("Omie Sincronização"), this);
  sincronismo->setObjectName("panelOmieSincronismo");
  auto* linhas = new QVBoxLayout(sincronismo);
  linhas->addWidget(new QLabel(QString::fromUtf8("Último sincronismo"), sincronismo));
  lblUltimoSincronismoOmie = new QLabel(QString::fromUtf8("ainda não sincronizado!"), sincronismo);
  lblUltimoSincronismoOmie->setObjectName("lblUltimoSincronismoOmie");
  linhas->addWidget(lblUltimoSincronismoOmie);
  panelOmieSincronismo = sincronismo;
  grade->addWidget(panelOmieSincronismo, 3, 0, 1, 2);
  Corpo()->addStretch(1);

  // Left stopped here: FormShow starts it once the tiles exist.
  tmrEstatistica = new QTimer(this);
  tmrEstatistica->setObjectName("tmrEstatistica");
  tmrEstatistica->setInterval(1000);
  QObject::connect(tmrEstatistica, &QTimer::timeout, this, [this] { tmrEstatisticaTimer(); });
}

// Captions go in row 0 and numbers in row 1; row 2 stays free for Aviso. The number labels are not
// returned, since Numero finds them by name.
QWidget* TFDashboard::Tile(const char* painel, const QString& titulo, const char* aguardando, const char* enviados) {
  auto* tile = new QGroupBox(titulo, this);
  tile->setObjectName(painel);
  auto* grade = new QGridLayout(tile);
  grade->addWidget(new QLabel("Aguardando", tile), 0, 0);
  grade->addWidget(new QLabel("Transmitidas", tile), 0, 1);
  for (auto [nome, coluna] : {std::pair{aguardando, 0}, std::pair{enviados, 1}}) {
    auto* numero = new QLabel("0", tile);
    numero->setObjectName(nome);
    QFont fonte = numero->font();
    // Eight points above the inherited size: a 9-point font gives 17.
    fonte.setPointSize(fonte.pointSize() + 8);
    fonte.setBold(true);
    numero->setFont(fonte);
    grade->addWidget(numero, 1, coluna);
  }
  return tile;
}

// Needs a tile built by Tile, because the result of the grid cast is used without a test.
QLabel* TFDashboard::Aviso(QWidget* tile, const char* nome) {
  // Under the waiting number: why that work waits.
  auto* aviso = new QLabel(tile);
  aviso->setObjectName(nome);
  // Plain text shows characters such as "<" as written; by default Qt may take such a text for
  // markup.
  aviso->setTextFormat(Qt::PlainText);
  aviso->setWordWrap(true);
  aviso->setStyleSheet(QString("#%1 { color: #8a1c12; }").arg(nome));
  aviso->hide();
  qobject_cast<QGridLayout*>(tile->layout())->addWidget(aviso, 2, 0, 1, 2);
  return aviso;
}

// An unset callback and an empty answer end alike, with the line hidden. A text that has not
// changed is left alone.
void TFDashboard::MostrarAviso(QLabel* label, const std::function<std::string()>& aviso) {
  const QString texto = aviso ? QString::fromStdString(aviso()) : QString();
  if (label->text() != texto) label->setText(texto);
  label->setVisible(!texto.isEmpty());
}

void TFDashboard::FormShow() {
  Protegido(dm_, [this] {
    // Started before the reads below, so a read that throws still leaves the view refreshing. The
    // first numbers come about a second later; until then a new view shows 0.
    tmrEstatistica->start();
    const bool omie = dm_.OmieAtivo();
    for (QWidget* w : {panelOmieNFCe, panelOmieNFCeCancelados, panelOmieSincronismo}) w->setVisible(omie);
    panelSaib->setVisible(dm_.SaibWebAtivo());
    panelDashboard->setVisible(dm_.DashboardAtivo());
  });
}

// A name that matches no label is skipped without a word, so a misspelt one shows as a number
// stuck at 0.
void TFDashboard::Numero(const char* label, std::string_view chave, platform::TDateTime hoje) {
  if (auto* numero = findChild<QLabel*>(label)) numero->setText(TextoContador(dm_.LerContadorTela(hoje, chave)));
}

void TFDashboard::tmrEstatisticaTimer() {
  // Stopped on entry and restarted at the end, the timer counts its second from the end of the
  // work, and a nested event loop cannot run the tick inside itself.
  tmrEstatistica->stop();
  Protegido(dm_, [this] {
    // Read once, so every count of this tick belongs to the same day even if midnight passes
    // meanwhile.
    const platform::TDateTime hoje = platform::Now();
    // Counters of a service that is not active are not read, as FormShow hides their tiles.
    if (dm_.OmieAtivo()) {
      Numero("lblAguardandoOmie", platform::kNfceOmieAguardando, hoje);
      Numero("lblEnviadosOmie", platform::kNfceOmieSucesso, hoje);
      MostrarAviso(lblAvisoOmie, avisoOmie_);
      Numero("lblAguardandoOmieCancelados", platform::kNfceOmieAguardandoCancelados, hoje);
      Numero("lblEnviadosOmieCancelados", platform::kNfceOmieSucessoCancelados, hoje);
      const platform::TDateTime ultimo = dm_.UltimoSincronismoOmie();
      lblUltimoSincronismoOmie->setText(
          ultimo == 0 ? QString::fromUtf8("ainda não sincronizado!")
                      : QString::fromStdString(platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", ultimo)));
    }
    if (dm_.SaibWebAtivo()) {
      Numero("lblAguardandoSaib", platform::kSaibAguardando, hoje);
      Numero("lblEnviadosSaib", platform::kSaibSucesso, hoje);
    }
    if (dm_.DashboardAtivo()) {
      Numero("lblAguardandoDashboard", platform::kDashboardAguardando, hoje);
      Numero("lblEnviadosDashboard", platform::kDashboardSucesso, hoje);
    }
    // The SEFAZ tiles depend on no activation, so they are read at every tick.
    Numero("lblAguardandoSefaz", platform::kNfceSefazAguardando, hoje);
    MostrarAviso(lblAvisoSefaz, avisoNfce_);
    Numero("lblEnviadosSefaz", platform::kNfceSefazSucesso, hoje);
    Numero("lblAguardandoSefazCancelados", platform::kNfceSefazAguardandoCancelados, hoje);
    Numero("lblEnviadosSefazCancelados", platform::kNfceSefazSucessoCancelados, hoje);
    MostrarAviso(lblAvisoSefazCancelados, avisoCancelados_);
  });
  // Keeps refreshing only while something can change the numbers.
  Protegido(dm_, [this] {
    // The switch belongs to the main window and is looked up by name; a missing one counts as off.
    // This part has its own Protegido, so a failed read above does not end the refresh. With the
    // switch off and neither SaibWeb nor Omie active, the timer rests until FormShow runs again.
    auto* nfce = ComponentePrincipal<QCheckBox>(this, "chkEnvioNfce");
    const bool nfceLigado = nfce != nullptr && nfce->isChecked();
    if (nfceLigado || dm_.SaibWebAtivo() || dm_.OmieAtivo()) tmrEstatistica->start();
  });
}

}  // namespace transmitter
