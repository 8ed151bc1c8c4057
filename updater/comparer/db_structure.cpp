/*
 * Writes the creation script of a whole database structure and looks its objects up by key or
 * name. BuildScript emits a header and then the lists in a fixed order, sending object texts
 * through helpers such as AddObjectText, AddText and AddExtras into ScriptLines. These helpers
 * share the current Terminator and the two session flags, so they rely on BuildScript having set
 * them before the first object. The free Find functions accept a null container and return
 * pointers to objects that the container keeps. TDBStructure owns one TObjs and hands it to its
 * base class.
 */
#include "updater/comparer/db_structure.h"

#include <algorithm>

#include "platform/core/ascii_text.h"

#include "updater/comparer/ctr_data.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/opr_data.h"
#include "updater/comparer/other_kinds.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/sch_data.h"

namespace updater::comparer {

namespace {

// One null check serves the whole keyed Find family: the list is picked by a member pointer, which
// is applied only once `objs` is known to be non-null.
TDbObj* FindIn(TCustomObjs* objs, ObjList TCustomObjs::*list, std::string_view key) {
  if (objs == nullptr) return nullptr;
  return (objs->*list).Find(key);
}

}  // namespace

TObjs::~TObjs() { FreeObjects(); }

// The lists are emptied last, because until then their entries still lead to the objects that have
// to be freed.
void TObjs::Clear() {
  FreeObjects();
  TCustomObjs::Clear();
}

// GetCreateSQL runs once per object and its result goes into both fields, so the two start out
// equal. The other lists are left as they are.
void TObjs::StoreDDLTexts() {
  for (ObjList* list : {&Views, &Procedures, &Triggers})
    for (const auto& entry : *list) {
      entry.obj->CreateSnapshot = entry.obj->GetCreateSQL();
      entry.obj->CompareText = entry.obj->CreateSnapshot;
    }
}

// ScriptLines is scratch space here, so whatever it held before the call is lost. `lines` is only
// appended to, which lets a caller collect several scripts in one list.
void TObjs::WriteScript(std::vector<std::string>& lines) {
  ScriptLines.clear();
  BuildScript();
  lines.insert(lines.end(), ScriptLines.begin(), ScriptLines.end());
  ScriptLines.clear();
}

// The terminator is joined on before splitting, so its form decides the layout. With ";" the text
// "A" gives the one line "A;", with a line break plus "go" it gives "A" and then "go".
void TObjs::AddText(const std::string& text) {
  for (auto& line : SplitLines(text + Terminator)) ScriptLines.push_back(line);
}

// Unlike AddText this adds no terminator; a caller that writes a statement joins it on first.
void TObjs::AddLineBreak(const std::string& text) {
  for (auto& line : SplitLines(text)) ScriptLines.push_back(line);
  ScriptLines.emplace_back();
}

// The comparison is with the state the script has reached, so a run of objects with equal settings
// costs no extra lines. With both flags false, an object asking for (true, false) writes only SET
// QUOTED_IDENTIFIER ON. Each flag has to change together with its line, or later objects would be
// created under the wrong setting.
void TObjs::AddSessionLines(bool quotedIdentifier, bool ansiNulls) {
  if (DatabaseType() != dbMSSQL) return;
  if (quotedIdentifier != quotedIdentifier_) {
    AddLineBreak(std::string("SET QUOTED_IDENTIFIER ") + (quotedIdentifier ? "ON" : "OFF") + Terminator);
    quotedIdentifier_ = quotedIdentifier;
  }
  if (ansiNulls != ansiNulls_) {
    AddLineBreak(std::string("SET ANSI_NULLS ") + (ansiNulls ? "ON" : "OFF") + Terminator);
    ansiNulls_ = ansiNulls;
  }
}

void TObjs::AddServerScriptHeader() {
  const std::string& database = ConnectionOptions.DatabaseName;
  const bool connect = ScriptOptions.Connect && !database.empty();
  switch (DatabaseType()) {
    case dbMySQL:
      if (connect) AddLineBreak("USE " + database + Terminator);
      break;
    case dbOracle:
      // The password never reaches a script.
      if (ScriptOptions.Connect && !ConnectionOptions.UserName.empty() && !ConnectionOptions.Password.empty())
        AddLineBreak("-- CONNECT " + ConnectionOptions.UserName + "/*****" + "@" + database + Terminator);
      break;
    case dbMSSQL:
      if (connect) AddLineBreak("USE " + database + Terminator);
      // The script starts from both settings off, whatever the session had.
      quotedIdentifier_ = true;
      ansiNulls_ = true;
      // Both flags were just set to the opposite of what is asked for, so the call sees two
      // differences, writes both OFF lines and leaves the flags false.
      AddSessionLines(false, false);
      break;
    case dbPostgreSQL:
      if (!database.empty()) ScriptLines.push_back("/* Database: " + database + " */");
      break;
    case dbSybaseASE: {
      const TASEDatabaseOptions& options = ServerOptions.ASEServerOptions.DatabaseOptions;
      if (!options.Title.empty()) ScriptLines.push_back("-- " + options.Title);
      // An empty value drops its whole line, label included.
      auto comment = [this](const char* label, const std::string& value) {
        if (!value.empty()) ScriptLines.push_back(label + value);
      };
      comment("-- Database: ", database);
      comment("-- Size    : ", options.Size);
      comment("-- Owner   : ", options.Owner);
      comment("-- Created : ", options.Created);
      comment("-- Options : ", options.OptionsText);
      if (!options.Title.empty()) ScriptLines.emplace_back();
      if (connect) {
        AddLineBreak("use " + database + Terminator);
        // A database that is in use cannot be dropped, so the script moves to master first and
        // returns once the new database exists.
        AddLineBreak("use master" + Terminator);
        AddLineBreak("if exists( select 1 from master.dbo.sysdatabases where name = " + QuotedStr(database) + ")" +
                     kCrLf + "  drop database " + database + Terminator);
        AddLineBreak("create database " + database + Terminator);
        AddLineBreak("use " + database + Terminator);
      }
      if (!options.Options.empty()) {
        // Walking the numbers instead of the stored list sorts the output and writes a duplicate
        // once: a list holding 7 and 3 gives option 3 first. Numbers outside 0 to 14 are left out.
        for (int number = 0; number < 15; ++number)
          if (std::find(options.Options.begin(), options.Options.end(), number) != options.Options.end())
            AddLineBreak("exec master.dbo.sp_dboption " + database + ", " +
                         QuotedStr(TASEDatabaseOptions::GetOptionName(number)) + ", True" + Terminator);
        AddLineBreak("checkpoint" + Terminator);
      }
      break;
    }
    default: break;
  }
}

void TObjs::AddScriptHeader() {
  if (DatabaseType() != dbInterBase) {
    AddServerScriptHeader();
    return;
  }
  const TIBServerOptions& ib = IBServerOptions();
  // Character set and dialect come before CREATE DATABASE because they are client settings that
  // have to be in force when the database is created.
  if (ScriptOptions.DBCharSet && !ib.GetSetNamesSQL().empty()) AddLineBreak(ib.GetSetNamesSQL() + Terminator);
  if (ScriptOptions.SQLDialect && ib.SQLDialect() == 3) AddLineBreak("SET SQL DIALECT 3" + Terminator);
  if (ScriptOptions.Connect && !ConnectionOptions.DatabaseName.empty()) {
    std::string text = "CREATE DATABASE " + QuotedStr(ConnectionOptions.DatabaseName);
    if (!ConnectionOptions.UserName.empty() || !ConnectionOptions.Password.empty()) {
      text += kCrLf;
      if (!ConnectionOptions.UserName.empty()) text += " USER " + QuotedStr(ConnectionOptions.UserName);
      // A saved script never carries the password.
      if (!ConnectionOptions.Password.empty()) text += " PASSWORD " + QuotedStr("*****");
    }
    // With a page size of 0 the clause is left out and the server falls back on its own default.
    if (ib.DatabaseOptions().PageSize != 0) text += std::string(kCrLf) + "PAGE_SIZE " + std::to_string(ib.DatabaseOptions().PageSize);
    if (!ib.DBCharSet().empty()) text += "  DEFAULT CHARACTER SET " + ib.DBCharSet();
    AddLineBreak(text + Terminator);
  }
  if (ib.DatabaseOptions().ODSMajorVersion > 0)
    AddLineBreak("/* Server Version: " + ib.DatabaseOptions().ServerVersion + ".  ODS Version: " +
                 std::to_string(ib.DatabaseOptions().ODSMajorVersion) + "." +
                 std::to_string(ib.DatabaseOptions().ODSMinorVersion) + ". */");
}

void TObjs::AddOwnerLine(TDbObj* obj) {
  if (DatabaseType() != dbPostgreSQL || obj->Owner.empty()) return;
  std::string alter;
  switch (obj->GetObjType()) {
    case dboSchema:
      if (obj->GetName() == "public") return;
      alter = "ALTER SCHEMA " + obj->QuoteName(obj->GetName());
      break;
    case dboTable: alter = "ALTER TABLE " + obj->GetQualifiedName(); break;
    case dboDomain: {
      auto* domain = dynamic_cast<TDmnData*>(obj);
      // Base types and types with attributes sit among the domains, but PostgreSQL accepts ALTER
      // DOMAIN for real domains only.
      const bool type = domain != nullptr && (domain->PGOptions.IsBaseType || !domain->PGOptions.Attributes.empty());
      alter = std::string(type ? "ALTER TYPE " : "ALTER DOMAIN ") + obj->GetQualifiedName();
      break;
    }
    case dboProcedure: {
      // A function is named with its argument list.
      const std::string key = obj->GetKey();
      // PostgreSQL functions can be overloaded, so the name alone may be ambiguous. From the key
      // "add(integer, integer)" this takes "(integer, integer)"; a key without a bracket gets
      // "()".
      const size_t open = key.find('(');
      alter = "ALTER FUNCTION " + obj->GetQualifiedName() + (open == std::string::npos ? "()" : key.substr(open));
      break;
    }
    case dboOperator:
      if (auto* op = dynamic_cast<TOprData*>(obj)) alter = "ALTER OPERATOR " + obj->GetQualifiedName() + " " + op->GetArgTypes();
      break;
    case dboOperatorClass:
      if (auto* opc = dynamic_cast<TOpcData*>(obj))
        alter = "ALTER OPERATOR CLASS " + obj->GetQualifiedName() + " USING " + opc->IndexMethod;
      break;
    case dboView: alter = "ALTER VIEW " + obj->GetQualifiedName(); break;
    default: return;
  }
  // The text is still empty when one of the casts above failed; without this check a bare OWNER TO
  // clause would be written.
  if (alter.empty()) return;
  AddLineBreak(alter + " OWNER TO " + obj->Owner + Terminator);
}

// Adds what can only follow the object's own CREATE: its owner, its description, and the
// descriptions of its columns or parameters. The children go through this same method, and only
// those that have a description.
void TObjs::AddExtras(TDbObj* obj) {
  AddOwnerLine(obj);
  if (!obj->Description.empty()) {
    std::string description = obj->GetDescriptionSQL();
    // The generated statement can be empty although a description is set. Skipping it then avoids
    // a lone terminator in the script.
    if (!description.empty()) {
      for (auto& line : SplitLines(description + Terminator)) ScriptLines.push_back(line);
      ScriptLines.emplace_back();
    }
  }
  if (obj->GetObjType() == dboTable)
    for (TDbObj* column : obj->ColumnObjs())
      if (!column->Description.empty()) AddExtras(column);
  if (obj->GetObjType() == dboProcedure)
    for (TDbObj* param : obj->DescribedChildren())
      if (!param->Description.empty()) AddExtras(param);
}

// The order counts. MS SQL stores both session settings with a routine or view when it is created,
// so they must precede the text, while the extras name an object that must already exist.
void TObjs::AddObjectText(TDbObj* obj, bool blankAfter, bool sessionLines) {
  if (sessionLines) AddSessionLines(obj->QuotedIdentifier, obj->AnsiNulls);
  AddText(obj->GetCreateSQL());
  if (blankAfter) ScriptLines.emplace_back();
  AddExtras(obj);
}

// Terminator and the description mode are swapped for the run and put back at the end, so a return
// added in between would leave both changed for the next user.
void TObjs::BuildScript() {
  TIBCompareOptions& compare = IBServerOptions().IBCompareOptions();
  TUpdateDescriptionType savedMode = compare.UpdateDescriptionMode();
  if (DatabaseType() == dbInterBase && savedMode == udSysTables) {
    TIBSQLServerVersionType v = IBServerOptions().GetSQLServerVersion();
    // Descriptions written as system table updates are replaced for the script. The three Firebird
    // 2.x versions tested here get udComment, as COMMENT ON exists from Firebird 2.0, and the
    // others get udDescribe.
    bool fb2 = v == st_Firebird_20 || v == st_Firebird_21 || v == st_Firebird_25;
    compare.SetUpdateDescriptionMode(fb2 ? udComment : udDescribe);
  }
  ScriptLines.clear();
  bool sybaseLike = DatabaseType() == dbSybaseASA || DatabaseType() == dbMSSQL || DatabaseType() == dbSybaseASE;
  std::string savedTerminator = Terminator;
  // The line break is part of the terminator because "go" is recognised only on a line of its own.
  Terminator = sybaseLike ? std::string(kCrLf) + "go" : ";";

  quotedIdentifier_ = false;
  ansiNulls_ = false;
  AddScriptHeader();
  ScriptLines.emplace_back();
  for (const auto& e : Schemas) {
    // The schema every database has is not created again; its extras are.
    const bool builtIn = (DatabaseType() == dbPostgreSQL && e.obj->GetName() == "public") ||
                         (DatabaseType() == dbMSSQL && e.obj->GetName() == e.obj->SystemName);
    if (builtIn) {
      AddExtras(e.obj);
    } else {
      AddObjectText(e.obj, true, false);
    }
  }
  ScriptLines.emplace_back();
  for (const auto& e : Functions) AddObjectText(e.obj, true, false);
  ScriptLines.emplace_back();
  // Domains precede the tables whose columns may be declared with them, and indices follow the
  // tables they are built on.
  for (const auto& e : Domains) AddObjectText(e.obj, true);
  for (const auto& e : Tables) AddObjectText(e.obj, true);
  for (const auto& e : Indices) AddObjectText(e.obj, false);
  if (DatabaseType() == dbOracle) {
    for (const auto& e : Packages) {
      auto* package = dynamic_cast<TPkgData*>(e.obj);
      if (package == nullptr) continue;
      // The specification goes first because Oracle compiles a package body against it. Each part
      // needs its own "/" line, which makes the client run the block.
      for (const std::string& part : {package->GetSpecSQL(), package->GetBodySQL()}) {
        for (auto& line : SplitLines(part + kCrLf + "/")) ScriptLines.push_back(line);
        ScriptLines.emplace_back();
      }
      AddExtras(package);
    }
  }
  // MS SQL writes its default constraints before the keys and checks.
  std::vector<int> constraintTypes = {0, 1, 2, 3};
  if (DatabaseType() == dbMSSQL) constraintTypes.insert(constraintTypes.begin(), 5);
  // The list is walked once per kind, so the kind outranks the list order: MS SQL writes kinds 5,
  // 0, 1, 2, 3. Within a kind the list order is kept, and a constraint of another kind is not
  // written.
  for (int type : constraintTypes)
    for (const auto& e : Constraints) {
      if (e.obj->SubKind() != type) continue;
      if (!e.obj->GetName().empty()) ScriptLines.push_back("/* " + e.obj->GetName() + " */");
      if (!e.obj->SystemName.empty()) ScriptLines.push_back("/* " + e.obj->SystemName + " */");
      AddObjectText(e.obj, true);
    }
  for (const auto& e : Exceptions) AddObjectText(e.obj, true);
  ScriptLines.emplace_back();
  for (const auto& e : Generators) AddObjectText(e.obj, false);
  ScriptLines.emplace_back();
  for (const auto& e : Views) AddObjectText(e.obj, true);
  bool routines = DatabaseType() == dbInterBase && (Procedures.Count() > 0 || Triggers.Count() > 0);
  std::string plainTerminator = Terminator;
  // Routine bodies contain semicolons, so the script client must end statements at "^" in the
  // meantime. The same flag guards the line that switches back; if only one of the two were
  // written, the rest of the script would be split wrongly.
  if (routines) {
    AddLineBreak("SET TERM ^ ;");
    Terminator = std::string(kCrLf) + "^";
  }
  // Oracle ends each routine with "/" on a line of its own.
  if (DatabaseType() == dbOracle) Terminator = std::string(kCrLf) + "/";
  for (const auto& e : Procedures) AddObjectText(e.obj, true);
  for (const auto& e : Triggers) AddObjectText(e.obj, true);
  if (routines) AddLineBreak("SET TERM ; ^");
  Terminator = plainTerminator;
  if (DatabaseType() == dbOracle) Terminator = ";";
  ScriptLines.emplace_back();
  for (ObjList* list : {&Events, &Roles}) {
    for (const auto& e : *list) {
      AddSessionLines(e.obj->QuotedIdentifier, e.obj->AnsiNulls);
      AddText(e.obj->GetScriptCreateSQL());
      AddExtras(e.obj);
    }
  }
  ScriptLines.emplace_back();
  // Grants come last because they name objects and roles that must exist by then.
  for (const auto& e : Grants) AddText(e.obj->GetScriptCreateSQL());
  ScriptLines.emplace_back();
  quotedIdentifier_ = false;
  ansiNulls_ = false;

  Terminator = savedTerminator;
  compare.SetUpdateDescriptionMode(savedMode);
}

TDbObj* FindDomain(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Domains, key); }
TDbObj* FindTable(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Tables, key); }
TDbObj* FindView(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Views, key); }
TDbObj* FindProcedure(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Procedures, key); }
// The name is first turned into the key form that functions have in the shared list, so callers
// pass a plain name here and not a key.
TDbObj* FindStoredFunction(TCustomObjs* objs, std::string_view name) {
  return FindIn(objs, &TCustomObjs::Procedures, StoredFunctionKey(name));
}
TDbObj* FindTrigger(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Triggers, key); }
TDbObj* FindGenerator(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Generators, key); }
TDbObj* FindException(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Exceptions, key); }
TDbObj* FindIndex(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Indices, key); }
TDbObj* FindUDF(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Functions, key); }

