// TFDashboard: the counters view the main window embeds: per service the
// day's waiting and sent numbers from the counters file, refreshed by its
// own timer while a service can change them. User-interface thread.
#pragma once

#include <QLabel>
#include <QTimer>

#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/janela_embutida.h"

namespace transmitter {

class TFDashboard : public JanelaEmbutida {
 public:
  TFDashboard(TDmZozerirorad& dm, QWidget* parent);

 protected:
  void FormShow() override;

 private:
  QWidget* Tile(const char* painel, const QString& titulo, const char* aguardando, const char* enviados);
  void tmrEstatisticaTimer();
  void Numero(const char* label, std::string_view chave, platform::TDateTime hoje);

  TDmZozerirorad& dm_;
  QTimer* tmrEstatistica;
  QWidget* panelSaib;
  QWidget* panelDashboard;
  QWidget* panelOmieNFCe;
  QWidget* panelOmieNFCeCancelados;
  QWidget* panelOmieSincronismo;
  QLabel* lblUltimoSincronismoOmie;
};

}  // namespace transmitter
