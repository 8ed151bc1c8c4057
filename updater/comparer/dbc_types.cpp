/*
 * Turns names, texts and storage attributes into SQL fragments for a given database type, and
 * builds the captions and message lists shown beside them. QuoteObjectName decides from a name's
 * characters and the server's reserved words whether it needs delimiters, and Enclose writes them.
 * The literal functions choose an escaping style by type and fall back to doubling single quotes.
 * The free functions keep no state between calls, so they need no order; TStatement and
 * TMsgManager work only on their own members.
 */
#include "updater/comparer/dbc_types.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/core/ascii_text.h"
#include "updater/comparer/reserved_words.h"

namespace updater::comparer {

namespace {

// Indexed by the numeric value of TDbOperation, so entries must keep the enum's order. The blanks
// hold the places of odbUnknown, odbSet, odbCommit and odbComment; odbDelete is 14, the last
// entry.
constexpr std::array<std::string_view, 15> kSuffixes = {
    "", ": create", ": alter", ": drop", ": empty body", ": restore body", ": create empty",
    ": empty before drop", "", "", "", ": description", ": insert", ": update", ": delete"};

// Indexed by TStatType in the same way; at() throws std::out_of_range for a value past the end.
constexpr std::array<std::string_view, 20> kStatTypeNames = {
    "Connect", "ReConnect", "CreateDb", "Set", "BlobFile", "Commit", "Statement", "Comment", "Procedure", "Trigger",
    "SetNames", "CharSet", "SqlDialect", "Description", "Select", "Insert", "Update", "Delete", "ExecuteBlock",
    "Package"};

// Plain range tests do not depend on the locale, and bytes outside ASCII never count as letters,
// so an accented name is not plain.
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain identifier: first character from `first`, the rest from `first`
// plus digits and `extra`.
bool IsPlain(std::string_view name, bool (*first)(char), std::string_view extra) {
  // An empty name is not plain either. Callers that must leave an empty name bare test for it
  // before calling.
  if (name.empty() || !first(name[0])) return false;
  for (char c : name.substr(1))
    if (!first(c) && !IsDigit(c) && extra.find(c) == std::string_view::npos) return false;
  return true;
}

bool IsAnyLetter(char c) { return IsUpperLetter(c) || IsLowerLetter(c); }
bool IsLowerOrUnderscore(char c) { return IsLowerLetter(c) || c == '_'; }
bool IsAsaFirst(char c) { return IsUpperLetter(c) || c == '_' || c == '#' || c == '$' || c == '@'; }
bool IsAnyLetterOrUnderscore(char c) { return IsAnyLetter(c) || c == '_'; }

// The closing character inside the name is doubled, as every one of these
// servers reads a delimited identifier.
std::string Enclose(std::string_view name, char open, char close) {
  std::string out(1, open);
  for (char c : name) {
    out.push_back(c);
    if (c == close) out.push_back(c);
  }
  out.push_back(close);
  return out;
}

}  // namespace

std::string_view OperationSuffix(TDbOperation operation) { return kSuffixes.at(static_cast<size_t>(operation)); }

std::string_view StatTypeName(TStatType type) { return kStatTypeNames.at(static_cast<size_t>(type)); }

// A new TStatType counts as not executable until it is listed here.
bool IsExecutableStatType(TStatType type) {
  switch (type) {
    case stStatement:
    case stProcedure:
    case stTrigger:
    case stDescription:
    case stInsert:
    case stUpdate:
    case stDelete: return true;
    default: return false;
  }
}

std::string TStatement::Text() const {
  std::string text;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0) text += kCrLf;
    text += Lines[i];
  }
  return text;
}

std::string TStatement::GetCaption() const {
  std::string caption;
  // A column's caption ignores Operation: even a drop reads "ITEM (QTD): alter". It is never
  // empty, so the first-line fallback below serves only the other kinds.
  if (ObjKind == dboField)
    caption = FieldName + " (" + ObjName + ")" + ": alter";
  else
    caption = ObjName + std::string(OperationSuffix(Operation));
  if (caption.empty() && !Lines.empty()) caption = Lines.front();
  return caption;
}

// The braces in the three Add methods fill TMsgData by position, so reordering its fields would
// silently swap values such as Col and Line.
void TMsgManager::AddMessage(std::string text, uint8_t kind, const void* obj) {
  items_.push_back(TMsgData{std::move(text), kind, {}, 0, 0, obj});
}

void TMsgManager::AddParseMessage(std::string text, std::string objName, int col, int line, uint8_t kind) {
  items_.push_back(TMsgData{std::move(text), kind, std::move(objName), col, line, nullptr});
}

void TMsgManager::AddObjMessage(std::string text, const void* obj, int col, int line, uint8_t kind) {
  items_.push_back(TMsgData{std::move(text), kind, {}, col, line, obj});
}

bool TMsgManager::HasKind(uint8_t kind) const {
  for (const auto& m : items_)
    if (m.Kind == kind) return true;
  return false;
}

void TMsgManager::AddMessages(const TMsgManager* other) {
  // Appending a list to itself would grow the vector while the loop walks it and invalidate the
  // iterators.
  if (other == nullptr || other == this) return;
  for (const auto& m : other->items_) items_.push_back(m);
}