namespace {

// A column or parameter name compared as the container compares the keys
// of the list its owner is in.
bool SameName(std::string_view a, std::string_view b, bool caseSensitive) {
  return caseSensitive ? a == b : platform::EqualsIgnoreCase(a, b);
}

// Scans the columns in order and returns the first match. A null owner is accepted, so callers can
// pass a failed lookup straight in.
TDbObj* ColumnOf(const TDbObj* owner, std::string_view name, bool caseSensitive) {
  if (owner == nullptr) return nullptr;
  for (TDbObj* column : owner->ColumnObjs())
    if (SameName(column->GetName(), name, caseSensitive)) return column;
  return nullptr;
}

}  // namespace

TDbObj* FindTableField(TCustomObjs* objs, std::string_view tableKey, std::string_view columnName) {
  // The case flag is worked out before ColumnOf runs, so it needs its own null check even though
  // FindTable copes with a null container.
  return ColumnOf(FindTable(objs, tableKey), columnName, objs != nullptr && objs->Tables.CaseSensitive());
}

TDbObj* FindViewField(TCustomObjs* objs, std::string_view viewKey, std::string_view columnName) {
  return ColumnOf(FindView(objs, viewKey), columnName, objs != nullptr && objs->Views.CaseSensitive());
}

TDbObj* FindProcedureParam(TCustomObjs* objs, std::string_view procedureKey, std::string_view paramName) {
  auto* procedure = dynamic_cast<TPrcData*>(FindProcedure(objs, procedureKey));
  // This also covers a null container: FindProcedure returns null for it and the cast keeps it
  // null, so `objs` can be dereferenced from here on.
  if (procedure == nullptr) return nullptr;
  const bool caseSensitive = objs->Procedures.CaseSensitive();
  for (const auto* list : {&procedure->InputParams(), &procedure->OutputParams()})
    for (const auto& param : *list)
      if (SameName(param->GetName(), paramName, caseSensitive)) return param.get();
  return nullptr;
}

