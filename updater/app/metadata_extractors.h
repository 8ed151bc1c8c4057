// The metadata extractors dbupgrader reads both databases with: the
// InterBase/Firebird extractor of the engine when this build has it;
// otherwise one that reports that extraction is unavailable, so that the
// update stops before it touches anything.
#pragma once

#include "updater/app/update_procedure.h"

namespace updater::app {

ExtractorFactory MetadataExtractors();

}  // namespace updater::app
