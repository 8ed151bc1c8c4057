/*
 * Decides at compile time, by whether the engine's header can be found, which extractor the
 * returned factory makes. Callers use the same factory type either way and own the new extractor
 * each call gives them.
 */
#include "updater/app/metadata_extractors.h"

#if __has_include("updater/engine/ib_db_extract.h")
#include "updater/engine/ib_db_extract.h"
#define DBUPGRADER_HAS_IB_EXTRACT 1
#endif

namespace updater::app {

namespace {

class UnavailableExtract : public comparer::TCustomExtract {
 public:
  using TCustomExtract::TCustomExtract;
  bool ExtractDatabase() override {
    // Earlier messages are cleared first, so the reason for the failure stands alone beside the
    // false result.
    GetMessages().Clear();
    DoErrorMessage("Metadata extraction is not available in this build.");
    return false;
  }
};

}  // namespace

ExtractorFactory MetadataExtractors() {
  return [](const std::string& name, comparer::TDBCCustomConnection* connection) -> std::unique_ptr<comparer::TCustomExtract> {
#ifdef DBUPGRADER_HAS_IB_EXTRACT
    auto extractor = std::make_unique<engine::TIBDBExtract>(name);
    extractor->SetDBCConnection(connection);
    return extractor;
#else
    (void)connection;
    return std::make_unique<UnavailableExtract>(name);
#endif
  };
}

}  // namespace updater::app
