#include "updater/app/upgrader_settings.h"

#include <ibase.h>
#include <openssl/sha.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <cstdio>
#include <system_error>

#include "platform/core/ascii_text.h"
#include "platform/core/file_owner.h"
#include "platform/core/paths.h"
#include "platform/core/utf8_case.h"
#include "platform/db/backup_mode.h"
#include "platform/db/engine_root.h"
#include "platform/db/error.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "updater/app/backup_files.h"
#include "platform/db/server_backup.h"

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
    // In capitals letter by letter, accented ones too: the items are matched
    // against the generated SQL as they stand.
    table.WhereFilter = platform::ToUpperUtf8(ini.ReadString(table.TableName, "WHERE"));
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
  // A host, this machine's too, names a server: its database is reached
  // through the server as the other programs reach it, never opened by this
  // process's embedded engine under the server.
  return host.empty() ? comparer::ptLocal : comparer::ptTCP;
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

namespace {

// The user the engine sees: ConnectionParams names SYSDBA when none is set.
std::string UserName(const platform::db::ConnectionParams& params) {
  return params.user.empty() ? std::string("SYSDBA") : params.user;
}

// Why the database could not be put in backup mode, said to the shop.
std::string BackupModeRefusal(const platform::db::DbError& e, const platform::db::ConnectionParams& live) {
  if (e.HasCode(isc_no_priv))
    return "O usuário " + UserName(live) + " não pode pôr o banco de dados " + live.database +
           " em modo de cópia (ALTER DATABASE BEGIN BACKUP): só o SYSDBA, o dono do banco de dados, um usuário "
           "com o papel RDB$ADMIN ou com a permissão ALTER DATABASE pode. Sem esse modo a cópia de segurança sai "
           "danificada se outro programa gravar no banco de dados durante a cópia; por isso nada foi alterado. "
           "Informe em User_Name do varejon.ini um desses usuários, ou conceda a permissão: GRANT ALTER DATABASE "
           "TO " +
           UserName(live) + ".";
  return "Não foi possível pôr o banco de dados " + live.database +
         " em modo de cópia (ALTER DATABASE BEGIN BACKUP): " + e.Message() + ". Nada foi alterado.";
}

// Said instead of a command line when the database is another user's: the
// lock folder this process knows is its own user's, so only the owner's own
// run of the update names the right one.
std::string OwnerRunsTheUpdate(const fs::path& database) {
  const std::string owner = platform::DonoDoArquivo(database);
  return "peça ao usuário " + owner + " que rode a atualização (dbupgrader) com o próprio usuário: ela mostra a "
         "linha com a pasta de travas dele (com a deste usuário, o Firebird seguiria os links que houver nela)";
}

// The command line that ends the backup mode with the engine's own tool, in
// the engine root and lock folder the programs use. Only a file of this
// machine is ever put in backup mode (a server's database is copied through
// its service manager), and it is ended as its owner: the engine run by
// anyone else (root) opens that user's lock files by their fixed names and
// follows whatever links the user left there. Root runs the whole line; the
// owner, what follows "--".
std::string EndBackupCommand(const platform::db::ConnectionParams& live, const fs::path& database) {
  const std::string isql = "isql-fb -user " + platform::db::PalavraDoShell(UserName(live)) + " " +
                           platform::db::PalavraDoShell(live.database);
  const std::string asOwner = platform::db::ComandoComoDonoDoBanco(database, isql);
  if (asOwner.empty()) return OwnerRunsTheUpdate(database);
  return "echo 'ALTER DATABASE END BACKUP;' | " + asOwner;
}

// Who may run EndBackupCommand, said before it.
std::string EndBackupRunner(const fs::path& database) {
  const std::string owner = platform::DonoDoArquivo(database);
  return " como o usuário " + owner + ", dono do banco, nunca como outro usuário nem como root (o Firebird seguiria os "
         "links da pasta de travas de " + owner + "): root roda a linha inteira, " + owner +
         " só o que vem depois de \"--\"";
}

// Copies the live file between BEGIN BACKUP and END BACKUP, so that what
// other programs write meanwhile never reaches the copy half done, then
// makes the copy a database of its own. The copy is made in `folder` under a
// temporary name, given in `copy`: never named like a backup before it is
// verified. `error` says why when it could not (and no copy is left).
bool CopyInBackupMode(const platform::db::ConnectionParams& live, const fs::path& database,
                      const fs::path& folder, const std::string& stamp, fs::path& copy, std::string& error,
                      bool& opened) {
  platform::db::Connection connection;
  try {
    platform::db::ConnectionParams params = live;
    // A connect trigger would write into the database being copied.
    params.noDbTriggers = MayAttachWithoutDatabaseTriggers(params);
    connection = platform::db::Connection::Open(params);
    opened = true;
    if (platform::db::InBackupMode(connection)) {
      error = "O banco de dados " + live.database +
              " já está em modo de cópia (ALTER DATABASE BEGIN BACKUP), de outro programa de cópia ou de uma "
              "cópia interrompida: a cópia de segurança não foi feita e nada foi alterado. Se nenhuma cópia "
              "estiver em andamento, rode a atualização de novo depois de encerrar esse modo" +
              EndBackupRunner(database) + ": " + EndBackupCommand(live, database);
      return false;
    }
  } catch (const std::exception& e) {
    error = std::string("Não foi possível abrir o banco de dados para a cópia de segurança: ") + e.what();
    return false;
  }
  // This user's own folder, checked before the database is put in backup mode.
  std::optional<BackupFolder> pasta;
  try {
    pasta.emplace(OpenBackupFolder(folder));
  } catch (const std::exception& e) {
    error = std::string("Não foi possível copiar o banco de dados: ") + e.what();
    return false;
  }
  std::optional<platform::db::BackupMode> mode;
  try {
    mode.emplace(connection);
  } catch (const platform::db::DbError& e) {
    error = BackupModeRefusal(e, live);
    return false;
  }
  try {
    // Into this user's own folder, through the descriptors made here: no name
    // in it is followed or reopened, and the copy's mode is fixed (never the
    // database file's, which is not ours to hand on).
    copy = CopyIntoFolder(*pasta, database, "incompleta_varejon_" + stamp + "_");
  } catch (const std::exception& e) {
    error = std::string("Não foi possível copiar o banco de dados: ") + e.what();
    std::error_code ec;
    if (!copy.empty()) fs::remove(copy, ec);  // a part of a copy is no way back
    return false;                             // the mode ends on the way out
  }
  try {
    mode->End();
  } catch (const std::exception& e) {
    error = "O banco de dados " + live.database + " ficou em modo de cópia (ALTER DATABASE END BACKUP falhou: " +
            e.what() + "). Nada foi alterado. Encerre esse modo" + EndBackupRunner(database) + ": " +
            EndBackupCommand(live, database);
    std::error_code ec;
    fs::remove(copy, ec);
    return false;
  }
  connection.Close();
  try {
    platform::db::FixUpCopy(copy);
  } catch (const std::exception& e) {
    error = std::string("A cópia de segurança não pôde ser preparada para abrir: ") + e.what();
    std::error_code ec;
    fs::remove(copy, ec);
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The database as a server backup's file name carries it: the backup folder
// is every database's of the server, and the copies must say whose they are,
// since the server's clean-up keeps the newest of each and removes the rest.
// The file's name without its folder and extension, each character other
// than a letter, digit or "-" as "-" ("/dados/Loja Centro.fdb": "Loja-Centro"),
// for the eye; then "_" and the first 8 hexadecimal digits of the SHA-256 of
// the whole path on the server, which tell apart what the readable part mixes
// ("loja_a.fdb" and "loja-a.fdb", "loja.fdb" in two folders, "loja.fdb" and
// "loja.gdb"). The administrator finds a database's with
// `printf '%s' PATH | sha256sum | cut -c1-8`.
std::string NameInBackupFile(const std::string& pathOnServer) {
  std::string name = pathOnServer;
  if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!plain) c = '-';
  }
  if (name.empty()) name = "banco";
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(pathOnServer.data()), pathOnServer.size(), digest);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
  return name + "_" + hex;
}

