/*
 * Cuts the structure section out of a log between two marker messages, then keeps its lines that
 * start with a listed prefix.
 */
#include "updater/testing/update_log.h"

#include <sstream>

namespace updater::testing {

std::string StructureStatements(const std::string& log) {
  // Matched byte for byte, so a log in another encoding than this source misses the accented
  // marker.
  size_t from = log.find("Executando atualização no banco de dados, AGUARDE...");
  size_t to = log.find("Estrutura do banco de dados local sincronizada!");
  if (from == std::string::npos || to == std::string::npos || to < from) return "(no structure section)\n" + log;
  std::string statements;
  std::istringstream in(log.substr(from, to - from));
  // No prefix begins another, so a line is added at most once.
  for (std::string line; std::getline(in, line);)
    for (const char* verb : {"#CREATE", "#ALTER", "#DROP", "#RECREATE", "#UPDATE", "#EXECUTE", "#INSERT", "#DELETE",
                             "#COMMENT", "#DECLARE", "#GRANT", "#REVOKE", "#/* Narrowing"})
      if (line.starts_with(verb)) statements += line + "\n";
  return statements;
}

}  // namespace updater::testing
