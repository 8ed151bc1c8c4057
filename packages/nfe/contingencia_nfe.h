// The switch between normal emission and a virtual contingency authority
// (SVC-AN or SVC-RS, by the company's state), for NF-e and NFC-e apart,
// without a screen: the options and preselection of each tab from the
// settings row, the default reason, and the confirm that stores each tab in
// its own transaction (NF-e first). UI thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

// One tab of the dialog: its option texts, the chosen one, the reason memo.
struct AbaContingencia {
  std::vector<std::string> opcoes;
  size_t selecionada = 0;
  std::string motivo;
};

class ContingenciaNfe {
 public:
  static constexpr const char* kMotivoPadrao = "EMITIDO EM CONTINGENCIA EM DECORRENCIA DE PROBLEMAS TECNICOS";
  static constexpr size_t kMaxMotivo = 255;

  explicit ContingenciaNfe(TdmNfe& dm);

  // "Normal" and the state's contingency authority; for a state outside
  // both lists the three options "Normal", "Svc-RS", "Svc-AN".
  static std::vector<std::string> OpcoesDaUf(const std::string& uf);
  // The reason memo after choosing option `indice`: the default reason for
  // any option but the first, empty for the first.
  static std::string MotivoAoEscolher(size_t indice);
  // The emission form an option stands for: 6 SVC-AN, 7 SVC-RS (compared
  // without regard to case), else 0.
  static int FormaDaOpcao(const std::string& opcao);

  // Both tabs from the settings row as the data module holds it (loaded
  // first when it is not): the stored form preselected, the stored reason
  // shown while a contingency is in force. Throws DbError.
  AbaContingencia PreparaAba(bool nfce);
  // The settings row read again, then both tabs (NF-e, NFC-e) from it: the
  // dialog shows what is stored now, whatever another workstation or the
  // settings module changed since the module read the row.
  std::pair<AbaContingencia, AbaContingencia> PreparaAbas();

  enum class Resultado { kFechar, kFicarNFe, kFicarNFCe };
  // Stores the NF-e tab, then the NFC-e tab. A tab in contingency whose
  // reason (blanks around it not counted; characters, not bytes) is shorter
  // than 15 characters is
  // refused with a message: that tab and the ones after it are not stored
  // and the dialog stays on it. Otherwise the settings row is reloaded.
  Resultado Confirmar(const AbaContingencia& nfe, const AbaContingencia& nfce);

 private:
  // False: the tab was refused (message shown); the write's own failure is
  // shown by the data module and does not stop the dialog.
  bool GravaAba(const AbaContingencia& aba, bool nfce);

  TdmNfe& dm_;
};

}  // namespace packages::nfe