// The words of a server backup that did not happen; nothing was changed.
std::string ServerBackupFailure(const std::string& why) {
  return "A cópia de segurança pelo servidor não foi feita e nada foi alterado: " + why;
}

// The backup a server takes of its own database, into the folder on the
// server's machine that varejon.ini names. Returns "host:path" of the copy.
std::string BackupThroughServer(const platform::IniFile& varejonIni, const std::string& value, const std::string& stamp,
                                const platform::db::ConnectionParams& verifyParams, std::string& error,
                                bool& opened) {
  std::string host, pathOnServer;
  (void)platform::db::SepararServidor(value, host, pathOnServer);
  platform::db::ConnectionParams params = verifyParams;
  params.database = value;
  try {
    platform::db::Connection connection = platform::db::Connection::Open(params);
    opened = true;
    if (const std::string refusal = platform::db::MotivoSemDireitoDeBackup(connection); !refusal.empty()) {
      error = refusal;
      return {};
    }
  } catch (const std::exception& e) {
    error = std::string("Não foi possível abrir o banco de dados para a cópia de segurança: ") + e.what();
    return {};
  }
  std::string folder = std::string(platform::TrimSpace(varejonIni.ReadString("DBConfig", kChavePastaBackupServidor)));
  if (folder.empty() || folder.front() != '/') {
    error = ServerBackupFailure(
        "o varejon.ini não diz em que pasta do servidor guardá-la. Informe na seção [DBConfig] a chave " +
        std::string(kChavePastaBackupServidor) +
        " com uma pasta do servidor em que a conta do servidor grave (no servidor Firebird do Debian, "
        "/var/lib/firebird/3.0/backup) e rode a atualização de novo.");
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // A name no other run takes: the service would write over an existing file.
  std::random_device random;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06x", random() & 0xFFFFFFu);
  const std::string file = folder + "/varejon_" + NameInBackupFile(pathOnServer) + "_" + stamp + "_" + suffix + ".fbk";
  try {
    (void)platform::db::BackupPeloServidor(params, file);
  } catch (const std::exception& e) {
    error = ServerBackupFailure("o servidor " + host + " não gravou " + file + ": " + e.what());
    return {};
  }
  return host + ":" + file;
}

}  // namespace

