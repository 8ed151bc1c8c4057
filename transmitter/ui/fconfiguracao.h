// TFConfiguracao: the settings window the main window embeds. Its switches
// are the saved start-up choices ("servicos_zozerirorad.ini" section START
// and the start-with-the-session entry), written the moment they change; the
// Omie interval is stored whenever the window closes; "Sincronizar AGORA!"
// starts the main window's forced synchronisation. User-interface thread.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <string>

#include "platform/core/dialogs.h"
#include "shared/funcoes/funcoes.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/janela_embutida.h"

namespace transmitter {

// What the window says when a choice could not be stored, before the reason.
inline constexpr char kEscolhaNaoGuardada[] = "A escolha de início automático não foi guardada.";
inline constexpr char kIntervaloNaoGuardado[] = "O intervalo do sincronismo Omie não foi guardado.";
inline constexpr char kOndeCorrigir[] =
    "Dê ao usuário leitura e gravação nesse arquivo e na sua pasta (a pasta de execução do uplinker) e tente de novo.";

class TFConfiguracao : public JanelaEmbutida {
 public:
  TFConfiguracao(TDmZozerirorad& dm, platform::Dialogs& dialogs, QWidget* parent);

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QCheckBox* Switch(const char* nome, const QString& texto, void (TFConfiguracao::*on)(),
                   void (TFConfiguracao::*off)());
  void Button1Click();
  // The stored state of the choice `chk` shows.
  bool Salvo(const QCheckBox* chk) const;
  static bool Protegida(const std::function<bool()>& leitura, bool seFalhar);
  // A choice that could not be stored: logged as any failure and said to the user.
  void NaoGuardado(const char* oque, const std::string& motivo);
  // Whenever the window closes: the interval shown is stored as the Omie interval.
  void FormCloseQuery();
  // Each switch's on- and off-event stores its new state at once.
  void chkIniciarNFCeOn() { dm_.GravarStart(kStartEnvioNfce, true); }
  void chkIniciarNFCeOff() { dm_.GravarStart(kStartEnvioNfce, false); }
  void chkIniciarSincronismoOmieOn() { dm_.GravarStart(kStartSyncOmie, true); }
  void chkIniciarSincronismoOmieOff() { dm_.GravarStart(kStartSyncOmie, false); }
  void chkIniciarSincronismoSaibOn() { dm_.GravarStart(kStartSyncSaib, true); }
  void chkIniciarSincronismoSaibOff() { dm_.GravarStart(kStartSyncSaib, false); }
  void chkIniciarDashboardOn() { dm_.GravarStart(kStartSyncDashboard, true); }
  void chkIniciarDashboardOff() { dm_.GravarStart(kStartSyncDashboard, false); }
  void chkIniciarComWindowsOn() { dm_.ConfigurarIniciarComWindows(true); }
  void chkIniciarComWindowsOff() { dm_.ConfigurarIniciarComWindows(false); }

  TDmZozerirorad& dm_;
  shared::TFuncoes FFuncoes;
  QCheckBox* chkIniciarNFCe;
  QCheckBox* chkIniciarSincronismoOmie;
  QCheckBox* chkIniciarSincronismoSaib;
  QCheckBox* chkIniciarDashboard;
  QCheckBox* chkIniciarComWindows;
  QWidget* panelOmieSincronismo;
  QSpinBox* edtIntervaloSincronismoOmie;
  QPushButton* Button1;
};

}  // namespace transmitter
