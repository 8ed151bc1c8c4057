// TCustomParser: the character scanner and tokenizer the SQL parsers share.
// It reads one source text held in memory by index, tracks line and column,
// skips blanks and SQL comments, recognises the statement terminator, quoted
// text, numbers, identifiers and operators, and reports syntax problems into
// its message list (never by exception): every error is kept with its line
// and column, the first one also goes to OnErrorMessage. Every token read
// consumes at least one character, so no input makes a caller loop forever.
// Single-threaded; one parser per source at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "updater/comparer/dbc_types.h"

namespace updater::engine {

// The scanner's own token kinds; keyword codes (30 and up) come from the
// reserved-word table of the server version.
enum TokenCode : int {
  tkEOF = 0, tkIdent = 1, tkFloat = 2, tkString = 3, tkInteger = 4, tkLParen = 5, tkRParen = 6, tkComma = 7,
  tkMinus = 8, tkPlus = 9, tkStar = 10, tkSlash = 11, tkTerminator = 12, tkSemicolon = 13, tkEqual = 14,
  tkDot = 15, tkColon = 16, tkConcat = 17, tkLess = 18, tkGreater = 19, tkLessEqual = 20, tkGreaterEqual = 21,
  tkNotEqual = 22, tkDoubleEqual = 23, tkLBracket = 24, tkRBracket = 25, tkAt = 26, tkBackslash = 27,
  tkPercent = 28, tkAmpersand = 29
};

// The name of a scanner kind ("<Ident>", "<)>" ...); "<???>" for others.
std::string ScannerTokenName(int code);

class TCustomParser {
 public:
  TCustomParser();
  virtual ~TCustomParser() = default;
  TCustomParser(const TCustomParser&) = delete;
  TCustomParser& operator=(const TCustomParser&) = delete;

  std::string ScriptName;  // names the source in messages
  std::function<void(const void* sender, const std::string& text)> OnErrorMessage;
  std::function<void(const void* sender, const std::string& text)> OnLogNextLine;
  std::function<void(const void* sender, int value, int maxValue)> OnProgressUpdate;
  // A spare notification for the parser's user: raised by DoNotify only.
  std::function<void(const void* sender, const std::string& text)> OnNotify;

  // Loads a text: position, line and column back to 1, the first character
  // read. The terminator keeps its value.
  void SetSource(std::string text);
  const std::string& SourceText() const { return source_; }

  const std::string& Terminator() const { return terminator_; }
  void SetTerminator(std::string text) { terminator_ = std::move(text); }
  comparer::TDatabaseType DatabaseType() const { return databaseType_; }
  void SetDatabaseType(comparer::TDatabaseType type) { databaseType_ = type; }

  // Reads the next token into Token/TokenText/...; at the end of the text
  // the token is tkEOF, again and again.
  void NextToken();
  int Token() const { return token_; }
  int TokenStart() const { return tokenStart_; }  // 1-based index of its first character
  // Identifier text upper-cased; a keyword's text as written.
  const std::string& TokenText() const { return tokenText_; }
  // The token's characters exactly as they stand in the source.
  std::string TokenSourceText() const;
  // Upper-cased identifier or keyword text; empty for other tokens.
  std::string TokenWord() const;
  int32_t IntValue() const { return intValue_; }  // saturates beyond 32 bits
  double FloatValue() const { return floatValue_; }
  const std::string& StrValue() const { return strValue_; }
  char QuoteChar() const { return quoteChar_; }
  const std::string& CommentText() const { return commentText_; }
  int Line() const { return line_; }
  int Column() const { return column_; }
  char CurrentChar() const { return current_; }

  // True when the current token is an identifier or keyword spelt `word`
  // (any case).
  bool IsWord(std::string_view word) const;
  // The name of a token code: the scanner kinds' names, a keyword's word.
  virtual std::string GetTokenName(int code) const;

  // Nothing when the token is `code`; otherwise an error "Missing: ...". The
  // token is not consumed.
  void Expect(int code);
  void Accept(int code);  // Expect, then NextToken
  void NextExpect(int code);  // NextToken, then Expect
  void MustBeWord(std::string_view word);
  // Reads tokens until one whose code is in `codes`; the end of the text
  // always stops it.
  void SkipUntil(std::initializer_list<int> codes);

  // From the current character: blanks skipped, then the bracketed text
  // through its matching ")" (brackets inside quoted text or comments do not
  // count), or the one character when it is no "("; the scanner is left
  // after it. At the end of the text, what was read so far.
  std::string ReadParenthesized();

  // Records an error (kind 2) with the current line and column; only the
  // first error of the parser's life reaches OnErrorMessage.
  virtual void Error(const std::string& text);

  // Everything the scanner needs to read a stretch of text a second time.
  struct ScannerState {
    size_t pos = 1;
    char current = '\0';
    int line = 1;
    int column = 1;
    int token = tkEOF;
    int tokenStart = 1;
    std::string tokenText;
    std::string strValue;
    int32_t intValue = 0;
    double floatValue = 0;
    char quoteChar = '\0';
  };
  ScannerState SaveState() const;
  void RestoreState(const ScannerState& state);
  void AddInfoMessage(const std::string& text);
  comparer::TMsgManager& Messages() { return messages_; }
  const comparer::TMsgManager& Messages() const { return messages_; }

  // The source from the 1-based index `start` up to, not including, the
  // current token, trimmed.
  std::string GetSourceFrom(int start) const;
  std::string GetText(int from, int count) const;

  void DoLogLine(const std::string& text);
  void DoProgress(int value, int maxValue);
  // OnNotify with `text`, when assigned.
  void DoNotify(const std::string& text);
  // Steps on until the next two characters are CR LF, then one character
  // more (onto the CR); at the end of the text, stays there.
  void SkipLine();

 protected:
  virtual void DoErrorMessage(const std::string& text);
  virtual std::string GetPositionText() const;
  // Reads one token from the current character (blanks and comments already
  // skipped); must consume at least one character unless at the end.
  virtual void ReadToken();
  // The keyword code of the upper-cased word, tkIdent when it is none.
  virtual int GetKeywordToken(const std::string& upperWord) const;
  virtual std::string ClassName() const { return "TCustomParser"; }

  char NextChar();
  char PeekChar() const;
  char PeekNextChar() const;
  bool AtEnd() const { return current_ == '\0' && pos_ > source_.size(); }
  bool SkipSpaces();
  bool SkipComment();
  void ReadNumber();
  std::string ReadQuotedString();
  void ReadIdentifier();

  int token_ = tkEOF;
  std::string tokenText_;
  std::string strValue_;
  char quoteChar_ = '\0';
  int32_t intValue_ = 0;
  double floatValue_ = 0;
  int tokenStart_ = 1;
  int lineCount_ = 0;

 private:
  bool CheckTerminator();

  std::string source_;
  size_t pos_ = 1;  // 1-based index of the next unread character
  char current_ = '\0';
  int line_ = 1;
  int column_ = 1;
  std::string terminator_ = ";";
  std::string commentText_;
  comparer::TDatabaseType databaseType_ = comparer::dbAbstract;
  comparer::TMsgManager messages_;
};

}  // namespace updater::engine
