// The users' report as a page of HTML: title and issue time, then one row
// per user (code, full name, login, group, profile, active) with the
// companies the user may work in beneath it. Plain C++; the browse form
// prints it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packages/usuarios/dm_usuario.h"

namespace packages::usuarios {

inline constexpr char kTituloRelatorioUsuarios[] = "Relatório de Usuários";

// `emissao` is the issue time as it is to be read ("16/12/2026 14:05").
std::string HtmlRelatorioUsuarios(const std::vector<UsuarioRelatorio>& usuarios, std::string_view emissao);

}  // namespace packages::usuarios
