#include "updater/comparer/db_structure.h"

#include "updater/comparer/prc_data.h"

namespace updater::comparer {

namespace {

TDbObj* FindIn(TCustomObjs* objs, ObjList TCustomObjs::*list, std::string_view key) {
  if (objs == nullptr) return nullptr;
  return (objs->*list).Find(key);
}

}  // namespace

TObjs::~TObjs() { FreeObjects(); }

void TObjs::Clear() {
  FreeObjects();
  TCustomObjs::Clear();
}

void TObjs::StoreDDLTexts() {
  for (ObjList* list : {&Views, &Procedures, &Triggers})
    for (const auto& entry : *list) {
      entry.obj->CreateSnapshot = entry.obj->GetCreateSQL();
      entry.obj->CompareText = entry.obj->CreateSnapshot;
    }
}

void TObjs::WriteScript(std::vector<std::string>& lines) {
  ScriptLines.clear();
  BuildScript();
  lines.insert(lines.end(), ScriptLines.begin(), ScriptLines.end());
  ScriptLines.clear();
}

void TObjs::AddScriptHeader() {
  if (DatabaseType() != dbInterBase) {
    if ((DatabaseType() == dbMySQL || DatabaseType() == dbMSSQL) && ScriptOptions.Connect &&
        !ConnectionOptions.DatabaseName.empty())
      ScriptLines.push_back("USE " + ConnectionOptions.DatabaseName + Terminator);
    if (DatabaseType() == dbPostgreSQL && !ConnectionOptions.DatabaseName.empty())
      ScriptLines.push_back("/* Database: " + ConnectionOptions.DatabaseName + " */");
    return;
  }
  const TIBServerOptions& ib = IBServerOptions();
  if (ScriptOptions.DBCharSet && !ib.GetSetNamesSQL().empty()) ScriptLines.push_back(ib.GetSetNamesSQL() + Terminator);
  if (ScriptOptions.SQLDialect && ib.SQLDialect() == 3) ScriptLines.push_back("SET SQL DIALECT 3" + Terminator);
  if (ScriptOptions.Connect && !ConnectionOptions.DatabaseName.empty()) {
    std::string text = "CREATE DATABASE " + QuotedStr(ConnectionOptions.DatabaseName);
    if (!ConnectionOptions.UserName.empty() || !ConnectionOptions.Password.empty()) {
      text += kCrLf;
      if (!ConnectionOptions.UserName.empty()) text += " USER " + QuotedStr(ConnectionOptions.UserName);
      // A saved script never carries the password.
      if (!ConnectionOptions.Password.empty()) text += " PASSWORD " + QuotedStr("*****");
    }
    if (ib.DatabaseOptions().PageSize != 0) text += std::string(kCrLf) + "PAGE_SIZE " + std::to_string(ib.DatabaseOptions().PageSize);
    if (!ib.DBCharSet().empty()) text += "  DEFAULT CHARACTER SET " + ib.DBCharSet();
    for (auto& line : SplitLines(text + Terminator)) ScriptLines.push_back(line);
  }
  if (ib.DatabaseOptions().ODSMajorVersion > 0)
    ScriptLines.push_back("/* Server Version: " + ib.DatabaseOptions().ServerVersion + ".  ODS Version: " +
                          std::to_string(ib.DatabaseOptions().ODSMajorVersion) + "." +
                          std::to_string(ib.DatabaseOptions().ODSMinorVersion) + ". */");
}

void TObjs::AddExtras(TDbObj* obj) {
  if (!obj->Description.empty()) {
    std::string description = obj->GetDescriptionSQL();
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

void TObjs::AddObjectText(TDbObj* obj, bool blankAfter) {
  for (auto& line : SplitLines(obj->GetCreateSQL() + Terminator)) ScriptLines.push_back(line);
  if (blankAfter) ScriptLines.emplace_back();
  AddExtras(obj);
}

void TObjs::BuildScript() {
  TIBCompareOptions& compare = IBServerOptions().IBCompareOptions();
  TUpdateDescriptionType savedMode = compare.UpdateDescriptionMode();
  if (DatabaseType() == dbInterBase && savedMode == udSysTables) {
    TIBSQLServerVersionType v = IBServerOptions().GetSQLServerVersion();
    bool fb2 = v == st_Firebird_20 || v == st_Firebird_21 || v == st_Firebird_25;
    compare.SetUpdateDescriptionMode(fb2 ? udComment : udDescribe);
  }
  ScriptLines.clear();
  bool sybaseLike = DatabaseType() == dbSybaseASA || DatabaseType() == dbMSSQL || DatabaseType() == dbSybaseASE;
  std::string savedTerminator = Terminator;
  Terminator = sybaseLike ? std::string(kCrLf) + "go" : ";";

  AddScriptHeader();
  ScriptLines.emplace_back();
  for (const auto& e : Schemas) AddObjectText(e.obj, true);
  ScriptLines.emplace_back();
  for (const auto& e : Functions) AddObjectText(e.obj, true);
  ScriptLines.emplace_back();
  for (const auto& e : Domains) AddObjectText(e.obj, true);
  for (const auto& e : Tables) AddObjectText(e.obj, true);
  for (const auto& e : Indices) AddObjectText(e.obj, false);
  for (int type : {0, 1, 2, 3})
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
  if (routines) {
    ScriptLines.push_back("SET TERM ^ ;");
    Terminator = std::string(kCrLf) + "^";
  }
  for (const auto& e : Procedures) AddObjectText(e.obj, true);
  for (const auto& e : Triggers) AddObjectText(e.obj, true);
  if (routines) {
    ScriptLines.push_back("SET TERM ; ^");
    Terminator = plainTerminator;
  }
  ScriptLines.emplace_back();
  for (ObjList* list : {&Events, &Roles}) {
    for (const auto& e : *list) {
      for (auto& line : SplitLines(e.obj->GetScriptCreateSQL() + Terminator)) ScriptLines.push_back(line);
      AddExtras(e.obj);
    }
  }
  ScriptLines.emplace_back();
  for (const auto& e : Grants)
    for (auto& line : SplitLines(e.obj->GetScriptCreateSQL() + Terminator)) ScriptLines.push_back(line);
  ScriptLines.emplace_back();

  Terminator = savedTerminator;
  compare.SetUpdateDescriptionMode(savedMode);
}

TDbObj* FindDomain(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Domains, key); }
TDbObj* FindTable(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Tables, key); }
TDbObj* FindView(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Views, key); }
TDbObj* FindProcedure(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Procedures, key); }
TDbObj* FindStoredFunction(TCustomObjs* objs, std::string_view name) {
  return FindIn(objs, &TCustomObjs::Procedures, StoredFunctionKey(name));
}
TDbObj* FindTrigger(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Triggers, key); }
TDbObj* FindGenerator(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Generators, key); }
TDbObj* FindException(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Exceptions, key); }
TDbObj* FindIndex(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Indices, key); }
TDbObj* FindUDF(TCustomObjs* objs, std::string_view key) { return FindIn(objs, &TCustomObjs::Functions, key); }

