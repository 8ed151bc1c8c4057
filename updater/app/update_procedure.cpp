#include "updater/app/update_procedure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/settings_rewrite_guard.h"
#include "platform/core/unreadable_file.h"
#include "platform/core/utf8_case.h"
#include "updater/app/identity_continuation.h"
#include "updater/app/ids_de_tabela_orfaos.h"
#include "updater/app/kept_objects.h"
#include "updater/app/script_outcome.h"
#include "updater/app/run_files.h"
#include "updater/app/update_database_copy.h"
#include "updater/app/structure_check.h"
#include "updater/comparer/column_alteration.h"
#include "platform/db/connection.h"
#include "platform/db/connection_failure.h"
#include "platform/db/identifier.h"

namespace updater::app {

namespace fs = std::filesystem;
using namespace updater::comparer;
using updater::engine::MaskPassword;

namespace {

constexpr size_t kMaxNameLength = 31;

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

bool ContainsIgnoreCase(const std::vector<std::string>& list, const std::string& name) {
  for (const auto& item : list)
    if (platform::EqualsIgnoreCase(item, name)) return true;
  return false;
}

// Thrown by a step that has logged its failure and set the error text: the
// run goes straight to its end. Not an std::exception, so that no library
// error is ever taken for it.
struct StepFailed {};

// "A, B, C": table names as the log and the error texts list them.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

std::string LogTimeNow() {
  platform::DateTimeParts p = platform::DecodeDateTime(platform::Now());
  return Two(p.day) + "/" + Two(p.month) + "/" + std::to_string(p.year) + " " + Two(p.hour) + ":" + Two(p.minute) +
         ":" + Two(p.second);
}

std::string BackupStampNow() {
  platform::DateTimeParts p = platform::DecodeDateTime(platform::Now());
  return std::to_string(p.year) + Two(p.month) + Two(p.day) + Two(p.hour) + Two(p.minute) + Two(p.second);
}

UpdateProcedure::UpdateProcedure(fs::path exePath, ExtractorFactory extractors, UpdateHooks hooks,
                                 platform::Dialogs* dialogs)
    : exePath_(std::move(exePath)),
      exeFolder_(exePath_.parent_path()),
      extractors_(std::move(extractors)),
      hooks_(std::move(hooks)),
      dialogs_(dialogs) {
  RegisterConnectionIBX(Registry);
  SetUpComponents();
}

UpdateProcedure::~UpdateProcedure() {
  CompararDB.SetSQLExec(nullptr);
  CompararTable.SetSQLExec(nullptr);
  LocalExec.SetDBCConnection(nullptr);
}

fs::path UpdateProcedure::LogFile() const {
  return platform::PastaExecucao(exePath_.parent_path()) / (exePath_.filename().string() + ".log");
}

void UpdateProcedure::SetUpComponents() {
  for (TDBCConnection* c : {&DDBMaster, &DDBLocal}) {
    c->SetDatabaseType(dbInterBase);
    c->SetConnectionType(cnIBX);
    c->IBServerOptions().SetSQLDialect(1);
    c->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    c->IBServerOptions().SetDBCharSet("NONE");
    // The databases' own triggers stay out of every attach of the update
    // (Connect lowers this for a user the engine refuses it to).
    c->NoDatabaseTriggers = true;
    // Every error either connection reports fails the run.
    c->OnErrorMessage = [this](const void*, const std::string& text) { erro_ = text; };
  }
  for (TDBStructure* s : {&StructMaster, &StructLocal}) s->SetDatabaseType(dbInterBase);

  LocalExec.SetDBCConnection(&DDBLocal);
  LocalExec.BreakOnError = true;
  TIBCompareOptions& execOptions = LocalExec.IBServerOptions().IBCompareOptions();
  LocalExec.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  execOptions.SetUpdateDescriptionMode(udComment);
  execOptions.UseRECONNECT = false;
  execOptions.UpdateFieldPosition = false;
  execOptions.ExtractOnlyComparedObjects = false;
  auto progress = [this](const void*, int value, int maxValue) {
    if (hooks_.progress) hooks_.progress(value, maxValue);
  };
  auto logOnly = [this](const void*, const std::string& text) { Log(text); };
  LocalExec.OnProgressUpdate = progress;
  LocalExec.OnErrorMessage = logOnly;
  LocalExec.OnBeforeStatementExecute = [this](const void*, int index) {
    // A statement the filter skipped is logged as such: the log never shows
    // a change that was not made.
    const TStatement* st = LocalExec.GetStatement(index);
    Log(std::string(st->Skip ? "#-- não executado: " : "#") + JoinLines(st->Lines));
  };

  CompararDB.DatabaseType = dbInterBase;
  CompararDB.SetDBStructureMaster(&StructMaster);
  CompararDB.SetDBStructureTarget(&StructLocal);
  CompararDB.SetSQLExec(&LocalExec);
  CompararDB.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  CompararDB.IBServerOptions().IBCompareOptions().AllowDataTypeConversion = true;
  CompararDB.IBServerOptions().IBCompareOptions().IgnoreIBEObjects = false;

  CompararTable.SetDBCConnectionMaster(&DDBMaster);
  CompararTable.SetDBCConnectionTarget(&DDBLocal);
  CompararTable.AllowedOperations = {true, true, false};
  CompararTable.SetSQLExec(&LocalExec);
  CompararTable.OnLogNextLine = logOnly;
  CompararTable.OnErrorMessage = logOnly;
  CompararTable.OnProgressUpdateTarget = progress;

  if (extractors_) {
    extractMaster_ = extractors_("ExtractMaster", &DDBMaster);
    extractLocal_ = extractors_("ExtractLocal", &DDBLocal);
  }
  for (auto* extractor : {extractMaster_.get(), extractLocal_.get()}) {
    if (extractor == nullptr) continue;
    extractor->DatabaseType = dbInterBase;
    extractor->OnProgressUpdate = progress;
    extractor->OnLogNextLine = logOnly;
    extractor->OnErrorMessage = logOnly;
    // The record of owed rows is the update's own, not the shop's structure:
    // neither compared, nor dropped, nor taken for a difference afterwards.
    extractor->OnAcceptObj = [](const void*, const std::string& name, TDbObject kind, bool& accept) {
      if (kind == dboTable && EhTabelaDoRegistro(name)) accept = false;
    };
  }
  if (extractMaster_) {
    extractMaster_->SetDBStructure(&StructMaster);
    CompararDB.SetExtractorMaster(extractMaster_.get());
  }
  if (extractLocal_) {
    extractLocal_->SetDBStructure(&StructLocal);
    CompararDB.SetExtractorTarget(extractLocal_.get());
  }
}

std::string UpdateProcedure::Scrub(std::string text) const {
  text = MaskPassword(text);
  // The settings' password never reaches the log, whatever line carries it.
  std::string password(platform::TrimSpace(varejonIni_.ReadString("DBConfig", "Password")));
  if (password.size() >= 4) {
    for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 5))
      text.replace(at, password.size(), "*****");
  }
  return text;
}

