// UpdateProcedure: dbupgrader's whole run, from the backup to the hand-off:
// back the local database up, connect to the update database (master) and
// the local one (target), extract both structures, compare them and run the
// structure script, merge the rows of the configured reference tables and
// of the new tables (first those whose rows an earlier run still owes, see
// TabelasPendentes), copy the generator values of those tables, log the
// outcome and start the host program. One error text decides every branch:
// once set, the remaining steps are skipped and the end reports it. The
// form binds its label and gauge to the hooks; nothing here needs a screen.
// Single-threaded (the caller's user-interface thread).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/ini_file.h"
#include "updater/app/kept_objects.h"
#include "updater/app/pendentes_arquivo_antigo.h"
#include "updater/app/atualizacao_em_andamento.h"
#include "updater/app/tabelas_pendentes.h"
#include "updater/app/upgrader_settings.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/comparer/custom_extract.h"
#include "updater/comparer/db_structure.h"
#include "updater/engine/db_comparer.h"
#include "updater/engine/sql_exec.h"
#include "updater/engine/table_data_comparer.h"

namespace updater::app {

// Makes the metadata extractor of one database; it reads through
// `connection` into whatever structure it is given.
using ExtractorFactory = std::function<std::unique_ptr<comparer::TCustomExtract>(
    const std::string& name, comparer::TDBCCustomConnection* connection)>;

struct UpdateHooks {
  std::function<void(const std::string& text)> status;  // the status label
  std::function<void(int value, int maxValue)> progress;
  // Starts the host program; true when it started.
  std::function<bool(const std::filesystem::path& program)> startHost;
  // Waits the pause before the end (1000 ms in the program).
  std::function<void(int milliseconds)> wait;
  // Brings the window to the front once the backup copy is taken (a long
  // copy may have let another window come forward).
  std::function<void()> foreground;
};

class UpdateProcedure {
 public:
  // `exePath`: the running program (its folder holds varejon.ini and
  // dbupgrader.ini; the log, this program's name + ".log", and the scripts a
  // failure leaves go to the run-time folder). `dialogs` may be null: the
  // final box is then only logged.
  UpdateProcedure(std::filesystem::path exePath, ExtractorFactory extractors, UpdateHooks hooks,
                  platform::Dialogs* dialogs);
  ~UpdateProcedure();

  // The whole run; true when it ended with "#SUCESSO#".
  bool Run();
  const std::string& Erro() const { return erro_; }
  std::filesystem::path LogFile() const;

  // The components, as the form holds them.
  comparer::TDBCConnectionRegistry Registry;
  comparer::TDBCConnection DDBMaster{Registry, "DDBMaster"};
  comparer::TDBCConnection DDBLocal{Registry, "DDBLocal"};
  comparer::TDBStructure StructMaster{"StructMaster"};
  comparer::TDBStructure StructLocal{"StructLocal"};
  engine::TIBSQLExec LocalExec{"LocalExec"};
  engine::TDBComparer CompararDB{"CompararDB"};
  engine::TTableDataComparer CompararTable{"CompararTable"};

  // Log (text, show): appended to the log file; shown on the status label
  // too when `show`. Known passwords never reach the file. A log that cannot
  // be written fails the run (standard error and the final box say why);
  // it never throws.
  void Log(const std::string& text, bool show = false);

