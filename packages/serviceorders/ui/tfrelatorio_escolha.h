// TfRelatorio_Escolha: the small dialog "Escolha Relatório" from which the
// edit form prints the current order through the report package: the full
// and summary reports and, when the company keeps equipment, the intake and
// delivery receipts. Each OK opens the chosen report once; the dialog stays
// open until "&Cancelar" or "X". UI thread only.
#pragma once

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "packages/serviceorders/dm_os_simplificada.h"

class QGroupBox;
class QRadioButton;
class QVBoxLayout;

namespace packages::serviceorders::ui {

class TfRelatorio_Escolha : public QDialog {
 public:
  TfRelatorio_Escolha(QWidget* mainForm, TdmOs_Simplificada& dm, QWidget* owner = nullptr);

  // The kinds offered (caption, kind passed), as the list now stands.
  const std::vector<std::pair<std::string, int>>& Tipos() const { return tipos_; }
  void CarregaConfiguracao();
  // Selects item `indice` of the list.
  void Seleciona(int indice);
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MontaLista();

  TFuncoes& f_;
  TdmOs_Simplificada& dm_;
  QGroupBox* rdTipo_;
  QVBoxLayout* itens_;
  std::vector<QRadioButton*> botoes_;
  std::vector<std::pair<std::string, int>> tipos_;
};

}  // namespace packages::serviceorders::ui
