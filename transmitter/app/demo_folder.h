// The demo installation uplinker runs on when asked with --demo: a folder with
// a "varejon.ini" that points at an embedded database built from the shared
// schema and demo data in db/. Free functions; one caller at a time per folder.
#pragma once

#include <filesystem>

namespace transmitter {

// The folder holding the schema and demo data scripts this build came from.
std::filesystem::path ScriptsFolder();

// Makes `folder` a demo installation: creates it, builds "varejon.fdb" from
// `scripts`/schema.sql, demo_data.sql and demo_first_day.sql when the file
// does not exist yet, puts the demo signing certificate into the certificate
// store "Certificados/CurrentUser/My" when that is missing, and writes
// "varejon.ini" (section DBConfig) pointing at the database. A folder that
// has its "varejon.ini" already is left as it is, database and all.
// Throws platform::db::DbError or std::runtime_error.
void PrepararPastaDemo(const std::filesystem::path& folder,
                       const std::filesystem::path& scripts = ScriptsFolder());

}  // namespace transmitter