namespace {

// Roles, logins and users share one list, so a name alone could hit an entry of another kind.
// Unlike the column and parameter lookups, the name comparison here is always case-sensitive.
TDbObj* FindRoleOfKind(TCustomObjs* objs, std::string_view name, int kind) {
  if (objs == nullptr) return nullptr;
  for (const auto& entry : objs->Roles)
    if (entry.obj->GetName() == name && entry.obj->SubKind() == kind) return entry.obj;
  return nullptr;
}

}  // namespace

TDbObj* FindRole(TCustomObjs* objs, std::string_view name) { return FindRoleOfKind(objs, name, 0); }
TDbObj* FindLogin(TCustomObjs* objs, std::string_view name) { return FindRoleOfKind(objs, name, 1); }
TDbObj* FindUser(TCustomObjs* objs, std::string_view name) { return FindRoleOfKind(objs, name, 2); }

// The unique_ptr keeps ownership; the base class gets a plain pointer to the container, and the
// container a pointer back.
TDBStructure::TDBStructure(std::string name)
    : TCustomDBStructure(std::move(name)), objs_(std::make_unique<TObjs>()) {
  objs_->Structure = this;
  SetObjs(objs_.get());
}

// Members are destroyed after this body has run, so the extractor is detached while the container
// still exists.
TDBStructure::~TDBStructure() {
  // The extractor's acceptance hook goes with the container.
  if (Extractor != nullptr) Extractor->SetDBStructure(nullptr);
}

}  // namespace updater::comparer
