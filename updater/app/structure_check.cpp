/*
 * Compares two databases and lists, by kind and name, the objects that differ. Modelled objects go
 * through CompareStructures, which matches them by key and compares their DDL after SpellingKey
 * has levelled case and blanks. Objects outside the model go through CompareUnmodelledObjects,
 * which reads names and defining columns from the system tables and levels them with the same
 * SpellingKey. Both return StructureDifference entries, which DescribeDifferences joins into one
 * line of text.
 */
#include "updater/app/structure_check.h"

#include <algorithm>
#include <map>

#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/source_text.h"

namespace updater::app {

namespace {

using namespace updater::comparer;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool SticksToBlanks(char c) { return c == '(' || c == ')' || c == ','; }

std::string KindName(const TDbObj& obj) {
  switch (obj.GetObjType()) {
    case dboDomain: return "domínio";
    case dboTable: return "tabela";
    case dboView: return "visão";
    // Stored functions arrive under the procedure type as well, so the routine's own flag decides
    // the word.
    case dboProcedure: {
      const auto* routine = dynamic_cast<const TPrcData*>(&obj);
      return routine != nullptr && routine->IsFunction ? "função" : "procedimento";
    }
    case dboTrigger: return "gatilho";
    case dboIndex: return "índice";
    case dboException: return "exceção";
    case dboGenerator: return "gerador";
    case dboRole: return "papel";
    case dboGrant: return "permissão";
    default: return "restrição";
  }
}

// A target table's text without the columns kept for their data: each
// column stands in the table's text as its own definition and a separator.
std::string TargetText(const TDbObj& obj, const std::vector<KeptObject>& kept) {
  std::string text = obj.GetCreateSQL();
  const auto* table = dynamic_cast<const TTblData*>(&obj);
  if (table == nullptr) return text;
  for (const auto& k : kept) {
    if (k.column.empty() || k.table != table->GetName()) continue;
    const TFldData* column = table->FindField(k.column);
    if (column == nullptr) continue;
    const std::string definition = column->GetCreateSQL();
    // The separator is erased along with the definition, or the text would never equal the
    // master's. A column normally takes the separator after it; the last one has none, so it takes
    // the one before. Dropping B from "A INT,\r\nB INT" leaves "A INT". The 3 is the length of
    // ",\r\n".
    if (size_t at = text.find(definition + ",\r\n"); at != std::string::npos)
      text.erase(at, definition.size() + 3);
    else if (size_t last = text.find(",\r\n" + definition); last != std::string::npos)
      text.erase(last, definition.size() + 3);
  }
  return text;
}

bool KeptWhole(const TDbObj& obj, const std::vector<KeptObject>& kept) {
  if (obj.GetObjType() == dboTable)
    return std::any_of(kept.begin(), kept.end(), [&obj](const KeptObject& k) {
      // An entry that names a column excuses only that column, not the table, and one that names a
      // domain says nothing about tables.
      return k.domain.empty() && k.column.empty() && k.table == obj.GetName();
    });
  if (obj.GetObjType() == dboDomain)
    return std::any_of(kept.begin(), kept.end(), [&obj](const KeptObject& k) { return k.domain == obj.GetName(); });
  return false;
}

// Works in two passes over one map. The first looks up each master object, reports it when missing
// or different, and erases its key; what remains in the map exists in the target alone and is
// reported by the second pass unless kept whole. Without the erase, matched objects would be
// reported too. Kept columns are taken out of the target's text only, so a column the master also
// defines shows as a difference.
void CompareList(const ObjList& master, const ObjList& target, std::vector<StructureDifference>& out,
                 const std::vector<KeptObject>& kept) {
  // Key text -> compared text of every object of the target.
  std::map<std::string, std::string> targetTexts;
  for (const auto& entry : target) targetTexts[entry.key] = SpellingKey(TargetText(*entry.obj, kept));
  for (const auto& entry : master) {
    auto found = targetTexts.find(entry.key);
    if (found == targetTexts.end() || found->second != SpellingKey(entry.obj->GetCreateSQL()))
      out.push_back({KindName(*entry.obj), entry.obj->GetName()});
    if (found != targetTexts.end()) targetTexts.erase(found);
  }
  // What the target alone still has differs as well.
  for (const auto& entry : target)
    if (targetTexts.contains(entry.key) && !KeptWhole(*entry.obj, kept))
      out.push_back({KindName(*entry.obj), entry.obj->GetName()});
}

struct Unmodelled {
  const char* kind;
  const char* probe;  // a system relation the query needs
  const char* sql;    // name, then the columns that define the object
};

// Packages and user collations exist from Firebird 3 (ODS 12) on.
const Unmodelled kUnmodelled[] = {
    {"pacote", "RDB$PACKAGES",
     "SELECT RDB$PACKAGE_NAME, RDB$PACKAGE_HEADER_SOURCE, RDB$PACKAGE_BODY_SOURCE FROM RDB$PACKAGES "
     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
    {"ordenação", "RDB$PACKAGES",
     "SELECT C.RDB$COLLATION_NAME, S.RDB$CHARACTER_SET_NAME, C.RDB$BASE_COLLATION_NAME, C.RDB$COLLATION_ATTRIBUTES, "
     "C.RDB$SPECIFIC_ATTRIBUTES FROM RDB$COLLATIONS C JOIN RDB$CHARACTER_SETS S ON "
     "S.RDB$CHARACTER_SET_ID = C.RDB$CHARACTER_SET_ID WHERE COALESCE(C.RDB$SYSTEM_FLAG, 0) = 0"},
    {"gatilho de DDL", "RDB$TRIGGERS",
     "SELECT RDB$TRIGGER_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE "
     "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$TRIGGER_TYPE >= 16384"},
};

std::map<std::string, std::string> Read(platform::db::Connection& connection, const Unmodelled& kind) {
  std::map<std::string, std::string> objects;
  platform::db::Transaction transaction(connection);
  {
    platform::db::Statement probe(transaction,
                                  "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N");
    probe.Set("N", std::string(kind.probe));
    probe.Execute();
    // An older database without the probed relation yields an empty map instead of a failed query.
    // If both sides lack it nothing differs; if one has it, its objects are reported as present
    // there alone.
    if (!probe.Fetch()) return objects;
  }
  platform::db::Statement query(transaction, kind.sql);
  query.Execute();
  while (query.Fetch()) {
    std::string name(platform::TrimSpace(query.GetText(0).value_or("")));
    std::string definition;
    // Column 0 is the name, so the definition starts at 1. The \x1f after each value keeps column
    // boundaries: "AB","C" and "A","BC" would otherwise join into the same text. A null and an
    // empty value compare as equal.
    for (int column = 1; column < query.ColumnCount(); ++column)
      definition += SpellingKey(query.GetText(column).value_or("")) + "\x1f";
    objects[name] = definition;
  }
  return objects;
}

}  // namespace

// Blanks are held back and written as one space only once a further character shows they separate
// two words. Leading and trailing runs therefore vanish, as do those beside a parenthesis or
// comma: "create  table t ( a int )" becomes "CREATE TABLE T(A INT)". Quoted text and comments are
// copied whole, so a change inside them remains a difference.
std::string SpellingKey(std::string_view ddl) {
  std::string out;
  bool pendingBlank = false;
  for (size_t at = 0; at < ddl.size();) {
    const SqlPiece piece = PieceAt(ddl, at);
    const char c = ddl[at];
    if (piece.kind == SqlPiece::kOther && IsBlank(c)) {
      pendingBlank = true;
      at = piece.end;
      continue;
    }
    if (pendingBlank && !out.empty() && !SticksToBlanks(out.back()) && !SticksToBlanks(c)) out.push_back(' ');
    pendingBlank = false;
    // Only c is copied for a kOther piece before moving to piece.end, so such a piece must be a
    // single character; a longer one would lose text.
    if (piece.kind == SqlPiece::kOther) {
      // Only ASCII letters are raised; accented letters outside quotes still differ by case.
      out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    } else {
      // Quoted text and comments are spelled as typed; a quote inside a
      // comment opens nothing.
      out.append(ddl.substr(at, piece.end - at));
    }
    at = piece.end;
  }
  return out;
}

// The order of the member list is the order of the report, with generators last. Generators are
// looked up by key alone, so their text is never compared.
std::vector<StructureDifference> CompareStructures(const TCustomObjs& master, const TCustomObjs& target,
                                                   const std::vector<KeptObject>& kept) {
  std::vector<StructureDifference> out;
  // External functions are not listed: no update declares or drops one.
  for (auto list : {&TCustomObjs::Domains, &TCustomObjs::Tables, &TCustomObjs::Views, &TCustomObjs::Procedures,
                    &TCustomObjs::Triggers, &TCustomObjs::Indices, &TCustomObjs::Constraints,
                    &TCustomObjs::Exceptions, &TCustomObjs::Roles, &TCustomObjs::Grants})
    CompareList(master.*list, target.*list, out, kept);
  // Generators: every one of the master must exist; those the target alone
  // has are the shop's own, and values are not structure.
  for (const auto& entry : master.Generators)
    if (target.Generators.Find(entry.key) == nullptr) out.push_back({"gerador", entry.obj->GetName()});
  return out;
}

std::vector<StructureDifference> CompareUnmodelledObjects(platform::db::Connection& master,
                                                          platform::db::Connection& target) {
  std::vector<StructureDifference> out;
  for (const Unmodelled& kind : kUnmodelled) {
    std::map<std::string, std::string> inMaster = Read(master, kind);
    std::map<std::string, std::string> inTarget = Read(target, kind);
    std::vector<std::string> names;
    // A name is added at most once: this loop covers those in the master, changed or missing, and
    // the next only those the master lacks. Sorting then merges both groups within the kind.
    for (const auto& [name, definition] : inMaster) {
      auto found = inTarget.find(name);
      if (found == inTarget.end() || found->second != definition) names.push_back(name);
    }
    for (const auto& [name, definition] : inTarget)
      if (!inMaster.contains(name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    for (auto& name : names) out.push_back({kind.kind, std::move(name)});
  }
  return out;
}

std::string DescribeDifferences(const std::vector<StructureDifference>& differences) {
  std::string text;
  for (const auto& d : differences) text += (text.empty() ? "" : ", ") + d.kind + " " + d.name;
  return text;
}

}  // namespace updater::app
