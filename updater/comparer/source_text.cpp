/*
 * Scans SQL text so that comment marks inside quotes are not taken for comments. PieceAt cuts off
 * one piece at a position, and the other functions walk a text by moving to the end of the last
 * piece. No state is kept between calls.
 */
#include "updater/comparer/source_text.h"

#include "updater/comparer/dbc_types.h"

namespace updater::comparer {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

SqlPiece PieceAt(std::string_view text, size_t at) {
  const char c = text[at];
  const bool pair = at + 1 < text.size();
  if (c == '\'' || c == '"') {
    size_t end = at + 1;
    while (end < text.size()) {
      if (text[end] != c) {
        ++end;
      } else if (end + 1 < text.size() && text[end + 1] == c) {
        // A doubled quote is skipped as two characters: in 'it''s' the scan passes the middle pair
        // and stops at the last quote.
        end += 2;
      } else {
        return {SqlPiece::kQuoted, end + 1};
      }
    }
    return {SqlPiece::kQuoted, text.size()};
  }
  if (c == '/' && pair && text[at + 1] == '*') {
    const size_t close = text.find("*/", at + 2);
    return {SqlPiece::kBlockComment, close == std::string_view::npos ? text.size() : close + 2};
  }
  if (c == '-' && pair && text[at + 1] == '-') {
    const size_t lineBreak = text.find_first_of("\r\n", at + 2);
    return {SqlPiece::kLineComment, lineBreak == std::string_view::npos ? text.size() : lineBreak};
  }
  return {SqlPiece::kOther, at + 1};
}

bool EndsInLineComment(std::string_view source) {
  for (size_t at = 0; at < source.size();) {
    const SqlPiece piece = PieceAt(source, at);
    // A line break after the comment leaves its end short of the size: "1 -- x\n" gives 6 of 7.
    if (piece.kind == SqlPiece::kLineComment && piece.end == source.size()) return true;
    at = piece.end;
  }
  return false;
}

std::string EndingItsLine(std::string_view source) {
  std::string text(source);
  if (EndsInLineComment(source)) text += kCrLf;
  return text;
}

std::string_view AfterLeadingComments(std::string_view source) {
  size_t at = 0;
  while (at < source.size()) {
    const SqlPiece piece = PieceAt(source, at);
    const bool comment = piece.kind == SqlPiece::kBlockComment || piece.kind == SqlPiece::kLineComment;
    if (!comment && !(piece.kind == SqlPiece::kOther && IsBlank(source[at]))) break;
    at = piece.end;
  }
  return source.substr(at);
}

}  // namespace updater::comparer
