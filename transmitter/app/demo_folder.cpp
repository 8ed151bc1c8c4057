#include "transmitter/app/demo_folder.h"

#include "platform/core/ini_file.h"
#include "platform/db/connection_settings.h"
#include "platform/db/script.h"

namespace transmitter {

std::filesystem::path ScriptsFolder() { return VAREJON_DB_DIR; }

void PrepararPastaDemo(const std::filesystem::path& folder, const std::filesystem::path& scripts) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path iniPath = folder / platform::db::kVarejonIni;
  // A folder with its own varejon.ini is an installation already (the demo
  // installation of scripts/demo-install.sh among others): its database is
  // the one the ini names.
  if (std::filesystem::exists(iniPath)) return;
  const std::filesystem::path database = folder / "varejon.fdb";
  if (!std::filesystem::exists(database)) {
    platform::db::ConnectionParams params;
    params.database = database.string();
    platform::db::CreateDatabaseFromScripts(params, {scripts / "schema.sql", scripts / "demo_data.sql"})
        .Close();
  }
  {
    platform::IniFile ini;
    ini.WriteString(platform::db::kSecaoDBConfig, "DataBase", database.string());
    ini.WriteString(platform::db::kSecaoDBConfig, "User_Name", "SYSDBA");
    ini.WriteString(platform::db::kSecaoDBConfig, "SQLDialect", "1");
    ini.Save(iniPath);
  }
}

}  // namespace transmitter
