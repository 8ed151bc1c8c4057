// What the schema comparer does to an extracted structure of another
// server type before pairing: an Oracle structure read in the connection's
// own schema keys its objects by name alone, so that two databases of
// different schema names pair. Firebird structures are left as they are.
#pragma once

#include "updater/comparer/custom_objs.h"

namespace updater::engine {

// True when the structure was changed.
bool PostProcessExtracted(comparer::TCustomObjs& objs);

// MySQL and Oracle: each paired table takes the table options only its pair
// states (MySQL's engine, character set and collation; Oracle's storage
// attributes, table space and storage text), so that what one catalog
// leaves unsaid is no difference. True when a table of `objs` has a pair.
bool ExchangePairedTableOptions(comparer::TCustomObjs& objs);

}  // namespace updater::engine