void UpdateProcedure::Log(const std::string& text, bool show) {
  std::string clean = Scrub(text);
  if (falhaLog_.empty()) {
    falhaLog_ = AppendToRunFile(LogFile(), clean + "\n");
    if (!falhaLog_.empty()) {
      // The run's record is lost from here on: the run fails, and the end
      // says why on standard error and in its box.
      if (erro_.empty()) erro_ = "#ERRO: Não foi possível gravar o log da atualização.";
      if (falhaBanco_.empty()) falhaBanco_ = falhaLog_;
    }
  }
  if (show && hooks_.status) hooks_.status(clean);
}

DatabaseLocation UpdateProcedure::ConnectionLocation(const std::string& value) const {
  // A drive letter ("C:\\...") is a path, of this machine. A `host` key of
  // DBConfig is not taken: the shop's programs reach their database by
  // DataBase alone, and the update must change the database it backed up
  // (and the update database is opened here, never through a server).
  return SplitDatabaseValue(value);
}

bool UpdateProcedure::Connect(TDBCConnection& connection, const DatabaseLocation& location, const std::string& shown,
                              std::string& error) {
  try {
    connection.ConnectionOptions.DatabaseName = location.path;
    connection.ConnectionOptions.HostName = location.host;
    connection.ConnectionOptions.Protocol = ProtocolFor(location.host);
    const bool shopOnAServer = platform::db::NomeiaServidor(
        std::string(platform::TrimSpace(varejonIni_.ReadString("DBConfig", "DataBase"))));
    if (&connection == &DDBMaster && !masterCopy_.empty() && shopOnAServer) {
      // This run's private copy of the update database, opened by this
      // process's engine while the shop's database is a server's: the
      // server's user means nothing to the copy, whose grants name none; its
      // owner's name gives every right on it.
      connection.ConnectionOptions.UserName = "SYSDBA";
      connection.ConnectionOptions.Password.clear();
      connection.ConnectionOptions.RoleName.clear();
    } else {
      connection.ConnectionOptions.UserName = varejonIni_.ReadString("DBConfig", "User_Name");
      connection.ConnectionOptions.Password = varejonIni_.ReadString("DBConfig", "Password");
      // RDB$ADMIN given at connect: the shop's user on a server database.
      connection.ConnectionOptions.RoleName = varejonIni_.ReadString("DBConfig", "RoleName");
    }
    // The trial attaches as the connection will (no user name: none).
    platform::db::ConnectionParams trial;
    trial.database = AttachName(location);
    trial.user = connection.ConnectionOptions.UserName;
    trial.password = connection.ConnectionOptions.Password;
    trial.role = connection.ConnectionOptions.RoleName;
    connection.NoDatabaseTriggers = MayAttachWithoutDatabaseTriggers(trial);
    if (!connection.NoDatabaseTriggers)
      Log("Aviso: o usuário " + (trial.user.empty() ? std::string("padrão") : trial.user) +
          " não é o SYSDBA nem o dono do banco de dados " + shown +
          ": os gatilhos de conexão do próprio banco de dados serão executados.");
    connection.SetConnected(true);
    return connection.GetConnected();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

bool UpdateProcedure::PrepareMaster(std::string& error) {
  fs::path update = DefaultUpdateDatabase(exeFolder_);
  if (!fs::is_regular_file(update)) {
    error = "Não foi possivel encontrar o banco de dados do atualizador.\r" + update.string();
    return false;
  }
  std::string value(platform::TrimSpace(varejonIni_.ReadString("DBConfig", "DbUpdate")));
  if (value.empty()) {
    // The update database ships beside these programs, on this machine: it is
    // opened here (from a private copy), never through the shop's server,
    // which may be another machine without this file.
    value = update.string();
    // Kept for later runs only where this user may rewrite the settings (the
    // installer's program folder is closed to the shop's users): the run
    // goes on with the derived value either way. Settings that do not exist
    // are never made here: the run then stops saying so.
    if (fs::exists(varejonIniPath_)) {
      varejonIni_.WriteString("DbConfig", "DbUpdate", value);
      const std::string unsaved = SaveSettingsKeepingMode(varejonIni_, varejonIniPath_);
      if (!unsaved.empty()) Log("DbUpdate não gravado (" + unsaved + "); usado " + value + ".");
    }
  }
  master_ = ConnectionLocation(value);
  masterShown_ = master_.path;
  if (ProtocolFor(master_.host) != ptLocal) return true;
  // The embedded engine attaches only a file this user may write: the run
  // works on a copy of its own, never on the installation's file.
  masterCopy_ = CopyUpdateDatabase(master_.path, error);
  if (masterCopy_.empty()) return false;
  master_ = DatabaseLocation{"", masterCopy_.string()};
  try {
    platform::db::ConnectionParams params;
    params.database = master_.path;
    if (platform::db::NomeiaServidor(std::string(platform::TrimSpace(varejonIni_.ReadString("DBConfig", "DataBase"))))) {
      params.user = "SYSDBA";  // the private copy's owner (see Connect)
    } else {
      std::string user(platform::TrimSpace(varejonIni_.ReadString("DBConfig", "User_Name")));
      if (!user.empty()) params.user = user;
      params.password = std::string(platform::TrimSpace(varejonIni_.ReadString("DBConfig", "Password")));
    }
    params.noDbTriggers = MayAttachWithoutDatabaseTriggers(params);
    platform::db::Connection::Open(params).Close();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool UpdateProcedure::ConnectMaster(std::string& error) { return Connect(DDBMaster, master_, masterShown_, error); }

bool UpdateProcedure::ConnectLocal(std::string& error) {
  const std::string value = varejonIni_.ReadString("DBConfig", "DataBase");
  const DatabaseLocation location = ConnectionLocation(value);
  return Connect(DDBLocal, location, location.path, error);
}

bool UpdateProcedure::ExtractStructure(bool master) {
  Log(master ? "Analisando estrutura do banco de dados do atualizador..."
             : "Analisando estrutura do banco de dados que será atualizado...",
      true);
  TDBStructure& structure = master ? StructMaster : StructLocal;
  TCustomExtract* extractor = master ? extractMaster_.get() : extractLocal_.get();
  structure.Clear();
  structure.SetDatabaseType(dbInterBase);
  // IBExpert's own objects ("IBE$" names) are the tool's, not the shop's
  // structure: every read leaves them out. The compare copies its own
  // switches into the containers, so the check after it would otherwise
  // read them and find a difference no run can remove.
  structure.Container().IBServerOptions().IBCompareOptions().IgnoreIBEObjects = true;
  // Read as the Firebird 2.1 the update is written for (a Firebird 3
  // database then takes its own road): an older setting would read the
  // exceptions on an attachment without a character set, and a name with
  // accents, which the engine keeps in UNICODE_FSS, would come over as its
  // UTF-8 bytes taken for WIN1252 letters.
  structure.Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  bool ok = extractor != nullptr;
  if (ok) {
    extractor->ExtractDatabase();
    ok = !extractor->GetMessages().HasErrors();
  } else {
    Log("Metadata extraction is not available in this build.");
  }
  (master ? DDBMaster : DDBLocal).SetConnected(false);
  return ok;
}

std::vector<std::string> UpdateProcedure::FilterStructureStatements() {
  std::vector<std::string> created;
  for (int i = 0; i < LocalExec.GetStatementCount(); ++i) {
    TStatement* st = LocalExec.GetStatement(i);
    // No external function is ever declared, altered or dropped here.
    if (st->ObjKind == dboFunction) st->Skip = true;
    if (st->ObjKind == dboTable && st->Operation == odbCreate) created.push_back(st->ObjName);
  }
  return created;
}

bool UpdateProcedure::OwedTablesFirst(std::vector<std::string>& newTables, const std::vector<std::string>& created) {
  const fs::path arquivoAntigo = exeFolder_ / "dbupgrader_pendentes.ini";
  platform::db::Connection local;
  std::string error;
  try {
    if (OpenDbx(false, local, error)) {
      pendentes_.emplace(local.Params());
      if (fs::exists(arquivoAntigo)) {
        PendentesArquivoAntigo antigo(arquivoAntigo, local.Params().database, IdentidadeDoBanco(local));
        if (!antigo.Tabelas().empty()) pendentesAntigos_.emplace(std::move(antigo));
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    pendentes_.reset();
  }
  if (!pendentes_) {
    erro_ = "#ERRO: Não foi possível ler no banco de dados local as tabelas novas ainda sem os registros: " + error;
    Log(erro_, true);
    return false;
  }
  newTables = pendentes_->Tabelas();
  if (pendentesAntigos_)
    for (const auto& table : pendentesAntigos_->Tabelas())
      if (!ContainsIgnoreCase(newTables, table)) newTables.push_back(table);
  if (!newTables.empty())
    Log("Tabelas novas de uma atualização anterior ainda sem os registros: " + JoinNames(newTables) + ".", true);
  for (const auto& table : created)
    if (!ContainsIgnoreCase(newTables, table)) newTables.push_back(table);
  return true;
}

bool UpdateProcedure::RecordOwedTables(const std::vector<std::string>& newTables) {
  try {
    pendentes_->Registrar(newTables);
  } catch (const std::exception& e) {
    Log(e.what());
    erro_ = "#ERRO: Não foi possível registrar no banco de dados local as tabelas novas " + JoinNames(newTables) + ".";
    Log(erro_, true);
    return false;
  }
  if (!pendentesAntigos_) return true;
  try {
    // The database holds them now: the file's record has served.
    pendentesAntigos_->Esquecer();
  } catch (const std::exception& e) {
    Log(e.what());
  }
  pendentesAntigos_.reset();
  return true;
}

void UpdateProcedure::WaitForEarlierRun() {
  marca_.reset();
  platform::db::Connection local;
  std::string error;
  try {
    if (!OpenDbx(false, local, error)) return;  // the backup says why the database does not open
    marca_.emplace(std::move(local), DescricaoDestaExecucao());
    bool avisado = false;
    while (const std::optional<std::string> anterior = marca_->AnteriorEmAndamento()) {
      // An empty name: the holder has the lock and marks itself in a moment.
      if (!avisado && !anterior->empty()) {
        Log("Outra atualização deste banco de dados está em andamento (" + *anterior +
                "); esta começa quando ela terminar...",
            true);
        avisado = true;
      }
      if (hooks_.wait) {
        hooks_.wait(1000);
      } else {
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    }
    if (avisado) Log("A outra atualização terminou.", true);
  } catch (const std::exception& e) {
    // Not fatal: a user who may not read the monitoring tables runs as
    // before this check, and the steps after say what else failed.
    Log("Não foi possível verificar se outra atualização deste banco de dados está em andamento: " +
        std::string(e.what()));
  }
}

void UpdateProcedure::FreeOrphanTableIds() {
  platform::db::Connection local;
  std::string error;
  try {
    if (OpenDbx(false, local, error)) {
      for (int64_t id : LiberarIdsDeTabelaOrfaos(local))
        Log("Identificador de tabela " + std::to_string(id) +
            " liberado: uma atualização interrompida ao criar uma tabela o deixou sem tabela.");
      return;
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Not fatal: the tables then made with such an id fail at their rows,
  // naming them, and the backup is the way back.
  Log("Não foi possível verificar os identificadores de tabela deixados por uma atualização interrompida: " + error);
}

void UpdateProcedure::ChooseServerRoad() {
  // Character sets and collations of columns, domains and parameters are part
  // of the structure the update brings over: left out, a changed one would
  // stay behind while the run reported the structure synchronised.
  CompararDB.IBServerOptions().IBCompareOptions().FldCharsetCompare = true;
  for (TDBStructure* s : {&StructMaster, &StructLocal})
    s->Container().IBServerOptions().IBCompareOptions().FldCharsetCompare = true;
  // A Firebird 3 database (ODS 12 and up) is written in Firebird 3's DDL:
  // identity columns, stored functions, and statements instead of writes to
  // the system tables, which that engine refuses.
  // The rows are read and written in the same words: a name Firebird 3
  // reserves is quoted in the table-data comparer's statements too, which
  // take their connection's setting.
  for (TDBCConnection* c : {&DDBMaster, &DDBLocal})
    if (c->IBServerOptions().DatabaseOptions().ODSMajorVersion >= 12)
      c->IBServerOptions().SetSQLServerVersion(st_Firebird_30);
  if (StructLocal.Container().IBServerOptions().DatabaseOptions().ODSMajorVersion < 12) return;
  CompararDB.IBServerOptions().SetSQLServerVersion(st_Firebird_30);
  for (TDBStructure* s : {&StructMaster, &StructLocal}) s->Container().IBServerOptions().SetSQLServerVersion(st_Firebird_30);
}

void UpdateProcedure::ExplainStructureFailure() {
  for (int i = 0; i < LocalExec.GetStatementCount(); ++i) {
    const TStatement* st = LocalExec.GetStatement(i);
    if (st->ErrorText.empty() || st->Lines.empty() || !st->Lines.front().starts_with(kNarrowingCheckMark)) continue;
    // The head line names the column and the new type, each quoted.
    const std::string& head = st->Lines.front();
    size_t from = head.find('\'');
    size_t to = from == std::string::npos ? std::string::npos : head.find('\'', from + 1);
    std::string column = to == std::string::npos ? st->ObjName : head.substr(from + 1, to - from - 1);
    size_t typeFrom = to == std::string::npos ? std::string::npos : head.find('\'', to + 1);
    size_t typeTo = typeFrom == std::string::npos ? std::string::npos : head.rfind('\'');
    std::string type = typeTo > typeFrom ? head.substr(typeFrom + 1, typeTo - typeFrom - 1) : std::string();
    erro_ += " - a coluna " + column + " tem valores que não cabem em " + type +
             " (ou nulos, onde o atualizador não os aceita); corrija esses registros e rode a atualização de novo.";
    Log("Valores de " + column + " não cabem em " + type + ": a coluna não foi alterada.", true);
    return;
  }
  // Objects no update brings over may be what the script tripped on.
  std::string error;
  platform::db::Connection master;
  platform::db::Connection local;
  if (!OpenDbx(true, master, error) || !OpenDbx(false, local, error)) return;
  try {
    std::vector<StructureDifference> missing = CompareUnmodelledObjects(master, local);
    if (missing.empty()) return;
    for (const auto& d : missing) Log("Não trazido pela atualização: " + d.kind + " " + d.name);
    erro_ += " - a atualização não traz: " + DescribeDifferences(missing) + ".";
  } catch (const std::exception& e) {
    Log(e.what());
  }
}

bool UpdateProcedure::FindWhatHoldsData() {
  kept_.clear();
  replaced_.clear();
  std::string error;
  try {
    platform::db::Connection local;
    if (OpenDbx(false, local, error)) {
      kept_ = FindDataToKeep(StructMaster.Container(), StructLocal.Container(), local);
      replaced_ = FindDataTheUpdateReplaces(StructMaster.Container(), StructLocal.Container(), local);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error.empty()) return true;
  // Unread, a table's rows could be dropped unsaid: nothing changes.
  Log(error);
  erro_ = "#ERRO: Não foi possível conferir os dados das tabelas e colunas que o atualizador não tem.";
  Log(erro_, true);
  return false;
}

void UpdateProcedure::SayWhatTheScriptLeft() {
  // Each definition commits on its own: what ran before the failing one
  // stays, and the shop must know exactly what.
  const std::vector<std::string> written = StatementsWritten(LocalExec);
  if (written.empty()) {
    Log("Nada da estrutura foi gravado no banco de dados antes do erro.");
    return;
  }
  Log("A estrutura parou no meio; ficou gravado no banco de dados (" + std::to_string(written.size()) +
      (written.size() == 1 ? " comando" : " comandos") + "):");
  for (const auto& line : written) Log("  gravado: " + line);
  if (!backup_.empty()) Log("O banco de dados de antes da atualização é a cópia de segurança " + backup_ + ".");
  // The backup's path stays in the log: this text is shown in capitals, and
  // a path in capitals names another file.
  erro_ += " - ficaram gravados " + std::to_string(written.size()) +
           (written.size() == 1 ? " comando" : " comandos") +
           " da estrutura antes do erro (listados no log, com a cópia de segurança do banco de dados de antes).";
}

void UpdateProcedure::SayWhatTheStructureLeft() {
  // The structure committed before the rows were copied: the log must not
  // leave an error about rows or generators read as if the database were as
  // it was. The error itself stays the step's own.
  std::string text = "a estrutura do banco de dados já ficou atualizada antes do erro";
  if (pendentes_ && !pendentes_->Vazia())
    text += "; faltam os registros das tabelas novas " + JoinNames(pendentes_->Tabelas()) +
            ", que a próxima atualização traz";
  Log("A" + text.substr(1) + ".", true);
  if (!backup_.empty()) Log("O banco de dados de antes da atualização é a cópia de segurança " + backup_ + ".");
}

void UpdateProcedure::CheckUpdatedStructure() {
  Log("Conferindo a estrutura do banco de dados atualizado...", true);
  if (!ExtractStructure(true) || !ExtractStructure(false)) {
    erro_ = "#ERRO: Não foi possível analisar a estrutura dos bancos de dados depois da atualização.";
    Log(erro_, true);
    return;
  }
  ChooseServerRoad();
  std::vector<StructureDifference> differences =
      CompareStructures(StructMaster.Container(), StructLocal.Container(), kept_);
  platform::db::Connection master;
  platform::db::Connection local;
  std::string error;
  if (!OpenDbx(true, master, error) || !OpenDbx(false, local, error)) {
    erro_ = "#ERRO: Não foi possível conferir a estrutura depois da atualização: " + error;
    Log(erro_, true);
    return;
  }
  for (auto& d : CompareUnmodelledObjects(master, local)) differences.push_back(std::move(d));
  if (differences.empty()) {
    Log("Estrutura conferida: igual à do banco de dados do atualizador.");
    return;
  }
  for (const auto& d : differences) Log("Diferença depois da atualização: " + d.kind + " " + d.name);
  erro_ = "#ERRO: A estrutura do banco de dados ainda difere da do atualizador: " + DescribeDifferences(differences) + ".";
  Log(erro_, true);
}

bool UpdateProcedure::CheckConfiguredNames(const std::vector<TSystemTable>& tables) {
  for (const auto& table : tables) {
    std::vector<std::string> names = {table.TableName};
    // An empty item (a trailing comma) names no column and is passed over.
    if (!table.KeyFields.empty())
      for (const auto& key : SplitList(',', table.KeyFields))
        if (!platform::TrimSpace(key).empty()) names.emplace_back(platform::TrimSpace(key));
    for (const auto& name : names) {
      if (!platform::db::IsPlainIdentifier(name, kMaxNameLength)) {
        erro_ = "#ERRO: Nome inválido em dbupgrader.ini: " + name;
        Log(erro_, true);
        return false;
      }
    }
  }
  return true;
}

std::string UpdateProcedure::FirstCompareError() {
  for (const auto& message : CompararTable.Messages().Items()) {
    if (message.Kind != 2) continue;
    // One line: the outcome line of the log must stay one line.
    std::string text = message.Text.substr(0, message.Text.find_first_of("\r\n"));
    return text.empty() ? "erro sem descrição" : text;
  }
  return "a comparação não foi concluída";
}

bool UpdateProcedure::TableCompareSucceeded() {
  bool ok = CompararTable.Compare();
  // A merge that reported errors is no success, whatever rows it produced.
  return ok && CompararTable.ErrorCount() == 0;
}

bool UpdateProcedure::KeepAttachedForRows() {
  for (TDBCConnection* connection : {&DDBMaster, &DDBLocal}) {
    try {
      if (!connection->GetConnected()) connection->SetConnected(true);
    } catch (const std::exception& e) {
      if (erro_.empty()) erro_ = std::string("#ERRO: ") + e.what();
    }
    if (!connection->GetConnected()) {
      if (erro_.empty()) erro_ = "#ERRO: Não foi possível conectar aos bancos de dados para copiar os registros.";
      Log(erro_, true);
      return false;
    }
  }
  return true;
}

void UpdateProcedure::SkipTableConnect(bool skip) {
  for (int i = 0; i < LocalExec.GetStatementCount(); ++i)
    if (TStatement* st = LocalExec.GetStatement(i); st->StatType == stConnect) st->Skip = skip;
}

void UpdateProcedure::SaveScript(const std::string& fileName) {
  std::vector<std::string> lines;
  LocalExec.GetScriptText(lines, true);
  std::string text;
  for (const auto& line : lines) text += Scrub(line) + "\r\n";
  const fs::path file = platform::ArquivoDeExecucao(exeFolder_, fileName);
  const std::string failure = WriteRunFile(file, text);
  if (failure.empty()) {
    Log("Script gravado em " + file.string() + ".");
    return;
  }
  Log(failure, true);
  if (falhaBanco_.empty()) falhaBanco_ = failure;
}

void UpdateProcedure::SyncConfiguredTable(const TSystemTable& table) {
  const std::string& t = table.TableName;
  Log("Comparando a tabela " + t + "...", true);
  bool hasData = false;
  CompararTable.SetTableNameMaster(t);
  CompararTable.SetTableNameTarget(t);
  CompararTable.CustomKeyFields.clear();
  if (!table.KeyFields.empty())
    for (const auto& key : SplitList(',', table.KeyFields))
      if (!platform::TrimSpace(key).empty()) CompararTable.CustomKeyFields.push_back(platform::ToUpper(platform::TrimSpace(key)));
  engine::TDataCompareOperations ops{table.AllowInsert, table.AllowUpdate, table.AllowDelete};
  if (ops.Empty()) ops = {true, true, false};
  CompararTable.AllowedOperations = ops;
  std::vector<std::string> filters = table.WhereFilter.empty() ? std::vector<std::string>{}
                                                               : SplitList(',', table.WhereFilter);
  CompararTable.TrimCharFields = true;
  CompararTable.SetUpdateImmediately(false);
  if (!TableCompareSucceeded()) {
    erro_ = "#ERRO: Erro ao comparar a tabela " + t + ".";
    return;
  }
  for (int i = 0; i < LocalExec.GetStatementCount(); ++i) {
    TStatement* st = LocalExec.GetStatement(i);
    std::string text = st->Text();
    for (const auto& filter : filters) {
      if (!filter.empty() && text.find(filter) != std::string::npos) {
        st->Skip = true;
        break;
      }
    }
    if (!hasData && (text.find("INSERT") != std::string::npos || text.find("DELETE") != std::string::npos ||
                     text.find("UPDATE") != std::string::npos))
      hasData = true;
  }
  if (hasData) {
    Log("Executando sincronismo da tabela " + t + "...", true);
    SkipTableConnect(true);
    if (!LocalExec.Execute()) {
      SkipTableConnect(false);
      SaveScript("Script_Tables.SQL");
      std::vector<std::string> lines;
      LocalExec.GetScriptText(lines, true);
      Log("Erro ao atualizar a tabela " + t + ".", true);
      Log("inicio script----------------------------------------");
      Log(JoinLines(lines));
      Log("fim script----------------------------------------");
      erro_ = "#ERRO: Erro ao atualizar a tabela " + t + ".";
      return;
    }
    Log("Tabela " + t + " atualizada com sucesso\"", true);
  }
  // Also when nothing was copied this time: an identity an earlier update
  // left behind its rows is brought forward. The compare's reads end first.
  try {
    if (DDBLocal.InTransaction()) DDBLocal.Commit();
  } catch (const std::exception& e) {
    Log(e.what());
  }
  ContinueIdentities({t});
}

UpdateProcedure::NewTableRows UpdateProcedure::SyncNewTable(const std::string& t) {
  Log("Comparando a tabela " + t + "...", true);
  CompararTable.SetTableNameMaster(t);
  CompararTable.SetTableNameTarget(t);
  CompararTable.TrimCharFields = true;
  CompararTable.SetUpdateImmediately(false);
  CompararTable.CustomKeyFields.clear();
  // Its rows are owed whatever the last reference table allowed (deletes
  // alone would copy nothing and still call the table updated).
  CompararTable.AllowedOperations = {true, true, false};
  if (!TableCompareSucceeded()) {
    // Its rows are still owed: a compare that met an error wrote none of
    // them, so the run cannot end well, and the table stays owed.
    erroNaoComparada_ = "#ERRO: Erro ao comparar a tabela " + t + ": " + FirstCompareError() + ".";
    Log(erroNaoComparada_, true);
    return NewTableRows::kNotCompared;
  }
  Log("Executando sincronismo da tabela " + t + "...", true);
  SkipTableConnect(true);
  if (!LocalExec.Execute()) {
    Log("Erro ao atualizar a tabela " + t + ".", true);
    erro_ = "#ERRO: Erro ao atualizar a tabela " + t + ".";
    return NewTableRows::kFailed;
  }
  Log("Tabela " + t + " atualizada com sucesso!", true);
  return NewTableRows::kCopied;
}

void UpdateProcedure::SyncNewTables(const std::vector<std::string>& tables) {
  constexpr size_t kTablesPerCommit = 100;
  std::vector<std::string> held;    // copied, or passed over, since the last commit
  std::vector<std::string> copied;  // the tables of `held` that received rows
  auto commit = [&]() {
    if (!CommitHeldRows(held)) return false;
    // Before they leave the record: a run stopped in between leaves them owed,
    // and the next one moves their identities.
    if (!ContinueIdentities(copied)) return false;
    pendentes_->Quitar(held);
    held.clear();
    copied.clear();
    return true;
  };
  erroNaoComparada_.clear();
  LocalExec.HoldDataCommit = true;
  try {
    for (const auto& table : tables) {
      // A table that failed, or whose compare failed, stays owed; the next
      // tables still get their rows.
      const NewTableRows rows = SyncNewTable(table);
      if (rows == NewTableRows::kCopied) held.push_back(table);
      if (rows == NewTableRows::kCopied) copied.push_back(table);
      // What the tables before a failing one copied is kept, as it is when
      // each table commits on its own.
      if ((!erro_.empty() || held.size() == kTablesPerCommit) && !commit()) break;
      if (!erro_.empty()) break;
    }
    if (erro_.empty()) commit();
    if (erro_.empty() && !erroNaoComparada_.empty()) erro_ = erroNaoComparada_;
  } catch (...) {
    LocalExec.HoldDataCommit = false;
    throw;
  }
  LocalExec.HoldDataCommit = false;
}

bool UpdateProcedure::CommitHeldRows(const std::vector<std::string>& tables) {
  try {
    if (DDBLocal.InTransaction()) DDBLocal.Commit();
    return true;
  } catch (const std::exception& e) {
    Log(e.what());
    if (erro_.empty()) erro_ = "#ERRO: Erro ao gravar os registros das tabelas " + JoinNames(tables) + ".";
    Log(erro_, true);
    return false;
  }
}

bool UpdateProcedure::ContinueIdentities(const std::vector<std::string>& tables) {
  if (tables.empty()) return true;
  std::string table;
  try {
    const platform::db::Connection& master = Attachment(DDBMaster);
    const platform::db::Connection& local = Attachment(DDBLocal);
    for (const auto& name : tables) {
      table = name;
      for (const IdentidadeContinuada& moved : ContinuarIdentidades(master, local, name))
        Log("Identidade da coluna " + name + "." + moved.coluna + " avançada de " + std::to_string(moved.de) +
            " para " + std::to_string(moved.para) + ".");
    }
    return true;
  } catch (const std::exception& e) {
    Log(e.what());
    const std::string text = "#ERRO: Não foi possível ajustar a coluna de identidade da tabela " + table + ".";
    if (erro_.empty()) erro_ = text;  // an error of the rows themselves says more
    Log(text, true);
    return false;
  }
}

const platform::db::Connection& UpdateProcedure::Attachment(TDBCConnection& connection) {
  auto* database = dynamic_cast<TDBCIBXDatabase*>(connection.Database());
  if (database == nullptr || !database->IBDatabase().Connected())
    throw std::runtime_error("O banco de dados " + connection.ConnectionOptions.DatabaseName + " não está conectado.");
  return database->IBDatabase().Connection();
}

bool UpdateProcedure::OpenDbx(bool master, platform::db::Connection& connection, std::string& error) {
  std::string value(platform::TrimSpace(varejonIni_.ReadString("DBConfig", master ? "DbUpdate" : "DataBase")));
  try {
    if (master && !fs::is_regular_file(DefaultUpdateDatabase(exeFolder_)))
      throw std::runtime_error("Não foi possivel encontrar o banco de dados do atualizador.\r" +
                               DefaultUpdateDatabase(exeFolder_).string());
    DatabaseLocation location = SplitDatabaseValue(value);
    if (!value.empty() && value.find(':') == 1) location.host.clear();
    // The update database is read where this run attached it.
    if (master) {
      location = master_;
      value = masterShown_;
    }
    platform::db::ConnectionParams params;
    params.database = AttachName(location);
    // As the run's own connection to that database attached (Connect): the
    // same user, password and role.
    const TConnectionOptions& options = (master ? DDBMaster : DDBLocal).ConnectionOptions;
    std::string user = options.UserName.empty() ? varejonIni_.ReadString("DBConfig", "User_Name") : options.UserName;
    if (!user.empty()) params.user = user;
    params.password = options.UserName.empty() ? varejonIni_.ReadString("DBConfig", "Password") : options.Password;
    params.role = options.UserName.empty() ? varejonIni_.ReadString("DBConfig", "RoleName") : options.RoleName;
    params.charset = "NONE";
    params.dialect = 3;  // generator values beyond 32 bits
    params.noDbTriggers = (master ? DDBMaster : DDBLocal).NoDatabaseTriggers;
    connection = platform::db::Connection::Open(params);
    return true;
  } catch (const std::exception& e) {
    error = std::string(master ? "ConectarMasterDbx =>" : "ConectarLocalDbx =>") + e.what() + "\r" + value;
    return false;
  }
}

void UpdateProcedure::CopyGenerators(const std::vector<std::string>& generators) {
  if (generators.empty()) return;
  platform::db::Connection master;
  platform::db::Connection local;
  std::string error;
  erro_.clear();
  if (!OpenDbx(true, master, error)) {
    erro_ = "#ERRO: Erro no sincronismo, Master, dos generators de sistema " + error + "...";
    Log(erro_, true);
    return;
  }
  if (!OpenDbx(false, local, error)) {
    erro_ = "#ERRO: Erro no sincronismo, Local, dos generators de sistema " + error + "...";
    Log(erro_, true);
    return;
  }
  for (const auto& name : generators) {
    std::optional<int64_t> value = ReadGenerator(master, name);
    if (!value) continue;  // the master lacks it
    std::string setError;
    switch (SetGenerator(local, name, *value, setError)) {
      case SetGeneratorResult::kSet: break;
      case SetGeneratorResult::kKeptHigher:
        Log("Generator " + name + " mantido: o valor local é maior que o do atualizador.");
        break;
      case SetGeneratorResult::kFailed:
        ShowBox(setError);
        erro_ = "#ERRO: Erro no sincronismo do Generator: " + name;
        return;
    }
  }
}

void UpdateProcedure::ExplicaFalhaBanco() {
  const std::optional<platform::db::FalhaConexao> falha = platform::db::DiagnosticarConexao(exeFolder_);
  if (!falha) return;
  falhaBanco_ = falha->Texto('\r');
  Log(falha->Texto());
}

void UpdateProcedure::ShowBox(const std::string& text) {
  // Nobody waits on a box when the run is unattended: it is logged instead.
  if (dialogs_ != nullptr && dialogs_->Alerta(text, platform::kAlertaErro) != platform::kMrNone) return;
  Log("[Mensagem] " + text);
}

bool UpdateProcedure::Run() {
  success_ = false;
  erro_.clear();
  falhaBanco_.clear();
  falhaLog_.clear();
  pendentes_.reset();
  pendentesAntigos_.reset();
  master_ = {};
  masterShown_.clear();
  masterCopy_.clear();
  backup_.clear();
  kept_.clear();
  dropped_.clear();
  lostData_.clear();
  varejonIniPath_ = platform::ArquivoVarejonIni(exeFolder_);
  varejonIni_ = platform::IniFile::Load(varejonIniPath_);
  upgraderIni_ = platform::IniFile::Load(exeFolder_ / "dbupgrader.ini");
  std::vector<std::string> newTables;
  std::vector<std::string> generators;
  std::vector<TSystemTable> tables;
  std::exception_ptr failure;
  try {
    Log("[****Inicio da atualização:" + LogTimeNow() + "****]");
    if (!erro_.empty()) throw StepFailed{};  // no log, no run
    if (!CheckBeforeTheBackup(tables)) throw StepFailed{};
    WaitForEarlierRun();
    Log("Fazendo cópia de segurança antes da atualização do banco de dados...", true);
    std::string backupError;
    platform::db::ConnectionParams verify;
    std::string user = varejonIni_.ReadString("DBConfig", "User_Name");
    if (!user.empty()) verify.user = user;
    verify.password = varejonIni_.ReadString("DBConfig", "Password");
    // RDB$ADMIN given at connect is what lets a shop user back up a server's database.
    verify.role = varejonIni_.ReadString("DBConfig", "RoleName");
    bool databaseOpened = false;
    std::string backup = BackupDatabase(varejonIni_, BackupStampNow(), verify, backupError, &databaseOpened);
    if (hooks_.foreground) hooks_.foreground();
    if (backup.empty()) {
      // The reason goes to the window too: the run changed nothing, and the
      // shop must know what to fix before the next one.
      if (!backupError.empty()) Log(backupError, true);
      if (!databaseOpened) ExplicaFalhaBanco();
      if (falhaBanco_.empty()) falhaBanco_ = backupError;
      erro_ = "#ERRO: Não foi possível fazer a cópia de segurança antes da atualização.";
      Log(erro_, true);
      throw StepFailed{};
    }
    backup_ = backup;
    Log("Cópia de segurança do banco de dados: " + backup, true);
    Log("Inicializando as conexões com os banco de dados...", true);
    std::string error;
    if (!erro_.empty()) throw StepFailed{};
    if (!ConnectMaster(error)) {
      if (erro_.empty()) erro_ = error;
      Log("#ERRO: Não foi possível conectar ao banco de dados do Zorazozezuv!", true);
      throw StepFailed{};
    }
    Log("Conexão com banco de dados do Zorazozezuv conectado com sucesso!", true);
    if (!ConnectLocal(error)) {
      if (erro_.empty()) erro_ = error;
      ExplicaFalhaBanco();
      Log("#ERRO: Não foi possível conectar ao banco de dados Local!", true);
      throw StepFailed{};
    }
    Log("Conexão com banco de dados Local conectado com sucesso!", true);

    std::string temp = platform::GetTempDirectory();
    CompararTable.SetScriptFileName(temp + "result.sql");
    for (const auto& name : {CompararTable.ScriptFileName(), CompararTable.BlobFileName})
      std::ofstream(name, std::ios::binary | std::ios::trunc);
    Log("BlobFileName=>" + CompararTable.BlobFileName);
    Log("ScriptFileName=>" + CompararTable.ScriptFileName());

    // A structure read only in part must never be compared: the script
    // would drop what the extraction missed.
    if (!ExtractStructure(true) || !ExtractStructure(false)) {
      erro_ = "#ERRO: Não foi possível analisar a estrutura dos bancos de dados.";
      Log(erro_, true);
      throw StepFailed{};
    }
    ChooseServerRoad();
    if (!FindWhatHoldsData()) throw StepFailed{};
    Log("Comparando a estrutura dos banco de dados...", true);
    CompararDB.OnBeforeCompare = [this](const void*) { HideFromTheCompare(kept_, StructLocal.Container()); };
    CompararDB.Compare();
    CompararDB.OnBeforeCompare = nullptr;
    SkipDropsOfKept(LocalExec, kept_, StructLocal.Container());
    for (const auto& kept : kept_)
      Log("Mantida com os seus dados (o banco de dados do atualizador não a tem): " + DescribeKept(kept) + ".", true);
    // Said before the script runs: the update's own definition of these
    // cannot hold what they hold.
    for (const auto& replaced : replaced_)
      Log("Perde os seus dados nesta atualização: " + DescribeReplaced(replaced) + ".", true);
    if (!OwedTablesFirst(newTables, FilterStructureStatements())) throw StepFailed{};
    for (const auto& table : newTables) generators.push_back("GEN_" + table + "_0");

    for (const auto& table : tables) generators.push_back("GEN_" + table.TableName + "_0");
    for (int i = 0; i < LocalExec.GetStatementCount(); ++i) {
      TStatement* st = LocalExec.GetStatement(i);
      // Every generator the master has and the target lacks is created (at 0):
      // triggers and procedures call them. Only the per-table generators of
      // the list are otherwise altered, dropped or given values.
      if (st->ObjKind == dboGenerator)
        st->Skip = st->Operation != odbCreate && !ContainsIgnoreCase(generators, st->ObjName);
    }

    FreeOrphanTableIds();
    // Recorded before the structure commit creates the tables: whatever stops
    // this run from here on leaves their rows owed to the next one.
    if (!RecordOwedTables(newTables)) throw StepFailed{};
    Log("Executando atualização no banco de dados, AGUARDE...", true);
    if (!LocalExec.Execute()) {
      SaveScript("Script_Struct.SQL");
      erro_ = "#ERRO: Erro ao executar a sincronização de estrutura do banco de dados:" +
              std::to_string(LocalExec.ErrorCount());
      ExplainStructureFailure();
      SayWhatTheScriptLeft();
      throw StepFailed{};
    }
    dropped_ = DropsWritten(LocalExec, StructMaster.Container());
    for (const auto& replaced : replaced_)
      if (DropWritten(LocalExec, replaced.table, replaced.column)) lostData_.push_back(DescribeReplaced(replaced));
    Log("Estrutura do banco de dados local sincronizada!", true);
    if (!KeepAttachedForRows()) throw StepFailed{};

    for (const auto& table : tables) {
      SyncConfiguredTable(table);
      if (erro_.starts_with("#ERRO: Erro ao atualizar")) break;
    }
    if (!erro_.empty()) {
      SayWhatTheStructureLeft();
      throw StepFailed{};
    }
    SyncNewTables(newTables);
    if (!erro_.empty()) {
      SayWhatTheStructureLeft();
      throw StepFailed{};
    }
    Log("Sincronismo das tabelas e da estrutura do BD, OK!!");
    // The check after the run reads both databases through fresh attachments.
    DDBMaster.SetConnected(false);
    DDBLocal.SetConnected(false);

    CopyGenerators(generators);
    if (!erro_.empty()) SayWhatTheStructureLeft();
    if (erro_.empty()) CheckUpdatedStructure();
    // The database is done with: a run waiting for this one may begin.
    marca_.reset();
    if (erro_.empty()) {
      Log("Banco de dados sincronizado com sucesso!", true);
      if (hooks_.wait) hooks_.wait(1000);
    }
  } catch (const StepFailed&) {
    // The end of a failed step: the end below reports it.
  } catch (const std::exception& e) {
    // Anything a step raises fails the run: it is never reported as success.
    if (erro_.empty()) erro_ = std::string("#ERRO: ") + e.what();
    Log(e.what(), true);
  } catch (...) {
    if (erro_.empty()) erro_ = "#ERRO: falha inesperada na atualização.";
    failure = std::current_exception();
  }
  Finish();
  if (failure) std::rethrow_exception(failure);
  return success_;
}

bool UpdateProcedure::CheckBeforeTheBackup(std::vector<TSystemTable>& tables) {
  // Read as empty, dbupgrader.ini names no reference table, and the run
  // would end in success without their rows.
  const fs::path upgraderIni = exeFolder_ / "dbupgrader.ini";
  if (const auto negada = platform::LeituraNegadaDe(upgraderIni)) {
    erro_ = "#ERRO: " + platform::TextoArquivoIlegivel(upgraderIni, negada->motivo, negada->grupo);
    Log(erro_, true);
    return false;
  }
  tables = ReadConfiguredTables(upgraderIni_);
  for (auto& table : tables) table.TableName = std::string(platform::TrimSpace(table.TableName));
  if (!CheckConfiguredNames(tables)) return false;
  // A plain name is the database's name in capitals (dialect 1 quotes none):
  // "clientes" names CLIENTES, its rows and its generator GEN_CLIENTES_0;
  // the key columns likewise (SyncConfiguredTable).
  for (auto& table : tables) table.TableName = platform::ToUpper(table.TableName);
  std::string error;
  if (!PrepareMaster(error)) {
    if (erro_.empty()) erro_ = error;
    Log(error);
    Log("#ERRO: Não foi possível conectar ao banco de dados do Zorazozezuv!", true);
    return false;
  }
  return erro_.empty();
}

void UpdateProcedure::ClearUpdateFlag() {
  // Read as empty, the file would be saved back with Atualizar alone, and
  // the database's name and user lost.
  if (const auto negada = platform::LeituraNegadaDe(varejonIniPath_)) {
    Log("Atualizar não foi zerado: " + platform::TextoArquivoIlegivel(varejonIniPath_, negada->motivo, negada->grupo));
    return;
  }
  platform::IniFile ini = platform::IniFile::Load(varejonIniPath_);
  ini.WriteString("DBConfig", "Atualizar", "0");
  const std::string unsaved = SaveSettingsKeepingMode(ini, varejonIniPath_);
  if (!unsaved.empty()) Log("Atualizar não foi zerado (" + unsaved + "); nada deste sistema lê esse pedido.");
}

void UpdateProcedure::Finish() {
  try {
    DDBMaster.SetConnected(false);
    DDBLocal.SetConnected(false);
    marca_.reset();
  } catch (...) {
  }
  if (!masterCopy_.empty()) {
    std::error_code ec;
    fs::remove(masterCopy_, ec);
  }
  if (erro_.empty() && !falhaLog_.empty()) erro_ = "#ERRO: Não foi possível gravar o log da atualização.";
  if (erro_.empty() && pendentes_ && !pendentes_->Vazia()) {
    // Never a success while a new table still waits for its rows.
    erro_ = "#ERRO: Faltam os registros das tabelas novas " + JoinNames(pendentes_->Tabelas()) + ".";
    Log(erro_, true);
  }
  // The closing lines say what the shop's database lost and what it kept.
  if (!dropped_.empty()) {
    Log("Removido do banco de dados (o atualizador não o tem): " + std::to_string(dropped_.size()) +
        (dropped_.size() == 1 ? " objeto" : " objetos"));
    for (const auto& line : dropped_) Log("  removido: " + line);
  }
  for (const auto& line : lostData_) Log("  removido com os seus dados: " + line);
  for (const auto& kept : kept_) Log("Mantida com os seus dados: " + DescribeKept(kept));
  if (!erro_.empty()) {
    // Our own "#ERRO:" texts go in capitals; a connection's text names files
    // and is shown as written (an upper-cased path names another file).
    // A log this run could not write is no file to send: the message itself
    // is what support gets then.
    const std::string pedido =
        falhaLog_.empty() ? "Envie o arquivo " + LogFile().string() + " para o suporte.\r"
                          : "O registro " + LogFile().string() +
                                " não pôde ser gravado: copie esta mensagem inteira para o suporte.\r";
    std::string texto = "Erro na atualização do banco de dados." + pedido +
                        (erro_.starts_with("#ERRO") ? platform::ToUpperUtf8(erro_) : erro_);
    if (!falhaBanco_.empty()) texto += "\r\r" + falhaBanco_;
    // Standard error hears it always, also when no box can be shown.
    std::string linhas = texto;
    std::replace(linhas.begin(), linhas.end(), '\r', '\n');
    std::fprintf(stderr, "%s\n", linhas.c_str());
    ShowBox(texto);
    Log("#ERRO:" + erro_);
  } else {
    // Every file step of a successful end comes before its marker, and none
    // fails it: the database is updated whatever they meet.
    std::error_code ec;
    fs::remove(CompararTable.ScriptFileName(), ec);
    fs::remove(CompararTable.BlobFileName, ec);
    ClearUpdateFlag();
    for (const char* name : {"frontdesk", "frontdesk.exe"}) {
      fs::path host = exeFolder_ / name;
      if (fs::is_regular_file(host, ec)) {
        if (hooks_.startHost && !hooks_.startHost(host)) Log("Não foi possível iniciar " + host.string());
        break;
      }
    }
    Log("#SUCESSO#");
    success_ = true;
  }
  Log("[****Fim da atualização:" + LogTimeNow() + "****]");
}

}  // namespace updater::app
