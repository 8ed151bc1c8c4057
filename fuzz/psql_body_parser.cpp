// The PSQL body parser over any stored body, view select, computed-by,
// check or domain expression, and its DDL object building over any script:
// it never raises, never loops, keeps its select-context stack balanced and
// only links objects of its container.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/ib_ex_parser.h"

using namespace updater::comparer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TDBStructure structure;
  TObjs& objs = structure.Container();
  objs.SetDatabaseType(dbInterBase);
  objs.IBServerOptions().SetSQLDialect(1);
  auto table = std::make_unique<TTblData>(&objs);
  table->SetName("T");
  table->AddField("A");
  table->AddField("B");
  TTblData* t = static_cast<TTblData*>(objs.AddObject(std::move(table)));
  auto generator = std::make_unique<TGnrData>(&objs);
  generator->SetName("G");
  objs.AddObject(std::move(generator));

  if (data[0] % 7 == 6) {  // a whole script read into objects
    updater::engine::TIbExParser parser(&objs);
    parser.OnErrorMessage = [](const void*, const std::string&) {};
    parser.ParseScript(SplitLines(text));
    return 0;
  }
  // The first byte picks the kind of object the text belongs to.
  TDbObj* obj = nullptr;
  switch (data[0] % 7) {
    case 0: {
      auto p = std::make_unique<TPrcData>(&objs);
      p->SetName("P");
      obj = objs.AddObject(std::move(p));
      break;
    }
    case 1: {
      auto trigger = std::make_unique<TTrgData>(&objs);
      trigger->SetName("TR");
      trigger->SetTableName("T");
      obj = objs.AddObject(std::move(trigger));
      break;
    }
    case 2: {
      auto view = std::make_unique<TViwData>(&objs);
      view->SetName("V");
      obj = objs.AddObject(std::move(view));
      break;
    }
    case 3: obj = &t->AddField("C"); break;
    case 4: {
      auto check = std::make_unique<TCtrData>(&objs);
      check->SetConstraintType(3);
      check->TableName = "T";
      check->SetName("CK");
      obj = objs.AddObject(std::move(check));
      break;
    }
    default: {
      auto domain = std::make_unique<TDmnData>(&objs);
      domain->SetName("D");
      domain->TypeField().CheckSource = text;
      domain->TypeField().DefaultValue = text;
      obj = objs.AddObject(std::move(domain));
      break;
    }
  }
  if (obj == nullptr) std::abort();
  obj->Source = text;
  updater::engine::TIbExParser parser(&objs);
  parser.OnErrorMessage = [](const void*, const std::string&) {};
  parser.ParseObjectSource(obj);
  parser.LinkDependencies();
  for (const auto& use : obj->Uses())
    if (use->RefObj == nullptr) std::abort();
  return 0;
}
