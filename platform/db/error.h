// Errors of the database layer: one exception type with a small closed set of
// kinds callers act on, built from a Firebird status vector in one place.
// Exceptions are values; nothing here holds shared state.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"

namespace platform::db {

enum class ErrorKind {
  kUpdateConflict,       // update conflict, lock conflict or deadlock: retry the unit of work
  kConstraintViolation,  // unique, primary, foreign key, check or not-null: tell the user
  kConnectionLost,       // the attachment is gone, and with it every transaction
  kUsage,                // the layer was used the wrong way: a bug in the caller
  kOther,
};

// A failed database operation. what() is the engine's message (the text users
// and logs see); the operation and the SQL text are kept apart. Parameter
// values and connection passwords never enter an error.
class DbError : public platform::Error {
 public:
  DbError(ErrorKind kind, std::string message, std::string sql = {},
          std::vector<intptr_t> codes = {}, int sqlCode = 0, std::string doing = {});

  ErrorKind Kind() const { return kind_; }
  // The engine's interpreted message (or ours for usage errors), without the SQL.
  const std::string& Message() const { return message_; }
  const std::string& Sql() const { return sql_; }
  // The Firebird error codes (gds codes) in the order the status vector held them.
  const std::vector<intptr_t>& Codes() const { return codes_; }
  int SqlCode() const { return sqlCode_; }
  bool HasCode(intptr_t code) const;
  // The operation that failed ("prepare", "commit", "attach", ...).
  const std::string& Doing() const { return doing_; }

 private:
  ErrorKind kind_;
  std::string message_;
  std::string sql_;
  std::vector<intptr_t> codes_;
  int sqlCode_;
  std::string doing_;
};

// Throws DbError when `status` (a Firebird status vector) reports an error.
// `doing` names the operation ("prepare", "commit", ...); `sql` is the statement
// text, if any. Warnings are ignored.
void ThrowOnError(const intptr_t* status, std::string_view doing, std::string_view sql = {});

// Throws a DbError of kind kUsage.
[[noreturn]] void ThrowUsage(std::string message, std::string_view sql = {});

// The kind a set of engine error codes falls into.
ErrorKind ClassifyCodes(const std::vector<intptr_t>& codes);

}  // namespace platform::db
