/*
 * Reads the terminal number, a user's display name and the SaibWeb settings from the database
 * through the TFuncoes it is handed, keeping no state between calls. The first two query inside
 * EmTransacao and turn a std::exception into a fallback value. The settings come through SelectSQL
 * as one ';'-separated text per row, whose pieces Converte turns into typed fields.
 */
#include "packages/common/caixa_servicos.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages {

namespace {

// The text is taken by value because the comma is replaced in place. The field is written only if
// the whole text parses: "1,5" gives 1.5 in a floating field, but in an integer field parsing
// stops at the comma and the old value stays, as it does for empty text.
template <typename T>
void Converte(std::string texto, T& campo) {
  // The helper writes a fraction with the decimal comma ("1,5").
  if constexpr (std::is_floating_point_v<T>) std::replace(texto.begin(), texto.end(), ',', '.');
  T valor{};
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (ec == std::errc() && fim == texto.data() + texto.size() && !texto.empty()) campo = valor;
}

}  // namespace

int32_t IdTerminal(TFuncoes& funcoes) {
  // Stays 1 when no row matches the serial; the catch returns 0 instead, so a failed lookup can be
  // told from an unregistered workstation.
  int32_t terminal = 1;
  try {
    funcoes.EmTransacao([&](platform::db::Transaction& t) {
      platform::db::Statement s(t, "SELECT FIRST 1 COALESCE(TERM_ID, 1) FROM TERMINAL WHERE TERM_SERIAL = :SERIAL");
      s.Set("SERIAL", funcoes.MacAddress());
      s.Execute();
      if (s.Fetch()) terminal = s.GetInt(0).value_or(1);
    });
  } catch (const std::exception&) {
    return 0;
  }
  return terminal;
}

std::string NomeUsuarioCaixa(TFuncoes& funcoes, const std::string& usuario) {
  int32_t id = 0;
  // Only text that is a number from end to end is looked up; a name such as "ana2" is returned at
  // once without a query.
  auto [fim, ec] = std::from_chars(usuario.data(), usuario.data() + usuario.size(), id);
  if (ec != std::errc() || fim != usuario.data() + usuario.size()) return usuario;
  std::string nome;
  try {
    funcoes.EmTransacao([&](platform::db::Transaction& t) {
      platform::db::Statement s(t, "SELECT TRIM(USER_LOGIN), TRIM(USER_NOME_COMPLETO) FROM USUARIO WHERE USER_ID = :ID");
      s.Set("ID", id);
      s.Execute();
      // Leaves only the lambda: the name stays empty and the last line falls back to the text
      // received.
      if (!s.Fetch()) return;
      nome = s.GetText(0).value_or("");
      if (nome.empty()) nome = s.GetText(1).value_or("");
    });
  } catch (const std::exception&) {
    // Only shown, never stored: the id stands in rather than stopping the form.
    return usuario;
  }
  return nome.empty() ? usuario : nome;
}

bool LeConfigSaibWeb(TFuncoes& funcoes, shared::saibweb::TSaibWebConfig& config) {
  std::vector<std::string> linhas;
  std::string erro;
  funcoes.SelectSQL(
      "SELECT CSWE_ID, CSWE_EMPR_ID, CSWE_CSIS_ID, CSWE_CSIS_EMPR_ID, CSWE_TOKEN, CSWE_BASEURL, CSWE_FLG_PERC_AUTO,"
      " CSWE_PERC_DESC_FINAL, CSWE_PERC_DESC_MINIMO, CSWE_PERC_DESC_ESPECIAL, CSWE_PERC_DESC_ATACADO,"
      " CSWE_FLG_ARREDONDA_PRECO, CSWE_SINCRONIZA_CAIXA FROM CONF_SAIBWEB WHERE CSWE_EMPR_ID = :EMPRESA",
      {{"EMPRESA", funcoes.Emp_ID()}}, linhas, erro, ";");
  bool ativo = false;
  for (size_t i = 0; i < linhas.size(); ++i) {
    // Columns count from 1 in the order of the SELECT (5 is CSWE_TOKEN, 6 is CSWE_BASEURL), so a
    // column inserted midway shifts every number after it.
    auto col = [&](int n) { return TFuncoes::Buscar_Coluna(linhas[i], n, ";"); };
    if (i == 0) ativo = !col(5).empty() && !col(6).empty();
    Converte(col(1), config.id);
    Converte(col(2), config.emprId);
    Converte(col(3), config.csisId);
    Converte(col(4), config.csisEmprId);
    config.token = col(5);
    config.baseUrl = col(6);
    Converte(col(7), config.flgPercAuto);
    Converte(col(8), config.percDescFinal);
    Converte(col(9), config.percDescMinimo);
    Converte(col(10), config.percDescEspecial);
    Converte(col(11), config.percDescAtacado);
    Converte(col(12), config.flgArredondaPreco);
    Converte(col(13), config.sincronizaCaixa);
  }
  return ativo;
}

}  // namespace packages
