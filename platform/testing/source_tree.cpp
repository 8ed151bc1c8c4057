/*
 * Returns paths fixed at compile time by build macros, with subfolders joined on as adjacent
 * string literals.
 */
#include "platform/testing/source_tree.h"

namespace platform::testing {

std::string SourceDir() { return VAREJON_SOURCE_TREE; }

std::string SchemasDir() { return VAREJON_SOURCE_TREE "/nfe_component/schemas/PL_009_V4/"; }

std::string BuildDir() { return VAREJON_BUILD_TREE; }

std::string BplDir() { return VAREJON_BUILD_TREE "/bpl"; }

}  // namespace platform::testing
