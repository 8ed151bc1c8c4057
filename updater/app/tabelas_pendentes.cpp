#include "updater/app/tabelas_pendentes.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace updater::app {

namespace {

constexpr std::string_view kChaveBanco = "Banco";
constexpr std::string_view kChaveIdentidade = "Identidade";
constexpr std::string_view kPrefixoTabela = "Tabela";

bool Contem(const std::vector<std::string>& lista, const std::string& nome) {
  return std::any_of(lista.begin(), lista.end(),
                     [&](const std::string& item) { return platform::EqualsIgnoreCase(item, nome); });
}

// The section that holds the record of one database: sections are numbered,
// since a path may hold what a section header cannot.
std::string SecaoDoBanco(const platform::IniFile& ini, const std::string& banco, const std::string& identidade) {
  for (const std::string& secao : ini.ReadSections())
    if (ini.ReadString(secao, kChaveBanco) == banco && ini.ReadString(secao, kChaveIdentidade) == identidade)
      return secao;
  return {};
}

}  // namespace

TabelasPendentes::TabelasPendentes(std::filesystem::path arquivo, std::string banco, std::string identidade)
    : arquivo_(std::move(arquivo)), banco_(std::move(banco)), identidade_(std::move(identidade)) {
  platform::IniFile ini = platform::IniFile::Load(arquivo_);
  const std::string secao = SecaoDoBanco(ini, banco_, identidade_);
  if (secao.empty()) return;
  for (const std::string& chave : ini.ReadSection(secao)) {
    if (!platform::StartsWithIgnoreCase(chave, kPrefixoTabela)) continue;
    std::string tabela = ini.ReadString(secao, chave);
    if (!tabela.empty() && !Contem(tabelas_, tabela)) tabelas_.push_back(std::move(tabela));
  }
}

void TabelasPendentes::Registrar(const std::vector<std::string>& tabelas) {
  std::vector<std::string> lista = tabelas_;
  for (const std::string& tabela : tabelas)
    if (!Contem(lista, tabela)) lista.push_back(tabela);
  Trocar(std::move(lista));
}

void TabelasPendentes::Quitar(const std::vector<std::string>& tabelas) {
  std::vector<std::string> lista = tabelas_;
  std::erase_if(lista, [&](const std::string& tabela) { return Contem(tabelas, tabela); });
  Trocar(std::move(lista));
}

void TabelasPendentes::Trocar(std::vector<std::string> lista) {
  if (lista == tabelas_) return;
  std::swap(tabelas_, lista);
  try {
    Gravar();
  } catch (...) {
    tabelas_ = std::move(lista);  // the record in memory stays the one on disk
    throw;
  }
}

void TabelasPendentes::Gravar() {
  platform::IniFile ini = platform::IniFile::Load(arquivo_);
  std::string secao = SecaoDoBanco(ini, banco_, identidade_);
  if (!secao.empty()) ini.EraseSection(secao);
  if (!tabelas_.empty()) {
    for (int n = 1; secao.empty() || ini.SectionExists(secao); ++n) secao = "Banco" + std::to_string(n);
    ini.WriteString(secao, kChaveBanco, banco_);
    ini.WriteString(secao, kChaveIdentidade, identidade_);
    for (size_t i = 0; i < tabelas_.size(); ++i)
      ini.WriteString(secao, std::string(kPrefixoTabela) + std::to_string(i + 1), tabelas_[i]);
  }
  ini.Save(arquivo_);
}

std::string IdentidadeDoBanco(const platform::db::Connection& connection) {
  platform::db::Transaction transaction(connection);
  platform::db::Statement statement(transaction,
                                    "SELECT CAST(MON$CREATION_DATE AS VARCHAR(32)) FROM MON$DATABASE");
  statement.Execute();
  if (!statement.Fetch()) return {};
  return std::string(platform::TrimSpace(statement.GetText(0).value_or("")));
}

}  // namespace updater::app
