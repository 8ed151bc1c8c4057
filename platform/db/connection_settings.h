// Connection settings of the programs' "varejon.ini": section DBConfig holds
// the connection parameters (name=value, in file order: DataBase, User_Name,
// Password, ...), section DBParam the data-access driver settings. Reading
// them and connecting the way the programs' data modules do.
// Free functions and plain values; safe from any thread on distinct objects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/db/connection.h"

namespace platform::db {

inline constexpr char kVarejonIni[] = "varejon.ini";
inline constexpr char kSecaoDBConfig[] = "DBConfig";
inline constexpr char kSecaoDBParam[] = "DBParam";

// DBParam, with the defaults the programs used. The names describe the old
// driver; this layer is that driver now, so only the Boolean switches apply.
struct DriverSettings {
  std::string connectionName = "Varejon";
  std::string driverName = "InterBase (Core Lab)";
  std::string getDriverFunc = "getSQLDriverInterBase";
  bool keepConnection = true;
  std::string libraryName = "dbexpida40.dll";
  bool loadParamsOnConnect = false;
  bool loginPrompt = false;  // never prompts either way: there is no one to ask
  std::string vendorLib = "gds32.dll";
  bool connected = true;  // open while reading the settings
};

struct ConnectionSettings {
  // Every DBConfig line, in file order, values as written.
  std::vector<std::pair<std::string, std::string>> parameters;
  DriverSettings driver;

  // Value of a parameter (name without regard to case); empty when absent.
  std::string Parameter(std::string_view name) const;
};

// Reads both sections. Text switches count as on only when exactly "True".
ConnectionSettings ReadConnectionSettings(const platform::IniFile& ini);

// The layer's parameters from the DBConfig names: DataBase, User_Name,
// Password, RoleName, ServerCharSet (connection character set, NONE when
// empty) and SQLDialect (1 when empty). Other names are carried, not used.
ConnectionParams ToConnectionParams(const ConnectionSettings& settings);

// The database the programs fall back on when DataBase is empty: "db/varejon.gdb"
// in the folder one level above the executable's.
std::filesystem::path DefaultDatabaseFile(const std::filesystem::path& executableFolder);

// Connects as the data modules' Conectar did, reading
// `executableFolder`/varejon.ini:
// 0. An ini that is there but that this user may not read: returns false,
//    writing nothing, with `erro` saying so (never read as an empty one).
// 1. DataBase empty: when DefaultDatabaseFile exists, DataBase =
//    "localhost:" + that path is written into the ini; otherwise returns
//    false with `erro` left empty.
// 2. The DBConfig parameters and DBParam settings are read; Connected "True"
//    opens the connection at that point, and it is opened in any case after.
// On success `connection` is open and the result is true. On a failure the
// engine's message goes into `erro` (never the password) and the result is
// false; `codigos`, when given, receives the engine's error codes. Never
// throws for database or file reasons. connection_failure.h tells the user why.
bool Conectar(const std::filesystem::path& executableFolder, Connection& connection, std::string& erro,
              std::vector<intptr_t>* codigos = nullptr);

}  // namespace platform::db
