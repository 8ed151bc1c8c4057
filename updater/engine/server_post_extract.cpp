/*
 * Prepares extracted structures so that a comparison sees fewer false differences: one step strips
 * the owners from an Oracle structure and rekeys its lists, the other fills in table options that
 * only one side of a pair states. The first changes the keys objects are looked up by; the second
 * reads each table's Pair(), so it has an effect only after pairing.
 */
#include "updater/engine/server_post_extract.h"

#include "updater/comparer/tbl_data.h"

namespace updater::engine {

using namespace updater::comparer;

bool PostProcessExtracted(TCustomObjs& objs) {
  if (objs.DatabaseType() != dbOracle) return false;
  const TConnectionOptions& c = objs.ConnectionOptions;
  // A database name that is the host's own names no schema of its own.
  if (c.DatabaseName == c.HostName) return false;
  for (ObjList* list : {&objs.Generators, &objs.Tables, &objs.Views, &objs.Constraints, &objs.Indices, &objs.Triggers}) {
    for (const auto& e : *list) e.obj->SetOwner("");
    list->Rekey([](TDbObj* o) { return o->GetKey(); });
  }
  return true;
}

namespace {

// Only an empty side is filled: "" beside "InnoDB" gives "InnoDB" on both, while two different
// non-empty values stay a difference.
void Exchange(std::string& a, std::string& b) {
  if (a.empty()) a = b;
  if (b.empty()) b = a;
}

}  // namespace

bool ExchangePairedTableOptions(TCustomObjs& objs) {
  const TDatabaseType type = objs.DatabaseType();
  if (type != dbMySQL && type != dbOracle) return false;
  bool any = false;
  for (const auto& e : objs.Tables) {
    auto* table = dynamic_cast<TTblData*>(e.obj);
    auto* pair = table == nullptr ? nullptr : dynamic_cast<TTblData*>(table->Pair());
    if (pair == nullptr) continue;
    any = true;
    if (type == dbMySQL) {
      Exchange(table->MySQLOptions.Engine, pair->MySQLOptions.Engine);
      Exchange(table->MySQLOptions.DefaultCharset, pair->MySQLOptions.DefaultCharset);
      Exchange(table->MySQLOptions.DefaultCollate, pair->MySQLOptions.DefaultCollate);
    } else {
      MergeTableSpaces(table->TableSpace, pair->TableSpace);
      Exchange(table->TableSpaceName, pair->TableSpaceName);
      Exchange(table->Storage, pair->Storage);
    }
  }
  return any;
}

}  // namespace updater::engine
