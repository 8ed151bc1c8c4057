#include "platform/db/error.h"

#include <ibase.h>

#include <algorithm>
#include <array>

#include "platform/core/win1252.h"

namespace platform::db {

DbError::DbError(ErrorKind kind, std::string message, std::string sql,
                 std::vector<intptr_t> codes, int sqlCode, std::string doing)
    : platform::Error(message),
      kind_(kind),
      message_(std::move(message)),
      sql_(std::move(sql)),
      codes_(std::move(codes)),
      sqlCode_(sqlCode),
      doing_(std::move(doing)) {}

bool DbError::HasCode(intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

ErrorKind ClassifyCodes(const std::vector<intptr_t>& codes) {
  auto has = [&codes](intptr_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
  // Connection loss first: a lost attachment also reports secondary codes.
  for (intptr_t c : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                     isc_conn_lost, isc_shutdown, isc_att_shutdown, isc_bad_db_handle}) {
    if (has(c)) return ErrorKind::kConnectionLost;
  }
  for (intptr_t c : {isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout}) {
    if (has(c)) return ErrorKind::kUpdateConflict;
  }
  for (intptr_t c : {isc_unique_key_violation, isc_no_dup, isc_foreign_key, isc_not_valid,
                     isc_check_constraint}) {
    if (has(c)) return ErrorKind::kConstraintViolation;
  }
  return ErrorKind::kOther;
}

void ThrowOnError(const intptr_t* status, std::string_view doing, std::string_view sql) {
  if (!(status[0] == 1 && status[1] != 0)) return;

  std::vector<intptr_t> codes;
  // Walk the clusters: each is a tag followed by its argument(s).
  for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
    ISC_STATUS tag = *p++;
    if (tag == isc_arg_gds) {
      codes.push_back(*p++);
    } else if (tag == isc_arg_cstring) {
      p += 2;
    } else {
      ++p;
    }
  }

  std::string message;
  std::array<char, 1024> buffer{};
  const ISC_STATUS* vector = status;
  while (fb_interpret(buffer.data(), static_cast<unsigned>(buffer.size()), &vector) > 0) {
    if (!message.empty()) message += '\n';
    message += buffer.data();
  }
  if (message.empty()) message = "erro do banco de dados";
  // The engine's text is single-byte like the data it quotes.
  std::string utf8 = platform::Win1252ToUtf8(message);
  int sqlCode = static_cast<int>(isc_sqlcode(status));
  ErrorKind kind = ClassifyCodes(codes);
  throw DbError(kind, std::move(utf8), std::string(sql), std::move(codes), sqlCode,
                std::string(doing));
}

void ThrowUsage(std::string message, std::string_view sql) {
  throw DbError(ErrorKind::kUsage, std::move(message), std::string(sql), {}, 0, "usage");
}

}  // namespace platform::db
