/*
 * Reads, and later erases, the list of tables that an INI file records for one database. The
 * constructor loads the list into memory once. Esquecer loads the file again before changing it,
 * so it works on the sections as they are on disk then and takes out only this database's.
 * IdentidadeDoBanco derives an identity from the database itself.
 */
#include "updater/app/pendentes_arquivo_antigo.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "platform/core/ini_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace updater::app {

namespace {

constexpr std::string_view kChaveBanco = "Banco";
constexpr std::string_view kChaveIdentidade = "Identidade";
constexpr std::string_view kPrefixoTabela = "Tabela";

// The section that holds the record of one database: sections are numbered,
// since a path may hold what a section header cannot.
std::string SecaoDoBanco(const platform::IniFile& ini, const std::string& banco, const std::string& identidade) {
  // Path and identity must both match, so another database put at the same path does not inherit
  // the record. The first match wins, and an empty name means no record.
  for (const std::string& secao : ini.ReadSections())
    if (ini.ReadString(secao, kChaveBanco) == banco && ini.ReadString(secao, kChaveIdentidade) == identidade)
      return secao;
  return {};
}

}  // namespace

PendentesArquivoAntigo::PendentesArquivoAntigo(std::filesystem::path arquivo, std::string banco,
                                               std::string identidade)
    : arquivo_(std::move(arquivo)), banco_(std::move(banco)), identidade_(std::move(identidade)) {
  platform::IniFile ini = platform::IniFile::Load(arquivo_);
  const std::string secao = SecaoDoBanco(ini, banco_, identidade_);
  if (secao.empty()) return;
  for (const std::string& chave : ini.ReadSection(secao)) {
    // The section also holds the path and the identity, which are not table names.
    if (!platform::StartsWithIgnoreCase(chave, kPrefixoTabela)) continue;
    std::string tabela = ini.ReadString(secao, chave);
    // Names differing only in case count as one: after Clientes, CLIENTES is ignored and the first
    // spelling stays.
    const bool repetida = std::any_of(tabelas_.begin(), tabelas_.end(),
                                      [&](const std::string& item) { return platform::EqualsIgnoreCase(item, tabela); });
    if (!tabela.empty() && !repetida) tabelas_.push_back(std::move(tabela));
  }
}

void PendentesArquivoAntigo::Esquecer() {
  platform::IniFile ini = platform::IniFile::Load(arquivo_);
  const std::string secao = SecaoDoBanco(ini, banco_, identidade_);
  // Emptied before the section is checked, so the list in memory is forgotten even when the file
  // has no record.
  tabelas_.clear();
  if (secao.empty()) return;
  ini.EraseSection(secao);
  // When no section remains, the file itself is deleted. If that fails, the save below still
  // writes it without the record.
  if (ini.ReadSections().empty()) {
    std::error_code ec;
    std::filesystem::remove(arquivo_, ec);
    if (!ec) return;
  }
  ini.Save(arquivo_);
}

std::string IdentidadeDoBanco(const platform::db::Connection& connection) {
  platform::db::Transaction transaction(connection);
  // A database restored from a backup gets a new creation date, so it counts as another one. The
  // cast has the engine produce the text, which is then compared as a plain string.
  platform::db::Statement statement(transaction,
                                    "SELECT CAST(MON$CREATION_DATE AS VARCHAR(32)) FROM MON$DATABASE");
  statement.Execute();
  if (!statement.Fetch()) return {};
  return std::string(platform::TrimSpace(statement.GetText(0).value_or("")));
}

}  // namespace updater::app
