/*
 * Shows the stored start-up choices as switches and writes each change back through dm_. FormShow
 * loads the controls, and because setChecked raises toggled on a change, loading can run the same
 * store handlers as a click. A store that throws puts the switch back to the stored value and ends
 * in NaoGuardado, which logs and then alerts. The interval takes another path: editing it writes
 * nothing, and closeEvent stores it. Button1 reaches the main window's timer by its object name,
 * so that name ties the two windows together.
 */
#include "transmitter/ui/fconfiguracao.h"

#include <QCloseEvent>
#include <QSignalBlocker>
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
  // Switch makes each box a child of the window; adding it to the group's layout moves it under
  // the group box. The order of this list is the order on screen.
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
  // The range also bounds what FormShow can show, because setValue clamps: a stored 200000 appears
  // as 100000.
  edtIntervaloSincronismoOmie->setRange(0, 100000);
  edtIntervaloSincronismoOmie->setToolTip("Digite o tempo em minutos para sincronizar com o OMIE.");
  omie->addWidget(edtIntervaloSincronismoOmie);
  Button1 = new QPushButton("Sincronizar AGORA!", panelOmieSincronismo);
  Button1->setObjectName("Button1");
  omie->addWidget(Button1);
  Corpo()->addWidget(panelOmieSincronismo);
  Corpo()->addStretch(1);
  grupo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // Protegido is needed because an exception must not leave a Qt slot.
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Protegido(dm_, [this] { Button1Click(); }); });
}

QCheckBox* TFConfiguracao::Switch(const char* nome, const QString& texto, void (TFConfiguracao::*on)(),
                                  void (TFConfiguracao::*off)()) {
  auto* chk = new QCheckBox(texto, this);
  chk->setObjectName(nome);
  // toggled fires only on a change of state, also when code sets it.
  QObject::connect(chk, &QCheckBox::toggled, this, [this, chk, on, off](bool ligado) {
    // Protegido would only log. A failed store must also put the box right, so the exception is
    // caught here.
    try {
      (this->*(ligado ? on : off))();
    } catch (const std::exception& e) {
      // Not stored: the switch must not show a choice the next start will
      // not find. It goes back to what is stored, and the user hears why.
      const bool salvo = Protegida([&] { return Salvo(chk); }, !ligado);
      // Example: the user turns a box on and the write throws. If the store reads false, the box
      // goes back to off. If the read throws as well, salvo becomes !ligado, false again, with the
      // same result.
      if (salvo == ligado) {
        // Already stored so (the window showing the stored choices): nothing is lost.
        ApplicationEvents1Exception(dm_, e.what());
        return;
      }
      {
        // Without the blocker, setChecked would raise toggled again and run the opposite handler,
        // a second write to a store that has just failed.
        const QSignalBlocker semEvento(chk);
        chk->setChecked(salvo);
      }
      NaoGuardado(kEscolhaNaoGuardada, e.what());
    }
  });
  return chk;
}

// seFalhar is the caller's answer for a store that cannot be read. Exceptions not derived from
// std::exception still pass through.
bool TFConfiguracao::Protegida(const std::function<bool()>& leitura, bool seFalhar) {
  try {
    return leitura();
  } catch (const std::exception&) {
    return seFalhar;
  }
}

// Boxes are told apart by pointer, and one that matches none of the first four counts as the
// start-with-the-session box. A new switch needs its own line here, or a failed store would set it
// to that box's state.
bool TFConfiguracao::Salvo(const QCheckBox* chk) const {
  if (chk == chkIniciarNFCe) return dm_.LerStart(kStartEnvioNfce);
  if (chk == chkIniciarSincronismoOmie) return dm_.LerStart(kStartSyncOmie);
  if (chk == chkIniciarSincronismoSaib) return dm_.LerStart(kStartSyncSaib);
  if (chk == chkIniciarDashboard) return dm_.LerStart(kStartSyncDashboard);
  return dm_.IniciaComWindows();
}

void TFConfiguracao::NaoGuardado(const char* oque, const std::string& motivo) {
  ApplicationEvents1Exception(dm_, motivo.c_str());
  // The program on its way out (perhaps at the session's end) waits for no
  // answer: the shell log keeps the reason.
  if (window()->property(kPropriedadeEncerrando).toBool()) return;
  FFuncoes.Alerta(std::string(oque) + "\r\r" + motivo + "\r\r" + kOndeCorrigir, platform::kAlertaErro, false);
}

void TFConfiguracao::FormShow() {
  Protegido(dm_, [this] {
    edtIntervaloSincronismoOmie->setValue(dm_.LerIntervaloOmie());
    const bool omie = dm_.OmieAtivo();
    chkIniciarSincronismoOmie->setVisible(omie);
    panelOmieSincronismo->setVisible(omie);
    // The box starts off, so a stored true raises toggled and is written again. If that write
    // fails, Switch finds the same value stored and logs without an alert.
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
  // The interval is stored before the base class handles the close, and a failure there does not
  // stop the closing.
  Protegido(dm_, [this] { FormCloseQuery(); });
  JanelaEmbutida::closeEvent(event);
}

// Has no say in whether the window closes. A false result and an exception both end in one report
// that carries the typed value, such as "(intervalo de 15 minutos)".
void TFConfiguracao::FormCloseQuery() {
  const int minutos = edtIntervaloSincronismoOmie->value();
  std::string motivo;
  try {
    if (dm_.GravarIntervaloOmie(minutos)) return;
    motivo = "Não foi possível gravar \"" + dm_.CaminhoStatus().string() + "\".";
  } catch (const std::exception& e) {
    motivo = e.what();
  }
  NaoGuardado(kIntervaloNaoGuardado, motivo + " (intervalo de " + std::to_string(minutos) + " minutos)");
}

void TFConfiguracao::Button1Click() {
  if (FFuncoes.Alerta("Confirma a sincronização agora?", platform::kAlertaAviso, true) != platform::kMrYes) return;
  // Starting the timer, rather than calling the synchronisation, lets the work run from the event
  // loop after this click. If no timer is found, nothing starts and the window stays open.
  auto* timer = ComponentePrincipal<QTimer>(this, "tmrForcarSincronismo");
  if (timer == nullptr) return;
  timer->start();
  close();
}

}  // namespace transmitter
