// TDmStatefcp: the FCP rates register's data module and the rules of its
// edit form, testable without a screen. Owns cdsFCP (the rates with their
// state and NCM descriptions), cdsEstados (GENERICA 502) and cdsNCM
// (GENERICA 534); the lookups write the chosen row's reference into the
// edited FCP row, the save checks come in a fixed order, and new rows draw
// FCP_ID from the one generator all companies share. Works on the host's
// helper (not owned). UI thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::statefcp {

// Why a save was refused: the alert and the control to focus.
struct RecusaFcp {
  enum class Campo { kEstado, kNcm, kAliquota, kNenhum };
  std::string mensagem;
  int tipo;  // alert kind
  Campo campo;
};

class TDmStatefcp {
 public:
  explicit TDmStatefcp(TFuncoes& funcoes);
  TDmStatefcp(const TDmStatefcp&) = delete;
  TDmStatefcp& operator=(const TDmStatefcp&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }

  // (Re)opens the rates list; the state and NCM lists.
  void AbreFCP();
  void AbreListas();

  // State lookup on row `linha` of cdsFCP. The button: the user picks a
  // state (none picked empties the four fields). Leaving the code edit with
  // `texto`: "" empties the fields; otherwise the state with that code
  // ("35"), or the fields emptied without a message. True when a state was
  // written.
  bool EscolheEstado(size_t linha);
  bool SaiCodigoEstado(size_t linha, std::string_view texto);
  // NCM lookup, the same over five fields; the typed code is matched as
  // text ("0101" is not "101").
  bool EscolheNcm(size_t linha);
  bool SaiCodigoNcm(size_t linha, std::string_view texto);

  // The save checks of row `linha`, in order: state, NCM, a rate other than
  // 0, no other row for the same state and NCM. nullopt when it may be
  // saved. Throws DbError when the duplicate count fails.
  std::optional<RecusaFcp> ValidaGravacao(size_t linha);

  // Stores the pending changes; refused rows stay pending, untold.
  void Grava();

  platform::db::DataSet cdsFCP;
  platform::db::DataSet cdsEstados;
  platform::db::DataSet cdsNCM;

 private:
  // BeforePost of cdsFCP: a new row gets its FCP_ID and reference types.
  void AntesDeGravar(platform::db::DataSet& dataSet, size_t linha);

  TFuncoes& funcoes_;
};

// The fields each lookup writes, in the order of its search columns.
inline constexpr char kCamposEstado[] = "GENE_ID;GENE_DESCR;GENE_TGEN_ID;GENE_EMPR_ID";
inline constexpr char kCamposNcm[] = "GENE_ID;GENE_DESCR;GENE_TGEN_ID;GENE_EMPR_ID;GENE_PAR1";

}  // namespace packages::statefcp
