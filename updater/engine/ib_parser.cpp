/*
 * Cuts an InterBase or Firebird script into statements and hands them to OnStatement with a type,
 * object name, kind and operation. ParseStatements notes where a statement starts, picks a branch
 * by its first word, and the branch reads just enough to name the object before running on to the
 * terminator. Report takes the text from statementStart_ up to the current token, so a branch
 * reports while it still stands on the terminator and only then steps past it. Dialect and
 * terminator are shared state: a SET statement changes how the tokens after it are read. After an
 * error, reading goes on at the next terminator.
 */
#include "updater/engine/ib_parser.h"

#include <map>

#include "platform/core/ascii_text.h"
#include "updater/comparer/reserved_words.h"

namespace updater::engine {

using namespace comparer;

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The caller checks IsHexDigit first, because any other character would give a meaningless number.
// 'F' gives 'F' - 'A' + 10 = 15.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsSqlIdentChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' || c == '_';
}

// The object kinds a CREATE, ALTER or DROP names by its kind word.
const std::map<std::string, TDbObject>& KindWords() {
  // Built once, on the first call. Callers compare the result of find() with KindWords().end()
  // from a second call, which works because both calls return the same map. SEQUENCE and GENERATOR
  // share one kind, so either word leads to the same object.
  static const std::map<std::string, TDbObject> kinds = {
      {"TABLE", dboTable},       {"VIEW", dboView},           {"PROCEDURE", dboProcedure},
      {"TRIGGER", dboTrigger},   {"DOMAIN", dboDomain},       {"EXCEPTION", dboException},
      {"GENERATOR", dboGenerator}, {"SEQUENCE", dboGenerator}, {"ROLE", dboRole},
      {"INDEX", dboIndex},       {"FUNCTION", dboFunction},   {"PACKAGE", dboPackage},
      {"USER", dboUser}};
  return kinds;
}

}  // namespace

TIbParser::TIbParser() {
  SetDatabaseType(dbInterBase);
  ibServerOptions_.SetSQLDialect(1);
}

// The answer depends on the configured server version, so the same word can be a keyword for one
// server and a plain identifier for another.
int TIbParser::GetKeywordToken(const std::string& upperWord) const {
  return ReservedWordToken(upperWord, ibServerOptions_.GetSQLServerVersion());
}

// Handles the token forms that depend on server version or dialect, and leaves everything else to
// the base scanner. A branch that recognises its form sets the token fields itself and returns
// before the base is called.
void TIbParser::ReadToken() {
  const char c = CurrentChar();
  if (c == '_') {  // a character-set introducer: _WIN1252 'text'
    // The token number is looked up under Firebird 3.0 whatever server is configured, so an
    // introducer is recognised for every version. The text keeps its leading underscore.
    token_ = ReservedWordToken("_<charset>", st_Firebird_30);
    std::string text = "_";
    NextChar();
    while (!AtEnd() && IsSqlIdentChar(CurrentChar())) {
      text += CurrentChar();
      NextChar();
    }
    tokenText_ = std::move(text);
    return;
  }
  const auto version = ibServerOptions_.GetSQLServerVersion();
  if (version == st_Firebird_25 || version == st_Firebird_30) {
    // At least one hex digit must follow the prefix; otherwise the characters are left to the base
    // scanner.
    if (c == '0' && (PeekChar() == 'x' || PeekChar() == 'X') && IsHexDigit(PeekNextChar())) {
      NextChar();
      NextChar();
      strValue_.clear();
      while (!AtEnd() && IsHexDigit(CurrentChar())) {
        strValue_ += CurrentChar();
        NextChar();
      }
      int64_t value = 0;
      // Nine or more digits do not fit 32 bits: the loop then holds the value at 0 instead of
      // overflowing, while strValue_ and tokenText_ keep the digits. For 0x1F the loop goes 1,
      // then 1 * 16 + 15 = 31. 0xFFFFFFFF gives 4294967295, which the casts below turn into -1.
      bool fits = strValue_.size() <= 8;
      for (char h : strValue_) value = fits ? value * 16 + HexValue(h) : 0;
      // Eight digits are read as the 32-bit pattern they spell.
      intValue_ = fits ? static_cast<int32_t>(static_cast<uint32_t>(value)) : 0;
      tokenText_ = "0x" + strValue_;
      token_ = tkInteger;
      return;
    }
    // A hex string becomes an ordinary tkString whose value is the decoded bytes, so the rest of
    // the parser needs no case for it.
    if ((c == 'x' || c == 'X') && PeekChar() == '\'') {
      NextChar();
      token_ = tkString;
      quoteChar_ = '\'';
      const std::string digits = ReadQuotedString();
      strValue_.clear();
      // Holds the first digit of a pair, or -1 when no digit is waiting. For x'4A 4B' the pairs
      // are 4 * 16 + 10 = 74 and 4 * 16 + 11 = 75, giving "JK"; the blank is skipped without
      // breaking the pairing.
      int high = -1;
      for (char h : digits) {
        if (!IsHexDigit(h)) continue;
        if (high < 0) {
          high = HexValue(h);
        } else {
          strValue_ += static_cast<char>(high * 16 + HexValue(h));
          high = -1;
        }
      }
      if (high >= 0) strValue_ += static_cast<char>(high);  // an odd last digit is a byte of its own
      return;
    }
  }
  TCustomParser::ReadToken();
  // Under any other dialect a double-quoted text stays a string. An empty pair of quotes stays a
  // string under dialect 3 too, since it names nothing.
  if (token_ == tkString && quoteChar_ == '"' && ibServerOptions_.SQLDialect() == 3 && !strValue_.empty()) {
    token_ = tkIdent;  // a quoted name keeps its case
    tokenText_ = strValue_;
  }
}

