// TFPrincipal: dbupgrader's only window: a borderless 550 x 300 panel with
// the caption "ATUALIZADOR", the status label lbProc and the progress bar
// gaugeProgresso. It runs the whole update by itself: showing it enables
// tmrIniciar, whose first tick (100 ms later) disables the timer, runs the
// update procedure and asks the application to end. Main thread only.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "updater/app/update_procedure.h"

namespace updater::app {

class TFPrincipal : public QWidget {
 public:
  // `dialogs` may be null (no screen to wait on: the boxes are logged).
  TFPrincipal(std::filesystem::path exePath, ExtractorFactory extractors, platform::Dialogs* dialogs,
              QWidget* parent = nullptr);
  ~TFPrincipal() override;

  QTimer* tmrIniciar;
  QLabel* Image1;
  QLabel* Label1;
  QLabel* lbProc;
  QProgressBar* gaugeProgresso;

  UpdateProcedure& Procedure() { return *procedure_; }
  // The outcome of the run: true after "#SUCESSO#".
  bool Succeeded() const { return succeeded_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void tmrIniciarTimer();
  // Raises and activates the window: the form stays in front while it works.
  bool ForceForeground();

  std::unique_ptr<UpdateProcedure> procedure_;
  bool succeeded_ = false;
};

}  // namespace updater::app
