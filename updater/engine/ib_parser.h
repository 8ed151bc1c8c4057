// TIbParser: reads InterBase/Firebird scripts as isql writes and reads them
// and hands every statement, with its type, object name, object kind and
// operation, to OnStatement. It honours SET TERM, comments and quoted text
// (a terminator inside a comment, a string or a routine body under another
// terminator ends nothing), keeps what the script sets about the server
// (SET SQL DIALECT, SET NAMES, SET AUTODDL, CONNECT and CREATE DATABASE),
// and reads double-quoted text as names under dialect 3. A CREATE TABLE is
// reported with its columns only, followed by one ALTER TABLE ... ADD
// statement for every constraint written inside it (a primary-key column
// made NOT NULL in the table), so each constraint is applied and named on its
// own; a foreign key the script already declared is noted. Statements whose
// grammar it does not know are reported whole as far as the terminator;
// nothing in any input makes it raise or stop before the end of the text.
// Single-threaded.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "updater/comparer/options.h"
#include "updater/engine/custom_parser.h"

namespace updater::engine {

// One statement of a script: the text without terminator, trimmed.
struct ParsedStatement {
  std::string Text;
  comparer::TStatType StatType = comparer::stStatement;
  std::string ObjName;
  comparer::TDbObject ObjKind = comparer::dboUnknown;
  comparer::TDbOperation Operation = comparer::odbUnknown;
  std::string ParentName;  // table of a column, procedure of a parameter
  int Line = 0;            // line of the statement's first token
  // Run as it stands but describes no object of the script's structure: a
  // table's second primary key, applied as a unique key.
  bool Discarded = false;
};

class TIbParser : public TCustomParser {
 public:
  TIbParser();

  // The handler may return the executor's statement for it (or null).
  std::function<comparer::TStatement*(const void* sender, const ParsedStatement& statement)> OnStatement;
  // Whether the container the script is read into already holds a trigger
  // of that name (none is held when unset): an ALTER of a trigger neither
  // held there nor created earlier in the script creates it.
  std::function<bool(const std::string& name)> HoldsTrigger;

  comparer::TIBServerOptions& IBServerOptions() { return ibServerOptions_; }
  const comparer::TIBServerOptions& IBServerOptions() const { return ibServerOptions_; }
  comparer::TConnectionOptions& ConnectionOptions() { return connectionOptions_; }
  bool AutoDDL() const { return autoDDL_; }

  // Joins the lines with CR LF and parses them from the start: AutoDDL on,
  // dialect 1, the terminator ";". The log names the source as a script, or
  // as a file when `fromFile`.
  void ParseStrings(const std::vector<std::string>& lines, bool fromFile = false);
  // Hands `text` to OnStatement as a statement of its own, beginning where
  // the current one began; returns what the handler returned.
  comparer::TStatement* DoStatementText(std::string text, comparer::TStatType type, const std::string& name = {},
                                        comparer::TDbObject kind = comparer::dboUnknown,
                                        comparer::TDbOperation operation = comparer::odbUnknown,
                                        const std::string& parent = {});
  // Parses the source set with SetSource to its end.
  void ParseStatements();
  // `name` as a statement of this script's dialect must carry it: between
  // double quotes (inner ones doubled) under dialect 3 when the configured
  // server version needs it quoted; as it stands otherwise.
  std::string QuoteIdentifier(const std::string& name) const;

 protected:
  void ReadToken() override;
  int GetKeywordToken(const std::string& upperWord) const override;
  // The base's position, and the table and column being read inside a
  // CREATE TABLE.
  std::string GetPositionText() const override;

  std::string currentTable_;  // the table of the CREATE TABLE being read
  std::string currentField_;  // the column or parameter defined last
  std::string ClassName() const override { return "TIbParser"; }

 private:
  // Hands the text from the statement's start up to the current token to
  // OnStatement; returns what the handler returned.
  comparer::TStatement* Report(comparer::TStatType type, const std::string& name = {},
                               comparer::TDbObject kind = comparer::dboUnknown,
                               comparer::TDbOperation operation = comparer::odbUnknown,
                               const std::string& parent = {});
  // Hands `text` to OnStatement as a statement that begins where the current
  // one began.
  comparer::TStatement* ReportText(std::string text, comparer::TStatType type, const std::string& name,
                                   comparer::TDbObject kind, comparer::TDbOperation operation,
                                   const std::string& parent, bool discarded = false);
  // Reads to the terminator (or the end), reports and steps past it.
  comparer::TStatement* ReportToTerminator(comparer::TStatType type, const std::string& name = {},
                                           comparer::TDbObject kind = comparer::dboUnknown,
                                           comparer::TDbOperation operation = comparer::odbUnknown,
                                           const std::string& parent = {});
  void SkipToTerminator();
  void StepPastTerminator();
  // At anything but the terminator: a "Missing: <TERM>" error and a skip to it.
  void FinishStatement();
  // The current name (identifier, keyword used as a name, or a string's
  // value), then the next token.
  std::string ReadName();
  void ParseCreate(bool orAlter);
  // At the token after the table's name. False, with the scanner back where
  // it was, when the element list is not one it can take apart.
  bool ParseCreateTable(const std::string& name, const std::string& writtenName, comparer::TDbOperation operation);
  struct TableConstraint;
  // At CONSTRAINT, PRIMARY, UNIQUE, FOREIGN, REFERENCES or CHECK: reads one
  // constraint through its last token. False when it is none.
  bool ReadConstraint(TableConstraint& constraint);
  bool ReadReferencesTail();
  void ReadUsingIndex();
  // At "(": steps past its matching ")". False when the statement ends first.
  bool SkipBracketed();
  // True at `word` written as a word (a double-quoted name never is one).
  bool AtPlainWord(std::string_view word) const;
  bool AtConstraintStart() const;
  // A foreign key declared twice in the script (the same name, or unnamed
  // with the same definition) is noted, not refused.
  void NoteForeignKey(const std::string& name, const std::string& createText);
  void ParseAlter();
  void ParseDrop();
  void ParseSet();
  void ParseSetTerm();
  void ParseConnect(bool creating);
  void ParseExecute();
  void ParseComment();
  void ParseDescribe();
  void ParseDataStatement();

  comparer::TIBServerOptions ibServerOptions_;
  comparer::TConnectionOptions connectionOptions_;
  bool autoDDL_ = true;
  int statementStart_ = 1;
  int statementLine_ = 1;
  // What this script declared so far: foreign keys by key, and the primary
  // key of every table (its create text) by table name.
  // The trigger an ALTER names is altered when known, else created.
  comparer::TDbOperation TriggerOperation(const std::string& name);

  std::set<std::string> triggers_;  // created or altered earlier in the script
  std::set<std::string> foreignKeys_;
  std::map<std::string, std::string> primaryKeys_;
};

}  // namespace updater::engine