std::string QuoteObjectName(std::string_view name, TDatabaseType type, TIBSQLServerVersionType version,
                            int dialect) {
  // Only the InterBase branch uses version and dialect; the other branches decide from the name
  // and type alone.
  switch (type) {
    case dbInterBase:
      if (dialect != 3) {
        // Dialect 1 has no delimited identifiers: a name of other characters
        // than capitals, digits, "$" and "_" cannot be written into a
        // statement, and pasted bare it would change the statement's text.
        // Keywords the database already holds as names stay bare.
        if (!name.empty() && !IsPlain(name, IsUpperLetter, "$_")) throw UnquotableNameError(name);
        return std::string(name);
      }
      // Under dialect 3 the version matters: ROLE is delimited for Firebird 1.5 and stays bare for
      // 2.1.
      if (!NeedsQuotedIdentifier(name, version)) return std::string(name);
      return Enclose(name, '"', '"');
    case dbSybaseASA:
      // A reserved word is written in capitals inside its quotes.
      if (IsServerReservedWord(type, name)) return Enclose(platform::ToUpper(name), '"', '"');
      // Digits are accepted only after the first character, so 1ST is delimited and T1 is not.
      if (!name.empty() && !IsPlain(name, IsAsaFirst, "#$@_")) return Enclose(name, '"', '"');
      return std::string(name);
    case dbMySQL:
      if (!name.empty() && (platform::ToUpper(name) != name || IsServerReservedWord(type, name)))
        return Enclose(name, '`', '`');
      return std::string(name);
    case dbOracle:
    case dbDB2:
      // Plain here means capitals: ITEM stays bare, while Item is delimited for its case and ORDER
      // for being reserved.
      if (!name.empty() && (!IsPlain(name, IsUpperLetter, "#$_") || IsServerReservedWord(type, name)))
        return Enclose(name, '"', '"');
      return std::string(name);
    case dbMSSQL:
      if (!name.empty() && !IsPlain(name, IsAnyLetterOrUnderscore, "_@#$")) return Enclose(name, '[', ']');
      return std::string(name);
    case dbPostgreSQL:
      if (!name.empty() && !IsPlain(name, IsLowerOrUnderscore, "_$")) return Enclose(name, '"', '"');
      return std::string(name);
    case dbParadox:
    case dbDBASE:
      if (!name.empty() && !IsPlain(name, IsAnyLetterOrUnderscore, "_")) return Enclose(name, '"', '"');
      return std::string(name);
    default: return std::string(name);
  }
}

std::string GetStatementTerminator(TDatabaseType type) {
  switch (type) {
    // The batch word must stand on its own line, hence the leading line break; the semicolon below
    // follows the statement's last line directly.
    case dbSybaseASA:
    case dbSybaseASE: return "\r\ngo\r\n";
    case dbMSSQL: return "\r\nGO\r\n";
    default: return ";\r\n";
  }
}

std::string QuotedStr(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

std::string QuotedSQLStr(std::string_view text, TDatabaseType type) {
  if (type == dbMySQL) {
    std::string out = "'";
    for (char c : text) {
      switch (c) {
        case '\0': out += "\\0"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case 26: out += "\\z"; break;
        case '"':
        case '\'':
        case '\\': out.push_back('\\'); out.push_back(c); break;
        default: out.push_back(c);
      }
    }
    return out + "'";
  }
  if (type == dbPostgreSQL) {
    std::string out = "'";
    for (char c : text) {
      switch (c) {
        case '\'': out += "''"; break;
        case '\\': out += "\\x5C"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\x00"; break;
        default: out.push_back(c);
      }
    }
    return out + "'";
  }
  return QuotedStr(text);
}

// Joins the parts as given, so a part that needs delimiters must already have them.
std::string MakeQualifiedName(std::string_view owner, std::string_view name) {
  if (owner.empty()) return std::string(name);
  return std::string(owner) + "." + std::string(name);
}

bool TryStrToInteger(std::string_view text, int& value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over.
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value);
  // The whole text must be consumed. For "12a" the call has already stored 12 in value when false
  // is returned, so value is meaningful only after true; on overflow or without digits it is left
  // unchanged.
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      // CR LF counts as one break; without this skip the LF would add an empty line. "a\r\n\r\nb"
      // gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current.push_back(c);
    }
  }
  // Like a string list given a text: a final line break ends the last line
  // rather than opening an empty one.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

std::string TTableSpace::GetStorageClause() const {
  std::string text;
  auto add = [&text](const char* word, int value) {
    // Zero means not set and writes nothing. PctFree 10 with IniTrans 2 gives a pctfree and an
    // initrans line and no others.
    if (value != 0) text += std::string(word) + std::to_string(value) + kCrLf;
  };
  add("   pctfree ", PctFree);
  add("   pctused ", PctUsed);
  add("   initrans ", IniTrans);
  add("   maxtrans ", MaxTrans);
  if (!Storage.empty()) text += std::string("   storage") + kCrLf + Storage;
  return std::string(platform::TrimSpace(text));
}

std::string GetTypeModifiers(const TTypeDirective& directive) {
  std::string text;
  if (directive.Overriding) text += "OVERRIDING ";
  if (directive.NotInstantiable) text += "NOT INSTANTIABLE ";
  if (directive.NotFinal) text += "NOT FINAL ";
  if (directive.Instantiable) text += "INSTANTIABLE ";
  if (directive.Final) text += "FINAL ";
  return text;
}

void MergeTableSpaces(TTableSpace& a, TTableSpace& b) {
  auto merge = [](TTableSpace& to, const TTableSpace& from) {
    if (to.PctFree == 0) to.PctFree = from.PctFree;
    if (to.PctUsed == 0) to.PctUsed = from.PctUsed;
    if (to.IniTrans == 0) to.IniTrans = from.IniTrans;
    if (to.MaxTrans == 0) to.MaxTrans = from.MaxTrans;
    if (to.Storage.empty()) to.Storage = from.Storage;
  };
  // Filling a first lets the second pass hand a's values to b. With PctFree 10 against 0 both end
  // at 10; with 10 against 20 neither changes, so a real difference still shows.
  merge(a, b);
  merge(b, a);
}

}  // namespace updater::comparer
