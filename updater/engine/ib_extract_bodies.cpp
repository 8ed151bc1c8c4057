// The last stage of the extraction: every stored body parsed and the
// dependencies linked, with the engine's own list where a body cannot be read.
#include <set>

#include "updater/comparer/db_structure.h"
#include "updater/comparer/tbl_data.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/ib_ex_parser.h"
#include "updater/engine/ib_extract_rows.h"

namespace updater::engine {

using namespace comparer;
using namespace extract_rows;

// --- stage 16 --------------------------------------------------------------
void TIBDBExtract::ParseBodies() {
  LogLine("Parsing bodies...");
  TIbExParser parser(&Objs());
  parser.IBServerOptions() = Objs().IBServerOptions();
  parser.OnErrorMessage = [this](const void*, const std::string& text) {
    if (OnErrorMessage) OnErrorMessage(this, text);
  };
  parser.OnLogNextLine = OnLogNextLine;
  // Routines, triggers and views whose body the parser cannot read take what
  // they use from the engine's own dependency list instead.
  std::set<const void*> readByEngine;
  for (ObjList* list : {&Objs().Domains, &Objs().Procedures, &Objs().Triggers, &Objs().Views, &Objs().Indices})
    for (const auto& entry : *list) {
      parser.ParseObjectSource(entry.obj);
      if (parser.ObjectErrors() == 0) continue;
      const TDbObject kind = entry.obj->GetObjType();
      if (kind != dboProcedure && kind != dboTrigger && kind != dboView) continue;
      readByEngine.insert(entry.obj);
      LogLine(entry.obj->GetName() + ": dependências lidas de RDB$DEPENDENCIES.");
      DependenciesFromEngine(entry.obj);
    }
  for (const auto& entry : Objs().Tables)
    if (auto* table = dynamic_cast<TTblData*>(entry.obj))
      for (const auto& column : table->Fields())
        if (!column->Source.empty()) parser.ParseObjectSource(column.get());
  for (const auto& entry : Objs().Constraints)
    if (entry.obj->SubKind() == 3 && !entry.obj->Source.empty()) parser.ParseObjectSource(entry.obj);
  LogLine("Linking dependencies...");
  parser.LinkDependencies();
  for (const TMsgData& message : parser.Messages().Items()) {
    if (message.Kind == 2 && readByEngine.contains(message.Obj)) {
      LogLine(message.Text);  // kept for the log, no longer an error
      continue;
    }
    GetMessages().Add(message);
  }
}

void TIBDBExtract::DependenciesFromEngine(TDbObj* obj) {
  auto q = NewQuery();
  Lines sql = {"select rdb$depended_on_name, rdb$depended_on_type, rdb$field_name from rdb$dependencies",
               "where rdb$dependent_name = :NAME"};
  if (caps_.HasPackages) sql.push_back("and rdb$package_name is null");
  q->SetSQL(sql);
  BindText(*q, "NAME", obj->GetName());
  q->Open();
  for (; !q->Eof(); q->Next()) {
    const std::string name = Str(*q, "RDB$DEPENDED_ON_NAME");
    const std::string column = IsNull(*q, "RDB$FIELD_NAME") ? std::string() : Str(*q, "RDB$FIELD_NAME");
    TDbObj* used = nullptr;
    switch (Int(*q, "RDB$DEPENDED_ON_TYPE")) {
      case 0:  // a relation: table or view
        used = FindTable(&Objs(), name);
        if (used == nullptr) used = FindView(&Objs(), name);
        break;
      case 1: used = FindView(&Objs(), name); break;
      case 5: used = FindProcedure(&Objs(), name); break;
      case 7: used = FindException(&Objs(), name); break;
      case 9: used = FindDomain(&Objs(), name); break;
      case 14: used = FindGenerator(&Objs(), name); break;
      case 15:  // a function: stored (procedure list) or external
        used = FindStoredFunction(&Objs(), name);
        if (used == nullptr) used = FindUDF(&Objs(), name);
        break;
      default: break;
    }
    if (used == nullptr || used == obj) continue;
    auto* table = dynamic_cast<TTblData*>(used);
    TDbObj::AddDependency(&Objs(), obj, used, table != nullptr && table->FindField(column) ? column : "");
  }
  q->Close();
}

}  // namespace updater::engine
