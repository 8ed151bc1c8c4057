// TDmEtiquetas: the data module of the label layout register: the company's
// layouts (cdsEtiquetas, with the type's description joined in) and the label
// types (cdsTipoEtiqueta). New layouts get their defaults, every post its key
// from the company's generator and the server's time; pending changes are
// stored by key alone, writing only the ETIQUETAS columns that changed (never
// the joined type description), so a template nobody touched keeps its bytes.
// Refers to the helper. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/data_set.h"
#include "shared/funcoes/funcoes.h"

namespace packages::labels {

// Label types live in GENERICA under this type.
inline constexpr int kTgenTipoEtiqueta = 38;

class TDmEtiquetas {
 public:
  explicit TDmEtiquetas(shared::TFuncoes& funcoes);

  platform::db::DataSet& cdsEtiquetas() { return cdsEtiquetas_; }
  platform::db::DataSet& cdsTipoEtiqueta() { return cdsTipoEtiqueta_; }
  shared::TFuncoes& Funcoes() { return funcoes_; }

  // Reopens the layouts of the current company. Throws DbError.
  void AbreEtiquetas();
  // Reopens the label types of the current company. Throws DbError.
  void AbreTiposEtiqueta();

  // A new layout row with its defaults (company, user, type 0/38/-1), as
  // every row appended to cdsEtiquetas gets them.
  size_t NovoRegistro();

  // Stores every pending change in a transaction of its own, each row on its
  // own: a row the database refuses stays pending and its reason comes back
  // (one per refused row; none when everything was stored, and the list is
  // then reopened).
  std::vector<std::string> AplicaAlteracoes();

 private:
  void AntesDeGravar(platform::db::DataSet& ds, size_t row);
  void NovoLayout(platform::db::DataSet& ds, size_t row);

  shared::TFuncoes& funcoes_;
  platform::db::DataSet cdsEtiquetas_;
  platform::db::DataSet cdsTipoEtiqueta_;
};

}  // namespace packages::labels
