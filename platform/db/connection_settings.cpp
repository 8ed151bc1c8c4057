/*
 * Turns the two ini sections into plain settings, maps those to connection parameters and opens
 * the connection. Conectar drives the rest: it loads the ini, fills a missing DataBase from the
 * fallback file, then passes the result of ReadConnectionSettings through ToConnectionParams to
 * Connection::Open. Nothing is kept here between calls; what lasts is the ini on disk and the
 * caller's connection.
 */
#include "platform/db/connection_settings.h"

#include <exception>
#include <system_error>

#include "platform/core/ascii_text.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/unreadable_file.h"
#include "platform/db/error.h"

namespace platform::db {

namespace {

// Needed because parent_path() of "/loja/bin/" is "/loja/bin", while that of "/loja/bin" is
// "/loja". A lone "/" is kept.
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& folder) {
  std::string text = folder.string();
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

}  // namespace

std::string ConnectionSettings::Parameter(std::string_view name) const {
  // The first match wins when a name is repeated.
  for (const auto& [key, value] : parameters) {
    if (platform::SameIniName(key, name)) return value;
  }
  return {};
}

ConnectionSettings ReadConnectionSettings(const platform::IniFile& ini) {
  ConnectionSettings settings;
  for (const std::string& line : ini.ReadSectionValues(kSecaoDBConfig)) {
    // Splits at the first '=', so "Password=a=b" gives the value "a=b". A line without '=' is
    // skipped.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    settings.parameters.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  DriverSettings& d = settings.driver;
  auto text = [&ini](const char* key, const std::string& def) {
    return std::string(TrimBlanks(ini.ReadString(kSecaoDBParam, key, def)));
  };
  auto flag = [&ini](const char* key, const char* def) { return ini.ReadString(kSecaoDBParam, key, def) == "True"; };
  d.connectionName = text("ConnectionName", d.connectionName);
  d.driverName = text("DriverName", d.driverName);
  d.getDriverFunc = text("GetDriverFunc", d.getDriverFunc);
  d.keepConnection = flag("KeepConnection", "True");
  d.libraryName = text("LibraryName", d.libraryName);
  d.loadParamsOnConnect = flag("LoadParamsOnConnect", "False");
  d.loginPrompt = flag("LoginPrompt", "False");
  d.vendorLib = text("VendorLib", d.vendorLib);
  d.connected = flag("Connected", "True");
  return settings;
}

ConnectionParams ToConnectionParams(const ConnectionSettings& settings) {
  ConnectionParams params;
  params.database = TrimBlanks(settings.Parameter("DataBase"));
  std::string user(TrimBlanks(settings.Parameter("User_Name")));
  // An empty user leaves the default of ConnectionParams in place, as an empty character set does
  // below.
  if (!user.empty()) params.user = user;
  // Not trimmed like the others: blanks at either end may belong to the password.
  params.password = settings.Parameter("Password");
  params.role = TrimBlanks(settings.Parameter("RoleName"));
  std::string charset(TrimBlanks(settings.Parameter("ServerCharSet")));
  if (!charset.empty()) params.charset = charset;
  std::string dialect(TrimBlanks(settings.Parameter("SQLDialect")));
  if (dialect == "3") params.dialect = 3;
  return params;
}

std::filesystem::path DefaultDatabaseFile(const std::filesystem::path& executableFolder) {
  return WithoutTrailingSeparator(executableFolder).parent_path() / "db" / "varejon.gdb";
}

bool Conectar(const std::filesystem::path& executableFolder, Connection& connection, std::string& erro,
              std::vector<intptr_t>* codigos) {
  const std::filesystem::path iniPath = platform::ArquivoVarejonIni(WithoutTrailingSeparator(executableFolder));
  try {
    // Settings this user may not read are no empty settings: nothing is
    // written over them, and connection_failure.h says why.
    if (const std::optional<platform::LeituraNegada> negada = platform::LeituraNegadaDe(iniPath)) {
      erro = "Não foi possível ler \"" + iniPath.string() + "\": " + negada->motivo;
      return false;
    }
    platform::IniFile ini = platform::IniFile::Load(iniPath, platform::IniEncoding::kWin1252);
    if (ini.ReadString(kSecaoDBConfig, "DataBase").empty()) {
      std::filesystem::path fallback = DefaultDatabaseFile(executableFolder);
      // With an error_code, a folder that cannot be examined counts as "no file" instead of
      // throwing.
      std::error_code ec;
      if (!std::filesystem::exists(fallback, ec)) return false;
      ini.WriteString(kSecaoDBConfig, "DataBase", "localhost:" + fallback.string());
      // Saved before connecting, so the path stays in the ini even when the open fails, and the
      // next call finds DataBase filled.
      ini.Save(iniPath, platform::IniEncoding::kWin1252);
    }
    ConnectionSettings settings = ReadConnectionSettings(ini);
    ConnectionParams params = ToConnectionParams(settings);
    // Closed first, so a failing Open leaves the caller without a connection rather than with the
    // former one.
    connection.Close();
    if (settings.driver.connected) connection = Connection::Open(params);
    // Opens when the Connected switch was off; after a successful open just above it does nothing.
    if (!connection.IsOpen()) connection = Connection::Open(params);
    return true;
  } catch (const DbError& e) {
    // This handler comes before the general one because the codes exist on DbError; other failures
    // leave `codigos` untouched.
    erro = e.what();
    if (codigos != nullptr) *codigos = e.Codes();
    return false;
  } catch (const std::exception& e) {
    erro = e.what();
    return false;
  }
}

}  // namespace platform::db