TDbObj* FindTableField(TCustomObjs* objs, std::string_view tableKey, std::string_view columnName) {
  TDbObj* table = FindTable(objs, tableKey);
  return table != nullptr ? table->FindColumnObj(columnName) : nullptr;
}

TDbObj* FindViewField(TCustomObjs* objs, std::string_view viewKey, std::string_view columnName) {
  TDbObj* view = FindView(objs, viewKey);
  return view != nullptr ? view->FindColumnObj(columnName) : nullptr;
}

TDbObj* FindProcedureParam(TCustomObjs* objs, std::string_view procedureKey, std::string_view paramName) {
  auto* procedure = dynamic_cast<TPrcData*>(FindProcedure(objs, procedureKey));
  if (procedure == nullptr) return nullptr;
  for (const auto* list : {&procedure->InputParams(), &procedure->OutputParams()})
    for (const auto& param : *list)
      if (param->GetName() == paramName) return param.get();
  return nullptr;
}

namespace {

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

TDBStructure::TDBStructure(std::string name)
    : TCustomDBStructure(std::move(name)), objs_(std::make_unique<TObjs>()) {
  objs_->Structure = this;
  SetObjs(objs_.get());
}

TDBStructure::~TDBStructure() {
  // The extractor's acceptance hook goes with the container.
  if (Extractor != nullptr) Extractor->SetDBStructure(nullptr);
}

}  // namespace updater::comparer
