#include "transmitter/ui/fconfiguracao.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "transmitter/ui/excecao_aplicacao.h"

namespace transmitter {

TFConfiguracao::TFConfiguracao(TDmZozerirorad& dm, platform::Dialogs& dialogs, QWidget* parent)
    : JanelaEmbutida("TFConfiguracao", QString::fromUtf8("CONFIGURAÇÃO ZOZERIRORAD / SINCRONISMO"), parent),
      dm_(dm),
      FFuncoes(&dialogs) {
  auto* grupo = new QGroupBox("Iniciar automaticamente", this);
  auto* colunas = new QVBoxLayout(grupo);
  Corpo()->addWidget(grupo);
  chkIniciarNFCe = Switch("chkIniciarNFCe", "Envio de NFC-e", &TFConfiguracao::chkIniciarNFCeOn,
                          &TFConfiguracao::chkIniciarNFCeOff);
  chkIniciarSincronismoOmie = Switch("chkIniciarSincronismoOmie", "Sincronismo dados Omie",
                                     &TFConfiguracao::chkIniciarSincronismoOmieOn,
                                     &TFConfiguracao::chkIniciarSincronismoOmieOff);
  chkIniciarSincronismoSaib = Switch("chkIniciarSincronismoSaib", "Sincronismo SaibWeb       ",
                                     &TFConfiguracao::chkIniciarSincronismoSaibOn,
                                     &TFConfiguracao::chkIniciarSincronismoSaibOff);
  chkIniciarDashboard = Switch("chkIniciarDashboard", QString::fromUtf8("Sincronização Dashboard   "),
                               &TFConfiguracao::chkIniciarDashboardOn, &TFConfiguracao::chkIniciarDashboardOff);
  chkIniciarComWindows = Switch("chkIniciarComWindows", "Zozerirorad com Windows",
                                &TFConfiguracao::chkIniciarComWindowsOn, &TFConfiguracao::chkIniciarComWindowsOff);
  for (QCheckBox* chk : {chkIniciarNFCe, chkIniciarSincronismoOmie, chkIniciarSincronismoSaib, chkIniciarDashboard,
                         chkIniciarComWindows}) {
    colunas->addWidget(chk);
  }

  panelOmieSincronismo = new QGroupBox("Intervalo sincronismo OMIE", this);
  panelOmieSincronismo->setObjectName("panelOmieSincronismo");
  auto* omie = new QVBoxLayout(panelOmieSincronismo);
  omie->addWidget(new QLabel("Tempo em minutos", panelOmieSincronismo));
  edtIntervaloSincronismoOmie = new QSpinBox(panelOmieSincronismo);
  edtIntervaloSincronismoOmie->setObjectName("edtIntervaloSincronismoOmie");
  edtIntervaloSincronismoOmie->setRange(0, 100000);
  edtIntervaloSincronismoOmie->setToolTip("Digite o tempo em minutos para sincronizar com o OMIE.");
  omie->addWidget(edtIntervaloSincronismoOmie);
  Button1 = new QPushButton("Sincronizar AGORA!", panelOmieSincronismo);
  Button1->setObjectName("Button1");
  omie->addWidget(Button1);
  Corpo()->addWidget(panelOmieSincronismo);
  Corpo()->addStretch(1);
  grupo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Protegido(dm_, [this] { Button1Click(); }); });
}

QCheckBox* TFConfiguracao::Switch(const char* nome, const QString& texto, void (TFConfiguracao::*on)(),
                                  void (TFConfiguracao::*off)()) {
  auto* chk = new QCheckBox(texto, this);
  chk->setObjectName(nome);
  // toggled fires only on a change of state, also when code sets it.
  QObject::connect(chk, &QCheckBox::toggled, this, [this, on, off](bool ligado) {
    Protegido(dm_, [&] { (this->*(ligado ? on : off))(); });
  });
  return chk;
}

void TFConfiguracao::FormShow() {
  Protegido(dm_, [this] {
    edtIntervaloSincronismoOmie->setValue(dm_.LerIntervaloOmie());
    const bool omie = dm_.OmieAtivo();
    chkIniciarSincronismoOmie->setVisible(omie);
    panelOmieSincronismo->setVisible(omie);
    if (omie) chkIniciarSincronismoOmie->setChecked(dm_.LerStart(kStartSyncOmie));
    const bool saib = dm_.SaibWebAtivo();
    chkIniciarSincronismoSaib->setVisible(saib);
    if (saib) chkIniciarSincronismoSaib->setChecked(dm_.LerStart(kStartSyncSaib));
    const bool dashboard = dm_.DashboardAtivo();
    chkIniciarDashboard->setVisible(dashboard);
    if (dashboard) chkIniciarDashboard->setChecked(dm_.LerStart(kStartSyncDashboard));
    chkIniciarNFCe->setChecked(dm_.LerStart(kStartEnvioNfce));
    chkIniciarComWindows->setChecked(dm_.IniciaComWindows());
  });
}

void TFConfiguracao::closeEvent(QCloseEvent* event) {
  Protegido(dm_, [this] { FormCloseQuery(); });
  JanelaEmbutida::closeEvent(event);
}

void TFConfiguracao::FormCloseQuery() { dm_.GravarIntervaloOmie(edtIntervaloSincronismoOmie->value()); }

void TFConfiguracao::Button1Click() {
  if (FFuncoes.Alerta("Confirma a sincronização agora?", platform::kAlertaAviso, true) != platform::kMrYes) return;
  auto* timer = ComponentePrincipal<QTimer>(this, "tmrForcarSincronismo");
  if (timer == nullptr) return;
  timer->start();
  close();
}

}  // namespace transmitter
