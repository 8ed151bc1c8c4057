// What ties an Omie current-account movement to the closing deposit of one
// till: the integration code the deposit goes out under, and the rules by
// which a movement Omie holds under a till's code is taken as that till's
// deposit. A code is the till's id followed by a part drawn from what names
// the till session in its database (company, till, opening instant,
// terminal): the session closed again in a restored backup or a copy of the
// database gives the same code, and finds the deposit Omie already holds;
// any other session, here or in another database, gives another code,
// whatever the till sequence says. A code an earlier version gave (the bare
// number) may name another till's movement, so a movement found under it is
// taken only when its account, amount, note and date are this till's.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/date_time.h"

namespace shared::omie {

// The till session whose deposit gets a code: the row of CAIXA.
struct SessaoCaixa {
  int empresa = 0;
  int caixa = 0;
  platform::TDateTime abertura = 0;  // CAIX_DT_ABERTURA (0: unknown)
  std::string local;                 // CAIX_LOCAL
};

// The integration code of the session's deposit: "<caixa>-<8 hex digits>",
// at most 20 characters as Omie and CAIX_OMIE_COD_INT_LANC take. The hex
// part is drawn from the session (always the same for the same session);
// a session whose opening is unknown cannot be told from another of its
// till, and gets a random one.
std::string CodigoDepositoCaixa(const SessaoCaixa& sessao);

// True for a code CodigoDepositoCaixa made (or the "<number>-<random hex>"
// of the version before it); false for the bare sequence numbers of earlier
// versions (and anything else).
bool CodigoDepositoProprio(const std::string& codigo);

// A movement as Omie describes it when asked by its integration code.
struct LancamentoOmie {
  std::string codigo;               // the integration code Omie gave with it ("" when none)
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
  std::string codigo;                // the code it was looked up by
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