 private:
  void SetUpComponents();
  // What can be checked before the backup copy, so that a run bound to fail
  // copies nothing: the names of dbupgrader.ini and the update database
  // (found, copied for this run and attached once). False with the error set.
  bool CheckBeforeTheBackup(std::vector<TSystemTable>& tables);
  // The update database this run attaches: DbUpdate, or the value derived
  // from the installation (kept in varejon.ini where that may be written);
  // one the embedded engine opens is attached through a private copy.
  bool PrepareMaster(std::string& error);
  bool ConnectMaster(std::string& error);
  bool ConnectLocal(std::string& error);
  // Where a database value of varejon.ini is attached (host:path or a path
  // of this machine).
  DatabaseLocation ConnectionLocation(const std::string& value) const;
  // Attaches `connection` to `location`; `shown` names the database in the log.
  bool Connect(comparer::TDBCConnection& connection, const DatabaseLocation& location, const std::string& shown,
               std::string& error);
  bool ExtractStructure(bool master);
  // Compare options chosen by the target database's engine.
  void ChooseServerRoad();
  // The target read again and compared with the master: any difference
  // fails the run, naming it.
  void CheckUpdatedStructure();
  // The tables and columns the update database lacks that still hold data,
  // into kept_, and those whose data the update's definition cannot hold,
  // into replaced_; false (the run stops, nothing changed) when their rows cannot
  // be read.
  bool FindWhatHoldsData();
  // After a structure script that failed: the log lists what it committed.
  void SayWhatTheScriptLeft();
  // After rows or generator values failed once the structure committed: the
  // log and the window say the structure stays updated, and which new tables
  // still wait for their rows.
  void SayWhatTheStructureLeft();
  // Adds to the error what made the structure script stop, when known: a
  // column whose values do not fit its new type, or objects (packages,
  // user collations) that no update brings over.
  void ExplainStructureFailure();
  // Skips every external-function statement; the tables the script
  // creates, in script order.
  std::vector<std::string> FilterStructureStatements();
  // Reads what earlier runs still owe the local database (its own record,
  // and the file an earlier version of dbupgrader kept beside the program)
  // and returns the new-table list of this run: those tables first, then
  // `created`. False, with the error set, when the record cannot be read.
  bool OwedTablesFirst(std::vector<std::string>& newTables, const std::vector<std::string>& created);
  // Records the new tables in the local database before the structure
  // script creates them; false, with the error set, when that fails.
  bool RecordOwedTables(const std::vector<std::string>& newTables);
  // Frees the table ids an earlier run killed in a CREATE TABLE's commit
  // left to the next tables created (ids_de_tabela_orfaos.h).
  void FreeOrphanTableIds();
  // Marks this run on the local database and waits while a run that started
  // before it updates that database (atualizacao_em_andamento.h).
  void WaitForEarlierRun();
  bool CheckConfiguredNames(const std::vector<TSystemTable>& tables);
  void SyncConfiguredTable(const TSystemTable& table);
  enum class NewTableRows { kCopied, kNotCompared, kFailed };
  NewTableRows SyncNewTable(const std::string& table);
  // Copies the rows of the new tables, committing them a group of tables at
  // a time (a commit per table costs more than the rows of most of them); a
  // table that fails is undone alone and the tables before it committed.
  // Each table leaves the owed record once its rows committed.
  void SyncNewTables(const std::vector<std::string>& tables);
  // Moves the identity columns of `tables` past the rows copied into them
  // (ContinuarIdentidades), on the attachments that copied the rows; false,
  // with the error set, when that fails.
  bool ContinueIdentities(const std::vector<std::string>& tables);
  // The open attachment of one of the two connections. Throws
  // std::runtime_error when it is not attached.
  static const platform::db::Connection& Attachment(comparer::TDBCConnection& connection);
  // Commits the rows held for `tables`; false, with the error set, when the
  // database refuses the commit.
  bool CommitHeldRows(const std::vector<std::string>& tables);
  bool TableCompareSucceeded();
  // The first error the last table compare reported, as one line.
  std::string FirstCompareError();
  // Attaches both databases once for the rows of every table (the table
  // compare and the executor would otherwise attach and detach both for
  // each table); they are detached once the rows are in. False, with the
  // error set, when either does not open.
  bool KeepAttachedForRows();
  // The rows of a table run on the local attachment already open: the
  // CONNECT at the head of its statements, kept for the script a failure
  // leaves, is skipped (attaching the database again for every table costs
  // more than the rows of most tables).
  void SkipTableConnect(bool skip);
  void CopyGenerators(const std::vector<std::string>& generators);
  bool OpenDbx(bool master, platform::db::Connection& connection, std::string& error);
  // Writes the executor's script into the run-time folder; a write that
  // fails is logged and told with the run's error.
  void SaveScript(const std::string& fileName);
  // Writes Atualizar=0 where varejon.ini may be written; a log line where not
  // (nothing of this system reads the flag).
  void ClearUpdateFlag();
  void Finish();
  void ShowBox(const std::string& text);
  // Looks at why the local database does not open (falhaBanco_).
  void ExplicaFalhaBanco();
  std::string Scrub(std::string text) const;

  std::filesystem::path exePath_;
  std::filesystem::path exeFolder_;
  ExtractorFactory extractors_;
  UpdateHooks hooks_;
  platform::Dialogs* dialogs_;
  std::unique_ptr<comparer::TCustomExtract> extractMaster_;
  std::unique_ptr<comparer::TCustomExtract> extractLocal_;
  std::filesystem::path varejonIniPath_;
  platform::IniFile varejonIni_;
  platform::IniFile upgraderIni_;
  std::string erro_;
  // This run's mark on the local database, held until the run ends.
  std::optional<MarcaDeAtualizacao> marca_;
  // The compare error of a new table whose rows stay owed; it fails the run
  // once the other new tables had their rows.
  std::string erroNaoComparada_;
  // Why the run failed in words that name files (why the local database does
  // not open, why its backup copy could not be made, why the log or a script
  // could not be written): shown under the message as written (paths keep
  // their case).
  std::string falhaBanco_;
  // Why the log could not be written, once it could not.
  std::string falhaLog_;
  // The update database as this run attaches it (its private copy when the
  // embedded engine opens it), and that copy.
  DatabaseLocation master_;
  std::string masterShown_;
  std::filesystem::path masterCopy_;
  // The new tables whose rows the local database is still owed; open from
  // the compare on.
  std::optional<TabelasPendentes> pendentes_;
  // The record an earlier version left beside the program, forgotten once
  // the database holds its tables.
  std::optional<PendentesArquivoAntigo> pendentesAntigos_;
  bool success_ = false;
  std::string backup_;                  // this run's backup copy
  std::vector<KeptObject> kept_;        // tables and columns kept for their data
  std::vector<std::string> dropped_;    // drops of what the update database lacks
  std::vector<KeptObject> replaced_;    // tables and columns made again without their data
  std::vector<std::string> lostData_;   // of those, the ones whose drop ran
};

// "dd/mm/yyyy hh:mm:ss" and "yyyymmddhhmmss" of the local time now.
std::string LogTimeNow();
std::string BackupStampNow();

}  // namespace updater::app
