/*
 * Builds the create, alter and drop SQL of generators and sequences and runs their three compare
 * steps. Pair() links a master object to its target counterpart: a master object without one is
 * created, a pair is altered, and a target object without one is dropped. GetExists() then keeps
 * the create and drop steps off objects already in the wanted state. Settings are held and
 * compared as text, so "1" and "01" count as different, and an empty text means the setting is not
 * stated. The setters prepare that form before any text is built.
 */
#include "updater/comparer/gnr_data.h"

#include "updater/comparer/compare_step.h"

namespace updater::comparer {

TGnrData::TGnrData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboGenerator); }

void TGnrData::SetMaxValue(const std::string& text) {
  // The match is on the exact text. Clearing MaxValue is what keeps the clause out, because the
  // create and alter texts look at MaxValue and not at NoMaxValue.
  if (text == "999999999999999999999999999") {
    MaxValue.clear();
    NoMaxValue = true;
    return;
  }
  MaxValue = text;
}

void TGnrData::SetCache(const std::string& text) {
  if (text == "0") {
    Cache.clear();
    SetNoCache(true);
    return;
  }
  Cache = text;
}

void TGnrData::SetNoCache(bool value) {
  NoCache = value;
  // The create text looks at Cache before NoCache, so a leftover "20" would come out as "cache 20"
  // in place of "nocache".
  if (value) Cache.clear();
}

std::string TGnrData::GetCreateSQL() const {
  switch (GetDatabaseType()) {
    case dbOracle: {
      std::string text = "CREATE SEQUENCE " + (Owner.empty() ? "" : QuoteName(Owner) + ".") + QuoteName(GetName());
      // A minimum of 1 and an increment of 1 are Oracle's own defaults for an ascending sequence
      // and are left out.
      if (!MinValue.empty() && MinValue != "1") text += std::string(kCrLf) + "minvalue " + MinValue;
      if (!MaxValue.empty()) text += std::string(kCrLf) + "maxvalue " + MaxValue;
      if (!IncrementBy.empty() && IncrementBy != "1") text += std::string(kCrLf) + "increment by " + IncrementBy;
      // Cache starts as "20", so a sequence whose cache was never set is written with "cache 20".
      if (!Cache.empty())
        text += std::string(kCrLf) + "cache " + Cache;
      else if (NoCache)
        text += std::string(kCrLf) + "nocache";
      if (Order) text += std::string(kCrLf) + "order";
      if (Cycle) text += std::string(kCrLf) + "cycle";
      return text;
    }
    case dbPostgreSQL: {
      std::string text = std::string("CREATE ") + (Temporary ? "TEMPORARY " : "") + "SEQUENCE " + GetQualifiedName();
      // Here an increment or minimum of 1 is written too; only an empty text leaves its clause
      // out. OwnedBy goes in as stored, so it must already be a valid column reference.
      if (!IncrementBy.empty()) text += " INCREMENT BY " + IncrementBy;
      if (!MinValue.empty()) text += " MINVALUE " + MinValue;
      if (!MaxValue.empty()) text += " MAXVALUE " + MaxValue;
      if (!StartWith.empty()) text += " START WITH " + StartWith;
      if (!Cache.empty()) text += " CACHE " + Cache;
      if (Cycle) text += " CYCLE";
      if (!OwnedBy.empty()) text += " OWNED BY " + OwnedBy;
      return text;
    }
    case dbInterBase: {
      std::string text = "CREATE GENERATOR " + QuoteName(GetName());
      if (!IncrementBy.empty() && IncrementBy != "1") text += " INCREMENT BY " + IncrementBy;
      return text;
    }
    default: return "CREATE GENERATOR " + QuoteName(GetName());
  }
}

std::string TGnrData::GetDropSQL() const {
  switch (GetDatabaseType()) {
    case dbInterBase: {
      // For these InterBase versions the generator is removed by deleting its row from the system
      // table. The name is a string value there, hence QuotedStr and not QuoteName. The comment
      // line in front tells a reader of the script what the delete stands for.
      TIBSQLServerVersionType version = GetIBServerOptions().GetSQLServerVersion();
      if (version == st_InterBase_4x || version == st_InterBase_5x || version == st_InterBase_6x)
        return "/* Drop generator: " + QuoteName(GetName()) + " */" + kCrLf +
               "DELETE FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = " + QuotedStr(GetName());
      return "DROP GENERATOR " + QuoteName(GetName());
    }
    case dbOracle:
    case dbPostgreSQL: return "DROP SEQUENCE " + GetQualifiedName();
    default: return {};
  }
}

