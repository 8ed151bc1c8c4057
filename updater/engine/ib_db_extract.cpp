/*
 * Reads the schema of an InterBase/Firebird database from its system tables into the attached
 * structure. A run checks its settings, empties the structure, connects, asks once which optional
 * system columns exist, and then goes through one stage per kind of object, with the parsing of
 * bodies last. The stages share one query and the recorded capabilities, so connecting and probing
 * must come first. Failures inside the run are thrown and become an error message and a false
 * result in one place. Free functions bring source texts and numeric types into one form.
 */
#include "updater/engine/ib_db_extract.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

#include "updater/comparer/db_structure.h"
#include "updater/comparer/source_text.h"
#include "updater/engine/ib_extract_rows.h"

namespace updater::engine {

using namespace comparer;
using namespace extract_rows;

namespace {

// Maximum decimal digits of the raw types that carry NUMERIC and DECIMAL.
int MaxDigits(int ibType) {
  switch (ibType) {
    case 7: return 4;
    case 8: return 9;
    case 16: return 18;
    case 27: return 15;
    // Marks a type without a digit limit here; ApplyNumericRule tests for a value above zero
    // before using it.
    default: return -1;
  }
}

// Tells where a keyword ends: DEFAULT followed by one of these characters is the beginning of a
// longer name.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

}  // namespace

// Reduces a stored default to its bare value: the leading DEFAULT or equals sign goes, block
// comments go, and line breaks and outer blanks are normalized. For example, DEFAULT 'A' and = 'A'
// both give 'A'. A text that begins with neither is kept from its first character.
std::string CleanDefaultSource(const std::string& source) {
  // Firebird keeps the clause as typed from its keyword on, and the keyword
  // may be followed by a line break, a tab or a comment as well as a blank:
  // whatever follows it that cannot go on a name ends it.
  const std::string_view first = AfterLeadingComments(source);
  size_t start = 0;
  if (platform::StartsWithIgnoreCase(first, "DEFAULT") &&
      (first.size() == 7 || !IsNameCharacter(first[7]))) {
    // The offset is a difference of two pointers, so it holds as long as the view from
    // AfterLeadingComments() points into source itself and not into a copy.
    start = static_cast<size_t>(first.data() - source.data()) + 7;
  } else if (!first.empty() && first[0] == '=') {
    start = static_cast<size_t>(first.data() - source.data()) + 1;
  }
  std::string out;
  out.reserve(source.size() - start);
  for (size_t at = start; at < source.size();) {
    // Copies piece by piece, moving on to the piece's end; a piece that did not advance would keep
    // the loop from finishing.
    const SqlPiece piece = PieceAt(source, at);
    if (piece.kind != SqlPiece::kBlockComment) out.append(source, at, piece.end - at);
    at = piece.end;
  }
  return NormalizeBody(out);
}

std::string CrLfLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Steps over the line feed of a pair already written, which would otherwise become a second
      // break. A lone carriage return or line feed also ends up as one pair.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string NormalizeBody(const std::string& text) { return Trimmed(CrLfLineBreaks(text)); }

TIBDBExtract::TIBDBExtract(std::string name) : TCustomExtract(std::move(name)) {
  DatabaseType = dbInterBase;
  StageCount = kStageTotal;
  StagePosition = 0;
}

// Goes through the setter so that the free notification on the connection is withdrawn as well.
TIBDBExtract::~TIBDBExtract() { SetDBCConnection(nullptr); }

// The connection is watched, not owned: the notification moves from the old one to the new one,
// and setting the same connection again does nothing.
void TIBDBExtract::SetDBCConnection(TDBCCustomConnection* connection) {
  if (connection_ == connection) return;
  if (connection_ != nullptr) RemoveFreeNotification(connection_);
  connection_ = connection;
  FreeNotification(connection);
}

// Forgets a connection that is destroyed elsewhere; a later ExtractDatabase() then reports it as
// not assigned instead of using a dead pointer.
void TIBDBExtract::Notification(platform::Component* gone) {
  TCustomExtract::Notification(gone);
  if (gone == connection_) connection_ = nullptr;
}

// Needs a structure with a container; ExtractDatabase() checks both before its first use of this.
TCustomObjs& TIBDBExtract::Objs() { return *DBStructure()->Objs(); }

std::unique_ptr<TDBCQuery> TIBDBExtract::NewQuery() {
  auto q = connection_->NewQuery();
  // Thrown and not returned, so that callers need no null check; ExtractDatabase() turns it into
  // an error message.
  if (!q) throw std::runtime_error("TIBDBExtract: the connection gives no query.");
  return q;
}

void TIBDBExtract::LogLine(const std::string& text) {
  if (OnLogNextLine) OnLogNextLine(this, text);
}

// Takes over a finished object. Its name is logged before the move empties the pointer, for
// rejected objects too; a rejected one is destroyed on return.
void TIBDBExtract::ObjectDone(std::unique_ptr<TDbObj> obj, bool accept) {
  if (ShowFullLog) LogLine("---" + obj->GetName());
  if (accept) Objs().AddObject(std::move(obj));
  DbcProcessMessages(Notifier);
}

// Returns false with a message for both missing settings and failures during the run. The three
// checks come before the structure is cleared, so a missing setting leaves its earlier content in
// place.
bool TIBDBExtract::ExtractDatabase() {
  GetMessages().Clear();
  StagePosition = 0;
  StageCount = kStageTotal;
  DoProgressUpdate(0, kStageTotal);
  DoStage(0, "Starting", 0, kStageTotal);
  if (connection_ == nullptr) {
    DoErrorMessage("TIBDBExtract.ExtractDatabase(): Connection property not assigned.");
    return false;
  }
  if (connection_->ConnectionType() == cnAbstract) {
    DoErrorMessage("TIBDBExtract.ExtractDatabase(): ConnectionType in Connection not specified.");
    return false;
  }
  if (DBStructure() == nullptr || DBStructure()->Objs() == nullptr) {
    DoErrorMessage("TIBDBExtract.ExtractDatabase(): DBStructure not assigned.");
    return false;
  }
  DBStructure()->Clear();
  DBStructure()->SetDatabaseType(DatabaseType);
  Objs().ConnectionOptions = connection_->ConnectionOptions;
  bool ok = true;
  for (double& s : stageSeconds_) s = 0;
  try {
    const auto started = std::chrono::steady_clock::now();
    // Asked for before connecting, so a connection that gives no query fails here without an
    // attempt to attach.
    main_ = NewQuery();
    DbcProcessMessages(Notifier);
    // Closes an attachment left open, so that the options assigned next apply to a new one. They
    // go from the structure to the connection here; after connecting, character set, dialect and
    // database options come back the other way.
    connection_->SetConnected(false);
    connection_->IBServerOptions().Assign(Objs().IBServerOptions());
    connection_->SetConnected(true);
    if (!connection_->GetConnected()) throw std::runtime_error("Connection failed: " + connection_->ConnectionOptions.DatabaseName);
    main_ = NewQuery();  // bound to the attachment just made
    Objs().ConnectionOptions = connection_->ConnectionOptions;
    Objs().IBServerOptions().DatabaseOptions() = connection_->IBServerOptions().DatabaseOptions();
    Objs().IBServerOptions().SetDBCharSet(connection_->IBServerOptions().DBCharSet());
    Objs().IBServerOptions().SetSQLDialect(connection_->IBServerOptions().SQLDialect());
    DbcProcessMessages(Notifier);
    Probe();
    // Slot 0 takes the time for connecting and probing; the stages fill the slots from 1 on.
    stageSeconds_[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RunStages();
    StagePosition = kStageTotal;
    DoProgressUpdate(kStageTotal, kStageTotal);
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    ok = false;
  }
  // Reached after success and failure alike. The query is released before its attachment closes,
  // and objects read before a failure stay in the structure with Extracted set to false.
  main_.reset();
  connection_->SetConnected(false);
  Objs().Extracted = ok;
  return ok;
}

// Finds out in a single query what this server version offers. A row comes back for a system
// column that exists, and its number sets the matching flag in caps_; without a row the flag stays
// false.
void TIBDBExtract::Probe() {
  // Cleared first, or flags from a database read earlier would be carried over to this one.
  caps_ = {};
  struct Member {
    int number;
    const char* relation;
    const char* field;
  };
  // The numbers tie these rows to the switch below and have to be changed in both places. A row
  // without a field asks whether the relation itself exists.
  static const Member kMembers[] = {
      {2, "RDB$FIELDS", "RDB$FIELD_PRECISION"},
      {6, "RDB$RELATIONS", "RDB$RELATION_TYPE"},
      {7, "RDB$GENERATORS", "RDB$DESCRIPTION"},
      {8, "RDB$ROLES", "RDB$DESCRIPTION"},
      {9, "RDB$ROLES", "RDB$SYSTEM_FLAG"},
      {10, "RDB$ROLES", nullptr},
      {11, "RDB$REF_CONSTRAINTS", "RDB$UPDATE_RULE"},
      {12, "RDB$REF_CONSTRAINTS", "RDB$DELETE_RULE"},
      {14, "RDB$PROCEDURE_PARAMETERS", "RDB$PARAMETER_MECHANISM"},
      {15, "RDB$PROCEDURE_PARAMETERS", "RDB$DEFAULT_SOURCE"},
      {16, "RDB$PROCEDURE_PARAMETERS", "RDB$COLLATION_ID"},
      {13, "RDB$FUNCTION_ARGUMENTS", "RDB$FIELD_PRECISION"},
      {17, "RDB$RELATION_FIELDS", "RDB$GENERATOR_NAME"},
      {18, "RDB$RELATION_FIELDS", "RDB$IDENTITY_TYPE"},
      {19, "RDB$PROCEDURE_PARAMETERS", "RDB$RELATION_NAME"},
      {20, "RDB$GENERATORS", "RDB$GENERATOR_INCREMENT"},
      {21, "RDB$PROCEDURE_PARAMETERS", "RDB$NULL_FLAG"},
      {22, "RDB$FUNCTIONS", "RDB$LEGACY_FLAG"},
      {23, "RDB$PROCEDURES", "RDB$PACKAGE_NAME"},
  };
  // Row 1 carries the database's character set, and the left join keeps it when no entry in the
  // character set table matches. The casts give the branches of the union the same column types,
  // and this first one names the columns.
  std::string sql =
      " select cast(1 as integer) Typ, cast(d.rdb$character_set_name as varchar(64)) Val1, "
      "cast(c.rdb$default_collate_name as varchar(64)) Val2  from rdb$database d left join rdb$character_sets c "
      "ON (d.rdb$character_set_name = c.rdb$character_set_name)";
  for (const auto& m : kMembers) {
    sql += " union ";
    if (m.field == nullptr) {
      sql += "select cast(" + std::to_string(m.number) +
             " as integer), cast(rdb$relation_name as varchar(64)), cast(' ' as varchar(64))  from rdb$relations "
             "where (rdb$relation_name = '" + m.relation + "')";
    } else {
      sql += "select cast(" + std::to_string(m.number) +
             " as integer),  cast(rdb$relation_name as varchar(64)), cast(rdb$field_name as varchar(64)) from "
             "rdb$relation_fields where (rdb$relation_name = '" + m.relation + "') and (rdb$field_name = '" +
             m.field + "')";
    }
  }
  main_->SetSQLText(sql);
  main_->Open();
  for (; !main_->Eof(); main_->Next()) {
    switch (Int(*main_, "TYP")) {
      case 1: Objs().IBServerOptions().SetDBCharSet(Str(*main_, "VAL1")); break;
      case 2: caps_.HasFieldPrecision = true; break;
      case 6: caps_.HasRelationType = true; break;
      case 7: caps_.HasGeneratorDescription = true; break;
      case 8: caps_.HasRoleDescription = true; break;
      case 9: caps_.HasRoleSystemFlag = true; break;
      case 10: caps_.HasRoles = true; break;
      case 11: caps_.HasUpdateRule = true; break;
      case 12: caps_.HasDeleteRule = true; break;
      case 13: caps_.HasArgumentPrecision = true; break;
      case 14: caps_.HasParamMechanism = true; break;
      case 15: caps_.HasParamDefault = true; break;
      case 16: caps_.HasParamCollation = true; break;
      case 17: caps_.HasIdentityGenerator = true; break;
      case 18: caps_.HasIdentityType = true; break;
      case 19: caps_.HasParamRelation = true; break;
      case 20: caps_.HasGeneratorIncrement = true; break;
      case 21: caps_.HasParamNullFlag = true; break;
      case 22: caps_.HasLegacyFlag = true; break;
      case 23: caps_.HasPackages = true; break;
      default: break;
    }
  }
  main_->Close();
  main_->ClearSQL();
}

void TIBDBExtract::RunStages() {
  DbcProcessMessages(Notifier);
  struct Stage {
    const char* caption;
    int kind;  // a TCmpObjType; -1: the stage always runs
    void (TIBDBExtract::*run)();
  };
  // The order of running. Bodies are parsed after the other stages have loaded their objects.
  // Position, progress and timing follow this table, so its length has to agree with kStageTotal.
  static const Stage kStages[] = {
      {"Functions", coFunction, &TIBDBExtract::ExtractFunctions},
      {"Domains", coDomain, &TIBDBExtract::ExtractDomains},
      {"Tables", coTable, &TIBDBExtract::ExtractTables},
      {"Views", coView, &TIBDBExtract::ExtractViews},
      {"Generators", coGenerator, &TIBDBExtract::ExtractGenerators},
      {"Procedures", coProcedure, &TIBDBExtract::ExtractProcedures},
      {"Triggers", coTrigger, &TIBDBExtract::ExtractTriggers},
      {"Indexes", coIndex, &TIBDBExtract::ExtractIndices},
      {"Exceptions", coException, &TIBDBExtract::ExtractExceptions},
      {"Unique's", coUnique, &TIBDBExtract::ExtractUniques},
      {"Primary keys", coPrimaryKey, &TIBDBExtract::ExtractPrimaryKeys},
      {"Foreign keys", coForeignKey, &TIBDBExtract::ExtractForeignKeys},
      {"Checks", coCheck, &TIBDBExtract::ExtractChecks},
      {"Roles", coRole, &TIBDBExtract::ExtractRoles},
      {"Grants", coGrant, &TIBDBExtract::ExtractGrants},
      {"Parsing bodies", -1, &TIBDBExtract::ParseBodies},
  };
  for (const auto& stage : kStages) {
    DoStage(0, stage.caption, StagePosition, kStageTotal);
    const auto started = std::chrono::steady_clock::now();
    // A kind that is not selected skips its work but still counts as a stage, so progress reaches
    // the same total whatever was chosen.
    if (stage.kind < 0 || GetExtractObjects().Contains(static_cast<TCmpObjType>(stage.kind))) (this->*stage.run)();
    ++StagePosition;
    stageSeconds_[static_cast<size_t>(StagePosition)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    DoProgressUpdate(StagePosition, kStageTotal);
  }
  DoStage(0, "Finished", StagePosition, kStageTotal);
}

void TIBDBExtract::ApplyNumeric(TFldData& column, int scale, int subType, bool hasPrecision, TDBCQuery& q,
                                const std::string& precisionField) {
  std::optional<int> precision;
  // Read just where the system column exists; otherwise the value stays empty, which the rule
  // treats differently from a stored 0.
  if (hasPrecision) precision = static_cast<int>(Int(q, precisionField));
  ApplyNumericRule(column, scale, subType, precision, Objs().IBServerOptions().SupportsInt64());
}

// Turns a raw type with scale and subtype into NUMERIC or DECIMAL. Type 8 with scale -2, subtype 1
// and stored precision 10 is cut to 9 digits and gives NUMERIC(9,2). Type 27 with scale -2,
// subtype 0 and no stored precision gives NUMERIC(15,2).
void ApplyNumericRule(TFldData& column, int scale, int subType, std::optional<int> storedPrecision,
                      bool supportsInt64) {
  const int ibType = column.IBFieldType;
  // Type 16 counts as a carrier of exact numbers just where the server supports 64-bit integers.
  const bool carries = ibType == 7 || ibType == 8 || ibType == 27 || (ibType == 16 && supportsInt64);
  if (storedPrecision.has_value()) {
    int precision = *storedPrecision;
    column.Precision = precision;
    // A stored precision of 0 says nothing about the digits, so such a column goes on to the scale
    // rule below.
    if (carries && precision > 0) {
      precision = std::min(precision, MaxDigits(ibType));
      column.StorageType = column.DataType;
      if (subType == 1 || subType == 2) {
        column.DataType = subType == 1 ? kDtNumeric : kDtDecimal;
        column.Precision = precision;
        column.Scale = -scale;
        return;
      }
    }
  } else {
    column.Precision = 0;
  }
  // Scales are stored as negative numbers and kept here as a positive count of decimals: -2
  // becomes 2.
  if (scale < 0) {
    if (MaxDigits(ibType) > 0) column.Precision = MaxDigits(ibType);
    column.Scale = -scale;
    if (subType == 0) {
      // Saves the raw type before the next line replaces it.
      column.StorageType = column.DataType;
      column.DataType = kDtNumeric;
    }
  }
}

}  // namespace updater::engine
