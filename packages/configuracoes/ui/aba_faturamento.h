// The "&3.Faturamento" tab of the settings editor: the default seller, and
// on "Pedido Venda" and "PDV" the print and item-note options, the default
// billing operations and order printer, the point of sale's rules and the
// scale bar-code layout with its live check; the Daruma messages button
// (for the system user only). UI thread only.
#pragma once

#include <QWidget>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

class QLineEdit;
class QPushButton;

namespace packages::configuracoes::ui {

class AbaFaturamento : public QWidget {
 public:
  AbaFaturamento(EditorConfSistema& editor, TelaConf& tela, QWidget* parent = nullptr);

  QPushButton* btnMsgDaruma() const { return btnMsgDaruma_; }
  // As the editor opens: the Daruma button for the system user only.
  void Mostra();

 private:
  EditorConfSistema& editor_;
  TelaConf& tela_;
  QLineEdit* edtCodigoBarras_ = nullptr;
  QLineEdit* edtProdutoLido_ = nullptr;
  QLineEdit* edtValorLido_ = nullptr;
  QPushButton* btnMsgDaruma_ = nullptr;
};

}  // namespace packages::configuracoes::ui