TStatement* TIbParser::DoStatementText(std::string text, TStatType type, const std::string& name, TDbObject kind,
                                       TDbOperation operation, const std::string& parent) {
  return ReportText(std::move(text), type, name, kind, operation, parent);
}

void TIbParser::ParseStrings(const std::vector<std::string>& lines, bool fromFile) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += kCrLf;
    text += lines[i];
  }
  // What one script set or declared must not reach the next, so this state is reset before the
  // first token is read. Connection options and the database character set are not reset here and
  // keep their values from one call to the next.
  autoDDL_ = true;
  ibServerOptions_.SetSQLDialect(1);
  SetTerminator(";");
  foreignKeys_.clear();
  primaryKeys_.clear();
  triggers_.clear();
  currentTable_.clear();
  currentField_.clear();
  lineCount_ = static_cast<int>(lines.size());
  SetSource(std::move(text));
  DoProgress(0, lineCount_);
  DoLogLine((fromFile ? "Parse file: " : "Parse Script: ") + ScriptName);
  ParseStatements();
}

// Call it while the current token is the terminator or the end of the text: the text stops at the
// current token, so reporting earlier cuts the statement short and reporting after
// StepPastTerminator takes in too much.
TStatement* TIbParser::Report(TStatType type, const std::string& name, TDbObject kind, TDbOperation operation,
                              const std::string& parent) {
  return ReportText(GetSourceFrom(statementStart_), type, name, kind, operation, parent);
}

TStatement* TIbParser::ReportText(std::string text, TStatType type, const std::string& name, TDbObject kind,
                                  TDbOperation operation, const std::string& parent, bool discarded) {
  ParsedStatement statement;
  statement.Discarded = discarded;
  statement.Text = std::move(text);
  statement.StatType = type;
  statement.ObjName = name;
  statement.ObjKind = kind;
  statement.Operation = operation;
  statement.ParentName = parent;
  // Statements made out of one written statement all carry the line where that one began.
  statement.Line = statementLine_;
  // Without a handler the result is null, and a handler may return null as well, so callers check
  // the pointer before using it.
  if (!OnStatement) return nullptr;
  return OnStatement(this, statement);
}

void TIbParser::SkipToTerminator() { SkipUntil({tkTerminator}); }

// Does nothing at the end of the text, so the last statement of a script may go without a
// terminator.
void TIbParser::StepPastTerminator() {
  if (token_ == tkTerminator) NextToken();
}

// Afterwards the current token is the terminator or the end of the text, as Report needs. Reaching
// the end without a terminator is not an error.
void TIbParser::FinishStatement() {
  if (token_ != tkTerminator && token_ != tkEOF) {
    Expect(tkTerminator);
    SkipToTerminator();
  }
}

TStatement* TIbParser::ReportToTerminator(TStatType type, const std::string& name, TDbObject kind,
                                          TDbOperation operation, const std::string& parent) {
  SkipToTerminator();
  TStatement* statement = Report(type, name, kind, operation, parent);
  StepPastTerminator();
  return statement;
}

