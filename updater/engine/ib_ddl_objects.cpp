// Object building from DDL scripts: the statements a script holds become the
// same objects an extraction of the database would give.
#include <map>

#include "platform/core/ascii_text.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/exc_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/udf_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/ib_ex_parser_internal.h"
#include "updater/engine/ib_ex_parser.h"

#include <set>

namespace updater::engine {

using namespace comparer;

namespace {

// Copies the trimmed view into a string of its own, so the result outlives the text it was cut
// from.
std::string Trim(std::string_view text) { return std::string(platform::TrimSpace(text)); }

}  // namespace

// Packs a trigger's phase and events into the single number that RDB$TRIGGER_TYPE uses. Phase is 0
// for BEFORE and 1 for AFTER; an action is 1 for INSERT, 2 for UPDATE, 3 for DELETE. The shifts
// for the three slots are 1, 3 and 5. BEFORE INSERT gives -1 + 2 = 1, AFTER INSERT gives 2, and
// BEFORE INSERT OR UPDATE gives -1 + 2 + 16 = 17. Slots follow the written order, so BEFORE UPDATE
// OR INSERT gives -1 + 4 + 8 = 11 instead. Actions after the third are ignored.
int TIbExParser::TriggerTypeOf(int phase, const std::vector<int>& actions) {
  int type = phase - 1;
  for (size_t i = 0; i < actions.size() && i < 3; ++i) type += actions[i] << (2 * (i + 1) - 1);
  return type;
}

// The result tells only whether the file could be read; trouble inside the script is reported
// through messages, not through this value. Only FileError is turned into false, so another
// exception passes to the caller.
bool TIbExParser::ParseFile(const std::string& fileName) {
  std::string text;
  try {
    text = platform::ReadWholeFile(fileName);
  } catch (const platform::FileError&) {
    return false;
  }
  // Set only after a successful read, so a failed call leaves the previous script name.
  // ParseScript hands the name on to the splitter.
  ScriptName = fileName;
  ParseScript(SplitLines(text), true);
  return true;
}

// Works in passes whose order matters: split the whole script into statement texts, take over the
// settings it declared, build an object from each text, read the sources held in those objects,
// then link dependencies. Without a target structure there is nothing to fill, and it returns at
// once.
void TIbExParser::ParseScript(const std::vector<std::string>& lines, bool fromFile) {
  if (objs_ == nullptr) return;
  // The script parser finds the statements (SET TERM, comments, quoted
  // text); each statement's text is then read into its object.
  TIbParser splitter;
  // The splitter works on a copy of the options; what the script changes in them comes back below,
  // once splitting is done.
  splitter.IBServerOptions() = IBServerOptions();
  splitter.ScriptName = ScriptName;
  splitter.OnErrorMessage = OnErrorMessage;
  splitter.OnLogNextLine = OnLogNextLine;
  // Answers from the structure as it stood before this script, since no statement is built until
  // the splitter has finished.
  splitter.HoldsTrigger = [this](const std::string& name) { return FindTrigger(objs_, name) != nullptr; };
  std::vector<std::string> texts;
  // Only the text is kept, as a copy, because building waits until the script has been read to its
  // end. Discarded statements never reach BuildStatement. The lambda holds a reference to texts,
  // so it may run only while this call is active.
  splitter.OnStatement = [&texts](const void*, const ParsedStatement& statement) -> TStatement* {
    if (!statement.Discarded) texts.push_back(statement.Text);
    return nullptr;
  };
  splitter.ParseStrings(lines, fromFile);
  Messages().AddMessages(&splitter.Messages());
  // Must precede the building loop: BuildDataType chooses the type of TIMESTAMP by dialect and
  // compares column character sets with the database's. The value used for every statement is the
  // one the splitter ended with.
  IBServerOptions().SetSQLDialect(splitter.IBServerOptions().SQLDialect());
  if (!splitter.IBServerOptions().DBCharSet().empty())
    IBServerOptions().SetDBCharSet(splitter.IBServerOptions().DBCharSet());
  // The structure carries options of its own, so they are kept equal to the parser's.
  objs_->IBServerOptions().SetSQLDialect(IBServerOptions().SQLDialect());
  objs_->IBServerOptions().SetDBCharSet(IBServerOptions().DBCharSet());
  // The database a CREATE DATABASE or CONNECT names, with its page size, is
  // the structure's; a script that names none leaves the structure's own.
  if (const int32_t pageSize = splitter.IBServerOptions().DatabaseOptions().PageSize; pageSize > 0) {
    IBServerOptions().DatabaseOptions().PageSize = pageSize;
    objs_->IBServerOptions().DatabaseOptions().PageSize = pageSize;
  }
  if (!splitter.ConnectionOptions().DatabaseName.empty()) objs_->ConnectionOptions.Assign(splitter.ConnectionOptions());
  // Script order is kept because later statements look up earlier results: ALTER, COMMENT and
  // GRANT search the structure for the objects they name.
  for (const auto& text : texts) BuildStatement(text);

  // Sources are read only now, when every statement has been built, so the structure already holds
  // objects that the script creates further down.
  for (ObjList* list : {&objs_->Domains, &objs_->Procedures, &objs_->Triggers, &objs_->Views, &objs_->Indices})
    for (const auto& entry : *list) ParseObjectSource(entry.obj);
  // A column has a Source only when it is computed; BuildColumnOptions stores the expression
  // there.
  for (const auto& entry : objs_->Tables)
    if (auto* table = dynamic_cast<TTblData*>(entry.obj))
      for (const auto& column : table->Fields())
        if (!column->Source.empty()) ParseObjectSource(column.get());
  // 3 is the number BuildConstraint gives a CHECK, the one kind of constraint for which it stores
  // a source.
  for (const auto& entry : objs_->Constraints)
    if (entry.obj->SubKind() == 3 && !entry.obj->Source.empty()) ParseObjectSource(entry.obj);
  // Has to stay last, after the sources of all the objects above have been read.
  LinkDependencies();
}

// The position counts from 1, as TokenStart does, hence the minus one for substr. RestOfSource(1)
// returns the whole statement trimmed; a position below 1 or past the end gives an empty string,
// so a body that is missing after AS comes out empty.
std::string TIbExParser::RestOfSource(int from) const {
  const std::string& text = SourceText();
  if (from < 1 || static_cast<size_t>(from) > text.size()) return {};
  return Trim(std::string_view(text).substr(static_cast<size_t>(from - 1)));
}

// Loads one statement into the tokenizer and picks a builder by its first word. Builders rely on a
// shared convention: the current token is the first one they have not consumed. For DECLARE
// EXTERNAL FUNCTION that is the function's name, for the other statements the word after the verb.
void TIbExParser::BuildStatement(const std::string& text) {
  SetTerminator("^");
  SetSource(text);
  NextToken();
  current_ = nullptr;
  const std::string word = TokenWord();
  if (word == "CREATE" || word == "RECREATE") {
    NextToken();
    // Reaches only BuildProcedure and BuildTrigger, where it allows an object that already exists
    // to be rewritten. The other kinds are built the same with or without OR ALTER.
    bool orAlter = false;
    if (AtWord("OR")) {
      NextToken();
      MustBeWord("ALTER");
      NextToken();
      orAlter = true;
    }
    BuildCreate(orAlter);
  } else if (word == "ALTER") {
    NextToken();
    BuildAlter();
  } else if (word == "DECLARE") {
    NextToken();
    // Another DECLARE falls through and builds nothing.
    if (AtWord("EXTERNAL")) {
      NextToken();
      MustBeWord("FUNCTION");
      NextToken();
      BuildFunction();
    }
  } else if (word == "GRANT") {
    NextToken();
    BuildGrant();
  } else if (word == "COMMENT") {
    NextToken();
    BuildComment();
  } else if (word == "DESCRIBE") {
    NextToken();
    BuildDescribe();
  }
  // Other statements (data, SET, DROP, REVOKE ...) build nothing.
}

void TIbExParser::BuildCreate(bool orAlter) {
  std::string word = TokenWord();
  if (word == "GLOBAL") {
    // The two words are stepped over so that TABLE can be dispatched on; BuildTable decides about
    // Temporary from the statement's text.
    NextToken();
    MustBeWord("TEMPORARY");
    NextToken();
    word = TokenWord();
  }
  if (word == "TABLE") {
    BuildTable();
  } else if (IsAnyWord(word, {"UNIQUE", "ASC", "ASCENDING", "DESC", "DESCENDING", "INDEX"})) {
    // The token stays on the first modifier, because BuildIndex collects UNIQUE and DESC itself on
    // the way to INDEX.
    BuildIndex();
  } else if (word == "VIEW") {
    BuildView();
  } else if (word == "PROCEDURE") {
    BuildProcedure(orAlter);
  } else if (word == "TRIGGER") {
    BuildTrigger(orAlter);
  } else if (word == "DOMAIN") {
    NextToken();
    // A domain keeps its type in a field object, so the readers for columns serve here too.
    // Passing true opens the CHECK and CONSTRAINT branches of BuildColumnOptions, and the null
    // table keeps out constraints that need a table.
    auto domain = std::make_unique<TDmnData>(objs_);
    domain->SetName(Name());
    domain->TypeField().SystemName = Name();
    NextToken();
    if (AtWord("AS")) NextToken();
    BuildDataType(domain->TypeField());
    BuildColumnOptions(domain->TypeField(), true, nullptr);
    objs_->AddObject(std::move(domain));
  } else if (word == "EXCEPTION") {
    NextToken();
    auto exception = std::make_unique<TExcData>(objs_);
    exception->SetName(Name());
    NextToken();
    if (At(tkString)) exception->MessageText = StrValue();
    objs_->AddObject(std::move(exception));
  } else if (word == "GENERATOR" || word == "SEQUENCE") {
    NextToken();
    auto generator = std::make_unique<TGnrData>(objs_);
    generator->SetName(Name());
    NextToken();
    // Firebird 3 writes a sequence's start and step in its declaration; the
    // defaults (0 and 1) are left unwritten.
    if (IBServerOptions().GetSQLServerVersion() == st_Firebird_30) {
      // RESTART is only a filler here; what counts is the START WITH after it.
      if (AtWord("RESTART")) NextToken();
      if (AtWord("START")) {
        NextToken();
        MustBeWord("WITH");
        NextToken();
        const std::string value = SignedNumber();
        // START WITH 0 leaves StartWith untouched, so the object equals one declared without the
        // clause, while START WITH 100 stores the text "100".
        if (value != "0") generator->StartWith = value;
      }
      if (AtWord("INCREMENT")) {
        NextToken();
        MustBeWord("BY");
        NextToken();
        const std::string value = SignedNumber();
        if (value != "1") generator->IncrementBy = value;
      }
    }
    objs_->AddObject(std::move(generator));
  } else if (word == "ROLE") {
    NextToken();
    auto role = std::make_unique<TRolData>(objs_);
    role->SetName(Name());
    objs_->AddObject(std::move(role));
  }
}

// Reads "(A, B)" into {A, B}. When the current token is not an opening parenthesis nothing is
// consumed and the list is empty, so callers may call it where the list is optional, as BuildView
// does.
std::vector<std::string> TIbExParser::NameList() {
  std::vector<std::string> names;
  if (!At(tkLParen)) return names;
  NextToken();
  while (IsName()) {
    names.push_back(Name());
    NextToken();
    if (!At(tkComma)) break;
    NextToken();
  }
  Accept(tkRParen);
  return names;
}

// The table joins the structure before its columns are read and is then filled through a plain
// pointer. Its constraints are not kept in it: BuildConstraint adds them to the structure's own
// list, tied to the table by name.
void TIbExParser::BuildTable() {
  NextToken();  // TABLE
  // Ownership moves to the structure at AddObject below, and the raw pointer is what remains for
  // filling the table afterwards.
  auto owned = std::make_unique<TTblData>(objs_);
  TTblData* table = owned.get();
  table->SetName(Name());
  table->Temporary = platform::StartsWithIgnoreCase(Trim(SourceText()), "CREATE GLOBAL");
  NextToken();
  if (AtWord("EXTERNAL")) {
    NextToken();
    if (AtWord("FILE")) NextToken();
    if (At(tkString)) {
      table->ExternalFile = StrValue();
      NextToken();
    }
  }
  // A null result means the new table was not kept, so the raw pointer must not be used any more.
  // Leaving here also means that neither the columns nor the constraints of the second statement
  // are added to the first table.
  if (objs_->AddObject(std::move(owned)) == nullptr) return;  // a second table of that name
  // Set after the duplicate check, so the early return leaves no name behind; both current names
  // are cleared at the end.
  currentTable_ = table->GetName();
  Accept(tkLParen);
  while (token_ != tkEOF && !At(tkRParen)) {
    // Remembered to tell, at the end of the round, whether the item consumed anything.
    const int start = TokenStart();
    if (AtWord("CONSTRAINT")) {
      NextToken();
      const std::string name = Name();
      NextToken();
      BuildConstraint(name, table->GetName(), "");
    } else if (AtWord("PRIMARY") || AtWord("UNIQUE") || AtWord("FOREIGN") || AtWord("CHECK")) {
      BuildConstraint("", table->GetName(), "");
    } else if (IsName()) {
      // Name() reads the current token, so the column is created before NextToken moves on. The
      // table is passed to BuildColumnOptions so that inline constraints such as PRIMARY KEY can
      // be attached to it.
      TFldData& column = table->AddField(Name());
      column.SetObjType(dboField);
      currentField_ = column.GetName();
      NextToken();
      BuildDataType(column);
      BuildColumnOptions(column, false, table);
    } else {
      Error("Unknown symbol");
    }
    // Three ways to go on: a comma leads to the next item; an item that consumed nothing has one
    // token skipped, without which the loop would never end; an item that was read but is followed
    // by neither comma nor closing parenthesis ends the list.
    if (At(tkComma)) NextToken();
    else if (TokenStart() == start && token_ != tkEOF) NextToken();
    else if (!At(tkRParen)) break;
  }
  Accept(tkRParen);
  if (AtWord("ON")) {
    NextToken();
    MustBeWord("COMMIT");
    NextToken();
    // 1 stands for DELETE ROWS and 2 for PRESERVE ROWS. Without an ON COMMIT clause the field
    // keeps its initial value.
    if (AtWord("DELETE")) table->OnCommit = 1;
    else if (AtWord("PRESERVE")) table->OnCommit = 2;
    else Error("Must be: DELETE ROWS / PRESERVE ROWS.");
  }
  currentTable_.clear();
  currentField_.clear();
}

// Reads a type with its length, precision, array bounds and character set, and stops at the first
// token after it. DEFAULT, NOT NULL and the like are left to BuildColumnOptions, which callers run
// next where they are allowed. A word that is no built-in type is taken as a domain's name.
void TIbExParser::BuildDataType(TFldData& column) {
  const std::string word = TokenWord();
  // Both lengths take the declared number: VARCHAR(20) gives 20 and 20, a plain CHAR gives the
  // fallback 1. The character set's width is not applied here.
  auto length = [&](int fallback) {
    column.Length = column.ByteLength = fallback;
    if (At(tkLParen)) {
      NextToken();
      if (At(tkInteger)) column.Length = column.ByteLength = IntValue();
      NextToken();
      Accept(tkRParen);
    }
  };
  if (word == "TYPE") {
    NextToken();
    MustBeWord("OF");
    NextToken();
    // TYPE OF D records a domain, TYPE OF COLUMN T.C a relation and a field. Both return early, so
    // neither bounds nor a character set are looked for after them.
    column.TypeOf = true;
    column.DataType = kDtDomain;
    if (AtWord("COLUMN")) {
      NextToken();
      column.TypeOfRelation = Name();
      NextToken();
      Accept(tkDot);
      column.TypeOfField = Name();
      NextToken();
    } else {
      column.DomainName = Name();
      NextToken();
    }
    return;
  }
  if (!IsName()) {
    Error("Data type expected.");
    return;
  }
  // A computed column may name no type ("C COMPUTED BY (A * 2)", as isql
  // extracts it): its expression is read with the column's options.
  if (word == "COMPUTED") return;
  NextToken();
  // TIMESTAMP is a type of its own only in dialect 3; otherwise it becomes kDtDate, because a
  // dialect 1 DATE already carries the time of day.
  if (word == "SMALLINT") column.DataType = kDtSmallInt;
  else if (word == "INTEGER" || word == "INT") column.DataType = kDtInteger;
  else if (word == "BIGINT") column.DataType = kDtBigInt;
  else if (word == "FLOAT") column.DataType = kDtFloat;
  else if (word == "REAL") column.DataType = 8;
  else if (word == "DOUBLE") {
    column.DataType = kDtDouble;
    if (AtWord("PRECISION")) NextToken();
  } else if (word == "DATE") column.DataType = kDtDate;
  else if (word == "TIME") column.DataType = kDtTime;
  else if (word == "TIMESTAMP") column.DataType = IBServerOptions().SQLDialect() == 3 ? kDtTimestamp : kDtDate;
  else if (word == "BOOLEAN") column.DataType = kDtBoolean;
  else if (word == "CHAR" || word == "CHARACTER" || word == "NCHAR") {
    column.DataType = kDtChar;
    // CHAR VARYING is another spelling of VARCHAR; the word has to be consumed before the length
    // in parentheses can be read.
    if (AtWord("VARYING")) {
      column.DataType = kDtVarChar;
      NextToken();
    }
    if (word == "NCHAR") column.CharSet = "ISO8859_1";
    length(1);
  } else if (word == "VARCHAR") {
    column.DataType = kDtVarChar;
    length(1);
  } else if (word == "CSTRING") {
    column.DataType = kDtCString;
    length(1);
  } else if (word == "NUMERIC" || word == "DECIMAL" || word == "DEC") {
    column.DataType = word == "NUMERIC" ? kDtNumeric : kDtDecimal;
    // These stand when parentheses are absent or incomplete: NUMERIC gives 9 and 0, NUMERIC(5)
    // gives 5 and 0, NUMERIC(15, 2) gives 15 and 2.
    column.Precision = 9;
    column.Scale = 0;
    if (At(tkLParen)) {
      NextToken();
      if (At(tkInteger)) column.Precision = IntValue();
      NextToken();
      if (At(tkComma)) {
        NextToken();
        if (At(tkInteger)) column.Scale = IntValue();
        NextToken();
      }
      Accept(tkRParen);
    }
  } else if (word == "BLOB") {
    column.DataType = kDtBlob;
    column.SegmentSize = 80;
    // A loop, because SUB_TYPE and SEGMENT SIZE may come in either order and each may be absent.
    // The short form puts the segment size first: BLOB(100, 1) means segment size 100 and subtype
    // 1. The first word that belongs to neither form ends the type.
    while (token_ != tkEOF) {
      if (AtWord("SUB_TYPE")) {
        NextToken();
        if (AtWord("TEXT")) column.SubType = 1;
        else if (AtWord("BINARY")) column.SubType = 0;
        else if (AtWord("BLR")) column.SubType = 2;
        else if (At(tkMinus)) {
          NextToken();
          column.SubType = -IntValue();
        } else if (At(tkInteger)) column.SubType = IntValue();
        else Error("Unknown blob-subtype.");
        NextToken();
      } else if (AtWord("SEGMENT")) {
        NextToken();
        MustBeWord("SIZE");
        NextToken();
        column.SegmentSize = IntValue();
        NextToken();
      } else if (At(tkLParen)) {
        NextToken();
        column.SegmentSize = IntValue();
        NextToken();
        if (At(tkComma)) {
          NextToken();
          column.SubType = IntValue();
          NextToken();
        }
        Accept(tkRParen);
      } else {
        break;
      }
    }
  } else {
    column.DataType = kDtDomain;  // a domain as the type
    column.DomainName = word.empty() ? TokenText() : word;
  }
  if (At(tkLBracket)) {  // array bounds: [n] is 1..n
    NextToken();
    // Each bound may carry its own minus sign. [2:5, -1:3, 10] gives the pairs (2, 5), (-1, 3) and
    // (1, 10).
    while (At(tkInteger) || At(tkMinus)) {
      int sign = 1;
      if (At(tkMinus)) {
        sign = -1;
        NextToken();
      }
      int first = sign * IntValue();
      NextToken();
      if (At(tkColon)) {
        NextToken();
        int secondSign = 1;
        if (At(tkMinus)) {
          secondSign = -1;
          NextToken();
        }
        column.Dimensions.emplace_back(first, secondSign * IntValue());
        NextToken();
      } else {
        column.Dimensions.emplace_back(1, first);
      }
      if (!At(tkComma)) break;
      NextToken();
    }
    Accept(tkRBracket);
  }
  if (AtWord("CHARACTER")) {
    NextToken();
    MustBeWord("SET");
    NextToken();
    column.CharSet = Name();
    // A character set equal to the database's is dropped, regardless of case, so a column that
    // spells out the default gives the same object as one that leaves it out.
    if (platform::ToUpper(column.CharSet) == platform::ToUpper(IBServerOptions().DBCharSet())) column.CharSet.clear();
    NextToken();
  }
}

// Returns the number as text, so its size is not limited by an int. "-5" keeps its sign, "+5"
// becomes "5", and a token that is no integer gives an empty string.
std::string TIbExParser::SignedNumber() {
  std::string sign;
  if (At(tkMinus) || At(tkPlus)) {
    if (At(tkMinus)) sign = "-";
    NextToken();
  }
  Expect(tkInteger);
  if (!At(tkInteger)) return {};
  const std::string number = sign + TokenText();
  NextToken();
  return number;
}

// The branches only move the token past the value; the text is then cut from the source, so it
// stays as it was written. The caller has already consumed DEFAULT or the equal sign.
std::string TIbExParser::ReadDefault() {
  const int start = TokenStart();
  if (At(tkLParen)) {
    SkipBalanced();
  } else if (At(tkMinus) || At(tkPlus)) {
    // The sign and its number are two tokens, and both belong to the value.
    NextToken();
    NextToken();
  } else if (IsAnyWord(TokenWord(), {"CURRENT_TIME", "CURRENT_TIMESTAMP"})) {
    NextToken();
    // The time words may carry a precision, as in CURRENT_TIMESTAMP(3).
    if (At(tkLParen)) SkipBalanced();
  } else if (!TokenText().empty() && TokenText()[0] == '_') {
    // A leading underscore marks a character set introducer, as in _UTF8 'abc'; the string after
    // it is the second token.
    NextToken();
    NextToken();
  } else if (At(tkIdent) || At(tkFloat) || At(tkString) || At(tkInteger) ||
             IsAnyWord(TokenWord(), {"CURRENT_DATE", "NULL", "USER"})) {
    NextToken();
  } else {
    Error("DEFAUT <value> error...");
    if (token_ != tkEOF) NextToken();
  }
  return GetSourceFrom(start);
}

// Reads options in whatever order they come and stops at the first word it does not know, which is
// left for the caller. The two arguments set what is allowed: domain admits CHECK as part of the
// type, and a table admits constraints. Parameters pass false and null, so for them neither is
// read.
void TIbExParser::BuildColumnOptions(TFldData& column, bool domain, TTblData* table) {
  while (token_ != tkEOF) {
    const int start = TokenStart();
    // The words between GENERATED and IDENTITY, such as BY DEFAULT AS, are skipped and not
    // recorded. They must be consumed here, or DEFAULT would be taken for a default value.
    if (AtWord("GENERATED")) {
      while (token_ != tkEOF && !AtWord("IDENTITY")) NextToken();
      column.Identity = true;
      // The word IDENTITY itself.
      NextToken();
    } else if (AtWord("DEFAULT") || At(tkEqual)) {
      NextToken();
      column.DefaultValue = ReadDefault();
      // A default that only repeats the domain's is cleared, so the column equals one that
      // inherits it: with domain D DEFAULT 0, a column "C D DEFAULT 0" ends without a default. The
      // domain has to be in the structure by now; if it is not found, the default stays.
      if (column.DataType == kDtDomain)
        if (auto* d = dynamic_cast<TDmnData*>(FindDomain(objs_, column.DomainName)))
          if (!column.GetDefaultValue().empty() && column.GetDefaultValue() == d->TypeField().GetDefaultValue())
            column.DefaultValue.clear();
    } else if (AtWord("NOT")) {
      NextToken();
      MustBeWord("NULL");
      NextToken();
      column.Nullable = false;
    } else if (AtWord("NULL")) {
      NextToken();
    } else if (AtWord("COLLATE")) {
      NextToken();
      column.Collation = Name();
      NextToken();
    } else if (AtWord("COMPUTED")) {
      NextToken();
      if (AtWord("BY")) NextToken();
      // The text is kept from the opening parenthesis on. ParseScript reads it later as the
      // column's source.
      const int from = TokenStart();
      if (At(tkLParen)) SkipBalanced();
      column.Source = GetSourceFrom(from);
    } else if (AtWord("CHECK") && domain) {
      NextToken();
      const int from = TokenStart();
      if (At(tkLParen)) SkipBalanced();
      column.CheckSource = GetSourceFrom(from);
    } else if (AtWord("CONSTRAINT") && domain) {
      // Older tools name a domain's check; the engine keeps no such name.
      // Left unread, the name would end the options and lose the check and
      // whatever follows it (NOT NULL).
      NextToken();
      // Steps over the name and leaves CHECK as the current token for the next round. When CHECK
      // follows CONSTRAINT directly there is no name to skip.
      if (!AtWord("CHECK")) NextToken();
    } else if (table != nullptr && IsAnyWord(TokenWord(), {"CHECK", "PRIMARY", "UNIQUE", "REFERENCES", "CONSTRAINT"})) {
      std::string name;
      if (AtWord("CONSTRAINT")) {
        NextToken();
        name = Name();
        NextToken();
      }
      // The column's name becomes the constraint's first field; an empty name means that the
      // script gave none.
      BuildConstraint(name, table->GetName(), column.GetName());
    } else {
      break;
    }
    // Ends the loop if a round consumed nothing, which would otherwise repeat for ever.
    if (TokenStart() == start) break;
  }
}

// Reads one constraint, written either at table level (column is empty) or behind a column. The
// types are 0 for PRIMARY KEY, 1 for UNIQUE, 2 for FOREIGN KEY and 3 for CHECK. The clause is read
// before it is decided whether to keep it, so a null result for a repeated primary key or an
// ignored name still leaves the token behind the clause and the caller can go on.
TCtrData* TIbExParser::BuildConstraint(const std::string& name, const std::string& table, const std::string& column) {
  auto constraint = std::make_unique<TCtrData>(objs_);
  constraint->SetName(name);
  constraint->TableName = table;
  if (!column.empty()) constraint->Fields.push_back(column);
  // Reads the optional USING [ASC|DESC] INDEX name. It comes after the key's fields and, for a
  // foreign key, after its ON rules, so it is called last in both branches.
  auto usingIndex = [&]() {
    if (!AtWord("USING")) return;
    NextToken();
    if (AtWord("DESC") || AtWord("DESCENDING")) constraint->IndexDescending = true;
    if (AtWord("ASC") || AtWord("ASCENDING") || AtWord("DESC") || AtWord("DESCENDING")) NextToken();
    MustBeWord("INDEX");
    NextToken();
    constraint->IndexName = Name();
    NextToken();
  };
  if (AtWord("CHECK")) {
    constraint->SetConstraintType(3);
    NextToken();
    const int from = TokenStart();
    if (At(tkLParen)) SkipBalanced();
    constraint->Source = GetSourceFrom(from);
  } else if (AtWord("PRIMARY") || AtWord("UNIQUE")) {
    constraint->SetConstraintType(AtWord("PRIMARY") ? 0 : 1);
    NextToken();
    if (AtWord("KEY")) NextToken();
    // An explicit list replaces the column set above; "A INTEGER PRIMARY KEY" has no list and
    // keeps {A}.
    if (At(tkLParen)) constraint->Fields = NameList();
    usingIndex();
    if (constraint->ConstraintType() == 0) {
      // Compares with what is already in the structure, whether it came from this script or was
      // there before.
      for (const auto& e : objs_->Constraints)
        if (e.obj->SubKind() == 0 && e.obj->OwningTableName() == table) {
          AddInfoMessage("Duplicate Primary Key, Table: " + table + " (convert to Unique)");
          return nullptr;
        }
    }
  } else if (AtWord("FOREIGN") || AtWord("REFERENCES")) {
    constraint->SetConstraintType(2);
    // Behind a column the clause starts at REFERENCES, and the column itself is the only field. At
    // table level the fields come from the list after KEY.
    if (AtWord("FOREIGN")) {
      NextToken();
      MustBeWord("KEY");
      NextToken();
      constraint->Fields = NameList();
    }
    MustBeWord("REFERENCES");
    NextToken();
    constraint->RefTableName = Name();
    NextToken();
    if (At(tkLParen)) constraint->RefFields = NameList();
    // The two rules may stand in either order and each may be absent. ON DELETE CASCADE ON UPDATE
    // SET NULL gives DeleteRule 2 and UpdateRule 4.
    while (AtWord("ON")) {
      NextToken();
      const bool update = AtWord("UPDATE");
      if (!update && !AtWord("DELETE")) Error("Missing: UPDATE/DELETE");
      NextToken();
      uint8_t rule = 0;
      if (AtWord("NO")) {
        NextToken();
        MustBeWord("ACTION");
      } else if (AtWord("CASCADE")) {
        rule = 2;
      } else if (AtWord("SET")) {
        NextToken();
        if (AtWord("DEFAULT")) rule = 3;
        else if (AtWord("NULL")) rule = 4;
        else Error("Missing: DEFAULT/NULL");
      } else {
        Error("Unknown action into UPDATE/DELETE rule.");
      }
      NextToken();
      // Rule 0 is NO ACTION and is not written, so the constraint is the same as one without the
      // clause.
      if (rule != 0) (update ? constraint->UpdateRule : constraint->DeleteRule) = rule;
    }
    usingIndex();
  } else {
    Error("Missing: PRIMARY... or UNIQUE...");
    return nullptr;
  }
  // The filter looks at the table's name as well, so an unnamed constraint on an IBE$ table is
  // left out too.
  if (IBServerOptions().IBCompareOptions().IgnoreIBEObjects &&
      (constraint->GetName().starts_with("IBE$") || table.starts_with("IBE$")))
    return nullptr;
  return static_cast<TCtrData*>(objs_->AddObject(std::move(constraint)));
}

// Starts on a modifier or on INDEX itself. ASC sets no flag, because ascending is what an index is
// without DESC.
void TIbExParser::BuildIndex() {
  auto index = std::make_unique<TIdxData>(objs_);
  while (!AtWord("INDEX") && token_ != tkEOF) {
    if (AtWord("UNIQUE")) index->Unique = true;
    if (AtWord("DESC") || AtWord("DESCENDING")) index->Descending = true;
    NextToken();
  }
  NextToken();  // INDEX
  index->SetName(Name());
  NextToken();
  MustBeWord("ON");
  NextToken();
  index->TableName = Name();
  NextToken();
  // An index has either an expression or a field list. With an expression no fields are added and
  // SegmentCount becomes 0; the text is read later by ParseScript.
  if (AtWord("COMPUTED")) {
    NextToken();
    if (AtWord("BY")) NextToken();
    const int from = TokenStart();
    if (At(tkLParen)) SkipBalanced();
    index->Source = GetSourceFrom(from);
  } else {
    for (const auto& name : NameList()) index->AddField(name);
  }
  index->SegmentCount = static_cast<int>(index->Fields().size());
  objs_->AddObject(std::move(index));
}

// Only names listed before AS become columns here; a view without a list is stored with its source
// alone.
void TIbExParser::BuildView() {
  NextToken();  // VIEW
  auto view = std::make_unique<TViwData>(objs_);
  view->SetName(Name());
  NextToken();
  for (const auto& name : NameList()) {
    TFldData& column = view->AddColumn(name);
    column.TableName = view->GetName();
    // The pointer stays valid after the view moves into the structure, since moving a unique_ptr
    // does not move the object.
    column.OwnerObject = view.get();
  }
  MustBeWord("AS");
  // MustBeWord checks the word without consuming it, so TokenStart is still the start of AS and
  // the two added positions skip its letters: AS at 20 makes the source begin at 22.
  const int after = TokenStart() + 2;
  view->Source = RestOfSource(after);
  objs_->AddObject(std::move(view));
}

// Serves both the input list and the RETURNS list, and does nothing when there is no opening
// parenthesis. Each parameter points back to its procedure, which must therefore stay at the same
// address.
void TIbExParser::BuildParams(TPrcData& procedure, bool output) {
  if (!At(tkLParen)) return;
  NextToken();
  while (IsName()) {
    const std::string name = Name();
    TFldData& param = output ? procedure.AddOutputParam(name) : procedure.AddInputParam(name);
    param.TableName = procedure.GetName();
    param.OwnerObject = &procedure;
    param.SetObjType(dboParam);
    NextToken();
    BuildDataType(param);
    BuildColumnOptions(param, false, nullptr);
    // COLLATE has to be read to reach the next parameter, but its value is not kept.
    param.Collation.clear();
    if (!At(tkComma)) break;
    NextToken();
  }
  Accept(tkRParen);
}

// Three cases: an unknown name gives a new procedure, also under ALTER; a known one under ALTER or
// OR ALTER is rewritten in place, which keeps its identity and its own description; a known one
// under plain CREATE is left alone.
void TIbExParser::BuildProcedure(bool alter) {
  NextToken();  // PROCEDURE
  const std::string name = Name();
  TPrcData* procedure = dynamic_cast<TPrcData*>(FindProcedure(objs_, name));
  std::unique_ptr<TPrcData> fresh;
  if (procedure == nullptr) {
    fresh = std::make_unique<TPrcData>(objs_);
    fresh->SetName(name);
    procedure = fresh.get();
  } else if (!alter) {
    return;  // created twice: the first stands
  }
  // Descriptions of parameters that keep their names survive the new lists.
  std::map<std::string, std::string> described;
  for (const auto* list : {&procedure->InputParams(), &procedure->OutputParams()})
    for (const auto& p : *list)
      if (!p->Description.empty()) described[p->GetName()] = p->Description;
  // Must follow the copying of the descriptions, which goes through the old parameters, and come
  // before BuildParams, which adds to the lists.
  procedure->ClearParams();
  NextToken();
  BuildParams(*procedure, false);
  if (AtWord("RETURNS")) {
    NextToken();
    BuildParams(*procedure, true);
  }
  for (const auto* list : {&procedure->InputParams(), &procedure->OutputParams()})
    for (const auto& p : *list)
      if (auto it = described.find(p->GetName()); it != described.end()) p->Description = it->second;
  MustBeWord("AS");
  procedure->Source = RestOfSource(TokenStart() + 2);
  // A new procedure is added only when it is complete; an existing one already belongs to the
  // structure.
  if (fresh) objs_->AddObject(std::move(fresh));
}

// Reads a trigger's header clauses up to AS, then its body. A trigger already in the structure is
// changed in place, and clauses that the statement leaves out keep their earlier values.
void TIbExParser::BuildTrigger(bool alter) {
  NextToken();  // TRIGGER
  const std::string name = Name();
  TTrgData* trigger = dynamic_cast<TTrgData*>(FindTrigger(objs_, name));
  std::unique_ptr<TTrgData> fresh;
  if (trigger == nullptr) {
    fresh = std::make_unique<TTrgData>(objs_);
    fresh->SetName(name);
    trigger = fresh.get();
  }
  NextToken();
  // True when the statement has to describe the trigger in full, that is, for CREATE or when ALTER
  // names a trigger not yet known.
  const bool header = !alter || fresh != nullptr;
  if (AtWord("FOR")) {
    NextToken();
    trigger->SetTableName(Name());
    NextToken();
  } else if (header && trigger->TableName().empty()) {
    // Without FOR and without a known table the trigger counts as a database trigger for now; a
    // later ON followed by a table replaces this.
    trigger->SetTableName("DATABASE");
  }
  // Tells the two meanings of ON apart: before a moment is read it introduces a database event (ON
  // CONNECT), after it the table (BEFORE INSERT ON T).
  bool momentRead = false;
  while (token_ != tkEOF && !AtWord("AS")) {
    const int start = TokenStart();
    if (AtWord("ACTIVE")) {
      trigger->Active = true;
      NextToken();
    } else if (AtWord("INACTIVE")) {
      trigger->Active = false;
      NextToken();
    } else if (AtWord("ON") && momentRead) {
      // BEFORE INSERT ON table: the table written after the events.
      NextToken();
      trigger->SetTableName(Name());
      NextToken();
    } else if (AtWord("ON")) {
      momentRead = true;
      NextToken();
      static const char* kEvents[] = {"CONNECT", "DISCONNECT", "TRANSACTION START", "TRANSACTION COMMIT",
                                      "TRANSACTION ROLLBACK"};
      std::string event = TokenWord();
      // Transaction events are two tokens, joined with one space to match the entries of kEvents.
      if (event == "TRANSACTION") {
        NextToken();
        event += " " + TokenWord();
      }
      int number = -1;
      for (int i = 0; i < 5; ++i)
        if (event == kEvents[i]) number = i;
      if (number < 0) Error("Unknown event for database trigger");
      trigger->DatabaseEvent = event;
      // The event's place in kEvents is added to 8192, so CONNECT gives 8192, TRANSACTION START
      // 8194 and TRANSACTION ROLLBACK 8196. An unknown event has number -1, which is raised to 0
      // to keep the sum in the database trigger range.
      trigger->TriggerType = 8192 + std::max(number, 0);
      trigger->SetTableName("DATABASE");
      NextToken();
    } else if (AtWord("BEFORE") || AtWord("AFTER") || (!alter && !momentRead)) {
      // A new trigger names its moment; ALTER TRIGGER may leave it as it was.
      momentRead = true;
      int phase = 0;
      if (AtWord("BEFORE") || AtWord("AFTER")) {
        phase = AtWord("BEFORE") ? 0 : 1;
        trigger->Moment = phase == 0 ? TTrgData::kMomentBefore : TTrgData::kMomentAfter;
        NextToken();
      } else {
        Error("Must be: BEFORE / AFTER");
      }
      std::vector<int> actions;
      // Cleared first, so the events of an ALTER replace the old ones and are not merged with
      // them.
      trigger->Events = 0;
      while (token_ != tkEOF && actions.size() < 3) {
        if (AtWord("INSERT")) actions.push_back(1);
        else if (AtWord("UPDATE")) actions.push_back(2);
        else if (AtWord("DELETE")) actions.push_back(3);
        else break;
        // One bit for each event: INSERT 2, UPDATE 4, DELETE 8. INSERT OR DELETE gives 10,
        // whatever the order.
        trigger->Events |= static_cast<uint8_t>(2 << (actions.back() - 1));
        NextToken();
        if (!AtWord("OR")) break;
        NextToken();
      }
      // Takes the list, not the bits in Events, because the packed type depends on the order in
      // which the events were written.
      trigger->TriggerType = TriggerTypeOf(phase, actions);
    } else if (AtWord("POSITION")) {
      NextToken();
      trigger->Position = IntValue();
      NextToken();
    }
    // Steps over a word that no branch consumed, so that the loop reaches AS or the end.
    if (TokenStart() == start) NextToken();
  }
  // Unlike a procedure's source, this one keeps the word AS itself. An ALTER TRIGGER without a
  // body leaves the old source in place.
  if (AtWord("AS")) trigger->Source = RestOfSource(TokenStart());
  if (fresh) objs_->AddObject(std::move(fresh));
}

// Entered on the function's name. The arguments are types without names, so each goes straight to
// BuildDataType.
void TIbExParser::BuildFunction() {
  auto udf = std::make_unique<TUdfData>(objs_);
  udf->SetName(Name());
  NextToken();
  // Reads what may follow a type: BY DESCRIPTOR or BY VALUE sets its flag, a NULL mark is only
  // stepped over.
  auto byWhat = [this](TFldData& f) {
    while (AtWord("BY") || AtWord("NULL")) {
      if (AtWord("NULL")) {
        NextToken();
        continue;
      }
      NextToken();
      if (AtWord("DESCRIPTOR")) f.ByDescriptor = true;
      else if (AtWord("VALUE")) f.ByValue = true;
      else Error("Must be: BY DESCRIPTOR / BY VALUE");
      NextToken();
    }
  };
  // RETURNS is tested for as well because it could pass for a name; a function without arguments
  // would otherwise take it for a type.
  while (IsName() && !AtWord("RETURNS")) {
    TFldData& argument = udf->AddArgument();
    argument.OwnerObject = udf.get();
    argument.TableName = udf->GetName();
    BuildDataType(argument);
    byWhat(argument);
    if (!At(tkComma)) break;
    NextToken();
  }
  MustBeWord("RETURNS");
  NextToken();
  TFldData& result = udf->ReturnValue();
  result.OwnerObject = udf.get();
  result.TableName = udf->GetName();
  if (AtWord("PARAMETER")) {
    NextToken();
    result.ParamNumber = IntValue();
    NextToken();
    // Parameters count from 1: RETURNS PARAMETER 2 copies the argument at index 1. A number
    // outside the list copies nothing.
    if (result.ParamNumber >= 1 && static_cast<size_t>(result.ParamNumber) <= udf->Arguments().size()) {
      const TFldData& argument = *udf->Arguments()[static_cast<size_t>(result.ParamNumber - 1)];
      result.Assign(argument);
    }
  } else {
    BuildDataType(result);
    byWhat(result);
  }
  // FREE_IT is optional, but ENTRY_POINT and MODULE_NAME must follow in this order.
  if (AtWord("FREE_IT")) {
    udf->FreeIt = true;
    NextToken();
  }
  MustBeWord("ENTRY_POINT");
  NextToken();
  udf->EntryPoint = StrValue();
  NextToken();
  MustBeWord("MODULE_NAME");
  NextToken();
  udf->ModuleName = StrValue();
  objs_->AddObject(std::move(udf));
}

// Procedures and triggers go through the same builders as CREATE, which step over the kind word
// themselves. The other branches change an object already in the structure and leave it alone if
// the name is not found.
void TIbExParser::BuildAlter() {
  const std::string word = TokenWord();
  if (word == "PROCEDURE") {
    BuildProcedure(true);
  } else if (word == "TRIGGER") {
    BuildTrigger(true);
  } else if (word == "TABLE") {
    NextToken();
    // May be null. Constraints are still added then, since they refer to the table by name; adding
    // or altering a column needs the object.
    auto* table = dynamic_cast<TTblData*>(FindTable(objs_, Name()));
    const std::string tableName = Name();
    NextToken();
    while (token_ != tkEOF) {
      const int start = TokenStart();
      if (AtWord("ADD")) {
        NextToken();
        if (AtWord("CONSTRAINT")) {
          NextToken();
          const std::string name = Name();
          NextToken();
          BuildConstraint(name, tableName, "");
        } else if (IsAnyWord(TokenWord(), {"CHECK", "PRIMARY", "UNIQUE", "FOREIGN"})) {
          BuildConstraint("", tableName, "");
        } else if (table != nullptr && IsName()) {
          TFldData& column = table->AddField(Name());
          column.SetObjType(dboField);
          NextToken();
          BuildDataType(column);
          BuildColumnOptions(column, false, table);
        }
      } else if (AtWord("ALTER")) {
        NextToken();
        if (AtWord("COLUMN")) NextToken();
        // The lookup comes before NextToken because Name() reads the current token.
        TFldData* column = table != nullptr ? table->FindField(Name()) : nullptr;
        NextToken();
        // ALTER c TYPE t COMPUTED BY (...): isql writes computed columns so.
        if (AtWord("TYPE") && column != nullptr) {
          NextToken();
          // The type is read into a throwaway field just to get past it, so the column keeps the
          // type it has. The options then go to the real column, where COMPUTED BY fills its
          // Source.
          TFldData scratch(objs_);
          BuildDataType(scratch);
          BuildColumnOptions(*column, false, nullptr);
        } else {
          while (token_ != tkEOF && !At(tkComma)) NextToken();
        }
      } else {
        while (token_ != tkEOF && !At(tkComma)) NextToken();
      }
      // The same stepping as in BuildTable: a comma leads to the next clause, a round that read
      // nothing skips a token, and a clause with something unread behind it ends the statement.
      if (At(tkComma)) NextToken();
      else if (TokenStart() == start && token_ != tkEOF) NextToken();
      else if (token_ != tkEOF) break;
    }
  } else if (word == "DOMAIN") {
    NextToken();
    auto* domain = dynamic_cast<TDmnData*>(FindDomain(objs_, Name()));
    NextToken();
    // Only ADD is acted on; another change to a domain leaves it as it was. CONSTRAINT is skipped
    // so that the options start at CHECK.
    if (domain != nullptr && AtWord("ADD")) {
      NextToken();
      if (AtWord("CONSTRAINT")) NextToken();
      BuildColumnOptions(domain->TypeField(), true, nullptr);
    }
  } else if (word == "INDEX") {
    NextToken();
    auto* index = dynamic_cast<TIdxData*>(FindIndex(objs_, Name()));
    NextToken();
    if (AtWord("ACTIVE") || AtWord("INACTIVE")) {
      // The token is one of the two words here, so a single test gives the flag.
      if (index != nullptr) index->Active = AtWord("ACTIVE");
    } else {
      Error("Must be: ACTIVE/INACTIVE (ALTER INDEX... declaration)");
    }
    if (index != nullptr) DoLogLine("Alter index: " + index->GetCreateSQL());
  } else if (word == "EXCEPTION") {
    NextToken();
    auto* exception = dynamic_cast<TExcData*>(FindException(objs_, Name()));
    NextToken();
    if (exception != nullptr && At(tkString)) exception->MessageText = StrValue();
  }
}

// Reads both forms of GRANT. A privilege word at the start means rights on an object; otherwise
// the first name is a role being granted, as in GRANT R TO U.
void TIbExParser::BuildGrant() {
  auto grant = std::make_unique<TGntData>(objs_);
  const bool privileges =
      IsAnyWord(TokenWord(), {"ALL", "DELETE", "EXECUTE", "INSERT", "REFERENCES", "SELECT", "UPDATE"});
  if (privileges) {
    while (token_ != tkEOF && !AtWord("ON")) {
      const std::string word = TokenWord();
      if (word == "ALL") {
        // ALL stands for these five rights; EXECUTE is not among them.
        for (auto p : {gpInsert, gpUpdate, gpDelete, gpSelect, gpReferences}) grant->Add(p);
        NextToken();
        if (AtWord("PRIVILEGES")) NextToken();
      } else {
        if (word == "INSERT") grant->Add(gpInsert);
        if (word == "UPDATE") grant->Add(gpUpdate);
        if (word == "DELETE") grant->Add(gpDelete);
        if (word == "SELECT") grant->Add(gpSelect);
        if (word == "EXECUTE") grant->Add(gpExecute);
        if (word == "REFERENCES") grant->Add(gpReferences);
        NextToken();
        // A column list belongs to the privilege before it, as in UPDATE (A, B), but the names go
        // into one list for the whole grant.
        if (At(tkLParen))
          for (const auto& column : NameList()) grant->GrantColumns.push_back(column);
      }
      if (At(tkComma)) NextToken();
    }
    NextToken();  // ON
    TDbObject kind = dboUnknown;
    if (AtWord("PROCEDURE")) kind = dboProcedure;
    else if (AtWord("TABLE")) kind = dboTable;
    else if (AtWord("TRIGGER")) kind = dboTrigger;
    else if (AtWord("VIEW")) kind = dboView;
    if (kind != dboUnknown) NextToken();
    grant->ObjectName = Name();
    if (kind == dboUnknown) {
      // Without a kind word the name is looked up, tables first, so the object has to be in the
      // structure already. The RDB$ prefix marks system tables, which are accepted for SELECT
      // without being found. If nothing fits, the kind stays unknown.
      if (FindTable(objs_, grant->ObjectName) != nullptr) kind = dboTable;
      else if (FindView(objs_, grant->ObjectName) != nullptr) kind = dboView;
      else if (grant->ObjectName.starts_with("RDB$") && grant->Has(gpSelect)) kind = dboTable;
    }
    grant->ObjectKind = kind;
  } else {
    grant->ObjectName = Name();
    grant->ObjectKind = dboRole;
  }
  NextToken();
  MustBeWord("TO");
  NextToken();
  TDbObject granteeKind = dboUnknown;
  if (AtWord("PROCEDURE")) granteeKind = dboProcedure;
  else if (AtWord("TRIGGER")) granteeKind = dboTrigger;
  else if (AtWord("VIEW")) granteeKind = dboView;
  else if (AtWord("USER")) granteeKind = dboUser;
  else if (AtWord("ROLE")) granteeKind = dboRole;
  if (granteeKind != dboUnknown) {
    // The category is set only when the script names the grantee's kind; a bare name leaves it at
    // its initial value.
    grant->GrantCategory = granteeKind == dboUser ? coUserGrant : granteeKind == dboRole ? coGrant : coObjGrant;
    NextToken();
  }
  grant->Grantee = Name();
  // A bare name is a role only if such a role is already in the structure, so a CREATE ROLE must
  // come before the grant; otherwise it is taken for a user.
  if (granteeKind == dboUnknown) granteeKind = FindRole(objs_, grant->Grantee) != nullptr ? dboRole : dboUser;
  grant->GranteeKind = granteeKind;
  NextToken();
  if (AtWord("WITH")) {
    NextToken();
    if (AtWord("GRANT") || AtWord("ADMIN")) grant->GrantOption = 1;
    else Error("Must be: with GRANT/ADMIN option");
  }
  // Its key is its create text, also where dialect 1 cannot write the names.
  DoLogLine("Grant: " + grant->GetKey());
  // Left out only after it has been read and logged. Returning here frees the grant, which is
  // still owned by this method.
  if (IBServerOptions().IBCompareOptions().IgnoreIBEObjects && grant->ObjectName.starts_with("IBE$")) return;
  AddGrant(*objs_, std::move(grant));
}

// The object a COMMENT ON or DESCRIBE names by its kind word and name.
TDbObj* TIbExParser::DescribedObject(const std::string& kind, const std::string& name) {
  if (kind == "DOMAIN") return FindDomain(objs_, name);
  if (kind == "EXCEPTION") return FindException(objs_, name);
  // COMMENT passes EXTERNAL, the first word of EXTERNAL FUNCTION, while DESCRIBE passes FUNCTION;
  // both mean the same list.
  if (kind == "EXTERNAL" || kind == "FUNCTION") return FindUDF(objs_, name);
  if (kind == "GENERATOR" || kind == "SEQUENCE") return FindGenerator(objs_, name);
  if (kind == "INDEX") return FindIndex(objs_, name);
  if (kind == "PROCEDURE") return FindProcedure(objs_, name);
  if (kind == "ROLE") return FindRole(objs_, name);
  if (kind == "TABLE") return FindTable(objs_, name);
  if (kind == "TRIGGER") return FindTrigger(objs_, name);
  if (kind == "VIEW") return FindView(objs_, name);
  // Also the answer for an unknown kind, so callers test the result before they write to it.
  return nullptr;
}

// DESCRIBE kind name 'text', DESCRIBE FIELD c TABLE|VIEW t 'text',
// DESCRIBE PARAMETER p PROCEDURE r 'text': the object's description.
void TIbExParser::BuildDescribe() {
  // FIELD and PARAMETER are missing on purpose: they need an owner as well and take the member
  // path below.
  static const std::set<std::string> kKinds = {"DOMAIN", "EXCEPTION", "FUNCTION", "GENERATOR", "SEQUENCE", "INDEX",
                                               "PROCEDURE", "ROLE", "TABLE", "TRIGGER", "VIEW"};
  const std::string kind = TokenWord();
  const bool member = kind == "FIELD" || kind == "PARAMETER";
  // A word this statement does not know describes nothing (a guess could
  // write the text on another object of that name); the script reader has
  // already reported it.
  if (!member && !kKinds.contains(kind)) return;
  NextToken();
  const std::string name = Name();
  NextToken();
  TDbObj* target = nullptr;
  if (member) {
    const std::string ownerKind = TokenWord();
    // A FIELD must be followed by TABLE or VIEW, a PARAMETER by PROCEDURE; with another owner the
    // statement is dropped before any lookup.
    if (kind == "FIELD" ? ownerKind != "TABLE" && ownerKind != "VIEW" : ownerKind != "PROCEDURE") return;
    NextToken();
    const std::string owner = Name();
    NextToken();
    if (kind == "PARAMETER") target = FindProcedureParam(objs_, owner, name);
    else if (ownerKind == "VIEW") target = FindViewField(objs_, owner, name);
    else target = FindTableField(objs_, owner, name);
  } else {
    target = DescribedObject(kind, name);
  }
  // Without a text the old description stays, whereas an empty string overwrites it.
  if (!At(tkString)) return;
  if (target != nullptr) target->Description = StrValue();
}

// Reads COMMENT ON kind name IS text. Members are written owner.name here, where DESCRIBE gives
// the member first and its owner after.
void TIbExParser::BuildComment() {
  MustBeWord("ON");
  NextToken();
  const std::string kind = TokenWord();
  NextToken();
  TDbObj* target = nullptr;
  if (kind == "COLUMN" || kind == "PARAMETER") {
    const std::string owner = Name();
    NextToken();
    Accept(tkDot);
    const std::string name = Name();
    target = kind == "COLUMN" ? FindTableField(objs_, owner, name) : FindProcedureParam(objs_, owner, name);
    // COMMENT ON COLUMN does not say whether the owner is a table or a view, so views are tried
    // when no table has the field.
    if (target == nullptr && kind == "COLUMN") target = FindViewField(objs_, owner, name);
  } else {
    // The kind stays EXTERNAL; only the second word is consumed, so that the name is the current
    // token.
    if (kind == "EXTERNAL") {
      MustBeWord("FUNCTION");
      NextToken();
    }
    const std::string name = Name();
    static const std::set<std::string> kKinds = {"DOMAIN", "EXCEPTION", "EXTERNAL", "GENERATOR", "SEQUENCE", "INDEX",
                                                 "PROCEDURE", "ROLE", "TABLE", "TRIGGER", "VIEW"};
    if (kKinds.contains(kind))
      target = DescribedObject(kind, name);
    else
      Error("Unknown Comment-statement");
  }
  NextToken();
  MustBeWord("IS");
  NextToken();
  std::string text;
  // IS NULL leaves the text empty, which clears an earlier description below.
  if (At(tkString)) text = StrValue();
  else if (!AtWord("NULL")) Error("Invalid comment text");
  if (target != nullptr) target->Description = text;
}

}  // namespace updater::engine
