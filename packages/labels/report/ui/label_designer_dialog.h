// LabelDesignerDialog (frxDesigner1): the layout designer window over a
// LabelDesigner: the label size and grid, the field picker with the report
// data set's names, the items as an editable table, a live preview of one
// label with sample values, the page (paper, custom sizes for roll labels,
// margins) and the selected item's font and alignment, every measure in
// millimetres with a decimal comma, and "Salvar"/"Fechar". Every edit goes through
// the model, which the caller reads back when the window closes. Refers to
// the model, which must outlive the window. UI thread only.
#pragma once

#include <QDialog>

#include "packages/labels/report/label_designer.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;

namespace packages::labels::ui {

class LabelDesignerDialog : public QDialog {
 public:
  explicit LabelDesignerDialog(LabelDesigner& designer, QWidget* parent = nullptr);

  // The picker's current field (its column name), "" when none is chosen.
  std::string CampoSelecionado() const;
  // Rebuilds the item table and the preview from the model.
  void Atualiza();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  void AplicaGrade();
  void AplicaPagina();
  void AplicaPapel();
  // The selected item's font and alignment from the controls below the table.
  void AplicaFormatoItem();
  void MostraFormatoItem();
  void AplicaCelula(int linha, int coluna);
  void AtualizaPrevia();
  // Below the last item, so a new one does not cover another.
  double ProximoY() const;

  LabelDesigner& designer_;
  bool atualizando_ = false;
  QDoubleSpinBox* spnLargura_;
  QDoubleSpinBox* spnAltura_;
  QSpinBox* spnColunas_;
  QDoubleSpinBox* spnEspacoX_;
  QDoubleSpinBox* spnEspacoY_;
  QComboBox* cmbPapel_;
  QDoubleSpinBox* spnPapelLargura_;
  QDoubleSpinBox* spnPapelAltura_;
  QDoubleSpinBox* spnMargemEsquerda_;
  QDoubleSpinBox* spnMargemDireita_;
  QDoubleSpinBox* spnMargemSuperior_;
  QDoubleSpinBox* spnMargemInferior_;
  QComboBox* cmbFonte_;
  QDoubleSpinBox* spnTamanhoFonte_;
  QCheckBox* chkNegrito_;
  QCheckBox* chkItalico_;
  QComboBox* cmbAlinhamento_;
  QComboBox* cmbAlinhamentoVertical_;
  QListWidget* lstCampos_;
  QComboBox* cmbSimbologia_;
  QLineEdit* edtTexto_;
  QTableWidget* tblItens_;
  QLabel* lblPrevia_;
};

}  // namespace packages::labels::ui