// Returns an empty name after an error when the current token cannot be one.
std::string TIbParser::ReadName() {
  std::string name;
  if (token_ == tkIdent)
    name = TokenText();
  else if (token_ >= 30)
    name = TokenWord();
  else if (token_ == tkString)
    name = StrValue();
  else
    Expect(tkIdent);
  // A terminator is never consumed here. With "DROP TABLE ;" the name is missing, but the
  // statement still ends at its own terminator and the following one is not swallowed.
  if (token_ != tkTerminator && token_ != tkEOF) NextToken();
  return name;
}

// Each pass must leave the current token on the first token of the next statement, or at the end
// of the text. The start and line are saved before a branch moves on, since every report made in
// the branch uses them.
void TIbParser::ParseStatements() {
  NextToken();
  while (token_ != tkEOF) {
    statementStart_ = TokenStart();
    statementLine_ = Line();
    if (token_ == tkTerminator) {  // an empty statement
      NextToken();
      continue;
    }
    const std::string word = TokenWord();
    if (word == "CREATE") {
      NextToken();
      if (IsWord("OR")) {
        NextToken();
        MustBeWord("ALTER");
        NextToken();
        ParseCreate(true);
      } else {
        ParseCreate(false);
      }
    } else if (word == "RECREATE") {
      NextToken();
      ParseCreate(false);
    } else if (word == "ALTER") {
      NextToken();
      ParseAlter();
    } else if (word == "DROP") {
      NextToken();
      ParseDrop();
    } else if (word == "DECLARE") {
      NextToken();
      if (IsWord("EXTERNAL")) {
        NextToken();
        MustBeWord("FUNCTION");
        NextToken();
        const std::string name = ReadName();
        DoLogLine("External function: " + name);
        ReportToTerminator(stStatement, name, dboFunction, odbCreate);
      } else {
        ReportToTerminator(stStatement);  // DECLARE FILTER and the like run as written
      }
    } else if (word == "SET") {
      NextToken();
      ParseSet();
    } else if (word == "CONNECT") {
      NextToken();
      ParseConnect(false);
    } else if (word == "RECONNECT") {
      NextToken();
      FinishStatement();
      Report(stReconnect);
      StepPastTerminator();
    } else if (word == "COMMIT" || word == "ROLLBACK") {
      // The executor commits by itself after every DDL statement and at the end.
      SkipToTerminator();
      StepPastTerminator();
    } else if (word == "EXECUTE") {
      NextToken();
      ParseExecute();
    } else if (word == "GRANT") {
      // GRANT and REVOKE share one object kind and are told apart by the operation, create or
      // drop. No name is read; the details are in the text.
      ReportToTerminator(stStatement, {}, dboGrant, odbCreate);
    } else if (word == "REVOKE") {
      ReportToTerminator(stStatement, {}, dboGrant, odbDrop);
    } else if (word == "COMMENT") {
      // ParseComment and ParseDataStatement start on the verb itself and step past it on their
      // own, unlike the branches that call NextToken first.
      ParseComment();
    } else if (word == "DESCRIBE") {
      NextToken();
      ParseDescribe();
    } else if (word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "SELECT" || word == "WITH" ||
               word == "MERGE") {
      ParseDataStatement();
    } else if (word == "REINSERT") {
      // Skipped without a report or an error.
      SkipToTerminator();
      StepPastTerminator();
    } else {
      // One error per unknown statement; reading resumes after its terminator,
      // so no piece of a statement that was not understood (a DELETE inside a
      // body whose header failed) is ever taken for a statement of its own.
      Error(token_ == tkIdent ? std::string("Unknown statement: <Ident>")
                              : "Missing/unknown: DDL-statement: " + GetTokenName(token_));
      NextToken();
      SkipToTerminator();
      StepPastTerminator();
    }
  }
}

