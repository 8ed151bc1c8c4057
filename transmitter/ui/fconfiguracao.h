// TFConfiguracao: the settings window the main window embeds. Its switches
// are the saved start-up choices ("servicos_zozerirorad.ini" section START
// and the start-with-the-session entry), written the moment they change; the
// Omie interval is stored whenever the window closes; "Sincronizar AGORA!"
// starts the main window's forced synchronisation. User-interface thread.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include "platform/core/dialogs.h"
#include "shared/funcoes/funcoes.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/janela_embutida.h"

namespace transmitter {

class TFConfiguracao : public JanelaEmbutida {
 public:
  TFConfiguracao(TDmZozerirorad& dm, platform::Dialogs& dialogs, QWidget* parent);

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QCheckBox* Switch(const char* nome, const QString& texto, const std::function<void(bool)>& evento);
  void Button1Click();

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
