// TIbParser's CREATE TABLE: the table is reported with its columns only and
// every constraint written inside it becomes an ALTER TABLE ... ADD statement
// of its own, reported after the table it needs. The executor then applies,
// logs and names each constraint on its own, as it does for the constraints
// a compare writes.
#include <algorithm>

#include "platform/core/ascii_text.h"
#include "updater/engine/ib_parser.h"

namespace updater::engine {

using namespace comparer;

namespace {

std::string Trimmed(std::string_view text) { return std::string(platform::TrimSpace(text)); }

// Upper case and single blanks: two spellings of one definition meet.
std::string DefinitionKey(std::string_view text) {
  std::string key;
  bool blank = false;
  char quote = 0;
  for (char c : text) {
    if (quote == 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      blank = !key.empty();
      continue;
    }
    if (blank) key += ' ';
    blank = false;
    if (quote == 0 && (c == '\'' || c == '"')) quote = c;
    else if (c == quote) quote = 0;
    key += quote == 0 ? platform::ToUpperAscii(c) : c;
  }
  return key;
}

}  // namespace

struct TIbParser::TableConstraint {
  std::string name;         // empty when unnamed
  std::string writtenName;  // as the script writes it
  std::string keyword;      // PRIMARY, UNIQUE, FOREIGN, REFERENCES or CHECK
  std::string clause;       // from the keyword through the constraint's end
  std::string rest;         // what follows the keyword(s): columns, references, check
  std::vector<std::string> columns;  // a listed key's column names
  std::string column;       // the column it is written in (as written); empty at table level
  std::string columnName;
};

bool TIbParser::AtPlainWord(std::string_view word) const {
  if (!IsWord(word)) return false;
  const std::string& source = SourceText();
  const size_t at = static_cast<size_t>(TokenStart()) - 1;
  return at >= source.size() || source[at] != '"';
}

bool TIbParser::AtConstraintStart() const {
  for (std::string_view word : {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "REFERENCES", "CHECK"})
    if (AtPlainWord(word)) return true;
  return false;
}

bool TIbParser::SkipBracketed() {
  if (token_ != tkLParen) return false;
  int depth = 0;
  while (token_ != tkEOF && token_ != tkTerminator) {
    if (token_ == tkLParen) ++depth;
    if (token_ == tkRParen) --depth;
    NextToken();
    if (depth == 0) return true;
  }
  return false;
}

void TIbParser::ReadUsingIndex() {
  if (!AtPlainWord("USING")) return;
  NextToken();
  for (std::string_view order : {"ASC", "ASCENDING", "DESC", "DESCENDING"})
    if (AtPlainWord(order)) {
      NextToken();
      break;
    }
  if (AtPlainWord("INDEX")) NextToken();
  if (token_ != tkTerminator && token_ != tkEOF && token_ != tkComma && token_ != tkRParen) ReadName();
}

bool TIbParser::ReadReferencesTail() {
  if (token_ != tkIdent && token_ != tkString && token_ < 30) return false;
  ReadName();
  if (token_ == tkLParen && !SkipBracketed()) return false;
  while (AtPlainWord("ON")) {
    NextToken();
    if (!AtPlainWord("UPDATE") && !AtPlainWord("DELETE")) return false;
    NextToken();
    if (AtPlainWord("NO")) {
      NextToken();
      if (!AtPlainWord("ACTION")) return false;
      NextToken();
    } else if (AtPlainWord("CASCADE")) {
      NextToken();
    } else if (AtPlainWord("SET")) {
      NextToken();
      if (!AtPlainWord("DEFAULT") && !AtPlainWord("NULL")) return false;
      NextToken();
    } else {
      return false;
    }
  }
  ReadUsingIndex();
  return true;
}

bool TIbParser::ReadConstraint(TableConstraint& c) {
  if (AtPlainWord("CONSTRAINT")) {
    NextToken();
    if (token_ != tkIdent && token_ != tkString && token_ < 30) return false;
    c.writtenName = TokenSourceText();
    c.name = ReadName();
  }
  const int clauseStart = TokenStart();
  c.keyword = TokenWord();
  if (!AtConstraintStart() || c.keyword == "CONSTRAINT") return false;
  NextToken();
  if ((c.keyword == "PRIMARY" || c.keyword == "FOREIGN")) {
    if (!AtPlainWord("KEY")) return false;
    NextToken();
  }
  const int restStart = TokenStart();
  auto readList = [&]() {
    if (token_ != tkLParen) return true;
    NextToken();
    while (token_ != tkRParen) {
      if (token_ != tkIdent && token_ != tkString && token_ < 30) return false;
      c.columns.push_back(ReadName());
      if (token_ == tkComma) NextToken();
      else if (token_ != tkRParen) return false;
    }
    NextToken();
    return true;
  };
  if (c.keyword == "PRIMARY" || c.keyword == "UNIQUE") {
    if (!readList()) return false;
    ReadUsingIndex();
  } else if (c.keyword == "FOREIGN") {
    if (token_ != tkLParen || !readList() || !AtPlainWord("REFERENCES")) return false;
    NextToken();
    if (!ReadReferencesTail()) return false;
  } else if (c.keyword == "REFERENCES") {
    if (!ReadReferencesTail()) return false;
  } else if (!SkipBracketed()) {  // CHECK (...)
    return false;
  }
  c.clause = Trimmed(GetText(clauseStart, TokenStart() - clauseStart));
  c.rest = Trimmed(GetText(restStart, TokenStart() - restStart));
  return true;
}

void TIbParser::NoteForeignKey(const std::string& name, const std::string& createText) {
  if (foreignKeys_.insert(name.empty() ? DefinitionKey(createText) : platform::ToUpper(name)).second) return;
  AddInfoMessage("Duplicate Foreign Key:");
  AddInfoMessage(createText);
  AddInfoMessage("");
}

bool TIbParser::ParseCreateTable(const std::string& name, const std::string& writtenName, TDbOperation operation) {
  const ScannerState start = SaveState();
  auto giveUp = [&]() {
    RestoreState(start);
    return false;
  };
  if (AtPlainWord("EXTERNAL")) {
    NextToken();
    if (AtPlainWord("FILE")) NextToken();
    if (token_ != tkString) return giveUp();
    NextToken();
  }
  if (token_ != tkLParen) return giveUp();
  const std::string head = Trimmed(GetText(statementStart_, TokenStart() - statementStart_));
  NextToken();

  struct Column {
    std::string name;
    std::vector<std::string> parts;  // its text without the constraints
    size_t collatePart = std::string::npos;  // NOT NULL goes before COLLATE
    bool notNull = false;
    void Add(std::string part) {
      if (!part.empty()) parts.push_back(std::move(part));
    }
  };
  std::vector<Column> columns;
  std::vector<TableConstraint> constraints;
  while (token_ != tkRParen) {
    if (token_ == tkEOF || token_ == tkTerminator) return giveUp();
    if (AtConstraintStart()) {
      TableConstraint c;
      if (!ReadConstraint(c)) return giveUp();
      constraints.push_back(std::move(c));
    } else {
      if (token_ != tkIdent && token_ != tkString && token_ < 30) return giveUp();
      Column column;
      const std::string writtenColumn = TokenSourceText();
      int piece = TokenStart();
      column.name = ReadName();
      int depth = 0;
      while (token_ != tkEOF && token_ != tkTerminator && !(depth == 0 && (token_ == tkComma || token_ == tkRParen))) {
        if (depth == 0 && AtConstraintStart()) {
          column.Add(Trimmed(GetText(piece, TokenStart() - piece)));
          TableConstraint c;
          c.column = writtenColumn;
          c.columnName = column.name;
          if (!ReadConstraint(c)) return giveUp();
          constraints.push_back(std::move(c));
          piece = TokenStart();
          continue;
        }
        if (depth == 0 && AtPlainWord("NOT")) {
          NextToken();
          if (AtPlainWord("NULL")) {
            column.notNull = true;
            NextToken();
          }
          continue;
        }
        if (depth == 0 && AtPlainWord("COLLATE")) {
          column.Add(Trimmed(GetText(piece, TokenStart() - piece)));
          column.collatePart = column.parts.size();
          piece = TokenStart();
        }
        if (token_ == tkLParen) ++depth;
        if (token_ == tkRParen) --depth;
        NextToken();
      }
      column.Add(Trimmed(GetText(piece, TokenStart() - piece)));
      columns.push_back(std::move(column));
    }
    if (token_ == tkComma) NextToken();
    else if (token_ != tkRParen) return giveUp();
  }
  if (constraints.empty()) return giveUp();  // reported as written
  const int tailStart = TokenStart();
  SkipToTerminator();
  const std::string tail = Trimmed(GetText(tailStart, TokenStart() - tailStart));

  // The key columns of the table's one primary key must be NOT NULL before
  // ALTER TABLE can add it.
  const std::string tableKey = platform::ToUpper(name);
  bool ownsPrimaryKey = !primaryKeys_.contains(tableKey);
  for (const auto& c : constraints) {
    if (c.keyword != "PRIMARY" || !ownsPrimaryKey) continue;
    std::vector<std::string> keyColumns = c.column.empty() ? c.columns : std::vector<std::string>{c.columnName};
    for (auto& column : columns) {
      if (column.notNull || std::find(keyColumns.begin(), keyColumns.end(), column.name) == keyColumns.end()) continue;
      const size_t at = std::min(column.collatePart, column.parts.size());
      column.parts.insert(column.parts.begin() + static_cast<std::ptrdiff_t>(at), "NOT NULL");
      column.notNull = true;
    }
    break;
  }
  std::string table = head + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    table += i == 0 ? "" : ", ";
    for (size_t k = 0; k < columns[i].parts.size(); ++k) table += (k == 0 ? "" : " ") + columns[i].parts[k];
  }
  table += tail;
  ReportText(table, stStatement, name, dboTable, operation, {});

