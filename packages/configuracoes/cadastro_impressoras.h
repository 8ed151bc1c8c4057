// CadastroImpressoras: what the printers register "Cadastro Impressoras"
// (TfCad_Impressora) does, without its screen: it adds a workstation printer
// (once plain and once condensed at most) and removes an entry no other
// table refers to; the changes stay pending in the delivery module's
// cdsConfImpressora until OK stores them. UI thread only.
#pragma once

#include <string_view>

#include "packages/configuracoes/dm_fast_food.h"

namespace packages::configuracoes {

class CadastroImpressoras {
 public:
  explicit CadastroImpressoras(TdmFast_Food& ff);

  platform::db::DataSet& Sistema() const { return ff_.cdsConfImpressora; }
  platform::db::DataSet& Estacao() const { return ff_.cdsWinImpressoras; }

  // "+": the workstation printer at row `estacao` with the margins, the kind
  // (-1: none chosen) and condensed printing (0 "Não", 1 "Sim"). False when
  // the workstation list is empty or that printer is listed with that
  // condensed choice already.
  bool Adiciona(size_t estacao, int margemEsquerda, int margemDireita, int modelo, int condensado);
  // "-": false with "O registro selecionado possui relacionamento com outros
  // registros, processo cancelado." when a row of another table refers to
  // the entry; a failing check is shown and lets the removal go on (the
  // database's keys still guard the store).
  bool Remove(size_t linha);
  // True when the exclusion text is empty or does not name the table.
  static bool TableNoPermision(std::string_view tabela, std::string_view exclusao);
  // OK: stores the pending entries; true when none was refused.
  bool Gravar();
  void Cancelar();

 private:
  TdmFast_Food& ff_;
};

}  // namespace packages::configuracoes
