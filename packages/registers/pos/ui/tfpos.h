// TFPos ("Cadastro de POS"): the card terminals register's browse form, the
// class the package registers, and TFCadastroPOS ("Cadastro de POS"), its
// edit form: description, serial, merchant id, request key and the acquirer
// lookup, whose caption is a link to the acquirers' routine. The browse form
// owns the data module and the edit form. UI thread only.
#pragma once

#include <memory>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/common/ui/tf_cadastro.h"
#include "packages/registers/common/ui/campo_busca.h"
#include "packages/registers/pos/dm_pos.h"

namespace packages::pos::ui {

class TFCadastroPOS : public packages::ui::TfCadastro {
 public:
  TFCadastroPOS(TDmPos& dm, QWidget* parent);

  packages::ui::DbEdit* edtDescricao() const { return edtDescricao_; }
  packages::ui::DbEdit* edtSerial() const { return edtSerial_; }
  packages::ui::DbEdit* edtMerchantId() const { return edtMerchantId_; }
  packages::ui::DbEdit* edtChaveRequisicao() const { return edtChaveRequisicao_; }
  registers::ui::CampoBusca& Adquirente() const { return *adquirente_; }

  bool IsValidData() override;
  // The "&Adquirente" link: opens the acquirers' routine, then reads them again.
  void lblAdquirenteClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  TDmPos& dm_;
  packages::ui::DbEdit* edtDescricao_;
  packages::ui::DbEdit* edtSerial_;
  packages::ui::DbEdit* edtMerchantId_;
  packages::ui::DbEdit* edtChaveRequisicao_;
  registers::ui::CampoBusca* adquirente_;
};

class TFPos : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico".
  explicit TFPos(QWidget* mainForm);
  ~TFPos() override;

  TDmPos& DmPos() const { return *dm_; }
  TFCadastroPOS* frmCadastro() const { return cadastro_.get(); }

  void FormShow() override;

 private:
  std::unique_ptr<TDmPos> dm_;
  std::unique_ptr<TFCadastroPOS> cadastro_;
};

}  // namespace packages::pos::ui
