// The host menu as table MENU holds it: one row per entry, with the package
// file, form class and description kept in the helper's cipher. Reading
// deciphers them; the package path is resolved under the installation folder
// only for names of the form "bpl\<name>.bpl". Plain functions over the
// helper's current transaction; UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/funcoes/funcoes.h"

namespace packages {

struct MenuEntry {
  int32_t id = 0;  // also the routine number
  std::optional<int32_t> parentId;
  std::string codigo;
  std::string descricao;  // plain
  std::string nomeBpl;    // plain, e.g. "bpl\configuracoes.bpl"
  std::string classeForm; // plain, e.g. "TFConfiguracoes"
  std::string parametro;  // MENU_PARAMETRO_ABERT, stored plain
  bool ativo = false;
};

// Active entries that open a form of a package, ordered by MENU_CODIGO and
// id; the "<LV>" and "<LH>" separator markers are left out, and so are entries
// with a package but no form class (a top entry naming the package of its
// group, a tab of the permission tree, opens nothing). With `idProduto` > 0 only
// the entries MENU_PROD assigns to that product. Throws DbError.
std::vector<MenuEntry> LerMenusAtivos(shared::TFuncoes& funcoes, int32_t idProduto = 0);

// The entry with MENU_ID `id`, active or not; nullopt when there is none.
// Throws DbError.
std::optional<MenuEntry> LerMenu(shared::TFuncoes& funcoes, int32_t id);

// The shared object for a stored package name: "bpl\x.bpl" (either slash,
// any case of the extension) gives <installDir>/bpl/libx.so. nullopt for any
// other form (other folders, "..", absolute paths, odd characters), which
// the host refuses to load.
std::optional<std::filesystem::path> CaminhoPacote(std::string_view nomeBpl, const std::filesystem::path& installDir);

}  // namespace packages
