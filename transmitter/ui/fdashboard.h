// TFDashboard: the counters view the main window embeds: per service the
// day's waiting and sent numbers from the counters file, and under the NFC-e
// numbers what holds the waiting notes (and the cancellations) back,
// refreshed by its own timer while
// a service can change them; under the Omie numbers, what holds a sale
// back. User-interface thread.
#pragma once

#include <QLabel>
#include <QTimer>
#include <functional>
#include <string>

#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/janela_embutida.h"

namespace transmitter {

class TFDashboard : public JanelaEmbutida {
 public:
  // `avisoNfce` tells what holds the NFC-e notes back, `avisoOmie` what
  // holds the sales Omie has not received, `avisoCancelados` what holds the
  // NFC-e cancellations (empty: nothing); none given: the view says nothing
  // about it.
  TFDashboard(TDmZozerirorad& dm, QWidget* parent, std::function<std::string()> avisoNfce = {},
              std::function<std::string()> avisoOmie = {}, std::function<std::string()> avisoCancelados = {});

 protected:
  void FormShow() override;

 private:
  QWidget* Tile(const char* painel, const QString& titulo, const char* aguardando, const char* enviados);
  void tmrEstatisticaTimer();
  void Numero(const char* label, std::string_view chave, platform::TDateTime hoje);
  // A tile's line under its numbers that says why its work waits.
  QLabel* Aviso(QWidget* tile, const char* nome);
  static void MostrarAviso(QLabel* label, const std::function<std::string()>& aviso);

  TDmZozerirorad& dm_;
  std::function<std::string()> avisoNfce_;
  std::function<std::string()> avisoOmie_;
  std::function<std::string()> avisoCancelados_;
  QTimer* tmrEstatistica;
  QLabel* lblAvisoSefaz;
  QLabel* lblAvisoOmie;
  QLabel* lblAvisoSefazCancelados;
  QWidget* panelSaib;
  QWidget* panelDashboard;
  QWidget* panelOmieNFCe;
  QWidget* panelOmieNFCeCancelados;
  QWidget* panelOmieSincronismo;
  QLabel* lblUltimoSincronismoOmie;
};

}  // namespace transmitter
