// TObjs: the program's object container, which frees its objects, stores the
// create texts before a compare and writes the creation script of a whole
// structure; TDBStructure: the component that owns one TObjs. Find routines
// look objects up by key in the container's sorted lists. Single-threaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/comparer/custom_extract.h"
#include "updater/comparer/custom_objs.h"

namespace updater::comparer {

class TObjs : public TCustomObjs {
 public:
  TScriptOptions ScriptOptions;

  ~TObjs() override;
  // Frees every object, then empties the lists.
  void Clear() override;
  // Every view's, procedure's and trigger's CreateSnapshot and CompareText
  // become its current create text.
  void StoreDDLTexts() override;
  // Fills ScriptLines with the creation script of the whole structure.
  void BuildScript() override;
  // Appends the creation script to `lines`; ScriptLines is left empty.
  void WriteScript(std::vector<std::string>& lines) override;

 private:
  void AddScriptHeader();
  void AddServerScriptHeader();
  // The object's session lines (MS SQL), its text and terminator, an empty
  // line when `blankAfter`, then its extras.
  void AddObjectText(TDbObj* obj, bool blankAfter, bool sessionLines = true);
  void AddExtras(TDbObj* obj);
  // `text` + the terminator, as lines.
  void AddText(const std::string& text);
  // A text ended by a line break: its lines, then an empty one.
  void AddLineBreak(const std::string& text);
  // MS SQL: SET QUOTED_IDENTIFIER / SET ANSI_NULLS where the object's
  // settings differ from the script's state so far.
  void AddSessionLines(bool quotedIdentifier, bool ansiNulls);
  // PostgreSQL: the ALTER ... OWNER TO that gives an owned object its owner.
  void AddOwnerLine(TDbObj* obj);

  // The MS SQL session state the script has set so far.
  bool quotedIdentifier_ = false;
  bool ansiNulls_ = false;
};

TDbObj* FindDomain(TCustomObjs* objs, std::string_view key);
TDbObj* FindTable(TCustomObjs* objs, std::string_view key);
TDbObj* FindView(TCustomObjs* objs, std::string_view key);
TDbObj* FindProcedure(TCustomObjs* objs, std::string_view key);
// The stored function of that name (functions share the procedure list).
TDbObj* FindStoredFunction(TCustomObjs* objs, std::string_view name);
TDbObj* FindTrigger(TCustomObjs* objs, std::string_view key);
TDbObj* FindGenerator(TCustomObjs* objs, std::string_view key);
TDbObj* FindException(TCustomObjs* objs, std::string_view key);
TDbObj* FindIndex(TCustomObjs* objs, std::string_view key);
TDbObj* FindUDF(TCustomObjs* objs, std::string_view key);
// A column of a table or view; null when either is missing.
TDbObj* FindTableField(TCustomObjs* objs, std::string_view tableKey, std::string_view columnName);
TDbObj* FindViewField(TCustomObjs* objs, std::string_view viewKey, std::string_view columnName);
// A parameter of a procedure: the input parameters first, then the output.
TDbObj* FindProcedureParam(TCustomObjs* objs, std::string_view procedureKey, std::string_view paramName);
// The first role (kind 0), login (1) or user (2) of exactly that name.
TDbObj* FindRole(TCustomObjs* objs, std::string_view name);
TDbObj* FindLogin(TCustomObjs* objs, std::string_view name);
TDbObj* FindUser(TCustomObjs* objs, std::string_view name);

class TDBStructure : public TCustomDBStructure {
 public:
  explicit TDBStructure(std::string name = {});
  ~TDBStructure() override;
  TObjs& Container() { return *objs_; }

 private:
  std::unique_ptr<TObjs> objs_;
};

}  // namespace updater::comparer
