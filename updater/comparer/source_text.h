// Source texts Firebird keeps as they were typed, comments included: column
// and parameter defaults, computed columns and indices, checks. A statement
// that carries one must end a trailing line comment's line before it writes
// anything after it. Pure functions over SQL text; single and double quotes
// both delimit text here (dialect 1 strings, dialect 3 names), as neither
// may hide a comment.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace updater::comparer {

// One piece of SQL text: quoted text (a doubled quote inside belongs to it),
// a block comment, a line comment (up to its line break, which is not part
// of it), or a single character of anything else. An unclosed quote or
// comment runs to the end of the text.
struct SqlPiece {
  enum Kind { kOther, kQuoted, kBlockComment, kLineComment };
  Kind kind = kOther;
  size_t end = 0;  // one past the piece
};
// The piece that starts at `at`. Requires: at < text.size().
SqlPiece PieceAt(std::string_view text, size_t at);

// True when the last line of `source` ends inside a "--" comment.
bool EndsInLineComment(std::string_view source);

// `source`, followed by a line break when it ends inside a line comment, so
// that the words a statement puts after it are not read as the comment.
std::string EndingItsLine(std::string_view source);

// `source` from its first word on: the blanks and comments before it left
// out. Firebird stores a domain's check with the comments that stood between
// the clause before it and the word CHECK.
std::string_view AfterLeadingComments(std::string_view source);

}  // namespace updater::comparer
