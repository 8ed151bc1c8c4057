/*
 * Makes and recognises the integration codes of till deposits, and decides whether a movement
 * reported by Omie is a given till's deposit. CodigoDepositoCaixa and CodigoDepositoProprio share
 * the length limits below, so a change of format has to reach both. ConferirDeposito first sets
 * aside a description too thin to judge, then gathers the differences in account, amount, note and
 * date into one message instead of stopping at the first.
 */
#include "shared/omie_client/deposito_caixa.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string_view>

#include "platform/core/ascii_text.h"
#include "platform/db/display_format.h"

namespace shared::omie {

namespace {

// Omie's and CAIX_OMIE_COD_INT_LANC's limit.
constexpr size_t kMaiorCodigo = 20;
// Eight hex digits: one in four thousand million for two tills of one
// sequence number.
constexpr size_t kParteAleatoria = 8;
// Fewest random digits a code may carry: 20 characters less the hyphen and these 6 leave room for
// a number of at most 13 digits.
constexpr size_t kMenorParteAleatoria = 6;

// The note each road writes on the deposit: the transmitter's retry names
// the till "Caixa <id>", the till closing "Caixa Nº <id>".
constexpr std::string_view kInicioObs = "Lançamento referente à Sangria de Fechamento do Caixa ";
constexpr std::string_view kNumero = "Nº ";
constexpr std::string_view kDepoisDoCaixa = " no PDV ";

bool SoDigitos(std::string_view texto) {
  // Empty text is refused, so a code with nothing before its hyphen is not taken as one of ours.
  if (texto.empty()) return false;
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool ObsDoCaixa(std::string_view obs, int caixa) {
  obs = platform::TrimSpace(obs);
  if (!obs.starts_with(kInicioObs)) return false;
  obs.remove_prefix(kInicioObs.size());
  if (obs.starts_with(kNumero)) obs.remove_prefix(kNumero.size());
  const std::string id = std::to_string(caixa);
  // The id must be followed at once by the PDV text, so till 12 does not match a note for till
  // 123: once 12 is removed, the rest starts with 3.
  if (!obs.starts_with(id)) return false;
  obs.remove_prefix(id.size());
  return obs.starts_with(kDepoisDoCaixa) && SoDigitos(obs.substr(kDepoisDoCaixa.size()));
}

std::string Reais(int64_t centavos) {
  return "R$ " + platform::db::FormatDisplay(platform::db::Value(static_cast<double>(centavos) / 100.0), ",0.00");
}

}  // namespace

std::string CodigoDepositoCaixa(const std::string& numero) {
  if (!SoDigitos(numero) || numero.size() + 1 + kMenorParteAleatoria > kMaiorCodigo) {
    throw std::runtime_error("a sequência do caixa Omie (" + numero +
                             ") não deixa lugar para o código de integração do depósito");
  }
  // The random part shrinks as the number grows: up to 11 digits leave the full 8, 12 leave 7 and
  // 13 leave 6.
  const size_t digitos = std::min(kParteAleatoria, kMaiorCodigo - numero.size() - 1);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::random_device aleatorio;
  std::string codigo = numero + "-";
  for (size_t i = 0; i < digitos; ++i) codigo += kHex[aleatorio() & 0xF];
  return codigo;
}

bool CodigoDepositoProprio(const std::string& codigo) {
  const size_t traco = codigo.find('-');
  if (traco == std::string::npos || codigo.size() > kMaiorCodigo || !SoDigitos(codigo.substr(0, traco))) return false;
  // The split is at the first hyphen; a second one further on fails the hex check, as lowercase
  // letters do.
  const std::string_view aleatoria = std::string_view(codigo).substr(traco + 1);
  if (aleatoria.size() < kMenorParteAleatoria) return false;
  for (char c : aleatoria) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

ConferenciaDeposito ConferirDeposito(const LancamentoOmie& lancamento, const DepositoProcurado& procurado,
                                     std::string& diferenca) {
  diferenca.clear();
  const std::optional<platform::TDateTime> data = platform::ParseDateTime(lancamento.data);
  // Absent data must not be reported as a mismatch, so this returns before anything is compared.
  // The later dereferences of centavos and data depend on it.
  if (lancamento.codCC == 0 || !lancamento.centavos || !data) {
    diferenca = "o Omie não informou a conta, o valor ou a data do lançamento";
    return ConferenciaDeposito::kIncompleto;
  }
  const auto somar = [&](const std::string& parte) { diferenca += (diferenca.empty() ? "" : "; ") + parte; };
  if (lancamento.codCC != procurado.codCC) {
    somar("a conta corrente é " + std::to_string(lancamento.codCC) + ", não " + std::to_string(procurado.codCC));
  }
  if (*lancamento.centavos != procurado.centavos) {
    somar("o valor é " + Reais(*lancamento.centavos) + ", não " + Reais(procurado.centavos));
  }
  if (!ObsDoCaixa(lancamento.obs, procurado.caixa)) {
    somar("a observação (\"" + platform::OnOneLine(lancamento.obs) + "\") não é a do caixa " +
          std::to_string(procurado.caixa));
  }
  // A deposit is made on or after the day its till opened.
  if (procurado.abertura != 0 && std::floor(*data) < std::floor(procurado.abertura)) {
    // Both dates are floored to whole days, so a till opened at 18:00 still accepts a deposit
    // dated that same day.
    somar("a data (" + lancamento.data + ") é anterior à abertura do caixa (" +
          platform::FormatDateTime("dd/mm/yyyy", procurado.abertura) + ")");
  }
  return diferenca.empty() ? ConferenciaDeposito::kDoCaixa : ConferenciaDeposito::kDeOutro;
}

}  // namespace shared::omie
