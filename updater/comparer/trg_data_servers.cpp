// The trigger texts of the servers other than InterBase/Firebird: each
// writes its own header (moment, actions, table, row or statement level)
// and the body follows it.
#include "updater/comparer/server_family.h"
#include "updater/comparer/trg_data.h"

namespace updater::comparer {

namespace {

// Turns the event bits into words in the fixed order INSERT, UPDATE, DELETE, whatever order they
// were set in. Events of 10 (2 + 8) gives INSERT and DELETE; 0 gives an empty list, which callers
// have to expect.
std::vector<std::string> Actions(uint8_t events) {
  std::vector<std::string> names;
  if (events & TTrgData::kEventInsert) names.push_back("INSERT");
  if (events & TTrgData::kEventUpdate) names.push_back("UPDATE");
  if (events & TTrgData::kEventDelete) names.push_back("DELETE");
  return names;
}

}  // namespace

// The comma form, as in "INSERT, DELETE", for the Transact-SQL headers; PostgreSQL and DB2 join
// the same words with OR.
std::string TTrgData::ActionNames() const { return JoinTexts(Actions(Events), ", "); }

// Each server's branch ends its text with a line break or with AS and a line break, because
// callers append the body directly. A database type without a branch gives an empty header.
std::string TTrgData::ServerHeader() const {
  const std::string name = QuoteName(GetName());
  const std::string table = QuoteName(tableName_);
  const std::string owner = OwnerPrefix(QuoteName(Owner));
  const bool before = Moment == kMomentBefore;
  std::string text;
  switch (GetDatabaseType()) {
    case dbMySQL: {
      // MySQL triggers fire on one action: the last one set.
      std::vector<std::string> actions = Actions(Events);
      // Actions keeps a fixed order, so with INSERT and DELETE both set, back() picks DELETE. The
      // test for an empty list is needed because back() on an empty vector is undefined.
      text = "CREATE TRIGGER " + name + " " + (before ? "BEFORE " : "AFTER ") +
             (actions.empty() ? std::string() : actions.back()) + " ON " + table + kCrLf + "     FOR EACH ROW" + kCrLf;
      break;
    }
    case dbSybaseASA: {
      std::string creatorTable = (Creator.empty() ? std::string() : QuoteName(Creator) + ".") + table;
      text = std::string("CREATE TRIGGER ") + kCrLf + name + " ";
      // This form has no moment, order, aliases or row level, so it is complete here and the break
      // leaves the switch before those parts are added.
      if (TransactSQLForm) {
        text += "ON " + creatorTable + kCrLf + "  FOR " + ActionNames() + kCrLf + "  AS" + kCrLf;
        break;
      }
      std::vector<std::string> actions = Actions(Events);
      // The column list belongs to UPDATE alone and is attached before joining: INSERT and UPDATE
      // with columns A and B give "INSERT, UPDATE OF A, B".
      for (auto& action : actions)
        if (action == "UPDATE" && !UpdateColumns.empty()) action += " OF " + JoinTexts(UpdateColumns, ", ");
      text += (before ? "BEFORE " : "AFTER ") + JoinTexts(actions, ", ");
      // Position 0 means no order was given, so the clause is left out.
      if (Position != 0) text += " ORDER " + std::to_string(Position);
      text += std::string(" ON") + kCrLf + creatorTable + kCrLf;
      if (!OldAlias.empty() || !NewAlias.empty() || !RemoteAlias.empty()) {
        text += "REFERENCING";
        if (!OldAlias.empty()) text += " OLD AS " + OldAlias;
        if (!NewAlias.empty()) text += " NEW AS " + NewAlias;
        if (!RemoteAlias.empty()) text += " REMOTE AS " + RemoteAlias;
        text += kCrLf;
      }
      if (ForEachRow) text += std::string("FOR EACH ROW") + kCrLf;
      if (ForEachStatement) text += std::string("FOR EACH STATEMENT") + kCrLf;
      break;
    }
    case dbMSSQL:
    case dbSybaseASE: {
      // These two table names are keywords that stand for a scope, not a table. They are written
      // unquoted and without an owner, and DatabaseEvent takes the place of the action list.
      bool databaseLevel = tableName_ == "DATABASE" || tableName_ == "ALL SERVER";
      // A database-level trigger belongs to no schema: its name stands alone.
      text = "CREATE TRIGGER " + (databaseLevel ? name : owner + name) + " ON " + (databaseLevel ? tableName_ : owner + table) + kCrLf;
      // Any moment other than AFTER and INSTEAD OF, an unset one included, is written as FOR.
      switch (Moment) {
        case kMomentAfter: text += " AFTER "; break;
        case kMomentInsteadOf: text += " INSTEAD OF "; break;
        default: text += " FOR "; break;
      }
      text += databaseLevel ? DatabaseEvent : ActionNames();
      if (WithAppend) text += " WITH APPEND";
      if (NotForReplication) text += " NOT FOR REPLICATION";
      text += std::string(" AS") + kCrLf;
      break;
    }
    case dbOracle: {
      text = "CREATE OR REPLACE TRIGGER " + owner + name + kCrLf;
      text += Moment == kMomentInsteadOf ? "  INSTEAD OF " : before ? "  BEFORE " : "  AFTER ";
      // Built by hand because UPDATE may carry columns. Each action adds " OR " and the last four
      // characters are cut again: INSERT and UPDATE on column A give "INSERT OR UPDATE OF A OR ",
      // then "INSERT OR UPDATE OF A". The ends_with test guards the empty case, where size() - 4
      // would wrap around.
      std::string actions;
      if (Events & kEventInsert) actions += "INSERT OR ";
      if (Events & kEventUpdate)
        actions += UpdateColumns.empty() ? "UPDATE OR " : "UPDATE OF " + JoinTexts(UpdateColumns, ", ") + " OR ";
      if (Events & kEventDelete) actions += "DELETE OR ";
      if (actions.ends_with(" OR ")) actions.resize(actions.size() - 4);
      text += actions + " ON " + owner + table + kCrLf;
      if (!NewAlias.empty() || !OldAlias.empty() || !ParentAlias.empty()) {
        text += "  REFERENCING";
        if (!NewAlias.empty()) text += " NEW AS " + NewAlias;
        if (!OldAlias.empty()) text += " OLD AS " + OldAlias;
        if (!ParentAlias.empty()) text += " PARENT AS " + ParentAlias;
        text += kCrLf;
      }
      if (ForEachRow) text += std::string("  FOR EACH ROW") + kCrLf;
      if (ForEachStatement) text += std::string("  FOR EACH STATEMENT") + kCrLf;
      // The condition goes in exactly as stored, so it has to bring the parentheses Oracle
      // requires.
      if (!WhenCondition.empty()) text += "  WHEN " + WhenCondition + kCrLf;
      break;
    }
    // The level is always written here: without ForEachRow the trigger becomes a statement
    // trigger, whatever ForEachStatement holds.
    case dbPostgreSQL:
      text = "CREATE TRIGGER " + name + kCrLf + (before ? "  BEFORE" : "  AFTER") + " " +
             JoinTexts(Actions(Events), " OR ") + kCrLf + "  ON " + owner + table + kCrLf +
             (ForEachRow ? "  FOR EACH ROW" : "  FOR EACH STATEMENT") + kCrLf;
      break;
    case dbDB2: {
      text = "CREATE TRIGGER " + name + kCrLf + (before ? "  NO CASCADE BEFORE" : "  AFTER") + " " +
             JoinTexts(Actions(Events), " OR ");
      if (!UpdateColumns.empty()) text += " OF " + JoinTexts(UpdateColumns, ", ");
      text += " ON " + table + kCrLf;
      // NEW and OLD name single rows, NEW_TABLE and OLD_TABLE the sets of changed rows; one alias
      // of either kind is enough to open the clause.
      if (!NewAlias.empty() || !OldAlias.empty() || !NewTableAlias.empty() || !OldTableAlias.empty()) {
        text += "  REFERENCING";
        if (!NewAlias.empty()) text += "  NEW AS " + NewAlias;
        if (!OldAlias.empty()) text += "  OLD AS " + OldAlias;
        if (!NewTableAlias.empty()) text += "  NEW_TABLE AS " + NewTableAlias;
        if (!OldTableAlias.empty()) text += "  OLD_TABLE AS " + OldTableAlias;
        text += kCrLf;
      }
      text += ForEachRow ? "  FOR EACH ROW" : "  FOR EACH STATEMENT";
      if (!Mode.empty()) text += " MODE " + Mode;
      text += kCrLf;
      if (!WhenCondition.empty()) text += "  WHEN " + WhenCondition + kCrLf;
      break;
    }
    default: break;
  }
  return text;
}

// The servers differ in what identifies a trigger: Sybase ASA wants creator, table and name,
// PostgreSQL the name and its table, and a database-level MS SQL trigger has to repeat its scope
// after ON.
std::string TTrgData::ServerDropSQL() const {
  const std::string name = QuoteName(GetName());
  const std::string owner = OwnerPrefix(QuoteName(Owner));
  switch (GetDatabaseType()) {
    case dbSybaseASA: return "DROP TRIGGER " + QuoteName(Creator) + "." + QuoteName(tableName_) + "." + name;
    case dbMSSQL:
    case dbSybaseASE:
      if (tableName_ == "DATABASE" || tableName_ == "ALL SERVER") return "DROP TRIGGER " + name + " ON " + tableName_;
      return "DROP TRIGGER " + owner + name;
    case dbOracle: return "DROP TRIGGER " + owner + name;
    case dbPostgreSQL: return "DROP TRIGGER " + name + " ON " + owner + QuoteName(tableName_);
    default: return "DROP TRIGGER " + name;
  }
}

std::string TTrgData::ServerAlterSQL() const {
  // MS SQL alters with its create header turned into ALTER; the others
  // write the whole create text (Oracle's is CREATE OR REPLACE).
  std::string text = GetCreateSQL();
  // Replaces the six letters of CREATE and keeps the space, so "CREATE TRIGGER" becomes "ALTER
  // TRIGGER". The text may be a stored definition, and one that does not begin with exactly
  // "CREATE " is returned unchanged.
  if (GetDatabaseType() == dbMSSQL && text.starts_with("CREATE ")) text.replace(0, 6, "ALTER");
  return text;
}

}  // namespace updater::comparer
