/*
 * Drives a whole comparison: it reads both structures, links their objects through pair pointers
 * and has the compare steps append statements to one SQL executor. Extract reads the target before
 * the master, converts a master of another database type, then pairs and flags the objects.
 * Compare pairs and flags them again, so it also works on structures filled by the caller, and
 * then writes the statements through RunSteps. The two share extractionSucceeded_, which makes
 * Compare return without output after a failed extraction. DatabaseType and CompareObjects decide
 * which steps run.
 */
#include "updater/engine/db_comparer.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/column_alteration.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/exc_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/opr_data.h"
#include "updater/comparer/other_kinds.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/sch_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/udf_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/master_conversion.h"
#include "updater/engine/server_post_extract.h"
#include "updater/engine/sql_exec.h"

namespace updater::engine {

using namespace updater::comparer;

namespace {

// The position in this vector is what ties the two sides together, because PairObjects walks two
// of them by index. An object kind missing here would be neither paired nor given an exists flag.
// The pointers lead into the given object and are valid only as long as it lives.
std::vector<ObjList*> PairedLists(TCustomObjs& o) {
  return {&o.Schemas,      &o.Domains,   &o.Tables,    &o.Procedures,   &o.Triggers,  &o.Generators,
          &o.Exceptions,   &o.Functions, &o.Views,     &o.Indices,      &o.Roles,     &o.Grants,
          &o.Constraints,  &o.Packages,  &o.Defaults,  &o.Rules,        &o.Publications, &o.Operators,
          &o.OperatorClasses, &o.Conversions, &o.Events};
}

// Links go both ways in one pass, so a column dropped or renamed on one side simply finds no
// namesake and is skipped.
void PairColumns(TDbObj* a, TDbObj* b) {
  for (TDbObj* column : a->ColumnObjs()) {
    TDbObj* other = b->FindColumnObj(column->GetName());
    if (other != nullptr) {
      column->SetPair(other);
      other->SetPair(column);
    }
  }
}

// Constraints are switched as a group: one of the four kinds in the set is enough for RunSteps to
// call the constraint steps.
bool AnyConstraintKind(const TCmpObjSetType& set) {
  return set.Contains(coPrimaryKey) || set.Contains(coForeignKey) || set.Contains(coUnique) || set.Contains(coCheck);
}

bool AnyGrantKind(const TCmpObjSetType& set) {
  return set.Contains(coGrant) || set.Contains(coRoleGrant) || set.Contains(coUserGrant);
}

constexpr std::string_view kCheckOption = "WITH CHECK OPTION";

}  // namespace

TDBComparer::TDBComparer(std::string name) : TCustomDBComparer(std::move(name)) {}
TDBComparer::~TDBComparer() = default;

void TDBComparer::PairObjects(TCustomObjs& a, TCustomObjs& b) {
  std::vector<ObjList*> as = PairedLists(a);
  std::vector<ObjList*> bs = PairedLists(b);
  // Both vectors come from PairedLists and so have the same length and order; index k means the
  // same kind of object on both sides.
  for (size_t k = 0; k < as.size(); ++k) {
    for (const auto& entry : *as[k]) {
      TDbObj* other = bs[k]->Find(entry.obj->GetKey());
      if (other == nullptr) continue;
      entry.obj->SetPair(other);
      other->SetPair(entry.obj);
      // Only tables and views have their columns paired, and only after the owners matched, so
      // columns of different tables never meet.
      if (dynamic_cast<TTblData*>(entry.obj) != nullptr || dynamic_cast<TViwData*>(entry.obj) != nullptr)
        PairColumns(entry.obj, other);
    }
  }
}

// Must run before SetExistsFlags, which reads the pairs, and before StoreDDLTexts, because it may
// still edit the source of a target view. It does nothing when either side has no objects.
void TDBComparer::PairAll() {
  TCustomObjs* m = MasterObjs();
  TCustomObjs* t = TargetObjs();
  if (m == nullptr || t == nullptr) return;
  PairObjects(*m, *t);
  PairObjects(*t, *m);
  if (m->DatabaseType() != dbInterBase || t->DatabaseType() != dbInterBase) return;
  // The letter case of WITH CHECK OPTION alone is no change of the view.
  for (const auto& entry : m->Views) {
    TDbObj* master = entry.obj;
    TDbObj* target = master->Pair();
    if (target == nullptr) continue;
    const std::string& ms = master->Source;
    // A reference, not a copy: the replacement below changes the target's own source text.
    std::string& ts = target->Source;
    // The sizes are unsigned, so for a source shorter than the 17 characters of the clause the
    // subtraction below would wrap around and substr would throw.
    if (ms.size() < kCheckOption.size() || ts.size() < kCheckOption.size()) continue;
    std::string mTail = ms.substr(ms.size() - kCheckOption.size());
    std::string tTail = ts.substr(ts.size() - kCheckOption.size());
    // A master ending in WITH CHECK OPTION and a target ending in With Check Option get the
    // master's spelling on the target. Only these last 17 characters are aligned; a difference in
    // letter case elsewhere in the view remains.
    if (mTail != tTail && platform::EqualsIgnoreCase(mTail, kCheckOption) &&
        platform::EqualsIgnoreCase(tTail, kCheckOption))
      ts.replace(ts.size() - kCheckOption.size(), kCheckOption.size(), mTail);
  }
}

// Exists is asked from the target's point of view: a master object exists when it has a pair
// there, while whatever was read from the target exists by definition. The pairs must be up to
// date when this runs.
void TDBComparer::SetExistsFlags() {
  TCustomObjs* m = MasterObjs();
  TCustomObjs* t = TargetObjs();
  if (m != nullptr) {
    for (ObjList* list : PairedLists(*m))
      for (const auto& entry : *list) entry.obj->SetExists(entry.obj->Pair() != nullptr);
    for (const auto& entry : m->Tables)
      for (TDbObj* column : entry.obj->ColumnObjs()) column->SetExists(column->Pair() != nullptr);
  }
  if (t != nullptr) {
    for (ObjList* list : PairedLists(*t))
      for (const auto& entry : *list) entry.obj->SetExists(true);
    for (const auto& entry : t->Tables)
      for (TDbObj* column : entry.obj->ColumnObjs()) column->SetExists(true);
  }
}

bool TDBComparer::ExtractSide(bool master) {
  // The event comes before the extractor and structure are fetched, so a handler can still assign
  // them.
  Raise(master ? OnBeforeExtractMaster : OnBeforeExtractTarget);
  TCustomExtract* extractor = master ? ExtractorMaster() : ExtractorTarget();
  TCustomDBStructure* structure = master ? DBStructureMaster() : DBStructureTarget();
  std::string side = master ? "Master" : "Target";
  if (extractor == nullptr) {
    DoErrorMessage(ClassName() + "(" + Name() + "): property Extractor" + side + " not assigned.");
    return false;
  }
  if (structure == nullptr) {
    DoErrorMessage(ClassName() + "(" + Name() + "): property DBStructure" + side + " not assigned.");
    return false;
  }
  extractor->SetDBStructure(structure);
  extractor->ShowFullLog = ShowFullLog();
  if (TCustomObjs* objs = structure->Objs()) {
    // Only the compare switches go in: what each database says about
    // itself (version, character set, database options) is its own.
    objs->IBServerOptions().IBCompareOptions().Assign(IBServerOptions().IBCompareOptions());
    objs->ServerOptions.MSSQLServerOptions.MSSQLCompareOptions = ServerOptions.MSSQLServerOptions.MSSQLCompareOptions;
    objs->ServerOptions.MySQLServerOptions.MySQLCompareOptions = ServerOptions.MySQLServerOptions.MySQLCompareOptions;
    objs->ServerOptions.ASEServerOptions.ASECompareOptions.Assign(ServerOptions.ASEServerOptions.ASECompareOptions);
    if (master) objs->ServerOptions.ASAServerOptions.ASACompareOptions = ServerOptions.ASAServerOptions.ASACompareOptions;
    objs->CompareObjects = CompareObjects;
  }
  // This is set for each side in turn and holds the master's type after the second call; Extract
  // puts the target's type back afterwards.
  DatabaseType = extractor->DatabaseType;
  extractor->ExtractObjects =
      IBServerOptions().IBCompareOptions().ExtractOnlyComparedObjects ? CompareObjects : kAllCmpObjects;
  // Errors of the target's extraction leave the master unread: a compare
  // against half a target would drop what could not be read.
  if (master && Messages.HasErrors()) {
    extractionSucceeded_ = false;
    // True although nothing was read: false is kept for a missing extractor or structure, which
    // ends Extract at once. Here the flag records the failure and Extract goes on to its closing
    // steps, but the after-extract event of the master is not raised.
    return true;
  }
  extractor->ExtractDatabase();
  // The database options of the target are taken over before the master is read, since the
  // comparer's settings describe the database to be updated.
  if (!master && structure->Objs() != nullptr) {
    const TCustomObjs& read = *structure->Objs();
    ConnectionOptions.Assign(read.ConnectionOptions);
    ServerOptions.IBServerOptions.DatabaseOptions().Assign(read.IBServerOptions().DatabaseOptions());
    ServerOptions.MSSQLServerOptions.DatabaseOptions = read.ServerOptions.MSSQLServerOptions.DatabaseOptions;
    ServerOptions.MySQLServerOptions = read.ServerOptions.MySQLServerOptions;
    ServerOptions.ASAServerOptions.DatabaseOptions = read.ServerOptions.ASAServerOptions.DatabaseOptions;
  }
  // Merging the extractor's messages is what lets the master's call see the target's errors in
  // Messages.HasErrors.
  Messages.AddMessages(&extractor->GetMessages());
  Raise(master ? OnAfterExtractMaster : OnAfterExtractTarget);
  return true;
}

bool TDBComparer::Extract() {
  Messages.Clear();
  extractionSucceeded_ = true;
  Conversions.clear();
  Raise(OnBeforeExtract);
  // The target has to come first because the master's call checks the messages it leaves. The
  // early return also skips pairing and the OnAfterExtract event.
  if (!ExtractSide(false)) return extractionSucceeded_ = false;
  if (!ExtractSide(true)) return extractionSucceeded_ = false;
  if (Messages.HasErrors()) extractionSucceeded_ = false;
  // The script is written for the target, so its type replaces the master's, which the second
  // ExtractSide call left here.
  if (ExtractorTarget() != nullptr) DatabaseType = ExtractorTarget()->DatabaseType;
  if (TCustomObjs* t = TargetObjs()) {
    ConnectionOptions.Assign(t->ConnectionOptions);
    if (DatabaseType == dbInterBase) {
      IBServerOptions().DatabaseOptions().Assign(t->IBServerOptions().DatabaseOptions());
      IBServerOptions().SetSQLDialect(t->IBServerOptions().SQLDialect());
      IBServerOptions().SetDBCharSet(t->IBServerOptions().DBCharSet());
    }
  }
  TCustomObjs* m = MasterObjs();
  TCustomObjs* t = TargetObjs();
  // Conversion comes before pairing, so that pairs are found among the converted objects. It needs
  // both sides read without errors, as half a master would give a misleading result.
  if (extractionSucceeded_ && m != nullptr && t != nullptr && m->DatabaseType() != t->DatabaseType()) {
    std::string line = ConversionPlan(t->DatabaseType()).LogLine;
    if (!line.empty()) DoLogNextLine(line);
    ConvertMaster(*m, t->DatabaseType(), t->IBServerOptions().GetSQLServerVersion(), CompareObjects);
  }
  if (m != nullptr && t != nullptr) {
    PairAll();
    m->StoreDDLTexts();
    t->StoreDDLTexts();
    SetExistsFlags();
    // Both results are stored before they are tested; joined directly with ||, a change on the
    // master would keep the target from being processed at all.
    bool masterChanged = PostProcessExtracted(*m);
    bool targetChanged = PostProcessExtracted(*t);
    if (masterChanged || targetChanged) {
      // Post-processing may have changed the objects, so pairs and flags from before it can no
      // longer be relied on.
      PairAll();
      SetExistsFlags();
    }
    ExchangePairedTableOptions(*m);
  }
  Raise(OnAfterExtract);
  return !Messages.HasErrors();
}

// Clearing Messages drops what the extraction reported, but extractionSucceeded_ is kept apart and
// Compare has tested it by now. Pairs, DDL texts and flags are built in the same order as in
// Extract, each step relying on the one before.
void TDBComparer::PrepareCompare() {
  Conversions.clear();
  Messages.Clear();
  for (TCustomObjs* objs : {MasterObjs(), TargetObjs()}) {
    objs->StateText1.clear();
    objs->StateText2.clear();
  }
  PairAll();
  MasterObjs()->StoreDDLTexts();
  TargetObjs()->StoreDDLTexts();
  SetExistsFlags();
  Raise(OnBeforeCompare);
}

// SET NAMES and SET SQL DIALECT stand before CONNECT because they apply to the connection that is
// opened next.
void TDBComparer::AddScriptHeader() {
  TCustomSQLExec* exec = GetSQLExec();
  TCustomObjs* target = TargetObjs();
  if (exec == nullptr || target == nullptr) return;
  if (DatabaseType != dbInterBase) {
    AddServerScriptHeader();
    return;
  }
  const TIBServerOptions& options = target->IBServerOptions();
  std::string summary = options.GetDatabaseSummary();
  if (!platform::TrimSpace(summary).empty()) exec->AddComment(summary + kCrLf);
  const std::string& charset = options.DBCharSet();
  // NONE means that no character set was chosen, so it is treated like an empty name and no
  // statement is written.
  if (!charset.empty() && charset != "NONE") exec->AddStatement("SET NAMES " + charset, stSetNames, charset);
  if (options.SQLDialect() == 3) exec->AddStatement("SET SQL DIALECT 3", stSqlDialect, "3");
  const TConnectionOptions& connection = target->ConnectionOptions;
  // Without a database name there is no CONNECT at all, even when a user or role is set; the other
  // parts are added one by one when they are filled.
  if (!connection.DatabaseName.empty()) {
    std::string text = "CONNECT " + QuotedStr(connection.DatabaseName);
    if (!connection.UserName.empty()) text += " USER " + QuotedStr(connection.UserName);
    if (!connection.Password.empty()) text += " PASSWORD " + QuotedStr(connection.Password);
    if (!connection.RoleName.empty()) text += " ROLE " + QuotedStr(connection.RoleName);
    exec->AddStatement(text, stConnect, connection.DatabaseName);
  }
  // Without generated COMMITs the script relies on each DDL statement being committed on its own,
  // which AUTODDL does.
  if (!IBServerOptions().IBCompareOptions().GenerateCOMMIT) exec->AddStatement("SET AUTODDL ON", stSet, "AUTODDL");
}

// With UTF8 on the master and WIN1252 on the target this writes an UPDATE of RDB$DATABASE to UTF8,
// then SET NAMES UTF8, then a reconnect. Equal names write nothing.
void TDBComparer::CompareDBCharset() {
  if (DatabaseType != dbInterBase || !IBServerOptions().IBCompareOptions().DbCharsetCompare) return;
  const std::string& masterSet = MasterObjs()->IBServerOptions().DBCharSet();
  const std::string& targetSet = TargetObjs()->IBServerOptions().DBCharSet();
  if (masterSet == targetSet) return;
  TCustomSQLExec* exec = GetSQLExec();
  if (exec == nullptr) return;
  std::string name;
  if (!masterSet.empty()) {
    exec->AddStatement("UPDATE RDB$DATABASE SET RDB$CHARACTER_SET_NAME = " + QuotedStr(masterSet), stStatement);
    name = masterSet;
  } else {
    exec->AddStatement("UPDATE RDB$DATABASE SET RDB$CHARACTER_SET_NAME = Null", stStatement);
    // The system table takes Null for no character set, but SET NAMES needs a word, so the two
    // statements differ here.
    name = "NONE";
  }
  exec->AddStatement("SET NAMES " + name, stCharSet, name);
  // SET NAMES acts only on a connection opened after it, so the statements that follow need a new
  // one.
  exec->AddReconnect();
}

void TDBComparer::Compare() {
  // The flag starts out true, so Compare can be called without Extract on structures the caller
  // has filled.
  if (!extractionSucceeded_) return;
  if (DBStructureTarget() == nullptr) {
    DoErrorMessage(ClassName() + "(" + Name() + "): property DBStructureTarget not assigned.");
    return;
  }
  if (DBStructureMaster() == nullptr) {
    DoErrorMessage(ClassName() + "(" + Name() + "): property DBStructureMaster not assigned.");
    return;
  }
  PrepareCompare();
  // An executor supplied by the caller is used as it is. Otherwise one is made here and given the
  // comparer's handlers, so its errors and progress reach the same listeners.
  if (GetSQLExec() == nullptr) {
    auto internal = std::make_unique<TSQLExec>(Name() + "_SQLExec");
    internal->OnErrorMessage = OnErrorMessage;
    internal->OnLogNextLine = OnLogNextLine;
    internal->OnProgressUpdate = OnProgressUpdate;
    SetInternalSQLExec(std::move(internal));
  }
  TCustomSQLExec* exec = GetSQLExec();
  TCustomObjs* target = TargetObjs();
  TCustomObjs* master = MasterObjs();
  // Without this a second Compare would append its script to the first one.
  exec->ClearStatements();
  // The settings are passed on only to a TSQLExec; another kind of executor keeps those it has.
  if (auto* sqlExec = dynamic_cast<TSQLExec*>(exec)) {
    sqlExec->ServerOptions.IBServerOptions.Assign(target->IBServerOptions());
    sqlExec->ServerOptions.MSSQLServerOptions = target->ServerOptions.MSSQLServerOptions;
    sqlExec->ServerOptions.MySQLServerOptions = target->ServerOptions.MySQLServerOptions;
    sqlExec->ConnectionOptions.Assign(target->ConnectionOptions);
  }
  for (TCustomObjs* objs : {master, target}) {
    objs->IBServerOptions().IBCompareOptions().Assign(IBServerOptions().IBCompareOptions());
    // Both sides write to the same executor, so the order of the calls in RunSteps is the order of
    // the statements in the script.
    objs->SQLExec = exec;
  }
  ConnectionOptions.Assign(target->ConnectionOptions);
  // Names are written for the target's dialect also when the structures
  // were extracted by the caller rather than by Extract.
  if (DatabaseType == dbInterBase) {
    IBServerOptions().SetSQLDialect(target->IBServerOptions().SQLDialect());
    IBServerOptions().SetDBCharSet(target->IBServerOptions().DBCharSet());
  }
  DoLogNextLine("Comparing databases...");
  RunSteps();
  Raise(OnAfterCompare);
}

// The order of the calls is the order of the script, so a step may only be moved if nothing it
// creates is needed earlier and nothing it drops is still in use. The set tests switch object
// kinds; the type tests guard steps for one server.
void TDBComparer::RunSteps() {
  TCustomDBComparer& c = *this;
  const TCmpObjSetType& set = CompareObjects;
  bool constraints = AnyConstraintKind(set);
  CompareTablesMatch(c);
  AddScriptHeader();
  CompareDBCharset();
  CompareSchemasCreate(c);
  CompareSchemasAlter(c);
  // Operators come before the operator classes built on them; the drops near the end run the other
  // way round.
  if (DatabaseType == dbPostgreSQL) {
    CompareConversionsCreate(c);
    CompareConversionsAlter(c);
    CompareOperatorsCreate(c);
    CompareOperatorsAlter(c);
    CompareOperatorClassesCreate(c);
    CompareOperatorClassesAlter(c);
  }
  if (DatabaseType == dbMSSQL) {
    CompareRulesCreate(c);
    CompareDefaultsCreate(c);
    CompareRulesAlter(c);
    CompareDefaultsAlter(c);
  }
  // Constraints go first, because a foreign key or primary key would block changes to the tables,
  // columns and indices it rests on.
  if (constraints) CompareConstraintsDrop(c);
  // New domains must be there before the tables whose columns use them, while the drop of old ones
  // waits until the table steps are through.
  if (set.Contains(coDomain)) CompareDomainsCreate(c);
  if (set.Contains(coFunction)) CompareUDFsCreate(c);
  if (set.Contains(coTrigger)) CompareTriggersEmptyBeforeDrop(c);
  if (set.Contains(coProcedure)) CompareProceduresDrop(c);
  if (set.Contains(coTrigger)) CompareTriggersDrop(c);
  if (set.Contains(coIndex)) CompareIndicesDrop(c);
  if (set.Contains(coView)) CompareViewsDrop(c);
  if (set.Contains(coFunction)) CompareUDFsAlter(c);
  if (set.Contains(coException)) CompareExceptionsDrop(c);
  if (set.Contains(coFunction)) CompareUDFsDrop(c);
  if (set.Contains(coDomain)) CompareDomainsAlter(c);
  if (set.Contains(coTable)) {
    CompareTablesCreate(c);
    CompareTablesAddFields(c);
    CompareTablesAlter(c);
    CompareTablesDrop(c);
  }
  if (set.Contains(coProcedure)) CompareProceduresCreate(c);
  if (set.Contains(coDomain)) CompareDomainsDrop(c);
  if (set.Contains(coView)) {
    // An exception while creating views is reported as an error message and the remaining steps
    // still run.
    try {
      CompareViewsCreate(c);
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
    }
    CompareViewsAlter(c);
  }
  if (set.Contains(coRule)) CompareRulesCreate(c);
  if (set.Contains(coIndex)) {
    CompareIndicesCreate(c);
    CompareIndicesAlter(c);
  }
  if (set.Contains(coGenerator)) CompareGeneratorsCreate(c);
  if (set.Contains(coException)) {
    CompareExceptionsCreate(c);
    CompareExceptionsAlter(c);
  }
  // Number 5 is left out here and gets its own call after the procedures.
  if (constraints) CompareConstraintsCreate(c, {0, 1, 2, 3, 4, 6, 7});
  if (set.Contains(coProcedure)) CompareProceduresAlter(c);
  // Default constraints come after the procedures they may call, and also
  // when procedures are not compared: a master converted for MS SQL keeps
  // every column default as one, and leaves procedures out.
  if (constraints) CompareConstraintsCreate(c, {5});
  if (set.Contains(coTrigger)) CompareTriggersCreate(c);
  // View creation is called a second time, now that procedures and triggers have been created.
  if (set.Contains(coView)) CompareViewsCreate(c);
  if (set.Contains(coTrigger)) CompareTriggersAlter(c);
  // Generators are altered and dropped only after the trigger steps, since a trigger's old body
  // may still use one.
  if (set.Contains(coGenerator)) {
    CompareGeneratorsAlter(c);
    CompareGeneratorsDrop(c);
  }
  if (set.Contains(coProcedure)) CompareProceduresAlter(c);
  if (DatabaseType == dbMSSQL) {
    CompareDefaultsDrop(c);
    CompareRulesDrop(c);
  }
  if (DatabaseType == dbOracle) {
    ComparePackagesDrop(c);
    ComparePackagesCreate(c);
  }
  if (set.Contains(coTable)) {
    // Column positions are settled last among the table changes, when columns have been added and
    // dropped.
    CompareTablesFieldPositions(c);
    ComparePublicationsDrop(c);
    ComparePublicationsAlter(c);
    ComparePublicationsCreate(c);
  }
  // Roles are created before the grants that name them, and dropped only after the grants are
  // done.
  if (set.Contains(coRole)) {
    CompareRolesCreate(c);
    CompareRolesAlter(c);
  }
  if (DatabaseType == dbPostgreSQL) {
    CompareOperatorClassesDrop(c);
    CompareOperatorsDrop(c);
    CompareConversionsDrop(c);
    CompareRulesAlter(c);
    CompareRulesDrop(c);
  }
  CompareEventsCreate(c);
  CompareEventsAlter(c);
  CompareEventsDrop(c);
  // A schema can go only when the objects in it are gone, so this follows the other object drops.
  CompareSchemasDrop(c);
  if (AnyGrantKind(set)) {
    CompareGrantsDrop(c);
    CompareGrantsCreate(c);
  }
  if (set.Contains(coRole)) CompareRolesDrop(c);
}

}  // namespace updater::engine
