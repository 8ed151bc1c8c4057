// Tdmstateicms: the interstate ICMS rates register's data module and the
// rules of its edit form, testable without a screen. Owns cdsIcms (the
// rates with both state descriptions, ordered by origin) and cdsEstados
// (GENERICA 502, opened by the first search). The origin and destination
// lookups each write only their own four fields. A save needs both states
// (the list joins the states: a row without them would be saved and never
// listed again); the rate may be anything, 0 and empty included. The key
// ICMS_ID is typed by the user, none is proposed: a row left without one is
// a post error ("PostError:"), and a key the table already holds comes back
// as a reconcile error ("ReconcileError:"). Works on the host's helper (not
// owned). UI thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::stateicms {

enum class Lado { kOrigem, kDestino };

// Why a save was refused: the warning and the field to fill.
struct RecusaIcms {
  enum class Campo { kOrigem, kDestino };
  std::string mensagem;
  Campo campo;
};

class Tdmstateicms {
 public:
  explicit Tdmstateicms(TFuncoes& funcoes);
  Tdmstateicms(const Tdmstateicms&) = delete;
  Tdmstateicms& operator=(const Tdmstateicms&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }

  // (Re)opens the rates list.
  void AbreIcms();

  // The button: the user picks a state (none picked empties the side's four
  // fields). Leaving the code edit with `texto`: "" empties them; otherwise
  // the state with that code ("35"), or the fields emptied without a
  // message. True when a state was written.
  bool EscolheEstado(Lado lado, size_t linha);
  bool SaiCodigoEstado(Lado lado, size_t linha, std::string_view texto);

  // The save checks of row `linha`, in the form's order: origin state,
  // destination state. nullopt when it may be saved.
  std::optional<RecusaIcms> ValidaGravacao(size_t linha) const;

  // Stores the pending changes; refused rows are shown ("ReconcileError:").
  void Grava();

  platform::db::DataSet cdsIcms;
  platform::db::DataSet cdsEstados;

 private:
  TFuncoes& funcoes_;
};

}  // namespace packages::stateicms
