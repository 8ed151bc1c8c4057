// TfInutilizacao ("Inutilização de Numeros Nfe"): the dialog through which a
// clerk voids a range of NF-e or NFC-e numbers. It binds its controls to
// InutilizacaoNumeros, shows the first failing check (focusing its control),
// the authority's reply and error lines in mmoRetorno, and closes after a
// successful voiding. UI thread.
#pragma once

#include <functional>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/nfe/inutilizacao_numeros.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace packages::nfe::ui {

class TfInutilizacao : public packages::ui::TfCadastro {
 public:
  explicit TfInutilizacao(TdmNfe& dm, QWidget* parent = nullptr);

  InutilizacaoNumeros& Inutilizacao() { return inutilizacao_; }
  // The dialog's values as the controls hold them (empty numbers read 0).
  DadosInutilizacao Dados() const;

  void FormShow() override;
  void btnOKClick() override;
  void InutilizarNumeros();
  void cmbModeloChange();

 private:
  TdmNfe& dm_;
  InutilizacaoNumeros inutilizacao_;
  QLineEdit* edtCNPJ_;
  QComboBox* cmbModelo_;
  QLineEdit* edtSerie_;
  QLineEdit* edtAno_;
  QLineEdit* edtNumeroInicial_;
  QLineEdit* edtNumeroFinal_;
  QPlainTextEdit* mmoMotivo_;
  QCheckBox* chkNoValidate_;
  QPlainTextEdit* mmoRetorno_;
};

// The main form's menu entry "Inutilização de Número de Notas": creates the
// dialog, shows it modally and frees it. `aposConfigurar` (may be empty)
// runs after each configuration of the component.
void AbrirInutilizacao(TdmNfe& dm, QWidget* parent,
                       std::function<void(::nfe::TFiscalNFe&)> aposConfigurar = {});

}  // namespace packages::nfe::ui