  for (const auto& c : constraints) {
    // A column's constraint is written as the table's: its column listed.
    auto keyClause = [&c](const std::string& words) {
      if (c.column.empty()) return words + " " + c.rest;
      return words + " (" + c.column + ")" + (c.rest.empty() ? "" : " " + c.rest);
    };
    std::string clause = c.clause;
    if (c.keyword == "PRIMARY") clause = keyClause("PRIMARY KEY");
    if (c.keyword == "UNIQUE") clause = keyClause("UNIQUE");
    if (c.keyword == "REFERENCES") clause = "FOREIGN KEY (" + c.column + ") REFERENCES " + c.rest;
    const std::string prefix = "ALTER TABLE " + writtenName + " ADD " +
                               (c.name.empty() ? std::string() : "CONSTRAINT " + c.writtenName + " ");
    std::string text = prefix + clause;
    TDbObject kind = dboCheck;
    bool discarded = false;
    if (c.keyword == "PRIMARY") {
      kind = dboPKey;
      auto [other, first] = primaryKeys_.emplace(tableKey, text);
      if (!first) {
        // A table has one primary key: a second one is kept as a unique key.
        AddInfoMessage("Duplicate Primary Key, Table: " + writtenName + " (convert to Unique)");
        AddInfoMessage(other->second);
        AddInfoMessage(text);
        text = prefix + keyClause("UNIQUE");
        AddInfoMessage(text);
        AddInfoMessage("");
        kind = dboUnique;
        discarded = true;
      }
    } else if (c.keyword == "UNIQUE") {
      kind = dboUnique;
    } else if (c.keyword == "FOREIGN" || c.keyword == "REFERENCES") {
      kind = dboFKey;
      NoteForeignKey(c.name, text);
    }
    // A named constraint of the table's own list is logged as a constraint,
    // an unnamed primary key there as the table's key; a column's
    // constraints (and a foreign key anywhere) by their kind.
    const bool tableLevel = c.column.empty();
    if (tableLevel && !c.name.empty()) {
      DoLogLine("Constraint: " + text);
    } else if (discarded) {
      // A second primary key is noted above, not logged as a key.
    } else if (kind == dboFKey) {
      DoLogLine("Foreign key 1: " + text);
      DoLogLine("Foreign key 2: " + text);
    } else {
      DoLogLine((kind == dboPKey ? (tableLevel ? "Primary Key: " : "Primary key: ")
                 : kind == dboUnique ? "Unique: " : "Check: ") + text);
    }
    ReportText(text, stStatement, c.name, kind, odbCreate, name, discarded);
  }
  StepPastTerminator();
  return true;
}

}  // namespace updater::engine
