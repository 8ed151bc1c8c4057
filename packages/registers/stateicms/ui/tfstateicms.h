// Tfstateicms ("ICMS por estado"): the interstate ICMS rates register's
// browse form, the class the package registers, and Tfcadstateicms
// ("Cadastro de ICMS por estado"), its edit form: the typed key, the origin
// and destination state lookups and the rate. The browse form owns the data
// module and the edit form. UI thread only.
#pragma once

#include <memory>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/common/ui/tf_cadastro.h"
#include "packages/registers/common/ui/campo_busca.h"
#include "packages/registers/stateicms/dm_stateicms.h"

namespace packages::stateicms::ui {

class Tfcadstateicms : public packages::ui::TfCadastro {
 public:
  Tfcadstateicms(Tdmstateicms& dm, QWidget* parent);

  packages::ui::DbEdit* edtCodigo() const { return edtCodigo_; }
  registers::ui::CampoBusca& Origem() const { return *origem_; }
  registers::ui::CampoBusca& Destino() const { return *destino_; }
  packages::ui::DbCalcEdit* edtAliquota() const { return edtAliquota_; }

  void FormCreate() override;
  bool IsValidData() override;

 private:
  Tdmstateicms& dm_;
  packages::ui::DbEdit* edtCodigo_;
  registers::ui::CampoBusca* origem_;
  registers::ui::CampoBusca* destino_;
  packages::ui::DbCalcEdit* edtAliquota_;
};

class Tfstateicms : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico".
  explicit Tfstateicms(QWidget* mainForm);
  ~Tfstateicms() override;

  Tdmstateicms& dmstateicms() const { return *dm_; }
  Tfcadstateicms* frmCadastro() const { return cadastro_.get(); }

  void FormShow() override;

 private:
  std::unique_ptr<Tdmstateicms> dm_;
  std::unique_ptr<Tfcadstateicms> cadastro_;
};

}  // namespace packages::stateicms::ui
