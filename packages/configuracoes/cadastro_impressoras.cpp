/*
 * Adds and removes printers in the pending register set, copying index and name from the
 * workstation list. Both operations check first and touch the set only afterwards, so a refusal
 * leaves it as it was. Nothing reaches the table until Gravar, and Cancelar drops what is pending.
 */
#include "packages/configuracoes/cadastro_impressoras.h"

#include "platform/core/dialogs.h"

namespace packages::configuracoes {

namespace db = platform::db;

CadastroImpressoras::CadastroImpressoras(TdmFast_Food& ff) : ff_(ff) {}

bool CadastroImpressoras::Adiciona(size_t estacao, int margemEsquerda, int margemDireita, int modelo,
                                   int condensado) {
  db::DataSet& lista = Estacao();
  // The row number is unsigned, so a negative selection converted to it becomes huge and is
  // refused here too.
  if (lista.RowCount() == 0 || estacao >= lista.RowCount()) return false;
  db::DataSet& ds = Sistema();
  const db::Value indice = lista.Get(estacao, "WIMP_ID");
  // The same printer may be registered once plain and once condensed.
  if (ds.Locate("CFIM_INDICE;CFIM_CONDENSADO", {indice, db::Value(static_cast<int64_t>(condensado))})) return false;
  // The row is appended only after the duplicate check, so no half-filled entry is left behind.
  // Index 0 may appear with condensed 0 and with 1, but not twice with 0.
  const size_t row = ds.Append();
  ds.Set(row, "CFIM_INDICE", indice);
  ds.Set(row, "CFIM_NOME", lista.Get(estacao, "WIMP_NOME"));
  ds.Set(row, "CFIM_MARGEM_DIREITA", static_cast<int64_t>(margemDireita));
  ds.Set(row, "CFIM_MARGEM_ESQUERDA", static_cast<int64_t>(margemEsquerda));
  ds.Set(row, "CFIM_MODELO", static_cast<int64_t>(modelo));
  ds.Set(row, "CFIM_CONDENSADO", static_cast<int64_t>(condensado));
  ds.Post(row);
  return true;
}

bool CadastroImpressoras::Remove(size_t linha) {
  db::DataSet& ds = Sistema();
  if (ds.RowCount() == 0 || linha >= ds.RowCount()) return false;
  TFuncoes& f = ff_.Funcoes();
  // Stays false when the check throws, which is why the removal below still goes ahead after the
  // alert.
  bool referido = false;
  try {
    const db::Value id = ds.Get(linha, "CFIM_ID");
    // An entry not stored yet has no references.
    if (ds.State(linha) != db::RowState::kInserted && !id.IsNull()) {
      referido = f.DeletaRegistro("CONF_IMPRESSORAS", id.AsInteger(), "");
    }
  } catch (const std::exception& e) {
    f.Alerta("Erro no processo de exclusão do registro.\r[" + std::string(e.what()) + "]",
             platform::kAlertaInformacao);
  }
  if (referido) {
    f.Alerta("O registro selecionado possui relacionamento com outros registros, processo cancelado.",
             platform::kAlertaInformacao);
    return false;
  }
  // The row goes from the set only; later rows may then answer to other numbers, so callers should
  // not reuse old ones.
  ds.Delete(linha);
  return true;
}

bool CadastroImpressoras::TableNoPermision(std::string_view tabela, std::string_view exclusao) {
  return TFuncoes::TableNoPermision(tabela, exclusao);
}

bool CadastroImpressoras::Gravar() { return ff_.Grava(Sistema()); }

void CadastroImpressoras::Cancelar() { Sistema().CancelUpdates(); }

}  // namespace packages::configuracoes