std::string BackupDatabase(const platform::IniFile& varejonIni, const std::string& stamp,
                           const platform::db::ConnectionParams& verifyParams, std::string& error,
                           bool* databaseOpened) {
  bool opened = false;
  if (databaseOpened != nullptr) *databaseOpened = false;
  std::string value = varejonIni.ReadString("DBConfig", "DataBase");
  if (platform::db::NomeiaServidor(std::string(platform::TrimSpace(value)))) {
    const std::string copy =
        BackupThroughServer(varejonIni, std::string(platform::TrimSpace(value)), stamp, verifyParams, error, opened);
    if (databaseOpened != nullptr) *databaseOpened = opened;
    return copy;
  }
  DatabaseLocation location = SplitDatabaseValue(value);
  fs::path database(location.path);
  std::error_code ec;
  if (location.path.empty() || !fs::is_regular_file(database, ec)) {
    error = "Não foi possivel encontrar o banco de dados que para fazer o backup.\r" + location.path;
    return {};
  }
  const fs::path folder = database.parent_path() / "backup";
  platform::db::ConnectionParams live = verifyParams;
  live.database = AttachName(location);
  if (std::string refusal = SpaceRefusal(database, folder); !refusal.empty()) {
    error = refusal;
    return {};
  }
  fs::path copy;
  const bool copied = CopyInBackupMode(live, database, folder, stamp, copy, error, opened);
  if (databaseOpened != nullptr) *databaseOpened = opened;
  if (!copied) return {};
  // A copy that does not open is no way back: the update must not touch the
  // database then.
  try {
    platform::db::ConnectionParams params = verifyParams;
    params.database = copy.string();
    // A connect trigger would write into the copy that is the way back.
    params.noDbTriggers = MayAttachWithoutDatabaseTriggers(params);
    platform::db::Connection opens = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(opens);
    platform::db::Statement statement(transaction, "SELECT COUNT(*) FROM RDB$RELATIONS");
    statement.Execute();
    statement.Fetch();
  } catch (const std::exception& e) {
    error = std::string("A cópia de segurança não abre: ") + e.what();
    fs::remove(copy, ec);
    return {};
  }
  // Named like a backup only now, and never over another run's copy.
  try {
    const fs::path named = NameWithoutReplacing(copy, folder / ("varejon_" + stamp + ".gdb"));
    // Every start makes a whole copy: without this the shop's disk fills up,
    // and then no backup, so no update, is made any more.
    PruneOldBackups(folder, kBackupsKept, named);
    return named.string();
  } catch (const std::exception& e) {
    error = std::string("A cópia de segurança não pôde receber o seu nome: ") + e.what();
    fs::remove(copy, ec);
    return {};
  }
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
