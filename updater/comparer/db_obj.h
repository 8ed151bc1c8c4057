// TDbObj: one database object the schema comparer handles (table, column,
// index, trigger, ...), and TDependObj, one entry of its dependency lists.
// An object lives in the container (TCustomObjs) of its database, which owns
// it; Pair points at the object of the same key in the other database and is
// never owned. The base walks the dependency lists so that what an object
// needs is created first and what uses it is emptied or dropped before it;
// every statement goes to the container's executor. Single-threaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "updater/comparer/dbc_types.h"
#include "updater/comparer/options.h"

namespace updater::comparer {

class TCustomObjs;
class TCustomSQLExec;
class TDependObj;

class TDbObj {
 public:
  explicit TDbObj(TCustomObjs* objs);
  TDbObj(const TDbObj&) = delete;
  TDbObj& operator=(const TDbObj&) = delete;
  virtual ~TDbObj();

  // The implementation class's own name, as drop comments print it.
  virtual std::string ClassName() const { return "TDbObj"; }

  // --- plain data (read and written by extractors, parsers and kinds) ---
  std::string Description;
  std::string CreateSnapshot;  // create text stored just before a compare
  std::string CompareText;     // second copy of it, compared later
  std::string Source;          // body, computed-by, check or default expression
  std::string SystemName;      // server-generated name ("INTEG_..." constraints)
  std::string DefinitionText;
  std::string Creator;
  std::string Owner;
  bool QuotedIdentifier = false;
  bool AnsiNulls = false;
  int Id = -1;

  TCustomObjs* Objs() const { return objs_; }
  TDbObj* Pair() const { return pair_; }
  void SetPair(TDbObj* pair) { pair_ = pair; }
  const std::string& GetName() const { return name_; }
  // Under MS SQL with case-insensitive identifiers the name is upper-cased.
  void SetName(std::string_view name);
  void SetOwner(std::string_view owner);
  void SetDescription(std::string text) { Description = std::move(text); }
  void SetSource(std::string text) { Source = std::move(text); }
  TDbObject GetObjType() const { return objType_; }
  void SetObjType(TDbObject type) { objType_ = type; }

  const std::vector<std::unique_ptr<TDependObj>>& UsedBy() const { return usedBy_; }
  const std::vector<std::unique_ptr<TDependObj>>& Uses() const { return uses_; }

  TDatabaseType GetDatabaseType() const;
  std::string GetQualifiedName() const;
  bool HasMissingPrerequisites() const;
  TCmpObjSetType GetCompareSet() const;
  TCustomSQLExec* GetSQLExec() const;
  // The container's InterBase/Firebird options; defaults without a container.
  const TIBServerOptions& GetIBServerOptions() const;

  // --- virtual operations ---
  virtual bool GetExists() const { return exists_; }
  // Sets Exists here and on the pair.
  virtual void SetExists(bool value);
  virtual std::string GetCaption() const;
  virtual int GetId() const { return Id; }
  virtual std::string GetKey() const;
  virtual std::string GetCreateSQL() const { return {}; }
  virtual std::string GetCompareSQL() const;
  virtual void CreateDependDef();
  virtual void DropDependDef();
  virtual void DropDependents();
  virtual void AfterDrop() { SetExists(false); }
  virtual void CreatePrerequisites();
  // Also brings back the computed columns the drop of this object's pair
  // took with it (a view made again).
  virtual void AfterCreate();
  virtual std::string GetScriptCreateSQL();
  virtual std::string GetDropSQL() const;
  virtual std::string GetAlterSQL() const { return "/* Alter <...> */"; }
  virtual std::string GetOriginalSQL() const;
  std::string MakeComment(std::string_view text) const;
  std::string QuoteName(std::string_view name) const;
  // The create text with names written bare (dialect 1), the form objects
  // without a name of their own pair by; a name that only a delimited
  // identifier can write keeps the container's own quoting.
  std::string UnquotedCreateSQL() const;
  // The statement that stores Description; empty when descriptions are not
  // compared. On a Firebird 3 target (ODS 12 and up) always COMMENT ON: that
  // server refuses writes to its system tables.
  std::string GetDescriptionSQL() const;
  // The description statement of the servers other than InterBase/Firebird
  // (db_obj_servers.cpp); empty for types without one.
  std::string ServerDescriptionSQL() const;

