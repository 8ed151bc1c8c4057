// TDmPos: the card terminals register's data module and the rules of its
// edit form, testable without a screen. Owns cdsPos (the current company's
// terminals with their acquirer's description; a terminal without acquirer
// is listed too) and cdsAdquirentes (GENERICA 550). New rows get the
// company, the user and the acquirer's reference parts; every post stamps
// the server's date and time, and a row without key draws one from the
// company's generator. The request key is written to the table only: no
// log line or grid column shows it. Works on the host's helper (not owned).
// UI thread only.
#pragma once

#include <string_view>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::pos {

inline constexpr char kOrigemAdquirente[] = "GENE_ID;GENE_DESCR;GENE_TGEN_ID";
inline constexpr char kDestinoAdquirente[] = "POS_GENE_ID_ADQUIRENTE;ADQUIRENTE;POS_GENE_TGEN_ID_ADQUIRENTE";

class TDmPos {
 public:
  explicit TDmPos(TFuncoes& funcoes);
  TDmPos(const TDmPos&) = delete;
  TDmPos& operator=(const TDmPos&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }

  // (Re)opens the terminals of the current company; the acquirers.
  void AbrePos();
  void AbreAdquirentes();

  // Writes the i-th value of `resultado` into the i-th field of `destino`
  // for as many fields as `origem` names; an empty result empties them.
  void PreencheCamposPesquisa(size_t linha, std::string_view origem, std::string_view destino,
                              std::string_view resultado);

  // The button: the user picks an acquirer (none picked empties the three
  // fields). Leaving the code edit with `texto`: "" empties them; otherwise
  // the acquirer with that integer code, or the fields emptied. True when
  // an acquirer was written.
  bool EscolheAdquirente(size_t linha);
  bool SaiCodigoAdquirente(size_t linha, std::string_view texto);

  // Opens the acquirers' routine and, once it closed, reads the acquirers
  // again so that a new one can be chosen at once.
  void AbreRotinaAdquirentes();

  // Stores the pending changes; refused rows are shown and stay pending.
  void Grava();

  platform::db::DataSet cdsPos;
  platform::db::DataSet cdsAdquirentes;

 private:
  void NovoRegistro(platform::db::DataSet& dataSet, size_t linha);
  void AntesDeGravar(platform::db::DataSet& dataSet, size_t linha);

  TFuncoes& funcoes_;
};

}  // namespace packages::pos
