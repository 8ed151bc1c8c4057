// What dbupgrader reads and writes outside its databases' structure: the
// reference tables of dbupgrader.ini, the database values of varejon.ini
// (host:path or a bare path), the backup copy of the local database, and the
// generator values it copies from the update database. Plain functions and
// values; nothing here touches a screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/db/connection.h"
#include "updater/comparer/dbc_types.h"

namespace updater::app {

// One configured reference table of dbupgrader.ini.
struct TSystemTable {
  std::string TableName;
  std::string KeyFields;    // raw KEY text
  std::string WhereFilter;  // WHERE text in capitals
  bool AllowDelete = false;
  bool AllowUpdate = true;
  bool AllowInsert = true;
};

// The delimited text as a list: only `delimiter` separates (blanks stay in
// the items); a double quote opens a quoted stretch in which the delimiter
// is plain text and a doubled quote stands for one.
std::vector<std::string> SplitList(char delimiter, std::string_view text);

// The values of section VAREJON_TABLES in line order (keys are free), each
// with its own section's KEY, WHERE, UPDATE, INSERT and DELETE.
std::vector<TSystemTable> ReadConfiguredTables(const platform::IniFile& ini);

// A database value of varejon.ini split: a value whose first colon is its
// second character is a bare drive path; otherwise the host is what comes
// before the first colon (none without a colon). Windows paths become
// this system's paths.
struct DatabaseLocation {
  std::string host;
  std::string path;
};
DatabaseLocation SplitDatabaseValue(std::string_view value);
// The host of DataBase: empty for a bare path.
std::string GetDatabaseHost(std::string_view value);
// Local protocol for no host (a path of this machine); TCP for any host,
// "localhost" too: a server serves that database.
comparer::TDBCProtocol ProtocolFor(const std::string& host);

// How the database layer attaches to a location: the bare path (embedded
// engine) for a local one, "host:path" through a server otherwise.
std::string AttachName(const DatabaseLocation& location);

// True when `params` may attach without the database's own triggers (as
// gbak and isql -nodbtriggers do), tried with one such attach; false when the
// engine refuses that to this user (neither SYSDBA nor the database's owner).
// Any other failure of the trial is left to the real attach to report, so it
// gives true.
bool MayAttachWithoutDatabaseTriggers(platform::db::ConnectionParams params);

// Where, on the server's machine, a server database's backups go: varejon.ini
// [DBConfig] PastaBackupServidor (a folder the server's account writes in).
inline constexpr char kChavePastaBackupServidor[] = "PastaBackupServidor";

// The copy of the database taken before any change.
// - A database a server serves ("host:path", "host/port:path"): the server
//   takes it through its service manager (as "gbak -se" does) into the folder
//   PastaBackupServidor names on its machine, as
//   "varejon_<name>_<8 hex>_<stamp>_<6 hex>.fbk" (<name>: the database
//   file's name without its extension, each character other than a letter,
//   digit or "-" as "-"; <8 hex>: the start of the SHA-256 of the database's
//   whole path on the server, so that no two databases share a name), after checking that the user may (SYSDBA,
//   the database's owner, or the role RDB$ADMIN given at connect). Returns
//   "host:<path of the copy on the server>".
// - A database the embedded engine opens (a bare path, one OS user): the
//   database's folder + "backup/varejon_" + `stamp` + ".gdb" ("_2", "_3", ...
//   before ".gdb" when another run took that name: a copy never replaces
//   another). The backup folder must be this user's own (made 0700 when
//   missing; one of another user, or that others may write in, is refused).
//   Other programs may write the database meanwhile: the file is copied while
//   the database is in backup mode (platform/db/backup_mode.h), through
//   descriptors into a file made here with mode 0600, and the copy is fixed
//   up to open on its own; it takes its backup name only after it was
//   verified to open; a copy that fails is removed. Nothing is done when the
//   backup folder's disk has no room for the copy.
// Returns the copy's name; empty with `error` set, in words for the shop,
// when the database is missing, a check refuses, the user may not, the copy
// fails or does not open. `databaseOpened`, when given, tells whether the
// database itself opened (a failure after that is no failure to open it).
std::string BackupDatabase(const platform::IniFile& varejonIni, const std::string& stamp,
                           const platform::db::ConnectionParams& verifyParams, std::string& error,
                           bool* databaseOpened = nullptr);

// The update database that ships beside the installation: the parent of the
// executable's folder + "dbupdate/varejon.gdb".
std::filesystem::path DefaultUpdateDatabase(const std::filesystem::path& exeFolder);

// The value of a user generator; nullopt when the database lacks it or
// cannot be read.
std::optional<int64_t> ReadGenerator(platform::db::Connection& connection, const std::string& name);

enum class SetGeneratorResult { kSet, kKeptHigher, kFailed };
// Makes the generator (created when missing) hold `value`; a generator that
// already holds more keeps its value. `error` holds the failure text.
SetGeneratorResult SetGenerator(platform::db::Connection& connection, const std::string& name, int64_t value,
                                std::string& error);

}  // namespace updater::app
