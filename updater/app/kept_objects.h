// The shop's data is never dropped unsaid: a table the update database lacks
// that still holds rows, and a column it lacks that still holds values, are
// kept in the target and named before the structure script changes anything.
// The compare is told they are not there to drop (so nothing it plans hangs
// on their drop); what stood on them (indices, triggers, constraints, views)
// goes as the compare planned: the rows are what a shop cannot make again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/custom_sql_exec.h"

namespace updater::app {

struct KeptObject {
  std::string table;
  std::string column;  // empty for a whole table
  int64_t rows = 0;    // rows of the table, or rows with a value in the column
  std::string domain;  // instead: a domain a kept column is typed by
};

// The tables of `targetObjs` absent from `master` that hold rows in
// `target`, and the stored columns absent from the master's table that hold
// a value in some row, in the target's order.
std::vector<KeptObject> FindDataToKeep(const comparer::TCustomObjs& master, const comparer::TCustomObjs& targetObjs,
                                       platform::db::Connection& target);

// Marks the kept tables and columns of `targetObjs` as already gone, so that
// the compare that follows plans no drop of them (call it once the compare
// has set its own flags, before its steps run).
void HideFromTheCompare(const std::vector<KeptObject>& kept, comparer::TCustomObjs& targetObjs);

// After the compare: skips any drop left in `exec` of a kept table or column
// and of the user domains kept columns are typed by (the engine refuses to
// drop a domain in use), adding those domains to `kept`.
void SkipDropsOfKept(comparer::TCustomSQLExec& exec, std::vector<KeptObject>& kept,
                     const comparer::TCustomObjs& targetObjs);

// Data the update database's own definition cannot hold: a stored table of
// `targetObjs` with rows that the master has as a temporary table, and a
// stored column with values that the master's table computes. The compare
// drops them and makes them again, so this data goes; the run names it before
// the structure script changes anything and among what it removed.
std::vector<KeptObject> FindDataTheUpdateReplaces(const comparer::TCustomObjs& master,
                                                  const comparer::TCustomObjs& targetObjs,
                                                  platform::db::Connection& target);

// "tabela TRABALHO (2 registros), que o atualizador refaz como temporária" /
// "coluna ITENS.TOTAL (1 registro com valor), que o atualizador refaz calculada".
std::string DescribeReplaced(const KeptObject& replaced);

// "tabela COMISSOES (3 registros)" / "coluna CLIENTES.APELIDO (2 registros com valor)" /
// "domínio DM_PERCENTUAL (tipo de uma coluna mantida)".
std::string DescribeKept(const KeptObject& kept);

}  // namespace updater::app
