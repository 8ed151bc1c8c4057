/*
 * Hands EsperaAte a condition that counts, through the engine's monitoring tables, the other
 * attachments' active locking statements.
 */
#include "platform/db/testing/espera_trava.h"

#include "platform/db/testing/consulta.h"
#include "platform/testing/espera_ate.h"

namespace platform::db::testing {

bool EsperaOutraConexaoNaTrava(Connection& conexao, std::chrono::milliseconds limite) {
  return platform::testing::EsperaAte(
      [&] {
        // Firebird freezes its monitoring view per transaction, so each check needs the new one
        // Conta starts.
        return Conta(conexao,
                     "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                     "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'WITH LOCK'") > 0;
      },
      limite);
}

}  // namespace platform::db::testing
