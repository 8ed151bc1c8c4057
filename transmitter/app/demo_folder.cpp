#include "transmitter/app/demo_folder.h"

#include "platform/core/ini_file.h"
#include "platform/db/connection_settings.h"
#include "platform/db/script.h"
#include "nfe_component/security/certificado_demo.h"

namespace transmitter {

namespace {

const nfe::CertificadoDemo kCertificadoDemo{"0A1B2C3D4E5F", "11222333000181", "MERCEARIA MODELO LTDA",
                                            "demo-certificado"};

}  // namespace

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
    platform::db::CreateDatabaseFromScripts(
        params, {scripts / "schema.sql", scripts / "demo_data.sql", scripts / "demo_first_day.sql"})
        .Close();
    // The engine makes its files open to their group (0660): this one is its
    // user's alone, as every run-time file of the programs.
    std::filesystem::permissions(database, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // The store the NF-e component reads, with the certificate the demo
  // settings name (CONF_NFE: serial and password of both companies).
  const std::filesystem::path certificados = folder / "Certificados";
  if (!std::filesystem::exists(certificados / "CurrentUser" / "My")) {
    nfe::GravarCertificadoDemo(certificados, kCertificadoDemo);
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
