// The "&7.Formas Pagto" tab of the settings editor: the point of sale's
// payment forms (available and assigned), the card brands, the days to
// revenue of each form, and the two PIX pages (receiver, and one page per
// payment service provider) kept in the PIX settings. UI thread only.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

class QLineEdit;
class QTreeWidget;

namespace packages::configuracoes::ui {

class AbaFormasPagto : public QWidget {
 public:
  AbaFormasPagto(EditorConfSistema& editor, TelaConf& tela, QWidget* parent = nullptr);

  // The card brands, the days grid and the PIX settings into the controls.
  void Carrega();
  // The card brands and the PIX controls into their rows.
  void Grava();
  // The two payment-form trees from the editor's lists.
  void MontaArvores();

 private:
  void MontaPix(QWidget* recebedor, QWidget* psps);

  EditorConfSistema& editor_;
  TelaConf& tela_;
  QTreeWidget* treeDisp_ = nullptr;
  QTreeWidget* treeAtrib_ = nullptr;
  QWidget* grpBandeiras_ = nullptr;
  std::vector<GradeConf> grades_;
  std::map<std::string, QWidget*> pix_;  // PIX controls by name
  QLineEdit* sicrediGerarChave_ = nullptr;
};

}  // namespace packages::configuracoes::ui