  // --- hooks of the kinds the dependency walks need to tell apart ---
  // The table, view or procedure a column or parameter belongs to.
  virtual TDbObj* ParentObj() const { return nullptr; }
  // Columns of a table or view.
  virtual std::vector<TDbObj*> ColumnObjs() const { return {}; }
  TDbObj* FindColumnObj(std::string_view name) const;
  // A table's PlainColumnsOnly switch (create without computed columns).
  virtual bool GetPlainColumnsOnly() const { return false; }
  virtual void SetPlainColumnsOnly(bool value) { (void)value; }
  // The body that does nothing (procedures, triggers); empty for others.
  virtual std::string GetEmptyBody() const { return {}; }
  // A procedure's create text with the empty body.
  virtual std::string GetEmptyCreateSQL() const { return {}; }
  // A procedure created empty by this script (its body comes later).
  virtual void MarkCreatedEmpty() {}
  // An MS SQL table-valued routine, created whole where others start empty.
  virtual bool ReturnsTableRows() const { return false; }
  // A procedure whose body has to be emptied before something it uses goes.
  virtual void MarkToEmpty() {}
  // A trigger records the body it was created with.
  virtual void NoteCreatedByScript() {}
  // The objects whose descriptions follow this one's (procedure parameters).
  virtual std::vector<TDbObj*> DescribedChildren() const { return {}; }
  // A constraint's type (0 primary key, 1 unique, 2 foreign key, 3 check,
  // 5 default) or a role's kind (0 role, 1 login, 2 user); -1 for others.
  virtual int SubKind() const { return -1; }
  // The table an index or constraint belongs to; empty for other kinds.
  virtual std::string OwningTableName() const { return {}; }
  // A computed column (column with a computed-by expression).
  bool IsComputedColumn() const;

  // Records that `user` uses `used` (column names are resolved to column
  // objects first). Nothing happens unless both are given; a pair already
  // recorded is not recorded twice.
  static void AddDependency(TCustomObjs* objs, TDbObj* user, TDbObj* used, std::string_view fieldName = {},
                            int col = -1, int line = -1);

 protected:
  // Adds a statement through the container's executor; null when there is
  // none or it refused the statement.
  TStatement* AddStatement(const std::string& sql, TStatType type, const std::string& objName, TDbObject kind,
                           TDbOperation operation, const std::string& fieldName = {});
  void AddComment(std::string_view text);
  // The executor's description statement for this object (when any).
  void AddDescriptionStatement();

  bool exists_ = true;

 private:
  void RestoreDroppedComputedColumns();

  TCustomObjs* objs_;
  TDbObj* pair_ = nullptr;
  std::string name_;
  TDbObject objType_ = dboUnknown;
  std::vector<std::unique_ptr<TDependObj>> usedBy_;
  std::vector<std::unique_ptr<TDependObj>> uses_;
  // Computed columns of other tables that this view's drop dropped; the
  // view's pair adds them again once it is created.
  std::vector<TDbObj*> computedDropped_;
};

// A table constraint of any type (its kind is refined by the constraint
// type: primary key, unique, foreign key, check, default, references).
bool IsConstraintObject(const TDbObj* obj);

// One dependency entry: Name and ObjType are those of the object on the
// other side, RefObj points at it (not owned).
class TDependObj : public TDbObj {
 public:
  explicit TDependObj(TCustomObjs* objs);
  std::string ClassName() const override { return "TDependObj"; }
  std::string GetCaption() const override;

  std::string FieldName;
  TDbObj* RefObj = nullptr;
  bool Active = true;
  int Col = -1;
  int Line = -1;
};

}  // namespace updater::comparer
