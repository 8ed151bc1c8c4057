// TfContingencia ("Formas Emissão / Contingência"): two tabs, NF-e and NFC-e,
// each with the emission forms the company's state allows (radio group
// "Forma de emissão") and the contingency reason, read from the settings as
// stored when the dialog opens. Choosing a contingency fills the default
// reason; the reason is kept as typed (line breaks become blanks, at most 255
// characters); confirming stores both tabs through ContingenciaNfe and
// closes, or stays on the tab whose reason is too short. UI thread.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "packages/nfe/contingencia_nfe.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace packages::nfe::ui {

class TfContingencia : public QDialog {
 public:
  explicit TfContingencia(TdmNfe& dm, QWidget* parent = nullptr);

  // A radio group: the box, its buttons' group and their layout.
  struct GrupoRadio {
    QGroupBox* caixa = nullptr;
    QButtonGroup* botoes = nullptr;
    QGridLayout* grade = nullptr;
  };

  QTabWidget* pgcContingencia() const { return pgcContingencia_; }
  QWidget* tabNFe() const { return tabNFe_; }
  QWidget* tabNFCe() const { return tabNFCe_; }
  QGroupBox* rdgFormasEmissao() const { return rdgFormasEmissao_.caixa; }
  QGroupBox* rdgFormasEmissao_NFCE() const { return rdgFormasEmissao_NFCE_.caixa; }
  QPlainTextEdit* mmoMotivo() const { return mmoMotivo_; }
  QPlainTextEdit* mmoMotivo_NFCE() const { return mmoMotivo_NFCE_; }
  QPushButton* btnOK() const { return btnOK_; }

  // The option texts of a tab's group and the checked one (-1: none).
  std::vector<std::string> Opcoes(bool nfce) const;
  int ItemIndex(bool nfce) const;
  // Checks option `indice` of a tab's group as a click does.
  void Escolhe(bool nfce, int indice);

  void PreparaContingencia();
  void btnOKClick();
  void rdgFormasEmissaoClick();
  void rdgFormasEmissao_NFCEClick();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  void PreencheAba(bool nfce, const AbaContingencia& aba);
  AbaContingencia LeAba(bool nfce) const;

  TdmNfe& dm_;
  ContingenciaNfe contingencia_;
  QTabWidget* pgcContingencia_;
  QWidget* tabNFe_;
  QWidget* tabNFCe_;
  GrupoRadio rdgFormasEmissao_;
  GrupoRadio rdgFormasEmissao_NFCE_;
  QPlainTextEdit* mmoMotivo_;
  QPlainTextEdit* mmoMotivo_NFCE_;
  QPushButton* btnOK_;
};

// The main form's "Ativar/Desativar Contingência": shows the dialog modally
// and frees it.
void AbrirContingencia(TdmNfe& dm, QWidget* parent);

}  // namespace packages::nfe::ui
