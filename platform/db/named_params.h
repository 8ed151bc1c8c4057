// The one tokenizer that turns named parameters (:NAME) into the positional
// markers the engine takes. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

struct ParsedSql {
  std::string positional;          // the statement with each :NAME replaced by ?
  std::vector<std::string> names;  // upper-cased name of each ?, in order; may repeat
};

// Rewrites every :NAME (a letter or '_' followed by letters, digits, '_' or '$')
// outside quoted text and comments. Single quotes always delimit text; in SQL
// dialect 1 double quotes do too (in dialect 3 they quote identifiers, which are
// skipped alike). "--" comments run to the end of the line, "/* */" comments
// to their end. Names compare without regard to case.
// Throws DbError (kUsage) for a bare '?' marker or an unterminated quote or comment.
ParsedSql ParseNamedParameters(std::string_view sql);

}  // namespace platform::db
