#include "transmitter/workers/regras_fila_banco.h"

#include <algorithm>
#include <cctype>

#include "platform/core/ini_file.h"
#include "platform/core/text_file.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace transmitter {

namespace {

// Rules from the run-time file: written by the editor (WIN1252 or UTF-8) or
// by hand. Only text other than blanks counts as rules to import.
std::optional<std::string> RegrasDoArquivo(const std::filesystem::path& ini) {
  if (ini.empty()) return std::nullopt;
  std::optional<std::string> texto = platform::ReadTextFile(ini);
  if (!texto) return std::nullopt;
  const bool soBrancos =
      std::all_of(texto->begin(), texto->end(), [](unsigned char c) { return std::isspace(c) != 0; });
  if (soBrancos) return std::nullopt;
  return texto;
}

// The rules as a holder applies them: the two sections' values, however the
// lines end or are spaced.
bool MesmasRegras(const std::string& a, const std::string& b) {
  const platform::IniFile iniA = platform::IniFile::FromText(a);
  const platform::IniFile iniB = platform::IniFile::FromText(b);
  for (const char* secao : {"RETIRAR_FILA_ERRO", "RETIRAR_FILA_SUCESSO"})
    if (iniA.ReadSectionValues(secao) != iniB.ReadSectionValues(secao)) return false;
  return true;
}

}  // namespace

std::optional<std::string> LerRegrasFilaDoBanco(const platform::db::Connection& conexao) {
  platform::db::Transaction t(conexao);
  platform::db::Statement s(t, "SELECT UPRF_TEXTO FROM UPLINKER_REGRAS_FILA WHERE UPRF_ID = 1");
  s.Execute();
  std::optional<std::string> texto;
  if (s.Fetch()) texto = s.GetText(0).value_or("");
  s.CloseCursor();
  t.Commit();
  return texto;
}

void GravarRegrasFilaNoBanco(const platform::db::Connection& conexao, std::string_view texto,
                             std::string_view origem) {
  platform::db::Transaction t(conexao);
  t.Execute(
      "UPDATE OR INSERT INTO UPLINKER_REGRAS_FILA (UPRF_ID, UPRF_TEXTO, UPRF_ORIGEM, UPRF_ALTERADO) "
      "VALUES (1, :TEXTO, :ORIGEM, CURRENT_TIMESTAMP) MATCHING (UPRF_ID)",
      {{"TEXTO", std::string(texto)}, {"ORIGEM", std::string(origem.substr(0, 255))}});
  t.Commit();
}

bool GravarRegrasFilaSeNaoMudaram(const platform::db::Connection& conexao, std::string_view texto,
                                  std::string_view origem, const std::optional<std::string>& lidas) {
  platform::db::Transaction t(conexao);
  // The row is locked as it is read: another editor's save waits for this
  // one to end, and then finds the rules changed.
  std::optional<std::string> agora;
  {
    platform::db::Statement s(t, "SELECT UPRF_TEXTO FROM UPLINKER_REGRAS_FILA WHERE UPRF_ID = 1 WITH LOCK");
    s.Execute();
    if (s.Fetch()) agora = s.GetText(0).value_or("");
    s.CloseCursor();
  }
  if (agora != lidas) return false;
  if (lidas) {
    t.Execute("UPDATE UPLINKER_REGRAS_FILA SET UPRF_TEXTO = :TEXTO, UPRF_ORIGEM = :ORIGEM, "
              "UPRF_ALTERADO = CURRENT_TIMESTAMP WHERE UPRF_ID = 1",
              {{"TEXTO", std::string(texto)}, {"ORIGEM", std::string(origem.substr(0, 255))}});
  } else {
    // No row to lock: another editor inserting at once is refused by the key.
    try {
      t.Execute("INSERT INTO UPLINKER_REGRAS_FILA (UPRF_ID, UPRF_TEXTO, UPRF_ORIGEM, UPRF_ALTERADO) "
                "VALUES (1, :TEXTO, :ORIGEM, CURRENT_TIMESTAMP)",
                {{"TEXTO", std::string(texto)}, {"ORIGEM", std::string(origem.substr(0, 255))}});
    } catch (const platform::db::DbError& e) {
      if (e.Kind() != platform::db::ErrorKind::kConstraintViolation) throw;
      return false;
    }
  }
  t.Commit();
  return true;
}

RegrasFilaEmVigor LerRegrasFilaEmVigor(const platform::db::Connection& conexao, const std::filesystem::path& ini) {
  if (std::optional<std::string> texto = LerRegrasFilaDoBanco(conexao)) {
    const std::optional<std::string> doArquivo = RegrasDoArquivo(ini);
    const bool diferente = doArquivo && !MesmasRegras(*doArquivo, *texto);
    return {std::move(*texto), false, diferente};
  }
  std::optional<std::string> doArquivo = RegrasDoArquivo(ini);
  if (!doArquivo) return {};
  try {
    // A plain insert: when another holder stored rules meanwhile, the key
    // refuses this one and theirs are read below.
    platform::db::Transaction t(conexao);
    t.Execute(
        "INSERT INTO UPLINKER_REGRAS_FILA (UPRF_ID, UPRF_TEXTO, UPRF_ORIGEM, UPRF_ALTERADO) "
        "VALUES (1, :TEXTO, :ORIGEM, CURRENT_TIMESTAMP)",
        {{"TEXTO", *doArquivo}, {"ORIGEM", ini.string().substr(0, 255)}});
    t.Commit();
    return {std::move(*doArquivo), true};
  } catch (const platform::db::DbError&) {
    std::optional<std::string> texto = LerRegrasFilaDoBanco(conexao);
    if (!texto) throw;
    return {std::move(*texto), false};
  }
}

std::string RegrasFilaParaEditar(const platform::db::Connection& conexao, const std::filesystem::path& ini) {
  return LerRegrasFilaParaEdicao(conexao, ini).texto;
}

RegrasFilaEmEdicao LerRegrasFilaParaEdicao(const platform::db::Connection& conexao, const std::filesystem::path& ini) {
  std::optional<std::string> doBanco = LerRegrasFilaDoBanco(conexao);
  if (doBanco) return {*doBanco, std::move(doBanco)};
  return {RegrasDoArquivo(ini).value_or(""), std::nullopt};
}

}  // namespace transmitter
