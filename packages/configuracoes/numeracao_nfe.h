// The company's numbering generators on the NF-e tab: next NF-e and NFC-e
// numbers, their batch numbers, SAT/CF-e and the Omie cash sequence, each
// "GEN_<kind>_<logged company>". A value typed into a numbering edit
// restarts its generator once, when the person confirms it (leaves the
// edit, presses Enter or OK), never per keystroke: a point of sale drawing
// numbers meanwhile must not get a number twice. A value below the
// generator's asks first. Showing the NF-e or NFC-e sub-tab moves the old
// counters of the CONF_NFE row into the generators once. UI thread only.
#pragma once

#include <cstdint>
#include <map>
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

  // The generator's current value, creating it when missing. Throws DbError.
  int64_t Atual(Numeracao n);

  // A value the person confirmed. The generator's own value again does
  // nothing; a lower one asks ("O número informado (…) é menor que o atual
  // (…). Deseja continuar?") and No keeps the generator. False after showing
  // "Erro ao salvar " + description + ".".
  bool Confirma(Numeracao n, int64_t valor);

  // Showing the NF-e (false) or NFC-e (true) sub-tab: a positive old number
  // counter restarts the number generator and becomes -1; an old batch
  // counter of 0, positive or -1 becomes -2 and restarts the batch generator
  // at the number generator's value. Each move is stored at once and
  // says so once ("Generator NFE ajustado com sucesso!", …); a counter
  // another workstation moved meanwhile is left to its move. Only the
  // counter's column is stored then; a row not stored yet keeps the mark
  // for the editor's OK.
  void MostraAba(bool nfce);

 private:
  bool Restart(Numeracao n, int64_t valor);
  // Marks a counter moved (-1, -2) in the stored row at once, only while it
  // still holds what this editor read (false: another workstation moved it
  // first; the row then shows the stored mark). The row's other changes stay pending for the
  // editor's OK or Cancel.
  bool GravaContador(const char* coluna, int64_t valor);

  TdmConf_Sistema& dm_;
};

}  // namespace packages::configuracoes