// Starts at the word after CREATE, CREATE OR ALTER or RECREATE. Most kinds are only named here and
// reported whole; a table is first offered to ParseCreateTable.
void TIbParser::ParseCreate(bool orAlter) {
  const TDbOperation operation = orAlter ? odbAlter : odbCreate;
  std::string word = TokenWord();
  if (word == "DATABASE" || word == "SCHEMA") {
    NextToken();
    ParseConnect(true);
    return;
  }
  if (word == "UNIQUE" || word == "ASC" || word == "ASCENDING" || word == "DESC" || word == "DESCENDING") {
    while (!IsWord("INDEX") && token_ != tkTerminator && token_ != tkEOF && TokenWord() != "") NextToken();
    word = TokenWord();
  }
  if (word == "GLOBAL") {
    // A keyword of InterBase 7 and Firebird 3; a plain word that Firebird 2
    // reads here; no statement of the older servers.
    const TIBSQLServerVersionType version = ibServerOptions_.GetSQLServerVersion();
    const bool keyword = version == st_InterBase_7x || version == st_Firebird_30 || version == st_InterBase_75;
    const bool word2 = version == st_Firebird_20 || version == st_Firebird_21 || version == st_Firebird_25;
    if (!keyword && !word2) {
      Error("Unknown CREATE statement.");
      SkipToTerminator();
      StepPastTerminator();
      return;
    }
    NextToken();
    if (!IsWord("TEMPORARY")) {
      if (keyword) {
        MustBeWord("TEMPORARY");
      } else {
        Error("TEMPORARY expected, but " + platform::ToUpper(TokenText()) + " found.");
      }
      SkipToTerminator();
      StepPastTerminator();
      return;
    }
    // From here CREATE GLOBAL TEMPORARY TABLE T is read like CREATE TABLE T, while the reported
    // text still holds all its words.
    NextToken();
    word = TokenWord();
  }
  // Taken before the kind lookup because BODY may stand between the kind and the name. Header and
  // body are reported under the same name and kind, and as stProcedure since both hold ";" inside.
  if (word == "PACKAGE") {
    NextToken();
    if (IsWord("BODY")) NextToken();
    const std::string name = ReadName();
    DoLogLine("Package: " + name);
    ReportToTerminator(stProcedure, name, dboPackage, operation);
    return;
  }
  auto kind = KindWords().find(word);
  if (word.empty() || kind == KindWords().end()) {
    Error(word.empty() ? "Unknown CREATE-statement" : "Unknown CREATE statement.");
    SkipToTerminator();
    StepPastTerminator();
    return;
  }
  NextToken();
  // Taken before ReadName, which moves on to the next token; the name as written in the source
  // would be gone afterwards.
  const std::string writtenName = TokenSourceText();
  const std::string name = ReadName();
  if (kind->second == dboTable) {
    DoLogLine("Table: " + name);
    // On false the scanner is back after the name, so the whole statement can still be reported as
    // it was written.
    if (!ParseCreateTable(name, writtenName, operation)) ReportToTerminator(stStatement, name, dboTable, operation);
    return;
  }
  // Routine bodies hold ";" themselves: they are written back between SET TERM lines.
  TStatType type = stStatement;
  if (kind->second == dboProcedure || kind->second == dboFunction) type = stProcedure;
  if (kind->second == dboTrigger) type = stTrigger;
  TDbOperation reported = operation;
  if (kind->second == dboView) reported = odbCreate;  // CREATE OR ALTER VIEW makes the view whole
  if (kind->second == dboTrigger) {
    // CREATE OR ALTER of a trigger not known yet is reported as a create. A plain CREATE keeps its
    // operation but is recorded as well, so that a later ALTER in the script counts as a change.
    if (orAlter) reported = TriggerOperation(name);
    triggers_.insert(platform::ToUpper(name));
  }
  static const std::map<TDbObject, std::string> kLogged = {
      {dboProcedure, "Procedure: "}, {dboTrigger, "Trigger: "}, {dboView, "View: "},  {dboDomain, "Domain: "},
      {dboGenerator, "Generator: "}, {dboException, "Exception: "}};
  if (auto label = kLogged.find(kind->second); label != kLogged.end()) DoLogLine(label->second + name);
  SkipToTerminator();
  // An index is logged with its full text, so this waits until the terminator is reached.
  if (kind->second == dboIndex) DoLogLine("Index: " + GetSourceFrom(statementStart_));
  Report(type, name, kind->second, reported);
  StepPastTerminator();
}

