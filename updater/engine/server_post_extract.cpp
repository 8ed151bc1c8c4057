#include "updater/engine/server_post_extract.h"

namespace updater::engine {

using namespace updater::comparer;

bool PostProcessExtracted(TCustomObjs& objs) {
  if (objs.DatabaseType() != dbOracle) return false;
  const TConnectionOptions& c = objs.ConnectionOptions;
  // A database name that is the host's own names no schema of its own.
  if (c.DatabaseName == c.HostName) return false;
  for (ObjList* list : {&objs.Generators, &objs.Tables, &objs.Views, &objs.Constraints, &objs.Indices, &objs.Triggers}) {
    for (const auto& e : *list) e.obj->SetOwner("");
    list->Rekey([](TDbObj* o) { return o->GetKey(); });
  }
  return true;
}

}  // namespace updater::engine
