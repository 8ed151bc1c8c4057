// Table ids a killed CREATE TABLE left without a table. The engine gives a
// new table its pages in the commit, recording them through its own system
// transaction, which is never undone; when the process dies inside that
// commit, the table and the database's count of table ids go back while the
// pages stay with the id. The next table created takes that id again and
// comes out without a format: no column of it can ever be read, and an
// update that creates it fails at its rows on every run after. A table made
// and dropped first takes the id over, and its drop frees those pages.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/db/connection.h"

namespace updater::app {

// The placeholder that takes each such id over; made and dropped at once.
inline constexpr char kTabelaQueTomaIdOrfao[] = "DBUPGRADER_ID_ORFAO";

// Frees every id the next tables created would be given while pages of a
// table that does not exist hold it; the ids freed, in order. Each step
// commits on its own. Throws platform::db::DbError.
std::vector<int64_t> LiberarIdsDeTabelaOrfaos(platform::db::Connection& connection);

}  // namespace updater::app
