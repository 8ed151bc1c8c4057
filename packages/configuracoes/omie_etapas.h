// The Omie billing stages of sales and their mapping to the local sales-order
// stages ("Etapas Varejon <-> Omie"): the stages Omie lists for product sales
// ("11") and sales returns ("13") are kept as GENERICA type 547 rows of the
// company (a stage keeps its id across refreshes), and CONF_OMIE_ETAPAS pairs
// each local stage with at most one Omie stage and the reverse, per Omie
// settings row. Every change is stored at once, outside the editor's OK.
// Values reach SQL as parameters only. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packages/configuracoes/dm_conf_sistema.h"
#include "packages/configuracoes/omie_configuracao.h"

namespace packages::configuracoes {

// The local stages as the combo lists them: number and name.
struct EtapaVarejon {
  int numero;
  const char* nome;
};
const std::vector<EtapaVarejon>& EtapasVarejon();

class OmieEtapas {
 public:
  // Works on the mapping of CONF_OMIE row (`coomId`, `coomEmprId`).
  OmieEtapas(TdmConf_Sistema& dm, int64_t coomId, int64_t coomEmprId);

  // Reopens the company's Omie stages and the mapping. Throws DbError.
  void AbreListas();
  // Stores the stages of operations "11" and "13" (others ignored) in one
  // transaction; on the first failure nothing is kept and the error text is
  // answered. "" on success. The lists are reopened either way.
  std::string Atualiza(const std::vector<EtapaOmie>& etapas);
  // "Atualizar Etapas Omie": one page of 100 stages asked of Omie behind the
  // wait message, then Atualiza. Omie's refusal is shown (information) and
  // nothing is written; a store that fails is shown (error) and undone.
  // True when the stages were stored.
  bool AtualizaDoOmie(OmieConfiguracao& omie);

  // Why the pair cannot be added, or nullopt when it can: each stage, local
  // or Omie, is paired at most once among the pairs cdsDepara lists ("Selecione uma
  // etapa em Etapas Varejon para continuar.", "Clique em Atualizar Etapas
  // Omie para continuar.", "A etapa … do Omie já foi relacionada com uma do
  // Varejon.", "A etapa … do Varejon já foi relacionada com uma do Omie.").
  std::optional<std::string> ValidaDepara(int etapaVarejon, std::optional<size_t> linhaOmie);
  // Adds the pair (local stage, Omie stage row of cdsEtapasOmie) and stores it
  // at once. The refusal text as ValidaDepara gives it (or the database's,
  // shown), or "" when added.
  std::string Adiciona(int etapaVarejon, std::optional<size_t> linhaOmie);
  // Removes mapping row `linha` after the confirmation; true when removed.
  // A removal the database refuses is shown and leaves the row listed.
  bool Remove(size_t linha);

  platform::db::DataSet cdsEtapasOmie;  // GENE_ID, DESCRICAO, CODIGO_OMIE, GENE_PAR1, OPERACAO
  // Every pair of the company's stages (also those of another Omie settings
  // row, which the transmitter uses as well), ordered by local stage.
  platform::db::DataSet cdsDepara;      // CONF_OMIE_ETAPAS + ETAPA_VAREJON, ETAPA_OMIE

 private:
  int64_t Conta(const std::string& condicao, const platform::db::Params& params);

  TdmConf_Sistema& dm_;
  int64_t coomId_;
  int64_t coomEmprId_;
  std::string recusa_;  // the database's refusal of the last store
};

}  // namespace packages::configuracoes
