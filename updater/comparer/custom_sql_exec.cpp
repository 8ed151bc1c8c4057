/*
 * Collects script statements in order and passes events to whatever handlers are set. AddStatement
 * builds each statement through CreateStatement, offers it to OnStatementAdd and only then stores
 * it and updates the line count and the executable flag. Scripts from a file, a stream or memory
 * end in the virtual ParseScript, which does nothing here. The base Execute runs no statement, so
 * a derived executor supplies that work. Pointers returned by AddStatement stay owned by this
 * class and end with ClearStatements or DeleteStatement.
 */
#include "updater/comparer/custom_sql_exec.h"

#include <filesystem>
#include <iterator>
#include <sstream>

#include "platform/core/error.h"
#include "platform/core/whole_file.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

TCustomSQLExec::TCustomSQLExec(std::string name) : platform::Component(std::move(name)) {}

// Statements carry an Owner pointer to this executor, so they are freed first, while its members
// still exist.
TCustomSQLExec::~TCustomSQLExec() { statements_.clear(); }

void TCustomSQLExec::DoLogNextLine(const std::string& text) {
  if (OnLogNextLine) OnLogNextLine(this, text);
}

void TCustomSQLExec::DoProgressUpdate(int value, int maxValue) {
  if (OnProgressUpdate) OnProgressUpdate(this, value, maxValue);
}

void TCustomSQLExec::DoErrorMessage(const std::string& text) {
  if (OnErrorMessage)
    OnErrorMessage(this, text);
  else
    DbcShowMessage(Notifier, text);
  // The count rises after the handler returns, so a handler reading ErrorCount during the first
  // error still sees 0.
  ++errorCount_;
}

void TCustomSQLExec::DoStatementAdd(TStatement* statement, bool& accept) {
  if (OnStatementAdd) OnStatementAdd(statement, accept);
}

void TCustomSQLExec::DoBeforeStatementExecute(int index) {
  if (OnBeforeStatementExecute) OnBeforeStatementExecute(this, index);
}

void TCustomSQLExec::DoAfterStatementExecute(int index) {
  if (OnAfterStatementExecute) OnAfterStatementExecute(this, index);
}

std::unique_ptr<TStatement> TCustomSQLExec::CreateStatement() {
  std::unique_ptr<TStatement> statement;
  if (OnStatementCreate) statement = OnStatementCreate(this);
  // A handler may return null to ask for the plain statement. Owner is set in both cases, so a
  // handler need not do it.
  if (!statement) statement = std::make_unique<TStatement>(this);
  statement->Owner = this;
  return statement;
}

void TCustomSQLExec::LoadScriptFromFile(const std::string& fileName) {
  if (OnLoadScript) {
    ScriptFileName = fileName;
    std::vector<std::string> lines;
    bool loaded = false;
    OnLoadScript(this, fileName, lines, loaded);
    ParseScript(lines);
    return;
  }
  // The name is cleared before the read and set again only after it succeeds. A missing or
  // unreadable file therefore leaves ScriptFileName empty and is reported through DoErrorMessage
  // without throwing.
  ScriptFileName.clear();
  std::optional<std::string> text;
  try {
    text = platform::ReadWholeFileIfExists(fileName);
  } catch (const platform::FileError& e) {
    DoErrorMessage(e.what());
    return;
  }
  if (!text) {
    DoErrorMessage("File not found: " + fileName);
    return;
  }
  ScriptFileName = fileName;
  LoadScriptFromText(*text);
}

void TCustomSQLExec::LoadScriptFromStream(std::istream* stream) {
  std::vector<std::string> lines;
  if (stream != nullptr) lines = SplitLines(std::string(std::istreambuf_iterator<char>(*stream), {}));
  ParseScript(lines);
}

void TCustomSQLExec::LoadScriptFromText(const std::string& text) {
  std::istringstream stream(text);
  LoadScriptFromStream(&stream);
}

TStatement* TCustomSQLExec::AddStatement(const std::string& sql, TStatType type, const std::string& objName,
                                         TDbObject kind, TDbOperation operation, const std::string& fieldName,
                                         const std::string& terminator) {
  if (sql.empty() && type != stComment) return nullptr;
  std::unique_ptr<TStatement> statement = CreateStatement();
  statement->Lines = SplitLines(sql);
  statement->StatType = type;
  statement->ObjName = objName;
  statement->FieldName = fieldName;
  statement->ObjKind = kind;
  statement->Operation = operation;
  statement->LineCount = static_cast<int>(statement->Lines.size());
  if (!terminator.empty())
    statement->Terminator = terminator;
  else if (type != stComment)
    statement->Terminator = GetStatementTerminator(databaseType_);
  bool accept = true;
  DoStatementAdd(statement.get(), accept);
  // A refused statement is freed on this return, before it touches any counter, so a handler must
  // not keep the pointer it was given.
  if (!accept) return nullptr;
  // Each statement counts one line more than its text: three lines of SQL add 4.
  scriptLineCount_ += statement->LineCount + 1;
  if (IsExecutableStatType(type)) hasExecutable_ = true;
  statements_.push_back(std::move(statement));
  return statements_.back().get();
}

void TCustomSQLExec::ClearStatements() {
  statements_.clear();
  scriptLineCount_ = 0;
  hasExecutable_ = false;
}

void TCustomSQLExec::DeleteStatement(int index) {
  if (index < 0 || index >= GetStatementCount()) return;
  // Later statements move down by one, so indexes held by a caller change their meaning.
  statements_.erase(statements_.begin() + index);
}

TStatement* TCustomSQLExec::AddDescription(const TDbObj& obj) {
  std::string fieldName;
  TDbObject kind = obj.GetObjType();
  // For columns and parameters, FieldName carries the name of the parent and ObjName that of the
  // object itself. Column C of table T gives ObjName C and FieldName T.
  if ((kind == dboField || kind == dboParam) && obj.ParentObj() != nullptr) {
    TDbObject parent = obj.ParentObj()->GetObjType();
    if (parent == dboTable || parent == dboView || parent == dboProcedure) fieldName = obj.ParentObj()->GetName();
  }
  // A procedure parameter is a column object; its statement says parameter,
  // so that the executor writes the parameter's description.
  if (kind == dboField && obj.ParentObj() != nullptr && obj.ParentObj()->GetObjType() == dboProcedure) kind = dboParam;
  // An object without description SQL yields an empty string, which AddStatement turns into null
  // for this statement type.
  TStatement* statement = AddStatement(obj.GetDescriptionSQL(), stDescription, obj.GetName(), kind, odbDescription,
                                       fieldName);
  if (statement != nullptr) statement->Description = obj.Description;
  return statement;
}

bool TCustomSQLExec::Execute() {
  errorCount_ = 0;
  return true;
}

}  // namespace updater::comparer
