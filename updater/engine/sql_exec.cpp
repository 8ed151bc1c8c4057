/*
 * Runs a list of SQL statements on a connection, writes the same list out as script text and, for
 * Firebird, loads it from script text. Execute makes the query and sends each statement through
 * RunStatement to ExecStatement, which picks a handler by StatType; the handlers turn database
 * exceptions into error messages and a false result. Schema statements commit one by one, while
 * row statements gather in a transaction that Execute commits or, when holding, leaves to its
 * caller. The handlers share query_, current_, holding_ and blobFile_, so a blob file statement
 * has to come before the rows that draw on it.
 */
#include "updater/engine/sql_exec.h"

#include "updater/engine/ib_parser.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "platform/core/ascii_text.h"
#include "updater/comparer/source_text.h"

namespace updater::engine {

using namespace updater::comparer;

namespace {

std::string TrimText(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && platform::IsAsciiSpace(text[first])) ++first;
  size_t last = text.size();
  while (last > first && platform::IsAsciiSpace(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// Adds `text` cut at each CR LF; the piece after the last one too.
void AddText(std::vector<std::string>& lines, const std::string& text) {
  size_t start = 0;
  while (true) {
    size_t at = text.find("\r\n", start);
    // A text ending in CR LF therefore adds an empty line: "COMMIT;\r\n" gives "COMMIT;" and "".
    if (at == std::string::npos) {
      lines.push_back(text.substr(start));
      return;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
}

// The last line gets a break too, so a "^" or "/" appended by the caller stands on a line of its
// own.
std::string JoinedWithBreaks(const TStatement& statement, std::string_view lineBreak = kCrLf) {
  std::string text;
  for (const auto& line : statement.Lines) (text += line) += lineBreak;
  return text;
}

// The bodies of these two types hold semicolons of their own, so a script has to end them with
// something else: "^" after SET TERM in Firebird, "/" in Oracle.
bool IsRoutine(const TStatement& statement) {
  return statement.StatType == stProcedure || statement.StatType == stTrigger;
}

bool NeedsConnection(TStatType type) { return IsExecutableStatType(type); }

// Takes either letter case and no prefix: "0000001A" gives 26. BindParams passes eight digits at a
// time, so the value stays within 32 bits. After a false result the value is not to be used, as it
// may hold the digits read before the bad one.
bool ParseHex(std::string_view text, uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return true;
}

// The largest blob the blob file may name: the size is outside input.
constexpr uint64_t kMaxBlobBytes = 256ULL * 1024 * 1024;

// Empty for a kind with no phrase here, on which ExecDescriptionSQL raises an error. It deals with
// columns, parameters and the database itself before asking, since their statements have another
// shape.
std::string CommentKeyword(TDbObject kind) {
  switch (kind) {
    case dboTable: return "COMMENT ON TABLE ";
    case dboView: return "COMMENT ON VIEW ";
    case dboProcedure: return "COMMENT ON PROCEDURE ";
    case dboTrigger: return "COMMENT ON TRIGGER ";
    case dboFunction: return "COMMENT ON EXTERNAL FUNCTION ";
    case dboException: return "COMMENT ON EXCEPTION ";
    case dboIndex: return "COMMENT ON INDEX ";
    case dboDomain: return "COMMENT ON DOMAIN ";
    case dboGenerator: return "COMMENT ON GENERATOR ";
    case dboRole: return "COMMENT ON ROLE ";
    default: return {};
  }
}

// Setting, rolling back to and releasing the savepoint must all use this one name, or the server
// would not find it.
constexpr const char* kScriptSavepoint = "VAREJON_SCRIPT";

}  // namespace

TSQLExec::TSQLExec(std::string name, TDatabaseType databaseType) : TCustomSQLExec(std::move(name)) {
  SetDatabaseType(databaseType);
}

// The connection is referenced, not owned: only the query made from it is released here.
TSQLExec::~TSQLExec() {
  query_.reset();
  ClearStatements();
}

std::string TSQLExec::SelfCaption() const { return ClassName() + "(" + Name() + ")"; }

// The executor asks to be told when the connection is destroyed, so that Notification can drop the
// pointer; the request to a former connection is withdrawn first.
void TSQLExec::SetDBCConnection(TDBCCustomConnection* connection) {
  if (connection_ != nullptr && connection_ != connection) RemoveFreeNotification(connection_);
  connection_ = connection;
  FreeNotification(connection);
}

void TSQLExec::Notification(platform::Component* gone) {
  if (gone == connection_) {
    // The query was made from this connection, so it goes before the pointer is forgotten.
    query_.reset();
    connection_ = nullptr;
  }
}

void TSQLExec::DoErrorMessage(const std::string& text) {
  // Keeps the text on the statement being run, so that a caller can later see which one failed.
  // Outside a statement current_ is null and the error is only reported.
  if (current_ != nullptr) current_->ErrorText = text;
  TCustomSQLExec::DoErrorMessage(text);
}

// Called after each successful schema or description statement, which makes each lasting on its
// own. Rows still pending in the same transaction are committed with it.
void TSQLExec::CommitStatement() {
  if (connection_ == nullptr) return;
  if (connection_->InTransaction()) connection_->Commit();
}

std::string TSQLExec::QuoteName(std::string_view name) const {
  return QuoteObjectName(name, DatabaseType(), IBServerOptions().GetSQLServerVersion(), 3);
}

TStatement* TSQLExec::AddComment(const std::string& text) {
  return AddStatement(text, stComment, "/*  */", dboUnknown, odbComment);
}

void TSQLExec::AddCommit() {
  if (DatabaseType() == dbSybaseASA)
    AddStatement("Commit Work\r\ngo", st_Commit, "Commit Work", dboUnknown, odbCommit);
  else
    AddStatement("COMMIT WORK;", st_Commit, "COMMIT WORK", dboUnknown, odbCommit);
}

// Firebird only. The short RECONNECT leaves the target to the run; the other form writes a whole
// CONNECT from the options, and adds nothing when they yield no text.
void TSQLExec::AddReconnect() {
  if (DatabaseType() != dbInterBase) return;
  if (IBServerOptions().IBCompareOptions().UseRECONNECT) {
    AddStatement("RECONNECT", stReconnect, "RECONNECT");
    return;
  }
  std::string connect = IBServerOptions().GetConnectSQL(ConnectionOptions);
  if (!connect.empty()) AddStatement(connect, stConnect, "CONNECT");
}

// Connection and server options go together with the statements, so a caller has to set them again
// afterwards. ParseScript deletes its statements one by one instead, because it hands the server
// options on to the parser.
void TSQLExec::ClearStatements() {
  ConnectionOptions.Clear();
  ServerOptions.Clear();
  TCustomSQLExec::ClearStatements();
}

void TSQLExec::GetParamValue(TDBCParam& param) {
  // Cleared first, so that without a handler, or with one that sets nothing, no earlier value is
  // sent.
  param.Clear();
  if (OnGetParamValue) OnGetParamValue(this, param);
}

void TSQLExec::CopyOptionsToConnection() {
  connection_->ConnectionOptions.Assign(ConnectionOptions);
  connection_->ServerOptions.IBServerOptions.Assign(ServerOptions.IBServerOptions);
  connection_->ServerOptions.MSSQLServerOptions.Assign(ServerOptions.MSSQLServerOptions);
  connection_->ServerOptions.MySQLServerOptions.Assign(ServerOptions.MySQLServerOptions);
}

bool TSQLExec::Execute() {
  ResetErrorCount();
  current_ = nullptr;
  // An empty list is a success even with no connection assigned, since this test comes first.
  if (GetStatementCount() == 0) {
    DoLogNextLine("Update script is empty.");
    return true;
  }
  if (connection_ == nullptr) {
    DoErrorMessage(SelfCaption() + ": Connection property not assigned.");
    return false;
  }
  // Remembered so that a connection found closed is closed again at the end, and one found open
  // stays open.
  bool wasConnected = connection_->GetConnected();
  query_ = connection_->NewQuery();
  DoLogNextLine("Updating target database...");
  holding_ = false;
  // Holding is possible only when no statement commits on its own, since a commit midway would end
  // the transaction and its savepoint. The savepoint marks where this script starts, so a failure
  // can undo its rows and leave what the caller had already done in the transaction.
  if (HoldDataCommit && DataOnly()) {
    try {
      if (!connection_->GetConnected()) connection_->SetConnected(true);
      if (!connection_->InTransaction()) connection_->StartTransaction();
      RunControl((std::string("SAVEPOINT ") + kScriptSavepoint).c_str());
      holding_ = true;
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
      query_.reset();
      return false;
    }
  }
  int n = GetStatementCount();
  DoProgressUpdate(0, n - 1);
  bool result = true;
  for (int i = 0; i < n; ++i) {
    if (!result && BreakOnError) {
      DoLogNextLine("< Break on Error! >");
      break;
    }
    // RunStatement stands left of && so that it runs even after an earlier failure; the other way
    // round, the first error would stop the script with BreakOnError off. Once false, result stays
    // false.
    result = RunStatement(i) && result;
  }
  // Closed so that blob names in a later run are not read from this script's file.
  blobFile_.reset();
  try {
    if (holding_) {
      // The savepoint goes; the rows stay in the transaction for the caller.
      if (connection_->InTransaction())
        RunControl((std::string("RELEASE SAVEPOINT ") + kScriptSavepoint + " ONLY").c_str());
    } else if (connection_->InTransaction()) {
      // Commits the rows gathered since the last commit or rollback. With BreakOnError off, if
      // rows 1 and 2 succeed, row 3 fails and row 4 succeeds, the failure has undone 1 and 2, and
      // only row 4 is committed here.
      connection_->Commit();
    }
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
  }
  holding_ = false;
  if (!wasConnected) connection_->SetConnected(false);
  current_ = nullptr;
  // The error count has the last word: errors counted along the way make the run a failure even
  // when each statement returned true.
  if (ErrorCount() != 0) {
    DoLogNextLine("< Script executed: " + std::to_string(ErrorCount()) + " errors... >");
    result = false;
  } else {
    DoLogNextLine("< Script executed succesfully! >");
  }
  query_.reset();
  return result;
}

// A skipped statement counts as a success and still raises the before and after events and moves
// the progress, so listeners see each index in turn.
bool TSQLExec::RunStatement(int index) {
  DoBeforeStatementExecute(index);
  TStatement* statement = GetStatement(index);
  bool result = true;
  if (statement->Skip)
    DoLogNextLine("< Skipping statement >: " + statement->GetCaption());
  else
    result = ExecStatement(statement);
  DoProgressUpdate(index, GetStatementCount() - 1);
  DoAfterStatementExecute(index);
  DbcProcessMessages(Notifier);
  return result;
}

// Tells whether the script can run without a commit of its own. Types not listed answer no, so a
// new statement type rules out holding until it is added here. Skipped statements are ignored, as
// they will not run.
bool TSQLExec::DataOnly() const {
  for (int i = 0; i < GetStatementCount(); ++i) {
    const TStatement* st = GetStatement(i);
    if (st->Skip) continue;
    switch (st->StatType) {
      case stInsert:
      case stUpdate:
      case stDelete:
      case stComment:
      case stSetBlobFile:
      // ExecStatement sends nothing to the server for a commit or a comment, and a blob file
      // statement just opens a file, so none of them can end the held transaction.
      case st_Commit: break;
      case stSet:
        // Oracle is where ExecStatement passes a SET on to ExecSQL, which commits after it;
        // elsewhere a SET does nothing.
        if (DatabaseType() == dbOracle) return false;
        break;
      default: return false;
    }
  }
  return true;
}

// For fixed statements without parameters. Exceptions pass through, so each call stands inside a
// try; the parameter check is turned back on because row statements need it.
void TSQLExec::RunControl(const char* sql) {
  query_->SetParamCheck(false);
  query_->Params().Clear();
  query_->SetSQLText(sql);
  query_->ExecSQL();
  query_->ClearSQL();
  query_->SetParamCheck(true);
}

// Undoes the script's pending rows after a failed one. While holding, it goes back to the
// savepoint only, which keeps the caller's earlier work; the savepoint outlives the rollback, so a
// later failure can use it again.
void TSQLExec::UndoTransaction() {
  if (!connection_->InTransaction()) return;
  if (holding_) {
    try {
      RunControl((std::string("ROLLBACK TO SAVEPOINT ") + kScriptSavepoint).c_str());
      return;
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
      // Going back failed, so the whole transaction is rolled back below; with the flag off,
      // Execute no longer tries to release the savepoint at its end.
      holding_ = false;
    }
  }
  try {
    connection_->Rollback();
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
  }
}

bool TSQLExec::ExecStatement(TStatement* statement) {
  // Set before anything can fail, so that an error in connecting is also recorded on this
  // statement.
  current_ = statement;
  if (connection_ != nullptr && !connection_->GetConnected() && NeedsConnection(statement->StatType))
    connection_->SetConnected(true);
  switch (statement->StatType) {
    case stConnect: return ExecConnect(statement);
    case stReconnect: return ExecReconnect();
    case stCreateDb: return ExecCreateDatabase();
    case stSet: return DatabaseType() == dbOracle ? ExecSQL(statement) : true;
    case stSetBlobFile: return OpenBlobFile(statement);
    case stStatement:
    case stProcedure:
    case stTrigger: return ExecSQL(statement);
    case stDescription: return ExecDescription(statement);
    case stInsert:
    case stUpdate:
    case stDelete: return ExecDML(statement);
    // Comments, commit lines and settings that matter only in a written script need no call and
    // count as done.
    default: return true;
  }
}

// Runs one statement as a unit: committed when it succeeds, rolled back when it or its commit
// fails. Rows that were waiting in the same open transaction share that fate.
bool TSQLExec::ExecSQL(TStatement* statement) {
  if (connection_ == nullptr || !connection_->GetConnected() || !query_) {
    DoErrorMessage("Disconnected from database...");
    return false;
  }
  DoLogNextLine("< Exec SQL >: " + statement->GetCaption());
  bool result = true;
  try {
    // On MS SQL and Sybase ASE no transaction is opened here, so CommitStatement has nothing to
    // commit unless one was already open.
    if (!connection_->InTransaction() && DatabaseType() != dbMSSQL && DatabaseType() != dbSybaseASE)
      connection_->StartTransaction();
    // Routine bodies use names such as :NEW or :ID as variables; with the check on, they would be
    // taken for query parameters. It has to be off before the text is set.
    query_->SetParamCheck(false);
    query_->Params().Clear();
    if (DatabaseType() == dbOracle && IsRoutine(*statement))
      // Oracle takes a routine's body as one block with LF line breaks,
      // closed by "/" as its own tools write it.
      query_->SetSQL({JoinedWithBreaks(*statement, "\n") + "/"});
    else
      query_->SetSQLText(statement->Text());
    query_->ExecSQL();
    query_->ClearSQL();
    CommitStatement();
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    query_->ClearSQL();
    result = false;
  }
  if (!result && connection_->InTransaction()) {
    try {
      connection_->Rollback();
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
    }
  }
  query_->ClearSQL();
  query_->SetParamCheck(true);
  return result;
}

// Runs one row statement and leaves its transaction open, so that many rows share one commit. That
// commit comes from a later ExecSQL or from the end of Execute.
bool TSQLExec::ExecDML(TStatement* statement) {
  if (connection_ == nullptr || !connection_->GetConnected() || !query_) {
    DoErrorMessage("Disconnected from database...");
    return false;
  }
  bool result = true;
  try {
    if (!connection_->InTransaction()) connection_->StartTransaction();
    // On before the text is set, because BindParams works through the parameters found in that
    // text.
    query_->SetParamCheck(true);
    query_->Params().Clear();
    query_->SetSQLText(statement->Text());
    if (query_->Params().Count() > 0) (void)BindParams();
    query_->ExecSQL();
    query_->ClearSQL();
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    query_->ClearSQL();
    result = false;
  }
  if (!result) UndoTransaction();
  query_->ClearSQL();
  query_->SetParamCheck(true);
  return result;
}

// Fills each parameter either from the blob file or through the OnGetParamValue event. A failed
// blob is reported and the loop goes on, so one pass reports them all.
bool TSQLExec::BindParams() {
  if (query_->Params().Count() == 0) return true;
  bool result = true;
  for (auto& param : query_->Params()) {
    const std::string& name = param.Name;
    uint64_t offset = 0;
    uint64_t size = 0;
    // A blob name is H, eight hex digits of offset, an underscore and eight of size, 18 characters
    // in all: H00000010_00000005 is the 5 bytes from byte 16. With no blob file open, even such a
    // name goes to the event.
    bool blobName = blobFile_ && name.size() == 18 && platform::ToUpperAscii(name[0]) == 'H' && name[9] == '_' &&
                    ParseHex(std::string_view(name).substr(1, 8), offset) &&
                    ParseHex(std::string_view(name).substr(10, 8), size);
    if (!blobName) {
      GetParamValue(param);
      continue;
    }
    try {
      // Checked before memory is taken, since eight hex digits can ask for nearly 4 GB. A size of
      // 0 skips the reading and loads an empty value.
      if (size > kMaxBlobBytes) throw std::runtime_error("Blob value too large in BlobFile: " + name);
      std::string bytes(static_cast<size_t>(size), '\0');
      if (size > 0) {
        // A read past the end leaves the stream in a failed state in which seekg does nothing;
        // without this, one bad blob would make those after it fail too.
        blobFile_->clear();
        blobFile_->seekg(static_cast<std::streamoff>(offset));
        blobFile_->read(bytes.data(), static_cast<std::streamsize>(size));
        if (static_cast<uint64_t>(blobFile_->gcount()) != size)
          throw std::runtime_error("Blob value out of BlobFile bounds: " + name);
      }
      param.LoadFromBytes(std::move(bytes));
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
      result = false;
    }
  }
  return result;
}

bool TSQLExec::OpenBlobFile(TStatement* statement) {
  std::filesystem::path name = statement->ObjName;
  // A bare file name is looked for beside the script: "rows.lob" for "C:/up/data.sql" becomes
  // "C:/up/rows.lob". A name with any folder in it is used as it stands.
  if (!name.has_parent_path()) {
    if (ScriptFileName.empty()) {
      DoErrorMessage("ScriptFileName not specified (for BlobFile).");
      return false;
    }
    name = std::filesystem::path(ScriptFileName).parent_path() / name;
  }
  blobFileName_ = name.string();
  std::error_code ec;
  // With an error code the test does not throw: a path that cannot be examined is reported as not
  // found.
  if (!std::filesystem::exists(name, ec)) {
    DoErrorMessage("BlobFile not found: " + blobFileName_);
    return false;
  }
  auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
  if (!*file) {
    DoErrorMessage("BlobFile not found: " + blobFileName_);
    return false;
  }
  // Replaced only once the new file is open, so a failed statement leaves the earlier file in use.
  blobFile_ = std::move(file);
  return true;
}

bool TSQLExec::ExecConnect(TStatement* statement) {
  try {
    if (connection_->GetConnected()) connection_->SetConnected(false);
    // The order matters: the text is read into ConnectionOptions, those are copied to the closed
    // connection, and only then does it open with them.
    SetConnectText(statement->Text());
    CopyOptionsToConnection();
    connection_->SetConnected(true);
    DoLogNextLine("Connect: \"" + ConnectionOptions.DatabaseName + "\"");
    if (DatabaseType() == dbInterBase) {
      std::string line = "Dialect: " + std::to_string(IBServerOptions().SQLDialect()) + ".";
      if (!IBServerOptions().DBCharSet().empty()) line += " DBCharSet: " + IBServerOptions().DBCharSet() + ".";
      DoLogNextLine(line);
    }
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    return false;
  }
  return connection_->GetConnected();
}

bool TSQLExec::ExecReconnect() {
  try {
    DoLogNextLine("ReConnect...");
    connection_->SetConnected(false);
    // An executor that was never told a database reconnects where the
    // connection already points, rather than to no database at all.
    if (!ConnectionOptions.DatabaseName.empty()) CopyOptionsToConnection();
    connection_->SetConnected(true);
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    return false;
  }
  return true;
}

bool TSQLExec::ExecCreateDatabase() {
  try {
    connection_->SetConnected(false);
    // CreateDatabase takes no arguments, so the connection must hold the options before the call.
    connection_->ConnectionOptions.Assign(ConnectionOptions);
    connection_->ServerOptions.IBServerOptions.Assign(ServerOptions.IBServerOptions);
    if (connection_->CreateDatabase())
      connection_->SetConnected(true);
    else
      DoErrorMessage("Cann't create database.");
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    return false;
  }
  return true;
}

bool TSQLExec::ExecDescription(TStatement* statement) {
  DoLogNextLine("<Update Description>");
  return ExecDescriptionSQL(statement);
}

// The general executor runs the description's text as it stands; the Firebird one overrides this
// step to choose a form the server accepts.
bool TSQLExec::ExecDescriptionSQL(TStatement* statement) { return ExecSQL(statement); }

// Runs a single statement outside Execute, with the query of a run in progress or one made for
// this call. A connection that was closed is closed again. On one that was open, a row statement's
// transaction stays open for the caller.
void TSQLExec::ExecuteStatement(TStatement* statement) {
  if (connection_ == nullptr) {
    DoErrorMessage(SelfCaption() + ": Connection property not assigned.");
    return;
  }
  bool created = false;
  if (!query_) {
    query_ = connection_->NewQuery();
    created = true;
  }
  bool wasConnected = connection_->GetConnected();
  if (!wasConnected) connection_->SetConnected(true);
  (void)ExecStatement(statement);
  if (!wasConnected) connection_->SetConnected(false);
  if (created) query_.reset();
}

void TSQLExec::GetScriptText(std::vector<std::string>& lines, bool recordLines) {
  bool ib = DatabaseType() == dbInterBase;
  std::string terminator = GetStatementTerminator(DatabaseType());
  bool block = false;
  for (int i = 0; i < GetStatementCount(); ++i) {
    TStatement* st = GetStatement(i);
    // Counted from 0 in `lines`, which may already hold text. It is taken before the skip test, so
    // a skipped statement gets the place where it would have stood.
    if (recordLines) st->StartLine = static_cast<int>(lines.size());
    if (st->Skip) continue;
    bool routine = IsRoutine(*st);
    if (routine && !block) {
      block = true;
      if (ib) AddText(lines, "SET TERM ^ ;\r\n");
      // Taken again, so that it points at the routine and not at SET TERM: in an empty script that
      // text adds two lines, one of them empty, and the start moves from 0 to 2.
      if (recordLines) st->StartLine = static_cast<int>(lines.size());
    } else if (!routine && st->StatType != stComment && block) {
      block = false;
      if (ib) AddText(lines, "SET TERM ; ^\r\n");
      if (recordLines) st->StartLine = static_cast<int>(lines.size());
    }
    // A statement that ends in a line comment gets its terminator on the
    // next line, where the comment cannot take it.
    std::string trimmed = EndingItsLine(TrimText(st->Text()));
    // Creating a package is a plain statement by type, but its body holds semicolons as a
    // routine's does, so in Oracle it too needs the closing "/".
    bool packageCreate = st->StatType == stStatement && st->ObjKind == dboPackage && st->Operation == odbCreate;
    if (routine || packageCreate) {
      if (ib)
        AddText(lines, JoinedWithBreaks(*st) + "^\r\n");
      else if (DatabaseType() == dbOracle)
        AddText(lines, JoinedWithBreaks(*st) + "/\r\n");
      else
        AddText(lines, trimmed + terminator);
    } else if (st->StatType == stDescription) {
      AddText(lines, trimmed + ";\r\n");
    } else if (st->ObjKind == dboView) {
      // A view of several lines gets its terminator on a separate line; a Firebird view of one
      // line keeps it beside the text.
      if (ib && st->Lines.size() == 1) {
        AddText(lines, trimmed + terminator);
      } else {
        AddText(lines, trimmed);
        AddText(lines, terminator);
      }
    } else {
      switch (st->StatType) {
        // These two texts carry the login, so the password is masked before it reaches a script
        // that may be saved or shown.
        case stConnect:
        case stCreateDb: AddText(lines, MaskPassword(trimmed) + st->Terminator); break;
        case stSet:
        case stStatement:
        case stSetNames:
        case stCharSet:
        case stSqlDialect: AddText(lines, trimmed + st->Terminator); break;
        case stReconnect:
        case stSetBlobFile:
        case stInsert:
        case stUpdate:
        case stDelete: AddText(lines, trimmed + terminator); break;
        default: AddText(lines, trimmed); break;
      }
    }
    // Written after schema and description statements, not after rows. While a SET TERM block is
    // open the commit must end in ^ as well, or it would run into the next statement.
    if (ib && IBServerOptions().IBCompareOptions().GenerateCOMMIT &&
        (st->StatType == stStatement || routine || st->StatType == stDescription))
      lines.push_back(block ? "COMMIT WORK ^" : "COMMIT WORK;");
  }
  // A script that ends in a routine would otherwise leave ^ as the terminator for whatever is
  // appended to it.
  if (block && ib) AddText(lines, "SET TERM ; ^\r\n");
}

TIBSQLExec::TIBSQLExec(std::string name) : TSQLExec(std::move(name), dbInterBase) {}

// SET NAMES is kept as an option instead of being sent. ExecConnect copies it to the connection,
// so it takes effect at the next CONNECT and has to come before it.
bool TIBSQLExec::ExecStatement(TStatement* statement) {
  if (statement->StatType == stSetNames) {
    current_ = statement;
    IBServerOptions().SetDBCharSet(statement->ObjName);
    return true;
  }
  return TSQLExec::ExecStatement(statement);
}

// Reads the quoted values by their position, not by the words between them: database, user,
// password, role. CONNECT 'a.fdb' USER 'u' PASSWORD 'p' fills the first three. All four are
// emptied first, so a missing role does not keep its former value.
void TIBSQLExec::SetConnectText(const std::string& text) {
  ConnectionOptions.DatabaseName.clear();
  ConnectionOptions.UserName.clear();
  ConnectionOptions.Password.clear();
  ConnectionOptions.RoleName.clear();
  std::string upper = platform::ToUpper(text);
  size_t at = upper.find("CONNECT '");
  std::string rest = text;
  if (at != std::string::npos) rest = text.substr(0, at) + text.substr(at + 8);  // keeps the opening quote
  std::vector<std::string> values;
  size_t i = 0;
  while (i < rest.size() && values.size() < 4) {
    size_t open = rest.find('\'', i);
    if (open == std::string::npos) break;
    std::string value;
    size_t j = open + 1;
    for (; j < rest.size(); ++j) {
      if (rest[j] != '\'') {
        value.push_back(rest[j]);
        continue;
      }
      // A doubled quote is one quote inside the value: 'D''Avila' is read as D'Avila.
      if (j + 1 < rest.size() && rest[j + 1] == '\'') {
        value.push_back('\'');
        ++j;
        continue;
      }
      break;
    }
    values.push_back(value);
    // Goes on after the closing quote. When a literal never closes, i passes the end of the text:
    // the loop stops and the value read so far is kept.
    i = j + 1;
  }
  if (values.size() > 0) ConnectionOptions.DatabaseName = values[0];
  if (values.size() > 1) ConnectionOptions.UserName = values[1];
  if (values.size() > 2) ConnectionOptions.Password = values[2];
  if (values.size() > 3) ConnectionOptions.RoleName = values[3];
}

// Sets an object's description in one of three ways: the statement's own text, a COMMENT ON built
// here, or an update of the system tables for servers older than Firebird 3. Whichever is chosen
// is committed at once, and a failure rolls back the whole transaction.
bool TIBSQLExec::ExecDescriptionSQL(TStatement* statement) {
  TDBCCustomConnection* connection = DBCConnection();
  if (connection == nullptr || !query_) {
    DoErrorMessage("Disconnected from database...");
    return false;
  }
  bool result = true;
  try {
    if (!connection->InTransaction()) connection->StartTransaction();
    query_->SetParamCheck(true);
    query_->Params().Clear();
    TUpdateDescriptionType mode = IBServerOptions().IBCompareOptions().UpdateDescriptionMode();
    int ods = connection->IBServerOptions().DatabaseOptions().ODSMajorVersion;
    bool dialect3 = connection->IBServerOptions().SQLDialect() == 3;
    // Dialect 1 has no quoted names, so there they are written bare.
    auto name = [this, dialect3](const std::string& n) { return dialect3 ? QuoteName(n) : n; };
    // In comment mode the text is run as it stands, except that on ODS 12 or later a text not
    // starting with COMMENT ON goes to the branch below, which builds one.
    if (mode == udComment && !(ods >= 12 && !statement->Text().starts_with("COMMENT ON"))) {
      query_->SetParamCheck(false);
      query_->SetSQLText(statement->Text());
    } else if (ods >= 12) {
      // Firebird 3 refuses writes to its system tables: the same
      // description as a COMMENT ON statement.
      std::string target;
      // For a column FieldName holds the table and ObjName the column; for a parameter FieldName
      // holds the procedure. In dialect 1, FieldName CLIENTE with ObjName ID gives COMMENT ON
      // COLUMN CLIENTE.ID.
      if (statement->ObjKind == dboField)
        target = "COMMENT ON COLUMN " + name(statement->FieldName) + "." + name(statement->ObjName);
      else if (statement->ObjKind == dboParam)
        target = "COMMENT ON PARAMETER " + name(statement->FieldName) + "." + name(statement->ObjName);
      else if (statement->ObjKind == dboDatabase)
        target = "COMMENT ON DATABASE";
      else if (std::string word = CommentKeyword(statement->ObjKind); !word.empty())
        target = word + name(statement->ObjName);
      else
        throw std::runtime_error("No description statement for " + statement->GetCaption());
      // COMMENT ON takes a literal and not a parameter, so the description is quoted into the
      // text; the parameter check is then turned off, as the description may hold a colon.
      target += " IS " + QuotedStr(statement->Description);
      query_->SetParamCheck(false);
      query_->SetSQLText(target);
    } else {
      std::vector<std::string> lines;
      std::string objName = statement->ObjName;
      std::string tblName;
      std::string fldName;
      // In this branch the description travels as a parameter, which spares it any quoting. The
      // check turned on above is what makes :DESCRIPTION one.
      const std::string set = "set rdb$description = :DESCRIPTION";
      switch (statement->ObjKind) {
        case dboTable:
        case dboView:
          lines = {"update rdb$relations", set, "where Rdb$relation_name = :TBLNAME"};
          tblName = statement->ObjName;
          break;
        case dboProcedure: lines = {"update rdb$procedures", set, "where Rdb$procedure_name = :OBJNAME"}; break;
        case dboTrigger: lines = {"update rdb$triggers", set, "where Rdb$trigger_name = :OBJNAME"}; break;
        case dboFunction: lines = {"update rdb$functions", set, "where Rdb$function_name = :OBJNAME"}; break;
        case dboException: lines = {"update rdb$exceptions", set, "where Rdb$exception_name = :OBJNAME"}; break;
        case dboIndex: lines = {"update rdb$indices", set, "where Rdb$index_name = :OBJNAME"}; break;
        case dboDomain: lines = {"update rdb$fields", set, "where Rdb$field_name = :OBJNAME"}; break;
        case dboGenerator: lines = {"update Rdb$Generators", set, "where Rdb$Generator_name = :OBJNAME"}; break;
        case dboField:
          lines = {"update rdb$relation_fields", set, "where Rdb$relation_name = :TBLNAME", "and Rdb$field_name = :FLDNAME"};
          tblName = statement->FieldName;
          fldName = statement->ObjName;
          break;
        case dboParam:
          lines = {"update rdb$procedure_parameters", set, "where Rdb$procedure_name = :OBJNAME",
                   "and Rdb$parameter_name = :FLDNAME"};
          objName = statement->FieldName;
          fldName = statement->ObjName;
          break;
        case dboDatabase: lines = {"update rdb$database", "set rdb$description = :DESCRIPTION"}; break;
        case dboRole: lines = {"update rdb$Roles", set, "where Rdb$Role_name = :OBJNAME"}; break;
        default: throw std::runtime_error("No description statement for " + statement->GetCaption());
      }
      query_->SetSQL(lines);
      // The statements differ in the names they use, so the loop fills those present: a table has
      // TBLNAME and no OBJNAME, a column TBLNAME and FLDNAME.
      for (auto& param : query_->Params()) {
        if (param.Name == "DESCRIPTION") param.SetAsString(statement->Description);
        if (param.Name == "OBJNAME") param.SetAsString(objName);
        if (param.Name == "TBLNAME") param.SetAsString(tblName);
        if (param.Name == "FLDNAME") param.SetAsString(fldName);
      }
    }
    query_->ExecSQL();
    CommitStatement();
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    try {
      if (connection->InTransaction()) connection->Rollback();
    } catch (const std::exception& inner) {
      DoErrorMessage(inner.what());
    }
    result = false;
  }
  query_->ClearSQL();
  query_->SetParamCheck(true);
  return result;
}

// Runs one statement at once and ends its transaction either way, committing on success and
// rolling back on failure. The text goes out as written, with no parameters bound, and the
// connection stays open. Types outside the list below are passed over without a message.
void TIBSQLExec::ExecuteStatement(TStatement* statement) {
  TDBCCustomConnection* connection = DBCConnection();
  if (connection == nullptr) {
    DoErrorMessage(SelfCaption() + ": Connection property not assigned.");
    return;
  }
  if (!query_) query_ = connection->NewQuery();
  bool runs = statement->StatType == stStatement || statement->StatType == stProcedure ||
              statement->StatType == stTrigger || statement->StatType == stDescription ||
              statement->StatType == stInsert || statement->StatType == stUpdate || statement->StatType == stDelete;
  if (runs && query_) {
    current_ = statement;
    bool ok = true;
    try {
      if (!connection->GetConnected()) connection->SetConnected(true);
      if (!connection->InTransaction()) connection->StartTransaction();
      query_->Close();
      query_->SetParamCheck(false);
      query_->SetSQLText(statement->Text());
      DoLogNextLine("< Exec SQL >: " + statement->GetCaption());
      query_->ExecSQL();
      query_->SetParamCheck(true);
      query_->Close();
      query_->ClearSQL();
      // Marks the statement as done, so that a later Execute over the same list does not run it
      // twice.
      statement->Skip = true;
    } catch (const std::exception& e) {
      statement->ErrorText = e.what();
      DoErrorMessage(e.what());
      query_->Close();
      query_->ClearSQL();
      ok = false;
    }
    try {
      if (connection->InTransaction()) {
        if (ok)
          connection->Commit();
        else
          connection->Rollback();
      }
      // Started after success and failure alike, so the caller finds the connection in a new
      // transaction.
      connection->StartTransaction();
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
    }
    current_ = nullptr;
  }
  // The query is always released, along with any parameter setting a failure left on it; the next
  // call makes a new one.
  query_.reset();
}

void TIBSQLExec::Connect() {
  TDBCCustomConnection* connection = DBCConnection();
  if (connection == nullptr) return;
  try {
    if (connection->GetConnected()) connection->SetConnected(false);
    // Copied while the connection is closed, so that it opens with the executor's present options.
    connection->ConnectionOptions.Assign(ConnectionOptions);
    connection->ServerOptions.IBServerOptions.Assign(ServerOptions.IBServerOptions);
    connection->SetConnected(true);
    DoLogNextLine("Connect: \"" + ConnectionOptions.DatabaseName + "\"");
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
  }
}

void TIBSQLExec::Disconnect() {
  TDBCCustomConnection* connection = DBCConnection();
  if (connection == nullptr || !connection->GetConnected()) return;
  try {
    DoLogNextLine("Disconnect: \"" + connection->ConnectionOptions.DatabaseName + "\"");
    connection->SetConnected(false);
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
  }
}

void TIBSQLExec::ParseScript(const std::vector<std::string>& lines) {
  current_ = nullptr;  // parse errors must not land on a statement about to go
  while (GetStatementCount() > 0) DeleteStatement(GetStatementCount() - 1);
  Messages().Clear();
  TIbParser parser;
  // The executor's options go in whole so the compare options survive the
  // copy back; the script itself starts in dialect 1 until it says otherwise.
  parser.IBServerOptions().Assign(IBServerOptions());
  // Has to be set before parsing, and before Execute too, where a bare blob file name is resolved
  // against it.
  parser.ScriptName = ScriptFileName;
  parser.OnErrorMessage = [this](const void*, const std::string& text) { DoErrorMessage(text); };
  parser.OnLogNextLine = [this](const void*, const std::string& text) { DoLogNextLine(text); };
  parser.OnProgressUpdate = [this](const void*, int value, int maxValue) { DoProgressUpdate(value, maxValue); };
  // Each parsed statement joins this executor's list, in script order, and the parser gets back
  // the entry made for it.
  parser.OnStatement = [this](const void*, const ParsedStatement& st) {
    return AddStatement(st.Text, st.StatType, st.ObjName, st.ObjKind, st.Operation, st.ParentName);
  };
  DoLogNextLine("Loading script...");
  parser.ParseStrings(lines);
  // The parser's final options become the executor's, so that what the script says about its
  // connection and dialect holds when it is run.
  ConnectionOptions.Assign(parser.ConnectionOptions());
  SetIBServerOptions(parser.IBServerOptions());
  Messages().AddMessages(&parser.Messages());
  DoLogNextLine("Script loaded.");
}

}  // namespace updater::engine
