// "Sincronizar Omie" of the settings' tools menu: the whole Omie master data
// of the standard company (0) pulled into the local database in one run and
// one transaction, on the host's user-interface thread behind the wait
// message. A step that fails, a script line that fails, or a file that
// cannot be written makes the run roll back and is never reported as
// success; the reasons go to "omie_err_<yyyymmddhhnnss>.txt" in the user's
// run-time folder of the programs (as "omie_sync.sql"), whose path the user
// is shown. UI thread only.
#pragma once

#include <filesystem>

#include "packages/common/funcoes.h"
#include "packages/configuracoes/omie_configuracao.h"

namespace packages::configuracoes {

// The menu entry: refuses a company other than 0 and an Omie integration
// that is not active (`omie` null: the host has no Omie component), else
// OmieFullSincronize.
void SincronizarOmie(TFuncoes& funcoes, OmieConfiguracao* omie, const std::filesystem::path& pastaPrograma);

// One run with its messages ("#Sucesso! Sincronismo completo" only after
// the commit). Never throws.
void OmieFullSincronize(TFuncoes& funcoes, OmieConfiguracao& omie, const std::filesystem::path& pastaPrograma);

}  // namespace packages::configuracoes