std::string TIbParser::QuoteIdentifier(const std::string& name) const {
  if (ibServerOptions_.SQLDialect() != 3 || !comparer::NeedsQuotedIdentifier(name, ibServerOptions_.GetSQLServerVersion()))
    return name;
  std::string text = "\"";
  // When quoting applies, the name a"b comes out as "a""b".
  for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

std::string TIbParser::GetPositionText() const {
  std::string text = TCustomParser::GetPositionText();
  // Both must be set, so an error outside a table, or before its first column, shows only the base
  // position.
  if (!currentTable_.empty() && !currentField_.empty())
    text += " Table:" + currentTable_ + " Field:" + currentField_ + " ";
  return text;
}

// Also records the name, so asking is not free of effect. If T1 is held nowhere, the first ALTER
// TRIGGER T1 gives create and a second one, even written t1, gives alter, because the script's own
// set is compared in upper case. HoldsTrigger gets the name as it was read.
TDbOperation TIbParser::TriggerOperation(const std::string& name) {
  const bool known = triggers_.contains(platform::ToUpper(name)) || (HoldsTrigger && HoldsTrigger(name));
  triggers_.insert(platform::ToUpper(name));
  return known ? odbAlter : odbCreate;
}

void TIbParser::ParseAlter() {
  const std::string word = TokenWord();
  if (word == "TABLE") {
    NextToken();
    const std::string table = ReadName();
    // A single column clause names the column; anything else the table.
    const std::string clause = TokenWord();
    TDbObject kind = dboTable;
    TDbOperation operation = odbAlter;
    std::string name = table, parent;
    std::string constraintName;
    std::string constraintWord;  // PRIMARY, UNIQUE, FOREIGN or CHECK of an added constraint
    bool foreignKey = false;
    if (clause == "ADD" || clause == "ALTER" || clause == "DROP") {
      NextToken();
      if (IsWord("COLUMN")) NextToken();
      const std::string what = TokenWord();
      if (what == "CONSTRAINT" && clause == "DROP") {
        NextToken();
        name = ReadName();
        kind = dboConstraint;
        operation = odbDrop;
        parent = table;
      } else if (token_ == tkIdent && what != "CONSTRAINT") {
        name = ReadName();
        kind = dboField;
        operation = clause == "ADD" ? odbCreate : clause == "DROP" ? odbDrop : odbAlter;
        parent = table;
      } else if (clause == "DROP") {
        Error("Unknown ALTER TABLE <table-name> DROP statement");
      } else if (clause == "ADD") {
        if (what == "CONSTRAINT") {
          NextToken();
          constraintName = ReadName();
        }
        // Noted now because the loop below runs on to the terminator and the current token no
        // longer shows the constraint's kind. An unnamed constraint leaves constraintName empty.
        foreignKey = AtPlainWord("FOREIGN");
        constraintWord = TokenWord();
      }
    }
    // Only a comma outside brackets separates clauses. In ADD PRICE NUMERIC(9,2) the comma stands
    // at depth 1 and does not count; in ADD A INTEGER, DROP B it stands at depth 0 and does.
    int depth = 0;
    bool moreClauses = false;
    for (; token_ != tkTerminator && token_ != tkEOF; NextToken()) {
      if (token_ == tkLParen) ++depth;
      if (token_ == tkRParen) --depth;
      if (token_ == tkComma && depth <= 0) moreClauses = true;
    }
    // The guess made from the first clause is dropped here, since one report cannot name several
    // columns or constraints.
    if (moreClauses) {  // several clauses: the statement is the table's
      name = table;
      kind = dboTable;
      operation = odbAlter;
      parent.clear();
    } else if (!constraintWord.empty()) {
      // One added constraint is reported as the constraint it creates, as
      // one written inside a CREATE TABLE is.
      static const std::map<std::string, TDbObject> kConstraintKinds = {
          {"PRIMARY", dboPKey}, {"UNIQUE", dboUnique}, {"FOREIGN", dboFKey}, {"CHECK", dboCheck}};
      if (auto found = kConstraintKinds.find(constraintWord); found != kConstraintKinds.end()) {
        name = constraintName;
        kind = found->second;
        operation = odbCreate;
        parent = table;
      }
    }
    if (!moreClauses) {
      const std::string text = GetSourceFrom(statementStart_);
      if (foreignKey) {
        DoLogLine("Foreign key 1: " + text);
        DoLogLine("Foreign key 2: " + text);
      } else if (constraintWord == "PRIMARY" || constraintWord == "UNIQUE" || constraintWord == "CHECK") {
        DoLogLine((constraintWord == "PRIMARY" ? "Primary key: " : constraintWord == "UNIQUE" ? "Unique: " : "Check: ") +
                  text);
      }
    }
    Report(stStatement, name, kind, operation, parent);
    // Must come before StepPastTerminator, as the text is cut at the current token.
    if (foreignKey && !moreClauses) NoteForeignKey(constraintName, GetSourceFrom(statementStart_));
    StepPastTerminator();
    return;
  }
  if (word == "EXTERNAL") {
    NextToken();
    MustBeWord("FUNCTION");
    NextToken();
    const std::string name = ReadName();
    ReportToTerminator(stStatement, name, dboFunction, odbAlter);
    return;
  }
  if (word == "PACKAGE") {
    NextToken();
    const std::string name = ReadName();
    ReportToTerminator(stProcedure, name, dboPackage, odbAlter);
    return;
  }
  auto kind = KindWords().find(word);
  if (word.empty() || kind == KindWords().end()) {
    Error(word.empty() ? "Unknown ALTER statement." : "Unknown ALTER-statement.");
    SkipToTerminator();
    StepPastTerminator();
    return;
  }
  NextToken();
  const std::string name = ReadName();
  TStatType type = stStatement;
  if (kind->second == dboProcedure || kind->second == dboFunction) type = stProcedure;
  if (kind->second == dboTrigger) type = stTrigger;
  if (kind->second == dboTrigger && token_ != tkTerminator && !IsWord("AS")) {
    // ALTER TRIGGER T INACTIVE and the like carry no body.
    bool body = false;
    while (token_ != tkTerminator && token_ != tkEOF) {
      if (IsWord("AS")) body = true;
      NextToken();
    }
    if (!body) type = stStatement;
  }
  // An altered exception is reported with the create operation; other kinds keep alter, except
  // that a trigger is decided by TriggerOperation.
  TDbOperation operation = kind->second == dboException ? odbCreate : odbAlter;
  if (kind->second == dboTrigger) operation = TriggerOperation(name);
  if (kind->second == dboException) DoLogLine("Exception: " + name);
  ReportToTerminator(type, name, kind->second, operation);
}

void TIbParser::ParseDrop() {
  std::string word = TokenWord();
  if (word == "EXTERNAL") {
    NextToken();
    MustBeWord("FUNCTION");
    // The current token is now FUNCTION, so the common NextToken below steps past it just as it
    // does for DROP TABLE.
    word = "FUNCTION";
  }
  if (word == "PACKAGE") {
    NextToken();
    if (IsWord("BODY")) NextToken();
    const std::string name = ReadName();
    ReportToTerminator(stStatement, name, dboPackage, odbDrop);
    return;
  }
  auto kind = KindWords().find(word);
  // An unknown kind is an error, yet the statement is still reported, with dboUnknown, so the
  // handler gets its text.
  TDbObject objKind = dboUnknown;
  if (word.empty() || kind == KindWords().end())
    Error("Unknown DROP statement");
  else
    objKind = kind->second;
  NextToken();
  const std::string name = ReadName();
  ReportToTerminator(stStatement, name, objKind, odbDrop);
}

// Entered with TERM as the current token and the scanner right behind it. The characters are read
// directly because a terminator such as ^ need not form a token. With ";" in force, both "SET TERM
// ^ ;" and "SET TERM ^;" give "^". Nothing is reported to OnStatement.
void TIbParser::ParseSetTerm() {
  // The new terminator is raw text: the characters up to a blank or the
  // first character of the terminator in force.
  while (SkipSpaces()) {
  }
  const std::string old = Terminator();
  std::string fresh;
  // At most 32 characters are taken; what is left of a longer run is then read as tokens, and
  // FinishStatement complains about it.
  while (!AtEnd() && !IsBlankChar(CurrentChar()) && CurrentChar() != old[0] && fresh.size() < 32) {
    fresh += CurrentChar();
    NextChar();
  }
  NextToken();
  if (fresh.empty()) Error("Missing: new terminator in \"SET TERM...\"");
  // The statement itself ends with the old terminator, so this has to run before SetTerminator.
  FinishStatement();
  // The new terminator is in force from the token after this statement on.
  if (!fresh.empty()) SetTerminator(fresh);
  StepPastTerminator();
}

void TIbParser::ParseSet() {
  const std::string word = TokenWord();
  if (word == "TERM") {
    ParseSetTerm();
    return;
  }
  if (word == "AUTODDL") {
    NextToken();
    if (IsWord("ON")) {
      autoDDL_ = true;
    } else if (IsWord("OFF")) {
      autoDDL_ = false;
    } else {
      Error("Missing: ON/OFF in \"SET AUTODDL...\"");
    }
    // Steps past ON or OFF, or past the wrong word already complained about, but leaves a
    // terminator for FinishStatement.
    if (token_ != tkTerminator) NextToken();
    FinishStatement();
    Report(stSet, {}, dboUnknown, odbSet);
    StepPastTerminator();
    return;
  }
  if (word == "SQL") {
    NextToken();
    MustBeWord("DIALECT");
    NextToken();
    if (token_ == tkEqual) NextToken();
    Expect(tkInteger);
    std::string dialect;
    if (token_ == tkInteger) {
      dialect = std::to_string(IntValue());
      // Set before the next token is read, so double-quoted text in the following statements is
      // already read by the new dialect.
      ibServerOptions_.SetSQLDialect(IntValue());
      NextToken();
    }
    FinishStatement();
    Report(stSqlDialect, dialect, dboUnknown, odbSet);
    StepPastTerminator();
    return;
  }
  if (word == "NAMES") {
    NextToken();
    const std::string charset = ReadName();
    ibServerOptions_.SetDBCharSet(charset);
    FinishStatement();
    Report(stSetNames, charset, dboUnknown, odbSet);
    StepPastTerminator();
    return;
  }
  if (word == "BLOBFILE") {
    NextToken();
    Expect(tkString);
    const std::string file = token_ == tkString ? StrValue() : std::string();
    if (token_ == tkString) NextToken();
    FinishStatement();
    Report(stSetBlobFile, file, dboUnknown, odbSet);
    StepPastTerminator();
    return;
  }
  if (word == "GENERATOR") {
    NextToken();
    const std::string name = ReadName();
    DoLogLine("Generator: " + name);
    // Setting a generator's value is reported as an alter of that generator.
    ReportToTerminator(stStatement, name, dboGenerator, odbAlter);
    return;
  }
  if (word == "STATISTICS") {
    NextToken();
    MustBeWord("INDEX");
    NextToken();
    const std::string name = ReadName();
    ReportToTerminator(stStatement, name, dboIndex, odbSet);
    return;
  }
  // Any other SET is passed on whole, without a name.
  ReportToTerminator(stSet, {}, dboUnknown, odbSet);
}

// Reads the database string and then the options in any order, storing them in connectionOptions_
// and ibServerOptions_. When creating, ParseCreate has already stepped past DATABASE or SCHEMA.
void TIbParser::ParseConnect(bool creating) {
  if (!creating && IsWord("DATABASE")) NextToken();
  Expect(tkString);
  std::string database;
  if (token_ == tkString) {
    database = StrValue();
    connectionOptions_.SetDatabaseName(database);
    DoLogLine("Database connect: " + database);
    NextToken();
  }
  while (token_ != tkTerminator && token_ != tkEOF) {
    const std::string word = TokenWord();
    // Steps past the option word first, then past the value only if it is a string. Any other
    // token stays current, and the loop looks at it next as an option.
    auto readString = [this](std::string& into) {
      NextToken();
      Expect(tkString);
      if (token_ == tkString) {
        into = StrValue();
        NextToken();
      }
    };
    if (word == "USER") {
      readString(connectionOptions_.UserName);
    } else if (word == "PASSWORD") {
      readString(connectionOptions_.Password);
    } else if (word == "ROLE") {
      NextToken();
      if (token_ == tkString) connectionOptions_.RoleName = StrValue();
      else if (token_ == tkIdent) connectionOptions_.RoleName = TokenText();
      else Expect(tkString);
      if (token_ != tkTerminator) NextToken();
    } else if (word == "PAGE_SIZE") {
      NextToken();
      if (token_ == tkEqual) NextToken();
      Expect(tkInteger);
      if (token_ == tkInteger) {
        ibServerOptions_.DatabaseOptions().PageSize = IntValue();
        NextToken();
      }
    } else if (word == "DEFAULT") {
      NextToken();
      MustBeWord("CHARACTER");
      NextToken();
      MustBeWord("SET");
      NextToken();
      ibServerOptions_.SetDBCharSet(ReadName());
    } else if (word == "COLLATION") {
      // The collation is read over and not kept, and so is LENGTH below; both still appear in the
      // reported text.
      NextToken();
      ReadName();
    } else if (word == "LENGTH") {
      NextToken();
      if (token_ == tkEqual) NextToken();
      if (token_ == tkInteger) NextToken();
      if (IsWord("PAGE") || IsWord("PAGES")) NextToken();
    } else {
      // Skipping to the terminator also ends the loop, so one unknown option gives one error and
      // the options after it are not stored.
      Error("Unknown token in DB-declaration.");
      SkipToTerminator();
    }
  }
  // The loop stops only at the terminator or the end of the text, so FinishStatement is not
  // needed.
  Report(creating ? stCreateDb : stConnect, database, dboUnknown, odbSet);
  StepPastTerminator();
}

void TIbParser::ParseExecute() {
  if (IsWord("BLOCK")) {
    // A block's body holds ";": written back between SET TERM lines, run as one statement.
    ReportToTerminator(stProcedure);
    return;
  }
  if (IsWord("PROCEDURE")) {
    NextToken();
    const std::string name = ReadName();
    // Running a procedure does not change it, hence the unknown operation beside its name and
    // kind.
    ReportToTerminator(stStatement, name, dboProcedure, odbUnknown);
    return;
  }
  // The error does not hold the statement back; it is still reported as written.
  if (!IsWord("STATEMENT")) Error("Unknown EXECUTE statement.");
  ReportToTerminator(stStatement);
}

void TIbParser::ParseComment() {
  NextToken();
  if (!IsWord("ON")) Error("Unknown Comment-statement");
  // The commented object is not picked out, so name and kind stay empty and only the operation
  // marks the statement.
  ReportToTerminator(stStatement, {}, dboUnknown, odbComment);
}

// Reads forms such as DESCRIBE FIELD F TABLE T 'text', which gives name F, kind dboField and
// parent T. After an error it still goes on to report, with whatever was read.
void TIbParser::ParseDescribe() {
  std::string word = TokenWord();
  if (word == "SEQUENCE") word = "GENERATOR";
  TDbObject kind = dboUnknown;
  std::string name, parent;
  if (word == "FIELD" || word == "PARAMETER") {
    kind = word == "FIELD" ? dboField : dboParam;
    NextToken();
    name = ReadName();
    const std::string owner = TokenWord();
    if ((kind == dboField && owner != "TABLE" && owner != "VIEW") || (kind == dboParam && owner != "PROCEDURE"))
      Error("Unknown DESCRIBE statement.");
    NextToken();
    parent = ReadName();
  } else if (auto found = KindWords().find(word); found != KindWords().end() && !word.empty()) {
    kind = found->second;
    NextToken();
    name = ReadName();
  } else {
    Error("Unknown DESCRIBE statement.");
    NextToken();
  }
  Expect(tkString);
  std::string text;
  if (token_ == tkString) {
    // Copied before NextToken, which may replace the string value.
    text = StrValue();
    NextToken();
  }
  FinishStatement();
  TStatement* statement = Report(stDescription, name, kind, odbDescription, parent);
  // ParsedStatement has no field for the description, so it is put on the statement the handler
  // returned, if there is one.
  if (statement != nullptr) statement->Description = text;
  StepPastTerminator();
}

void TIbParser::ParseDataStatement() {
  const std::string word = TokenWord();
  // The verb is kept in word because the checks below still need it once the scanner has moved on.
  NextToken();
  if (word == "SELECT" || word == "WITH") {
    // A query names no target table, so only its type is reported.
    ReportToTerminator(stSelect);
    return;
  }
  if (word == "UPDATE" && IsWord("OR")) {  // UPDATE OR INSERT INTO t ...
    NextToken();
    MustBeWord("INSERT");
    NextToken();
    MustBeWord("INTO");
    NextToken();
    const std::string name = ReadName();
    // UPDATE OR INSERT counts as an insert, although it begins with UPDATE.
    ReportToTerminator(stInsert, name, dboTable, odbInsert);
    return;
  }
  // These verbs have a word before the table name; a plain UPDATE has the name right after it.
  if (word == "INSERT" || word == "DELETE" || word == "MERGE") {
    MustBeWord(word == "DELETE" ? "FROM" : "INTO");
    NextToken();
  }
  const std::string name = ReadName();
  if (word == "INSERT") ReportToTerminator(stInsert, name, dboTable, odbInsert);
  else if (word == "DELETE") ReportToTerminator(stDelete, name, dboTable, odbDelete);
  else ReportToTerminator(stUpdate, name, dboTable, odbUpdate);
}

}  // namespace updater::engine
