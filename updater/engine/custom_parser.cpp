/*
 * Cuts an SQL text into tokens that a parser pulls one by one. SetSource reads the first
 * character; NextToken then skips blanks and comments, notes where the token starts and calls
 * ReadToken, which tries the terminator first, then strings, numbers, words and operators. Until
 * the end of the text current_ is the character already read, at 1-based index pos_ - 1, and pos_
 * is the next one; the start and text calculations rest on that offset. Expect and its relatives
 * compare the current token and record mismatches in messages_, so parsing continues after an
 * error.
 */
#include "updater/engine/custom_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>

#include "updater/comparer/dbc_events.h"
#include "updater/comparer/reserved_words.h"

namespace updater::engine {

namespace {

// Indexed directly by TokenCode, so the order here must follow the enum: entry 5, "<(>", is
// tkLParen. Keyword codes start at 30, just past the last entry.
constexpr std::array<std::string_view, 30> kScannerNames = {
    "<EOF>", "<Ident>", "<Float value>", "<String value>", "<Integer value>", "<(>", "<)>", "<,>", "<->", "<+>",
    "<*>", "</>", "<Terminator>", "<;>", "<=>", "<.>", "<:>", "<||>", "<", ">", "<=", ">=", "[<>]", "<==>",
    "<[>", "<]>", "<@>", "\\", "%", "<&>"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Digits, "$" and "_" continue an identifier but do not begin one, since ReadToken enters
// ReadIdentifier on a letter: RDB$RELATION_ID is one token.
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '$' || c == '_'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// Strips control characters as well as blanks. The cast to unsigned char keeps bytes above 127
// from comparing as negative and being cut off.
std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

// For codes two words share, the word later in case-insensitive order names it.
const std::map<int, std::string>& KeywordNames() {
  // Built on the first call and kept for the life of the program, so error texts can look names up
  // without walking the keyword table again.
  static const std::map<int, std::string> names = [] {
    std::map<int, std::string> m;
    for (const auto& entry : comparer::KeywordTable()) {
      auto& name = m[entry.code];
      if (name.empty() || UpperText(entry.word) > UpperText(name)) name = std::string(entry.word);
    }
    return m;
  }();
  return names;
}

// The value of a run of decimal digits, saturated at the 32-bit maximum.
int32_t SaturatedInt(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) break;
    value = value * 10 + (c - '0');
    // Testing after each digit also keeps the 64-bit sum from overflowing on a very long run:
    // 2147483648 returns 2147483647 at its tenth digit.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

}  // namespace

std::string ScannerTokenName(int code) {
  if (code >= 0 && code < static_cast<int>(kScannerNames.size())) return std::string(kScannerNames[code]);
  return "<??" "?>";
}

TCustomParser::TCustomParser() { SetSource({}); }

// messages_ is not cleared here, so errors from an earlier text remain. Token() is tkEOF until the
// first NextToken call, because just one character is read, not a token.
void TCustomParser::SetSource(std::string text) {
  source_ = std::move(text);
  pos_ = 1;
  line_ = 1;
  column_ = 1;
  current_ = '\0';
  token_ = tkEOF;
  tokenStart_ = 1;
  NextChar();
}

// The source, the terminator, the last comment and the messages are not part of the state. Restore
// it only while the same text is loaded, and expect errors recorded during a trial read to stay.
TCustomParser::ScannerState TCustomParser::SaveState() const {
  return ScannerState{pos_, current_, line_, column_, token_, tokenStart_, tokenText_, strValue_, intValue_,
                      floatValue_, quoteChar_};
}

void TCustomParser::RestoreState(const ScannerState& state) {
  pos_ = state.pos;
  current_ = state.current;
  line_ = state.line;
  column_ = state.column;
  token_ = state.token;
  tokenStart_ = state.tokenStart;
  tokenText_ = state.tokenText;
  strValue_ = state.strValue;
  intValue_ = state.intValue;
  floatValue_ = state.floatValue;
  quoteChar_ = state.quoteChar;
}

char TCustomParser::NextChar() {
  // Calling this again at the end changes nothing. pos_ stays at size + 1 and current_ at '\0',
  // the pair AtEnd tests; '\0' alone is not enough, as the text may contain one.
  if (pos_ > source_.size() && current_ == '\0') return '\0';
  current_ = '\0';
  if (pos_ > source_.size()) return '\0';
  char c = source_[pos_ - 1];
  // The line is counted when the newline becomes the current character. Column 0 is raised to 1
  // below, so the first character of the next line leaves column_ at 2, which is why messages
  // report column_ - 1.
  if (c == '\n') {
    ++line_;
    column_ = 0;
    DoProgress(line_, lineCount_);
  }
  if (c == 26) c = ' ';  // the old end-of-file mark reads as a blank
  ++pos_;
  ++column_;
  current_ = c;
  return c;
}

char TCustomParser::PeekChar() const { return pos_ <= source_.size() ? source_[pos_ - 1] : '\0'; }
char TCustomParser::PeekNextChar() const { return pos_ + 1 <= source_.size() ? source_[pos_] : '\0'; }

bool TCustomParser::SkipComment() {
  // The newline that ends the comment is left in place for SkipSpaces to take as a blank.
  if (current_ == '-' && PeekChar() == '-') {
    commentText_.clear();
    NextChar();
    NextChar();
    while (!AtEnd() && current_ != '\n') {
      commentText_ += current_;
      NextChar();
    }
    return true;
  }
  if (current_ == '/' && PeekChar() == '*') {
    commentText_.clear();
    NextChar();
    NextChar();
    while (!AtEnd() && !(current_ == '*' && PeekChar() == '/')) {
      commentText_ += current_;
      NextChar();
    }
    if (!AtEnd()) {  // past "*/"; an unterminated comment runs to the end
      NextChar();
      NextChar();
    }
    return true;
  }
  return false;
}

// Takes one comment or one run of blanks per call and returns whether it moved; NextToken repeats
// it until neither is left.
bool TCustomParser::SkipSpaces() {
  if (SkipComment()) return true;
  if (AtEnd() || !IsBlank(current_)) return false;
  while (!AtEnd() && IsBlank(current_)) NextChar();
  return true;
}

void TCustomParser::NextToken() {
  token_ = tkEOF;
  tokenText_.clear();
  for (;;) {
    tokenStart_ = static_cast<int>(pos_) - 1;
    if (AtEnd()) {
      tokenStart_ = static_cast<int>(pos_);
      return;
    }
    while (SkipSpaces()) {
    }
    if (AtEnd()) {
      tokenStart_ = static_cast<int>(pos_);
      return;
    }
    const size_t before = pos_;
    tokenStart_ = static_cast<int>(pos_) - 1;
    token_ = -1;  // ReadToken leaves -1 when it skipped a character that starts no token
    ReadToken();
    // Guards against a ReadToken override that consumes nothing. Reading the last character also
    // leaves pos_ unchanged, hence the AtEnd test: without it a one-character token ending the
    // text would be reported as a deadlock.
    if (pos_ == before && !AtEnd()) {
      DoErrorMessage("Parser " + ClassName() + " deadlock.");
      NextChar();
    }
    if (token_ != -1) return;
    token_ = tkEOF;
  }
}

// Runs before the other token rules, so with the default terminator a ";" comes back as
// tkTerminator; tkSemicolon appears when another terminator, such as "^", is set. A terminator
// inside quoted text is not seen, because the string is read as one token.
bool TCustomParser::CheckTerminator() {
  if (terminator_.empty() || tokenStart_ < 1) return false;
  if (source_.compare(static_cast<size_t>(tokenStart_) - 1, terminator_.size(), terminator_) != 0) return false;
  token_ = tkTerminator;
  for (size_t i = 0; i < terminator_.size(); ++i) NextChar();
  return true;
}

void TCustomParser::ReadToken() {
  if (CheckTerminator()) return;
  const char c = current_;
  if (c == '|' && PeekChar() == '|') {
    token_ = tkConcat;
    NextChar();
    NextChar();
    return;
  }
  if (c == '"' || c == '\'' || c == '`') {
    token_ = tkString;
    quoteChar_ = c;
    strValue_ = ReadQuotedString();
    return;
  }
  // ".5" is a number, but in "1..5" the second point is a point of its own.
  const bool afterPoint = tokenStart_ >= 2 && source_[static_cast<size_t>(tokenStart_) - 2] == '.';
  if (IsDigit(c) || (c == '.' && IsDigit(PeekChar()) && !afterPoint)) {
    ReadNumber();
    return;
  }
  if (IsLetter(c)) {
    ReadIdentifier();
    // The lookup needs upper case, but the upper-cased text is kept for plain identifiers alone; a
    // keyword retains its spelling in tokenText_.
    std::string upper = UpperText(tokenText_);
    token_ = GetKeywordToken(upper);
    if (token_ == tkIdent) tokenText_ = std::move(upper);
    return;
  }
  // MS SQL and Sybase ASE read "< =" as "<=": blanks between the two
  // characters of an operator are skipped there.
  size_t blanks = 0;
  if (databaseType_ == comparer::dbMSSQL || databaseType_ == comparer::dbSybaseASE) {
    for (size_t at = pos_ - 1; at < source_.size() && IsBlank(source_[at]); ++at) ++blanks;
    // When nothing but blanks follows, the count is dropped so that the lookup of n below does not
    // index past the end of the source.
    if (pos_ - 1 + blanks >= source_.size()) blanks = 0;
  }
  // Consumes both operator characters and the blanks between them: "< =" has one blank, so three
  // steps. If no pair matches, the blanks are left for the next NextToken.
  auto two = [this, blanks](int code) {
    token_ = code;
    for (size_t i = 0; i < blanks + 2; ++i) NextChar();
  };
  const char n = blanks == 0 ? PeekChar() : source_[pos_ - 1 + blanks];
  switch (c) {
    case '<':
      if (n == '=') return two(tkLessEqual);
      if (n == '>') return two(tkNotEqual);
      break;
    case '>':
      if (n == '=') return two(tkGreaterEqual);
      break;
    case '=':
      if (n == '=') return two(tkDoubleEqual);
      break;
    case '!':
      if (n == '=') return two(tkNotEqual);
      break;
    default: break;
  }
  static const std::map<char, int> singles = {
      {'(', tkLParen}, {')', tkRParen}, {',', tkComma}, {'-', tkMinus}, {'+', tkPlus}, {'*', tkStar},
      {'/', tkSlash}, {';', tkSemicolon}, {'=', tkEqual}, {'.', tkDot}, {':', tkColon}, {'<', tkLess},
      {'>', tkGreater}, {'[', tkLBracket}, {']', tkRBracket}, {'@', tkAt}, {'\\', tkBackslash},
      {'%', tkPercent}, {'&', tkAmpersand}};
  if (auto found = singles.find(c); found != singles.end()) {
    token_ = found->second;
    NextChar();
    return;
  }
  // "!" alone lands here too: it starts no token, so it is an error rather
  // than a silent end of the statement.
  Error(std::string("Invalid char in source text: \"") + c + "\".");
  // The bad character must be consumed before -1 is left in token_, because NextToken then loops
  // to read from the next one; the caller receives the following real token.
  NextChar();
  token_ = -1;
}

// Each round takes the current character and then decides whether the next one still belongs. In
// 1.5E-3 the "E" is accepted because "-" follows, and the "-" because it comes directly after "E"
// and before a digit; in 5-3 the sign is refused, giving 5, minus, 3.
void TCustomParser::ReadNumber() {
  std::string text;
  bool pointAllowed = true, expAllowed = true, signAllowed = false, hasPoint = false;
  for (;;) {
    const char c = Upper(current_);
    text += current_;
    signAllowed = false;
    if (c == '.') {
      pointAllowed = false;
      hasPoint = true;
    } else if (c == 'E') {
      pointAllowed = expAllowed = false;
      signAllowed = true;
    }
    NextChar();
    const char next = Upper(current_);
    if (AtEnd()) break;
    if (IsDigit(next)) continue;
    if (next == '.' && pointAllowed && PeekChar() != '.') continue;  // 1..5 reads 1
    if (next == 'E' && expAllowed && (IsDigit(PeekChar()) || PeekChar() == '+' || PeekChar() == '-')) continue;
    if ((next == '+' || next == '-') && signAllowed && IsDigit(PeekChar())) continue;
    break;
  }
  tokenText_ = text;
  if (!hasPoint) {
    token_ = tkInteger;
    intValue_ = SaturatedInt(text);
    return;
  }
  token_ = tkFloat;
  double value = 0;
  const char* first = text.data();
  if (*first == '.') {
    std::string padded = "0" + text;
    std::from_chars(padded.data(), padded.data() + padded.size(), value);
  } else {
    std::from_chars(first, first + text.size(), value);
  }
  floatValue_ = value;
}

// Expects the opening quote as the current character. The result is the decoded value, so 'it''s'
// yields it's; TokenSourceText gives the original spelling.
std::string TCustomParser::ReadQuotedString() {
  const char quote = current_;
  const bool mySql = DatabaseType() == comparer::dbMySQL;
  std::string value;
  NextChar();
  while (!AtEnd()) {
    const char c = current_;
    if (c == quote) {
      NextChar();
      if (current_ != quote || AtEnd()) return value;  // the closing quote
      value += quote;  // a doubled quote stands for one
      NextChar();
      continue;
    }
    // A backslash takes the next character with it, so an escaped quote goes through the default
    // case into the value and does not close the string.
    if (mySql && c == '\\' && pos_ <= source_.size()) {
      const char e = NextChar();
      switch (e) {
        case 'r': value += '\r'; break;
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'b': value += '\b'; break;
        case 'z': value += static_cast<char>(26); break;
        case '0': value += '\0'; break;
        default: value += e; break;
      }
      NextChar();
      continue;
    }
    value += c;
    NextChar();
  }
  return value;  // the end of the text ends the string without a message
}

void TCustomParser::ReadIdentifier() {
  tokenText_.clear();
  while (!AtEnd() && IsIdentChar(current_)) {
    tokenText_ += current_;
    NextChar();
  }
}

// Copies the source verbatim, quotes and comments included, and leaves token_ as it was; call
// NextToken afterwards to go on. For "(a ')' b)" the quoted bracket is copied without touching
// depth, so the last one brings it to 0.
std::string TCustomParser::ReadParenthesized() {
  while (!AtEnd() && IsBlank(current_)) NextChar();
  std::string out;
  if (AtEnd()) return out;
  if (current_ != '(') {
    out += current_;
    NextChar();
    return out;
  }
  int depth = 0;
  while (!AtEnd()) {
    const char c = current_;
    if (c == '\'' || c == '"' || c == '`') {
      out += c;
      NextChar();
      while (!AtEnd() && current_ != c) {
        out += current_;
        NextChar();
      }
      if (AtEnd()) break;
      out += current_;  // the closing quote; a doubled quote reopens on the next round
      NextChar();
      continue;
    }
    if ((c == '-' && PeekChar() == '-') || (c == '/' && PeekChar() == '*')) {
      const bool line = c == '-';
      out += c;
      out += NextChar();
      NextChar();
      while (!AtEnd()) {
        if (line && current_ == '\n') break;
        if (!line && current_ == '*' && PeekChar() == '/') {
          out += "*/";
          NextChar();
          NextChar();
          break;
        }
        out += current_;
        NextChar();
      }
      continue;
    }
    out += c;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    NextChar();
    if (depth == 0) break;
  }
  return out;
}

std::string TCustomParser::TokenSourceText() const {
  // The token runs from its start up to the character under the scanner.
  const size_t start = static_cast<size_t>(std::max(tokenStart_, 1)) - 1;
  // The 0-based index of the current character, used as an exclusive end: in "ab c" after reading
  // ab, pos_ is 4, so stop is 2. Use this before the scanner is moved on, or the text grows beyond
  // the token.
  const size_t stop = AtEnd() ? source_.size() : pos_ - 2;
  if (start >= source_.size() || stop <= start) return {};
  return source_.substr(start, stop - start);
}

std::string TCustomParser::TokenWord() const {
  // Codes below 30 are scanner kinds, so a string or number never passes as a word, whatever its
  // text.
  if (token_ < 30 && token_ != tkIdent) return {};
  return UpperText(tokenText_);
}

bool TCustomParser::IsWord(std::string_view word) const {
  if (token_ < 30 && token_ != tkIdent) return false;
  return UpperText(tokenText_) == UpperText(word);
}

std::string TCustomParser::GetTokenName(int code) const {
  if (code >= 0 && code < 30) return ScannerTokenName(code);
  const auto& names = KeywordNames();
  if (auto found = names.find(code); found != names.end()) return found->second;
  return "<??" "?>";
}

int TCustomParser::GetKeywordToken(const std::string& upperWord) const {
  return comparer::ReservedWordToken(upperWord, comparer::st_Firebird_30);
}

// Example: when ")" is wanted and the identifier FOO stands there, the message is "Missing: <)>
// (<Ident>: FOO)".
void TCustomParser::Expect(int code) {
  if (token_ == code) return;
  std::string found = token_ == tkIdent ? "<Ident>: " + tokenText_ : GetTokenName(token_);
  Error("Missing: " + (code == tkTerminator ? std::string("<TERM>") : GetTokenName(code)) + " (" + found + ")");
}

// Moves on even after a mismatch, so a caller that loops over Accept still advances.
void TCustomParser::Accept(int code) {
  Expect(code);
  NextToken();
}

void TCustomParser::NextExpect(int code) {
  NextToken();
  Expect(code);
}

void TCustomParser::MustBeWord(std::string_view word) {
  if (!IsWord(word)) Error("Must be: " + UpperText(word));
}

void TCustomParser::SkipUntil(std::initializer_list<int> codes) {
  while (token_ != tkEOF && std::find(codes.begin(), codes.end(), token_) == codes.end()) NextToken();
}

void TCustomParser::Error(const std::string& text) {
  // HasErrors must be asked before the message is added, as it tells whether this is the first
  // error to announce.
  if (!messages_.HasErrors()) DoErrorMessage(text + GetPositionText());
  messages_.AddParseMessage(text, ScriptName, column_ - 1, line_, 2);
}

void TCustomParser::AddInfoMessage(const std::string& text) {
  messages_.AddParseMessage(text, ScriptName, column_ - 1, line_, 1);
}

std::string TCustomParser::GetPositionText() const {
  return std::string(comparer::kCrLf) + "Script: " + ScriptName + " Line:" + std::to_string(line_) +
         " Pos:" + std::to_string(column_) + comparer::kCrLf;
}

void TCustomParser::DoErrorMessage(const std::string& text) {
  // Without a handler the text goes to DbcShowMessage, so a parser used unattended should have
  // OnErrorMessage assigned.
  if (OnErrorMessage)
    OnErrorMessage(this, text);
  else
    comparer::DbcShowMessage(nullptr, "Error: " + text);
}

void TCustomParser::DoNotify(const std::string& text) {
  if (OnNotify) OnNotify(this, text);
}

void TCustomParser::SkipLine() {
  while (!AtEnd() && !(PeekChar() == '\r' && PeekNextChar() == '\n')) NextChar();
  NextChar();
}

void TCustomParser::DoLogLine(const std::string& text) {
  if (OnLogNextLine) OnLogNextLine(this, text);
}

void TCustomParser::DoProgress(int value, int maxValue) {
  if (OnProgressUpdate) OnProgressUpdate(this, value, maxValue);
}

std::string TCustomParser::GetText(int from, int count) const {
  // An out-of-range start gives an empty text, while a count that is too large is cut by substr at
  // the end of the source.
  if (from < 1 || count <= 0 || static_cast<size_t>(from) > source_.size()) return {};
  return source_.substr(static_cast<size_t>(from) - 1, static_cast<size_t>(count));
}

std::string TCustomParser::GetSourceFrom(int start) const {
  if (start < 1) start = 1;
  // At the end of the text tokenStart_ is size + 1, so the last character is still included. For
  // "ab ;" with start 1 and ";" current, end is 4 and the trimmed result is "ab".
  const int end = std::min(tokenStart_, static_cast<int>(source_.size()) + 1);
  if (end <= start) return {};
  return Trim(std::string_view(source_).substr(static_cast<size_t>(start) - 1, static_cast<size_t>(end - start)));
}

}  // namespace updater::engine
