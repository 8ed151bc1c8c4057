// What ties an Omie current-account movement to the closing deposit of one
// till: the integration code the deposit goes out under, and the rules by
// which a movement Omie holds under a till's code is taken as that till's
// deposit. A code is the company's till sequence followed by a random part:
// a sequence set back (a restored backup, a new database for an Omie account
// that holds earlier deposits, the setting changed) gives the same number
// again, never the same code. A code an earlier version gave (the bare
// number) may name another till's movement, so a movement found under it is
// taken only when its account, amount, note and date are this till's.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/date_time.h"

namespace shared::omie {

// The integration code of a deposit numbered `numero` (the till sequence's
// value): "<numero>-<random hex>", at most 20 characters as Omie and
// CAIX_OMIE_COD_INT_LANC take. Throws std::runtime_error when the number
// leaves no room for the random part.
std::string CodigoDepositoCaixa(const std::string& numero);

// True for a code CodigoDepositoCaixa made; false for the bare sequence
// numbers of earlier versions (and anything else).
bool CodigoDepositoProprio(const std::string& codigo);

// A movement as Omie describes it when asked by its integration code.
struct LancamentoOmie {
  int64_t codCC = 0;
  std::string data;                 // "dd/mm/yyyy"
  std::optional<int64_t> centavos;  // the amount, when Omie gave one
  std::string obs;
};

// The till whose deposit is looked for.
struct DepositoProcurado {
  int caixa = 0;
  int64_t codCC = 0;
  int64_t centavos = 0;
  platform::TDateTime abertura = 0;  // the till's opening (0: unknown)
};

enum class ConferenciaDeposito {
  kDoCaixa,     // account, amount, note and date are the till's
  kDeOutro,     // Omie described it whole, and something is not the till's
  kIncompleto,  // Omie's description lacks what tells (no account, amount or date)
};

// Whether `lancamento` is the closing deposit of `procurado`. `diferenca`
// says, in the shop's words, what is not the till's (empty for kDoCaixa).
ConferenciaDeposito ConferirDeposito(const LancamentoOmie& lancamento, const DepositoProcurado& procurado,
                                     std::string& diferenca);

}  // namespace shared::omie
