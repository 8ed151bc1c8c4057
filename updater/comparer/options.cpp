/*
 * Applies the reset and copy rules of the option objects and turns their values into script text:
 * connection and session statements, a database header comment and MySQL table clauses.
 * TIBServerOptions passes Clear and Assign on to its compare and database parts, which follow
 * their own rules, so some switches survive a reset or a copy. The text builders change no option
 * and return an empty string when there is nothing to write.
 */
#include "updater/comparer/options.h"

#include <array>
#include <cstdio>

#include "platform/core/ascii_text.h"

namespace updater::comparer {

std::string OnOffText(bool flag) { return flag ? "On" : "Off"; }
std::string TrueFalseText(bool flag) { return flag ? "True" : "False"; }

void TConnectionOptions::Clear() {
  *this = TConnectionOptions();
  // Has to follow the assignment above, which brings back the default TCP.
  Protocol = ptLocal;
}

void TIBCompareOptions::Clear() {
  UseRECONNECT = true;
  UpdateFieldPosition = true;
  ExtractOnlyComparedObjects = true;
  IgnoreIBEObjects = true;
  DbCharsetCompare = false;
  FldCharsetCompare = false;
  SetUpdateDescriptionMode(udSysTables);
}

void TIBCompareOptions::Assign(const TIBCompareOptions& source) {
  // Saved before the whole-object copy overwrites it and put back afterwards, so a source holding
  // false leaves a destination's true intact.
  bool keepReconnect = UseRECONNECT;
  *this = source;
  UseRECONNECT = keepReconnect;
}

void TIBServerOptions::SetSQLDialect(TIBSQLDialectType dialect) {
  if (dialect >= 1 && dialect <= 3) sqlDialect_ = dialect;
}

void TIBServerOptions::SetDBCharSet(std::string_view charset) { dbCharSet_ = platform::ToUpper(charset); }

void TIBServerOptions::Clear() {
  sqlDialect_ = 3;
  dbCharSet_.clear();
  database_.Clear();
  compare_.Clear();
}

void TIBServerOptions::Assign(const TIBServerOptions& source) {
  if (&source == this) return;
  sqlServerVersion_ = source.sqlServerVersion_;
  sqlDialect_ = source.sqlDialect_;
  SetDBCharSet(source.dbCharSet_);
  compare_.Assign(source.compare_);
  database_.Assign(source.database_);
}

bool TIBServerOptions::SupportsInt64() const {
  // A reported ODS of 10 or more settles the answer even if the version is set to InterBase 5; a
  // lower one, or 0 when none was reported, falls back to the version.
  if (database_.ODSMajorVersion >= 10) return true;
  return sqlServerVersion_ != st_InterBase_4x && sqlServerVersion_ != st_InterBase_5x;
}

std::string TIBServerOptions::GetSetNamesSQL() const {
  // An exact comparison is enough because SetDBCharSet stores upper case, so "none" arrives here
  // as NONE.
  if (dbCharSet_.empty() || dbCharSet_ == "NONE") return {};
  return "SET NAMES " + dbCharSet_;
}

std::string TIBServerOptions::GetSetDialectSQL() const { return sqlDialect_ == 3 ? "SET SQL DIALECT 3" : std::string(); }

std::string TIBServerOptions::GetConnectSQL(const TConnectionOptions& connection, bool maskPassword) const {
  if (connection.DatabaseName.empty()) return {};
  std::string text = "CONNECT " + QuotedStr(connection.DatabaseName);
  if (!connection.UserName.empty()) text += " USER " + QuotedStr(connection.UserName);
  // The mask has a fixed length, so it does not show how long the password is. Without a password
  // the clause is left out even when masking.
  if (!connection.Password.empty()) text += " PASSWORD " + QuotedStr(maskPassword ? "*****" : connection.Password);
  if (!connection.RoleName.empty()) text += " ROLE " + QuotedStr(connection.RoleName);
  return text;
}

std::string TIBServerOptions::GetDatabaseSummary() const {
  std::string text;
  if (!database_.ServerVersion.empty()) text += "   Server version: " + database_.ServerVersion + " \r\n";
  if (database_.ODSMajorVersion > 0) {
    char buffer[512];
    // Widened before multiplying so that a large cache does not overflow 32 bits; 2048 pages of
    // 8192 bytes give 16384 Kb.
    long long cacheKb = static_cast<long long>(database_.NumBuffers) * database_.PageSize / 1024;
    std::snprintf(buffer, sizeof buffer,
                  "   SQLDialect: %d. ODS: %d.%d. Forced writes: %s. Sweep inteval: %d.\r\n"
                  "   Page size: %d. Cache pages: %d (%lld Kb). Read-only: %s. ",
                  database_.DBSQLDialect, database_.ODSMajorVersion, database_.ODSMinorVersion,
                  OnOffText(database_.ForcedWrites).c_str(), database_.SweepInterval, database_.PageSize,
                  database_.NumBuffers, cacheKb, TrueFalseText(database_.ReadOnly).c_str());
    text += buffer;
  }
  if (text.empty()) return text;
  // Whichever part comes first begins with three spaces; cutting two leaves one after the opening
  // mark.
  return "/*" + text.substr(2) + "*/";
}

std::string TMySQLTableOptions::GetTableOptionsSQL() const {
  std::string text;
  auto add = [&text](const std::string& prefix, const std::string& value) {
    if (!value.empty()) text += "\r\n" + prefix + value;
  };
  auto number = [&add](const std::string& prefix, int value) {
    if (value > 0) add(prefix, std::to_string(value));
  };
  auto quoted = [&add](const std::string& prefix, const std::string& value) {
    // Emptiness is tested before quoting, since a quoted empty value still holds its two quotes
    // and would pass the test in add.
    if (!value.empty()) add(prefix, QuotedStr(value));
  };
  add("ENGINE=", Engine);
  if (AvgRowLength != 0) add("AVG_ROW_LENGTH=", std::to_string(AvgRowLength));
  add("DEFAULT CHARSET=", DefaultCharset);
  number("CHECKSUM=", Checksum);
  add("DEFAULT COLLATE=", DefaultCollate);
  quoted("COMMENT=", Comment);
  quoted("CONNECTION=", Connection);
  quoted("DATA DIRECTORY=", DataDirectory);
  number("DELAY_KEY_WRITE=", DelayKeyWrite);
  quoted("INDEX DIRECTORY=", IndexDirectory);
  add("INSERT_METHOD=", InsertMethod);
  number("KEY_BLOCK_SIZE=", KeyBlockSize);
  number("MAX_ROWS=", MaxRows);
  number("MIN_ROWS=", MinRows);
  add("PACK_KEYS=", PackKeys);
  quoted("PASSWORD=", Password);
  add("ROW_FORMAT=", RowFormat);
  return text;
}

std::string AseDatabaseOptionName(int number) {
  static constexpr std::array<const char*, 15> kNames = {
      "abort tran on log full", "allow nulls by default", "async log service", "auto identity", "dbo use only",
      "ddl in tran", "disable alias access", "identity in nonunique index", "no chkpt on recovery",
      "no free space acctg", "read only", "select into/bulkcopy/pllsort", "single user", "trunc log on chkpt",
      "unique auto_identity index"};
  // Checked before the cast, because a negative number would become a huge index. With 15 names, 0
  // to 14 pass.
  if (number < 0 || number >= static_cast<int>(kNames.size())) return {};
  return kNames[static_cast<size_t>(number)];
}

std::string TASEDatabaseOptions::GetOptionName(int number) { return AseDatabaseOptionName(number); }

}  // namespace updater::comparer
