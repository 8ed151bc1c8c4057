// How the transmitter's workers write a row that another program holds
// locked (an edit of that note, sale or till not yet committed): they wait a
// short while and then fail, and the failure takes the road each write
// already has (an authorisation or a cancellation kept and stored later, a
// log entry, a voiding or a mark tried again in the next pass), instead of
// stopping the worker, without a word, for as long as that program keeps the
// lock.
#pragma once

#include "platform/db/transaction.h"

namespace transmitter {

inline constexpr int kEsperaTravaLinhaSegundos = 10;

inline platform::db::TransactionOptions EscritaDeLinha() {
  return platform::db::TransactionOptions{.wait = true, .lockTimeoutSeconds = kEsperaTravaLinhaSegundos};
}

}  // namespace transmitter
