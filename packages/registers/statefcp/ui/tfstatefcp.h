// Tfstatefcp ("FCP - Fundo de combate a pobreza"): the FCP rates register's
// browse form, the class the package registers, and Tfcadstatefcp
// ("Cadastro de Fundo de Combate a Pobreza"), its edit form: a state
// lookup, an NCM lookup and the rate, with the save checks of the data
// module. The browse form owns the data module and the edit form. UI
// thread only.
#pragma once

#include <memory>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/common/ui/tf_cadastro.h"
#include "packages/registers/common/ui/campo_busca.h"
#include "packages/registers/statefcp/dm_statefcp.h"

namespace packages::statefcp::ui {

class Tfcadstatefcp : public packages::ui::TfCadastro {
 public:
  Tfcadstatefcp(TDmStatefcp& dm, QWidget* parent);

  registers::ui::CampoBusca& Estado() const { return *estado_; }
  registers::ui::CampoBusca& Ncm() const { return *ncm_; }
  packages::ui::DbCalcEdit* edtAliquota() const { return edtAliquota_; }

  void FormCreate() override;
  void FormShow() override;
  bool IsValidData() override;

 private:
  // Runs a lookup step on the edited row: what the user typed is kept, the
  // step writes its fields, and the controls show the row again.
  void Busca(const std::function<void(size_t linha)>& passo);

  TDmStatefcp& dm_;
  registers::ui::CampoBusca* estado_;
  registers::ui::CampoBusca* ncm_;
  packages::ui::DbCalcEdit* edtAliquota_;
};

class Tfstatefcp : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico".
  explicit Tfstatefcp(QWidget* mainForm);
  ~Tfstatefcp() override;

  TDmStatefcp& DmStatefcp() const { return *dm_; }
  Tfcadstatefcp* frmCadastro() const { return cadastro_.get(); }

 private:
  std::unique_ptr<TDmStatefcp> dm_;
  std::unique_ptr<Tfcadstatefcp> cadastro_;
};

}  // namespace packages::statefcp::ui
