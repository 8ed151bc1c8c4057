// Tfcad_atualizador ("Cadastro Zorazozezuv"): whether this workstation is the
// update server, on its TERMINAL_CONF row; its OK stores the row (a "Não"
// also clears the server folder). UI thread only.
#pragma once

#include <QDialog>

#include "packages/configuracoes/editor_conf_sistema.h"

namespace packages::ui {
class DbRadioGroup;
}

namespace packages::configuracoes::ui {

class Tfcad_atualizador : public QDialog {
 public:
  Tfcad_atualizador(EditorConfSistema& editor, size_t linha, QWidget* parent = nullptr);
  packages::ui::DbRadioGroup* rgServidor() const { return radio_; }
  void btnOKClick();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  EditorConfSistema& editor_;
  size_t linha_;
  packages::ui::DbRadioGroup* radio_;
};

}  // namespace packages::configuracoes::ui
