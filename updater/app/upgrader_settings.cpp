#include "updater/app/upgrader_settings.h"

#include <ibase.h>

#include <cstdint>
#include <system_error>

#include "platform/core/ascii_text.h"
#include "platform/core/paths.h"
#include "platform/db/error.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace updater::app {

namespace fs = std::filesystem;

std::vector<std::string> SplitList(char delimiter, std::string_view text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::string current;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          current += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == delimiter) {
      items.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  items.push_back(std::move(current));
  return items;
}

std::vector<TSystemTable> ReadConfiguredTables(const platform::IniFile& ini) {
  std::vector<TSystemTable> tables;
  for (const std::string& key : ini.ReadSection("VAREJON_TABLES")) {
    TSystemTable table;
    table.TableName = ini.ReadString("VAREJON_TABLES", key);
    table.KeyFields = ini.ReadString(table.TableName, "KEY");
    table.WhereFilter = platform::ToUpper(ini.ReadString(table.TableName, "WHERE"));
    table.AllowUpdate = ini.ReadBool(table.TableName, "UPDATE", true);
    table.AllowInsert = ini.ReadBool(table.TableName, "INSERT", true);
    table.AllowDelete = ini.ReadBool(table.TableName, "DELETE", false);
    tables.push_back(std::move(table));
  }
  return tables;
}

DatabaseLocation SplitDatabaseValue(std::string_view value) {
  DatabaseLocation out;
  size_t colon = value.find(':');
  if (!value.empty() && colon == 1) {
    out.path = platform::CaminhoLocal(value);
    return out;
  }
  if (colon == std::string_view::npos) {
    out.path = platform::CaminhoLocal(value);
    return out;
  }
  out.host = std::string(value.substr(0, colon));
  out.path = platform::CaminhoLocal(value.substr(colon + 1));
  return out;
}

std::string GetDatabaseHost(std::string_view value) {
  std::string_view trimmed = platform::TrimSpace(value);
  size_t colon = trimmed.find(':');
  if (!trimmed.empty() && colon == 1) return {};
  if (colon == std::string_view::npos) return {};
  return std::string(trimmed.substr(0, colon));
}

comparer::TDBCProtocol ProtocolFor(const std::string& host) {
  return host.empty() || host == "localhost" || host == "127.0.0.1" ? comparer::ptLocal : comparer::ptTCP;
}

std::string AttachName(const DatabaseLocation& location) {
  if (ProtocolFor(location.host) == comparer::ptLocal) return location.path;
  return location.host + ":" + location.path;
}

bool MayAttachWithoutDatabaseTriggers(platform::db::ConnectionParams params) {
  params.noDbTriggers = true;
  try {
    platform::db::Connection::Open(params).Close();
  } catch (const platform::db::DbError& e) {
    return !e.HasCode(isc_adm_task_denied);
  }
  return true;
}

std::string BackupDatabase(const platform::IniFile& varejonIni, const std::string& stamp,
                           const platform::db::ConnectionParams& verifyParams, std::string& error) {
  std::string value = varejonIni.ReadString("DBConfig", "DataBase");
  DatabaseLocation location = SplitDatabaseValue(value);
  fs::path database(location.path);
  std::error_code ec;
  if (location.path.empty() || !fs::is_regular_file(database, ec)) {
    error = "Não foi possivel encontrar o banco de dados que para fazer o backup.\r" + location.path;
    return {};
  }
  fs::path folder = database.parent_path() / "backup";
  fs::path backup = folder / ("varejon_" + stamp + ".gdb");
  try {
    fs::create_directories(folder);
    fs::copy_file(database, backup, fs::copy_options::overwrite_existing);
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
  // A copy that does not open is no way back: the update must not touch the
  // database then.
  try {
    platform::db::ConnectionParams params = verifyParams;
    params.database = backup.string();
    // A connect trigger would write into the copy that is the way back.
    params.noDbTriggers = MayAttachWithoutDatabaseTriggers(params);
    platform::db::Connection copy = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(copy);
    platform::db::Statement statement(transaction, "SELECT COUNT(*) FROM RDB$RELATIONS");
    statement.Execute();
    statement.Fetch();
  } catch (const std::exception& e) {
    error = std::string("A cópia de segurança não abre: ") + e.what();
    return {};
  }
  return backup.string();
}

fs::path DefaultUpdateDatabase(const fs::path& exeFolder) {
  fs::path folder = exeFolder;
  if (folder.filename().empty()) folder = folder.parent_path();
  return folder.parent_path() / "dbupdate" / "varejon.gdb";
}

namespace {

bool GeneratorExists(platform::db::Transaction& transaction, const std::string& name) {
  platform::db::Statement statement(transaction,
                                    "SELECT 1 FROM RDB$GENERATORS "
                                    "WHERE ((RDB$SYSTEM_FLAG = 0) OR (RDB$SYSTEM_FLAG IS NULL)) "
                                    "AND   TRIM(RDB$GENERATOR_NAME) = :NAME");
  statement.Set("NAME", name);
  statement.Execute();
  return statement.Fetch();
}

int64_t GeneratorValue(platform::db::Transaction& transaction, const std::string& name) {
  platform::db::Statement statement(transaction, "SELECT GEN_ID(" + name + ",0) FROM RDB$DATABASE");
  statement.Execute();
  statement.Fetch();
  return statement.GetInt64(0).value_or(0);
}

// Generator values are 64-bit, but a dialect-1 statement neither reads
// GEN_ID beyond 32 bits nor spells such a number: generators are read and
// set through an attachment that speaks dialect 3.
platform::db::Connection* WideConnection(platform::db::Connection& connection, platform::db::Connection& holder) {
  if (connection.Dialect() >= 3) return &connection;
  platform::db::ConnectionParams params = connection.Params();
  params.dialect = 3;
  holder = platform::db::Connection::Open(params);
  return &holder;
}

}  // namespace

std::optional<int64_t> ReadGenerator(platform::db::Connection& connection, const std::string& name) {
  if (!platform::db::IsPlainIdentifier(name, 31)) return std::nullopt;
  try {
    platform::db::Connection holder;
    platform::db::Transaction transaction(*WideConnection(connection, holder));
    if (!GeneratorExists(transaction, name)) return std::nullopt;
    return GeneratorValue(transaction, name);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

SetGeneratorResult SetGenerator(platform::db::Connection& connection, const std::string& name, int64_t value,
                                std::string& error) {
  if (!platform::db::IsPlainIdentifier(name, 31)) {
    error = "Nome de generator inválido: " + name;
    return SetGeneratorResult::kFailed;
  }
  try {
    platform::db::Connection holder;
    platform::db::Connection* use = WideConnection(connection, holder);
    bool exists = false;
    {
      platform::db::Transaction transaction(*use);
      exists = GeneratorExists(transaction, name);
      if (exists && GeneratorValue(transaction, name) > value) return SetGeneratorResult::kKeptHigher;
      transaction.Commit();
    }
    if (!exists) {
      try {
        platform::db::Transaction transaction(*use);
        transaction.ExecuteImmediate("CREATE SEQUENCE " + name);
        transaction.Commit();
      } catch (const std::exception&) {
        // Created meanwhile, or not creatable: the restart below tells.
      }
    }
    platform::db::Transaction transaction(*use);
    transaction.ExecuteImmediate("ALTER SEQUENCE " + name + " RESTART WITH " + std::to_string(value));
    transaction.Commit();
    return SetGeneratorResult::kSet;
  } catch (const std::exception& e) {
    error = e.what();
    return SetGeneratorResult::kFailed;
  }
}

}  // namespace updater::app
