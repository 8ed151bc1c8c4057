// TFLog: the log viewer the main window embeds: one button per log file (one
// pressed at a time), the Omie selector that reaches the two Omie logs, and
// "Limpar", which deletes the log of the pressed button. A log larger than
// kMaiorTrechoLog shows its newest lines only, under a line that says so.
// User-interface thread.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/janela_embutida.h"

namespace transmitter {

class TFLog : public JanelaEmbutida {
 public:
  // The most of a log the memo shows: its newest lines, about 20,000 of them.
  static constexpr uintmax_t kMaiorTrechoLog = 2u * 1024u * 1024u;

  TFLog(TDmZozerirorad& dm, QWidget* parent);

 protected:
  void FormShow() override;

 private:
  QPushButton* Botao(const char* nome, const char* texto, const std::filesystem::path& arquivo,
                     void (TFLog::*click)());
  void MostrarLog(const std::filesystem::path& arquivo);
  // Each log button's click: the memo cleared, then the button's log shown.
  void btnZozeriroradClick();
  void btnSefazClick();
  void btnSaibClick();
  void btnDashboardClick();
  void btnNfceOmieClick();
  void btnSincronismoOmieClick();
  void btnOmieExecClick();
  void Button1Click();

  TDmZozerirorad& dm_;
  QPlainTextEdit* memLog;
  QButtonGroup* grupo_;
  QPushButton* btnZozerirorad;
  QPushButton* btnSefaz;
  QPushButton* btnSaib;
  QPushButton* btnDashboard;
  QPushButton* btnNfceOmie;
  QPushButton* btnSincronismoOmie;
  QLabel* lblOmie;
  QComboBox* cmbOmieLog;
  QPushButton* btnOmieExec;
  QPushButton* Button1;
};

}  // namespace transmitter