// The texts go in unchecked, so StartWith, IncrementBy and Cache must all be filled beforehand.
// With "1", "1" and the initial cache the result is "(START WITH 1, INCREMENT BY 1, CACHE 20)".
std::string TGnrData::GetDB2IdentityOptions() const {
  if (GetDatabaseType() != dbDB2) return {};
  return "(START WITH " + StartWith + ", INCREMENT BY " + IncrementBy + ", CACHE " + Cache + ")";
}

void CompareGeneratorsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Generators) {
    TDbObj* generator = entry.obj;
    if (generator->Pair() != nullptr || generator->GetExists()) continue;
    // The heading is written once, ahead of the first statement, so a run with nothing to create
    // leaves no trace in the script. It needs a generator for StepComment, which is why it sits
    // inside the loop.
    if (!any) {
      if (comparer.DatabaseType == dbInterBase) StepComment(comparer, *generator, "Create generator...");
      if (comparer.DatabaseType == dbOracle || comparer.DatabaseType == dbPostgreSQL)
        StepComment(comparer, *generator, "Create sequence...");
    }
    any = true;
    StepStatement(comparer, generator->GetScriptCreateSQL(), stStatement, generator->GetName(), dboGenerator, odbCreate);
    if (Compares(comparer, coDescription) && !generator->Description.empty()) StepDescription(comparer, *generator);
  }
  if (any) StepLineBreak(comparer);
}

namespace {

// An Oracle or PostgreSQL sequence takes the master's settings one ALTER
// SEQUENCE clause at a time.
void AlterSequence(TCustomDBComparer& comparer, const TGnrData& m, const TGnrData& t) {
  const std::string head = "ALTER SEQUENCE " + m.GetQualifiedName();
  auto alter = [&](const std::string& clause) {
    StepStatement(comparer, head + clause, stStatement, m.GetName(), dboGenerator, odbAlter);
  };
  // An empty master setting is not stated and leaves the target's value alone. Master "5" against
  // target "1" gives one statement ending in " increment by 5".
  if (!m.IncrementBy.empty() && m.IncrementBy != t.IncrementBy) alter(" increment by " + m.IncrementBy);
  if (!m.MaxValue.empty() && m.MaxValue != t.MaxValue) alter(" maxvalue " + m.MaxValue);
  if (m.Cycle != t.Cycle) alter(m.Cycle ? " cycle" : " nocycle");
  if (m.Order != t.Order) alter(m.Order ? " order" : " noorder");
  // When both sides have no cache, control reaches the second test, where the cleared Cache text
  // stops it, and nothing is written.
  if (m.NoCache && !t.NoCache)
    alter(" nocache");
  else if (!m.Cache.empty() && m.Cache != t.Cache)
    alter(" cache " + m.Cache);
}

}  // namespace

void CompareGeneratorsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Generators) {
    auto* m = static_cast<TGnrData*>(entry.obj);
    auto* t = static_cast<TGnrData*>(m->Pair());
    // Casting a null pair gives null, so generators without a counterpart drop out here; the
    // create step deals with those.
    if (t == nullptr) continue;
    if (comparer.DatabaseType == dbOracle || comparer.DatabaseType == dbPostgreSQL) AlterSequence(comparer, *m, *t);
    if (Compares(comparer, coDescription) && m->Description != t->Description) StepDescription(comparer, *m);
  }
}

void CompareGeneratorsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool any = false;
  for (const auto& entry : target->Generators) {
    TDbObj* generator = entry.obj;
    // An unpaired generator already marked as gone is passed over, so it is not dropped twice.
    if (generator->Pair() != nullptr || !generator->GetExists()) continue;
    if (!any) {
      if (comparer.DatabaseType == dbInterBase) StepComment(comparer, *generator, "Drop generator...");
      if (comparer.DatabaseType == dbOracle || comparer.DatabaseType == dbPostgreSQL)
        StepComment(comparer, *generator, "Drop sequence...");
    }
    any = true;
    generator->DropDependDef();
  }
  if (any) StepLineBreak(comparer);
}

}  // namespace updater::comparer
