// How the NFC-e worker's writes meet a note row that another program holds
// locked (an edit of that row not yet committed): they wait a short while and
// then fail, and the failure takes the road each write already has (an
// authorisation kept and stored later, a cancellation kept, a log entry or a
// voiding tried again in the next cycle), instead of stopping the whole queue,
// without a word, for as long as that program keeps the lock.
#pragma once

#include "platform/db/transaction.h"

namespace transmitter {

inline constexpr int kEsperaTravaNotaSegundos = 10;

inline platform::db::TransactionOptions EscritaDaNota() {
  return platform::db::TransactionOptions{.wait = true, .lockTimeoutSeconds = kEsperaTravaNotaSegundos};
}

}  // namespace transmitter
