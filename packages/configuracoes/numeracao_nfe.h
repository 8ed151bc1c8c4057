// The company's numbering generators on the NF-e tab: next NF-e and NFC-e
// numbers, their batch numbers, SAT/CF-e and the Omie cash sequence, each
// "GEN_<kind>_<logged company>". A value typed into a numbering edit is
// taken when the person confirms it (leaves the edit, presses Enter or OK),
// never per keystroke, and reaches its generator only with the editor's OK
// once every check passed (Grava): the generators are shared with every
// point of sale and no transaction takes a restart back, so a refused OK or
// a Cancel must find them untouched. A value below the generator's asks
// first. Showing the NF-e or NFC-e sub-tab schedules the move of the old
// counters of the CONF_NFE row into the generators, done by the same OK.
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "packages/configuracoes/dm_conf_sistema.h"

namespace packages::configuracoes {

enum class Numeracao { kNfe, kNfeLote, kNfce, kNfceLote, kCfe, kOmieSeqCaixa };

class NumeracaoNfe {
 public:
  explicit NumeracaoNfe(TdmConf_Sistema& dm) : dm_(dm) {}

  // "GEN_NFE_1" and so on, for the logged company.
  std::string Generator(Numeracao n) const;
  static const char* Descricao(Numeracao n);

  // The generator's current value; 0 for one not made yet (nothing is made
  // here: Grava's restart makes it). Throws DbError.
  int64_t Atual(Numeracao n);
  // What the edit shows: the value waiting for OK, else the one a scheduled
  // move gives, else the generator's. Throws DbError.
  int64_t Mostrado(Numeracao n);

  // A value the person confirmed, kept for OK. The generator's own value
  // drops what was waiting; a lower one asks ("O número informado (…) é
  // menor que o atual (…). Deseja continuar?") and No keeps the generator.
  // False after showing "Erro ao salvar " + description + "." when the
  // generator cannot be read.
  bool Confirma(Numeracao n, int64_t valor);

  // Showing the NF-e (false) or NFC-e (true) sub-tab schedules, for OK, the
  // move of a positive old number counter into the number generator (the
  // counter becomes -1) and of an old batch counter of 0, positive or -1
  // (it becomes -2; the batch generator restarts at the number generator's
  // value). Nothing is written here.
  void MostraAba(bool nfce);

  // The editor's OK, after its checks: the scheduled moves, each stored at
  // once and said once ("Generator NFE ajustado com sucesso!", …; a counter
  // another workstation moved meanwhile is left to its move, and only the
  // counter's column is stored then; a row not stored yet keeps the mark for
  // the store that follows), then the confirmed values. A value below a
  // generator that moved since it was confirmed asks again. False after
  // showing "Erro ao salvar " + description + ".": the rest waits for the
  // next OK.
  bool Grava();
  // Cancel, or a new opening: nothing waits any more.
  void Descarta();

 private:
  struct Pendente {
    int64_t valor;
    int64_t atualAoConfirmar;  // the generator when the person confirmed
  };
  bool Restart(Numeracao n, int64_t valor);
  // The old counters' move of one sub-tab (see MostraAba); false when a
  // generator refused the restart.
  bool Move(bool nfce);
  // Marks a counter moved (-1, -2) in the stored row at once, only while it
  // still holds what this editor read (false: another workstation moved it
  // first; the row then shows the stored mark). The row's other changes stay pending for the
  // editor's OK or Cancel.
  bool GravaContador(const char* coluna, int64_t valor);

  TdmConf_Sistema& dm_;
  std::map<Numeracao, Pendente> pendentes_;
  std::set<bool> movimentos_;  // sub-tabs (nfce) whose counters move at OK
};

}  // namespace packages::configuracoes
