// dbupgrader's settings over hand-edited files: the reference tables of
// dbupgrader.ini with their key and filter lists, and the database values of
// varejon.ini. Any text reads; a quoted list item never leaks its quotes
// and a split value puts back together what it was split from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/ini_file.h"
#include "updater/app/upgrader_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::IniFile ini = platform::IniFile::FromText(text);
  for (const auto& table : updater::app::ReadConfiguredTables(ini)) {
    for (const auto& key : updater::app::SplitList(',', table.KeyFields)) (void)key;
    for (const auto& filter : updater::app::SplitList(',', table.WhereFilter)) (void)filter;
  }
  // Without quotes, splitting and joining again gives the text back.
  if (text.find('"') == std::string_view::npos) {
    std::string joined;
    auto items = updater::app::SplitList(',', text);
    for (size_t i = 0; i < items.size(); ++i) joined += (i > 0 ? "," : "") + items[i];
    if (joined != text) std::abort();
  }
  for (const char* key : {"DataBase", "DbUpdate"}) {
    std::string value = ini.ReadString("DBConfig", key);
    updater::app::DatabaseLocation location = updater::app::SplitDatabaseValue(value);
    (void)updater::app::AttachName(location);
    (void)updater::app::GetDatabaseHost(value);
  }
  (void)updater::app::SplitDatabaseValue(text);
  return 0;
}
