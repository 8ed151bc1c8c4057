// TIbParser: reads InterBase/Firebird scripts as isql writes and reads them
// and hands every statement, with its type, object name, object kind and
// operation, to OnStatement. It honours SET TERM, comments and quoted text
// (a terminator inside a comment, a string or a routine body under another
// terminator ends nothing), keeps what the script sets about the server
// (SET SQL DIALECT, SET NAMES, SET AUTODDL, CONNECT and CREATE DATABASE),
// and reads double-quoted text as names under dialect 3. Statements whose
// grammar it does not know are reported whole as far as the terminator;
// nothing in any input makes it raise or stop before the end of the text.
// Single-threaded.
#pragma once

#include <functional>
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
};

class TIbParser : public TCustomParser {
 public:
  TIbParser();

  // The handler may return the executor's statement for it (or null).
  std::function<comparer::TStatement*(const void* sender, const ParsedStatement& statement)> OnStatement;

  comparer::TIBServerOptions& IBServerOptions() { return ibServerOptions_; }
  const comparer::TIBServerOptions& IBServerOptions() const { return ibServerOptions_; }
  comparer::TConnectionOptions& ConnectionOptions() { return connectionOptions_; }
  bool AutoDDL() const { return autoDDL_; }

  // Joins the lines with CR LF and parses them from the start: AutoDDL on,
  // dialect 1, the terminator ";".
  void ParseStrings(const std::vector<std::string>& lines);
  // Parses the source set with SetSource to its end.
  void ParseStatements();

 protected:
  void ReadToken() override;
  int GetKeywordToken(const std::string& upperWord) const override;
  std::string ClassName() const override { return "TIbParser"; }

 private:
  // Hands the text from the statement's start up to the current token to
  // OnStatement; returns what the handler returned.
  comparer::TStatement* Report(comparer::TStatType type, const std::string& name = {},
                               comparer::TDbObject kind = comparer::dboUnknown,
                               comparer::TDbOperation operation = comparer::odbUnknown,
                               const std::string& parent = {});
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
};

}  // namespace updater::engine
