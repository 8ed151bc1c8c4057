/*
 * Builds the opening statements of a data script as typed lines, in the order they are to be
 * written: for MySQL the character set statements first, then the USE that selects the database.
 */
#include "updater/engine/server_script_headers.h"

namespace updater::engine {

using namespace updater::comparer;

namespace {

THeaderLine Statement(std::string text, TStatType type, std::string objName = {}) {
  THeaderLine line;
  line.Text = std::move(text);
  line.Type = type;
  line.ObjName = std::move(objName);
  return line;
}

}  // namespace

std::vector<THeaderLine> DataScriptHeader(TDatabaseType type, const TScriptOptions& script,
                                          const TMySQLServerOptions& mysql, const TConnectionOptions& connection) {
  std::vector<THeaderLine> out;
  if (type != dbMySQL && type != dbMSSQL) return out;
  // Each statement hangs on its own option: Names "utf8" with an empty CharSet gives just SET
  // NAMES utf8.
  if (type == dbMySQL && script.DBCharSet) {
    if (!mysql.CharSet.empty()) out.push_back(Statement("SET CHARACTER SET " + mysql.CharSet, stCharSet));
    if (!mysql.Names.empty()) out.push_back(Statement("SET NAMES " + mysql.Names, stSetNames));
  }
  if (script.Connect && !connection.DatabaseName.empty())
    out.push_back(Statement("USE " + connection.DatabaseName, stConnect));
  return out;
}

}  // namespace updater::engine
