/*
 * Reads rows of table MENU into MenuEntry values and maps a stored package name to a shared-object
 * path. Both readers share one column list and one row decoder, each running its statement inside
 * the helper's EmTransacao, so results are complete before they return. The path mapping touches
 * neither database nor disk: it checks the name's form and builds the path.
 */
#include "packages/common/menu.h"

#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "shared/funcoes/cifra.h"

namespace packages {

namespace {

// LeLinha reads these columns by position, so a change in their order or number must be made there
// too.
constexpr char kColunas[] =
    "SELECT M.MENU_ID, M.MENU_MENU_ID, M.MENU_CODIGO, M.MENU_DESCRICAO, M.MENU_NOME_BPL,\r\n"
    "       M.MENU_CLASSE_FORM_BPL, M.MENU_PARAMETRO_ABERT, M.MENU_ATIVO\r\n"
    "FROM MENU M\r\n";

// Null text becomes empty and a null id 0, while parentId keeps null apart from 0. The cipher is
// its own inverse: the same call that wrote a text reads it back.
MenuEntry LeLinha(platform::db::Statement& s) {
  MenuEntry e;
  e.id = s.GetInt(0).value_or(0);
  e.parentId = s.GetInt(1);
  e.codigo = s.GetText(2).value_or("");
  e.descricao = shared::Criptografar(s.GetText(3).value_or(""));
  e.nomeBpl = shared::Criptografar(s.GetText(4).value_or(""));
  e.classeForm = shared::Criptografar(s.GetText(5).value_or(""));
  e.parametro = s.GetText(6).value_or("");
  e.ativo = s.GetInt(7).value_or(0) == 1;
  return e;
}

// With dot, slash and space excluded, a name cannot step into another folder.
bool NomeSimples(std::string_view nome) {
  if (nome.empty() || nome.size() > 64) return false;
  for (char c : nome) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::vector<MenuEntry> LerMenusAtivos(shared::TFuncoes& funcoes, int32_t idProduto) {
  std::string sql = std::string(kColunas) +
                    "WHERE M.MENU_ATIVO = 1\r\n"
                    "  AND M.MENU_NOME_BPL IS NOT NULL AND M.MENU_NOME_BPL <> ''\r\n"
                    "  AND M.MENU_CLASSE_FORM_BPL IS NOT NULL AND M.MENU_CLASSE_FORM_BPL <> ''\r\n"
                    "  AND M.MENU_DESCRICAO NOT IN (:LV, :LH)\r\n";
  // The column holds ciphered text, so the markers are ciphered before comparison.
  platform::db::Params params = {{"LV", shared::Criptografar("<LV>")}, {"LH", shared::Criptografar("<LH>")}};
  if (idProduto > 0) {
    // EXISTS keeps an entry single even if several MENU_PROD rows assign it.
    sql += "  AND EXISTS (SELECT 1 FROM MENU_PROD P WHERE P.MNPR_MENU_ID = M.MENU_ID AND P.MNPR_GENE_ID_PROD = :PROD)\r\n";
    params.emplace_back("PROD", idProduto);
  }
  sql += "ORDER BY M.MENU_CODIGO, M.MENU_ID";
  std::vector<MenuEntry> entries;
  funcoes.EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t, sql);
    for (const auto& [name, value] : params) s.Set(name, value);
    s.Execute();
    while (s.Fetch()) entries.push_back(LeLinha(s));
  });
  return entries;
}

std::optional<MenuEntry> LerMenu(shared::TFuncoes& funcoes, int32_t id) {
  std::optional<MenuEntry> entry;
  funcoes.EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t, std::string(kColunas) + "WHERE M.MENU_ID = :ID");
    s.Set("ID", id);
    s.Execute();
    if (s.Fetch()) entry = LeLinha(s);
  });
  return entry;
}

std::optional<std::filesystem::path> CaminhoPacote(std::string_view nomeBpl, const std::filesystem::path& installDir) {
  std::string_view nome = nomeBpl;
  if (nome.size() < 4) return std::nullopt;
  const std::string pasta = platform::ToUpper(nome.substr(0, 4));
  if (pasta != "BPL\\" && pasta != "BPL/") return std::nullopt;
  nome.remove_prefix(4);
  // For "bpl\nfe.bpl" the rest is "nfe.bpl", 7 characters; at least 5 are needed so that one
  // remains before ".bpl".
  if (nome.size() < 5 || platform::ToUpper(nome.substr(nome.size() - 4)) != ".BPL") return std::nullopt;
  nome.remove_suffix(4);
  if (!NomeSimples(nome)) return std::nullopt;
  return installDir / "bpl" / ("lib" + std::string(nome) + ".so");
}

}  // namespace packages
