/*
 * Finds, by counting rows, the target's data that the structure update would remove, and keeps
 * what can be kept. FindDataToKeep looks at what the master lacks, FindDataTheUpdateReplaces at
 * what the master has in a form that cannot hold the data, and no table or column falls into both.
 * The kept list is then used twice: to hide objects before the compare plans its steps, and to
 * skip the drops left in its script afterwards, when domains join the list. Both searches only
 * read the target.
 */
#include "updater/app/kept_objects.h"

#include <algorithm>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/tbl_data.h"

namespace updater::app {

namespace {

using namespace updater::comparer;

// A name as the system tables hold it, written so that any name reads back
// as itself on a dialect-3 attachment.
std::string Delimited(const std::string& name) {
  // Quotes inside the name are doubled: A"B becomes "A""B".
  std::string text = "\"";
  for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

int64_t Count(platform::db::Transaction& transaction, const std::string& sql) {
  platform::db::Statement statement(transaction, sql);
  statement.Execute();
  if (!statement.Fetch()) return 0;
  return statement.GetInt64(0).value_or(0);
}

// Matches the name exactly, capitals included. Null means that there is no such table or that the
// object is not a TTblData; the pointer still belongs to the collection.
TTblData* TableNamed(const TCustomObjs& objs, const std::string& name) {
  for (const auto& entry : objs.Tables)
    if (entry.obj->GetName() == name) return dynamic_cast<TTblData*>(entry.obj);
  return nullptr;
}

// An empty column asks for the entry of the whole table, so a table with just one kept column does
// not count as kept. Domain entries are passed over, as their table and column are empty.
bool IsKept(const std::vector<KeptObject>& kept, const std::string& table, const std::string& column) {
  return std::any_of(kept.begin(), kept.end(), [&](const KeptObject& k) {
    return k.domain.empty() && k.table == table && k.column == column;
  });
}

// The user domains the kept columns are typed by.
std::vector<std::string> DomainsOfKept(const std::vector<KeptObject>& kept, const TCustomObjs& targetObjs) {
  std::vector<std::string> domains;
  for (const auto& k : kept) {
    const TTblData* table = k.domain.empty() ? TableNamed(targetObjs, k.table) : nullptr;
    if (table == nullptr) continue;
    for (const auto& column : table->Fields()) {
      // For a kept table the domains of all its columns count; for a kept column, only its own.
      if (!k.column.empty() && column->GetName() != k.column) continue;
      const std::string& domain = column->DomainName;
      // Names starting with RDB$ are the engine's own domains, such as those it makes for columns
      // typed directly.
      if (domain.empty() || domain.starts_with("RDB$")) continue;
      if (std::find(domains.begin(), domains.end(), domain) == domains.end()) domains.push_back(domain);
    }
  }
  return domains;
}

}  // namespace

std::vector<KeptObject> FindDataToKeep(const TCustomObjs& master, const TCustomObjs& targetObjs,
                                       platform::db::Connection& target) {
  std::vector<KeptObject> kept;
  platform::db::Transaction transaction(target);
  for (const auto& entry : targetObjs.Tables) {
    const auto* table = dynamic_cast<const TTblData*>(entry.obj);
    if (table == nullptr || table->Temporary) continue;  // a temporary table's rows are no one's to keep
    const TTblData* masterTable = TableNamed(master, table->GetName());
    if (masterTable == nullptr) {
      // A table the master lacks is judged whole, without looking at its columns. An empty one is
      // not listed, so its drop goes ahead.
      const int64_t rows = Count(transaction, "SELECT COUNT(*) FROM " + Delimited(table->GetName()));
      if (rows > 0) kept.push_back({table->GetName(), {}, rows, {}});
      continue;
    }
    // Made again as a temporary table, it keeps none of its columns: its
    // rows are named as the update's to replace (FindDataTheUpdateReplaces).
    if (masterTable->Temporary) continue;
    for (const auto& column : table->Fields()) {
      // A computed column stores nothing, so there is no data in it to keep.
      if (column->IsComputed() || masterTable->FindField(column->GetName()) != nullptr) continue;
      // Only rows with a value count: with 5 rows of which 2 are filled, the entry says 2, and a
      // column that is NULL throughout is not listed.
      const int64_t rows = Count(transaction, "SELECT COUNT(*) FROM " + Delimited(table->GetName()) + " WHERE " +
                                                  Delimited(column->GetName()) + " IS NOT NULL");
      if (rows > 0) kept.push_back({table->GetName(), column->GetName(), rows, {}});
    }
  }
  transaction.Commit();
  return kept;
}

std::vector<KeptObject> FindDataTheUpdateReplaces(const TCustomObjs& master, const TCustomObjs& targetObjs,
                                                  platform::db::Connection& target) {
  std::vector<KeptObject> replaced;
  platform::db::Transaction transaction(target);
  for (const auto& entry : targetObjs.Tables) {
    const auto* table = dynamic_cast<const TTblData*>(entry.obj);
    const TTblData* masterTable = table == nullptr ? nullptr : TableNamed(master, table->GetName());
    // Tables the master lacks belong to FindDataToKeep, and a temporary table's rows are not
    // counted as data.
    if (masterTable == nullptr || table->Temporary) continue;
    if (masterTable->Temporary) {
      const int64_t rows = Count(transaction, "SELECT COUNT(*) FROM " + Delimited(table->GetName()));
      if (rows > 0) replaced.push_back({table->GetName(), {}, rows, {}});
      // The whole table is remade, so listing its columns as well would name the same data twice.
      continue;
    }
    for (const auto& column : table->Fields()) {
      const TFldData* masterColumn = masterTable->FindField(column->GetName());
      // Only a column stored here and computed in the master is of interest: its values give way
      // to the master's expression.
      if (column->IsComputed() || masterColumn == nullptr || !masterColumn->IsComputed()) continue;
      const int64_t rows = Count(transaction, "SELECT COUNT(*) FROM " + Delimited(table->GetName()) + " WHERE " +
                                                  Delimited(column->GetName()) + " IS NOT NULL");
      if (rows > 0) replaced.push_back({table->GetName(), column->GetName(), rows, {}});
    }
  }
  transaction.Commit();
  return replaced;
}

void HideFromTheCompare(const std::vector<KeptObject>& kept, TCustomObjs& targetObjs) {
  for (const auto& k : kept) {
    // Domain entries have no table to hide, and a table no longer found is passed over in silence.
    TTblData* table = k.domain.empty() ? TableNamed(targetObjs, k.table) : nullptr;
    if (table == nullptr) continue;
    if (k.column.empty()) {
      // Hiding the table covers its columns; a kept column is hidden alone, so the rest of its
      // table is still compared.
      table->SetExists(false);
    } else if (TFldData* column = table->FindField(k.column)) {
      column->SetExists(false);
    }
  }
}

void SkipDropsOfKept(TCustomSQLExec& exec, std::vector<KeptObject>& kept, const TCustomObjs& targetObjs) {
  // Gathered before the loop, which appends domain entries to the same list it is computed from.
  const std::vector<std::string> domains = DomainsOfKept(kept, targetObjs);
  for (int i = 0; i < exec.GetStatementCount(); ++i) {
    TStatement* st = exec.GetStatement(i);
    if (st->Skip || st->Operation != odbDrop) continue;
    // For a field's drop, FieldName is matched with the kept table and ObjName with the kept
    // column.
    if ((st->ObjKind == dboTable && IsKept(kept, st->ObjName, {})) ||
        (st->ObjKind == dboField && IsKept(kept, st->FieldName, st->ObjName))) {
      // The statement is marked and not removed, so the positions the loop walks through stay
      // valid.
      st->Skip = true;
    } else if (st->ObjKind == dboDomain &&
               std::find(domains.begin(), domains.end(), st->ObjName) != domains.end()) {
      st->Skip = true;
      // The domain joins the list so that it can be named too; it has no rows of its own, hence
      // the 0.
      kept.push_back({{}, {}, 0, st->ObjName});
    }
  }
}

std::string DescribeKept(const KeptObject& kept) {
  // Tested first, because a domain entry has an empty column too and would otherwise be described
  // as a table without a name.
  if (!kept.domain.empty()) return "domínio " + kept.domain + " (tipo de uma coluna mantida)";
  if (kept.column.empty())
    return "tabela " + kept.table + " (" + std::to_string(kept.rows) + (kept.rows == 1 ? " registro)" : " registros)");
  return "coluna " + kept.table + "." + kept.column + " (" + std::to_string(kept.rows) +
         (kept.rows == 1 ? " registro com valor)" : " registros com valor)");
}

std::string DescribeReplaced(const KeptObject& replaced) {
  // An empty column means the whole table, which is remade as temporary; otherwise one column
  // becomes computed.
  if (replaced.column.empty()) return DescribeKept(replaced) + ", que o atualizador refaz como temporária";
  return DescribeKept(replaced) + ", que o atualizador refaz calculada";
}

}  // namespace updater::app
