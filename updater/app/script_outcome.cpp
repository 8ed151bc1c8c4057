/*
 * Reads an executor whose script has run and reports what reached the database: the statements
 * written, the drops among them that the update database does not make good, and whether one given
 * table or column was dropped. The three public functions share a single walk, Written, and differ
 * only in the predicate they pass it, so the rule for where a script stopped lives in one place.
 * An absent error text counts as success, so the answers hold only after the run.
 */
#include "updater/app/script_outcome.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/dbc_types.h"
#include "updater/comparer/tbl_data.h"

namespace updater::app {

namespace {

using namespace updater::comparer;

// When each line is blank or a one-line comment, the caption stands in, so a written statement
// still gets its entry.
std::string FirstLine(const TStatement& st) {
  for (const auto& line : st.Lines) {
    std::string_view text = platform::TrimSpace(line);
    // The comparer heads some statements with a comment of its own.
    if (text.empty() || text.starts_with("--") || (text.starts_with("/*") && text.ends_with("*/"))) continue;
    return std::string(text);
  }
  return st.GetCaption();
}

bool Named(const ObjList& list, const std::string& name) {
  for (const auto& entry : list)
    if (entry.obj->GetName() == name) return true;
  return false;
}

// Whether the update database has the object a drop statement names (a
// grant is named by its GRANT text).
bool MasterHas(const TCustomObjs& master, const TStatement& st) {
  switch (st.ObjKind) {
    case dboTable: return Named(master.Tables, st.ObjName);
    case dboView: return Named(master.Views, st.ObjName);
    case dboProcedure: return Named(master.Procedures, st.ObjName);
    case dboTrigger: return Named(master.Triggers, st.ObjName);
    case dboIndex: return Named(master.Indices, st.ObjName);
    case dboException: return Named(master.Exceptions, st.ObjName);
    case dboDomain: return Named(master.Domains, st.ObjName);
    case dboGenerator: return Named(master.Generators, st.ObjName);
    case dboRole: return Named(master.Roles, st.ObjName);
    case dboFunction: return Named(master.Functions, st.ObjName);
    case dboGrant:
      for (const auto& entry : master.Grants)
        if (entry.obj->GetCreateSQL() == st.ObjName) return true;
      return false;
    // For a column, FieldName holds the table and ObjName the column. A table absent from the
    // master also gives false, so a drop of T.C counts as lost whether the master lacks C or the
    // whole of T.
    case dboField:
      for (const auto& entry : master.Tables)
        if (entry.obj->GetName() == st.FieldName)
          if (const auto* table = dynamic_cast<const TTblData*>(entry.obj)) return table->FindField(st.ObjName) != nullptr;
      return false;
    default: return Named(master.Constraints, st.ObjName);
  }
}

template <typename Keep>
std::vector<std::string> Written(const TCustomSQLExec& exec, Keep keep) {
  std::vector<std::string> lines;
  for (int i = 0; i < exec.GetStatementCount(); ++i) {
    const TStatement* st = exec.GetStatement(i);
    // This test precedes the filter, so a failure ends the list even when keep would have rejected
    // that statement. With A, B, C and an error on B, only A is considered.
    if (!st->ErrorText.empty()) break;  // the script stopped here
    if (st->Skip || !IsExecutableStatType(st->StatType) || !keep(*st)) continue;
    lines.push_back(FirstLine(*st));
  }
  return lines;
}

}  // namespace

std::vector<std::string> StatementsWritten(const TCustomSQLExec& exec) {
  return Written(exec, [](const TStatement&) { return true; });
}

std::vector<std::string> DropsWritten(const TCustomSQLExec& exec, const TCustomObjs& master) {
  return Written(exec, [&master](const TStatement& st) {
    return st.Operation == odbDrop && !MasterHas(master, st);
  });
}

bool DropWritten(const TCustomSQLExec& exec, const std::string& table, const std::string& column) {
  return !Written(exec, [&](const TStatement& st) {
            if (st.Operation != odbDrop) return false;
            // An empty column asks about the table itself; a drop of one of its columns does not
            // count.
            if (column.empty()) return st.ObjKind == dboTable && st.ObjName == table;
            return st.ObjKind == dboField && st.FieldName == table && st.ObjName == column;
          }).empty();
}

}  // namespace updater::app
