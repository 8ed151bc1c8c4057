// The script headers of the servers other than InterBase/Firebird: the
// connection or database switch each needs and the database-level settings
// the master has and the target lacks.
#include <algorithm>

#include "updater/comparer/custom_objs.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/engine/db_comparer.h"

namespace updater::engine {

using namespace updater::comparer;

// Adds the header through the executor in running order: settings and notes first, then the
// database switch, then the changes made with that database current. Without an executor or a
// target structure nothing is added; a missing master merely leaves out the settings taken over
// from it. InterBase/Firebird has no case here and gets nothing.
void TDBComparer::AddServerScriptHeader() {
  TCustomSQLExec* exec = GetSQLExec();
  TCustomObjs* target = TargetObjs();
  TCustomObjs* master = MasterObjs();
  if (exec == nullptr || target == nullptr) return;
  const TConnectionOptions& connection = target->ConnectionOptions;
  const std::string& database = connection.DatabaseName;
  switch (DatabaseType) {
    case dbMySQL: {
      const TMySQLServerOptions& options = target->ServerOptions.MySQLServerOptions;
      if (!options.CharSet.empty())
        exec->AddStatement("SET CHARACTER SET " + options.CharSet, stCharSet, options.CharSet);
      if (!options.Names.empty()) exec->AddStatement("SET NAMES " + options.Names, stSetNames, options.Names);
      if (!database.empty()) exec->AddStatement("USE " + database, stConnect, database);
      break;
    }
    case dbOracle:
      // Written as a comment with a fixed mask for the password, so running the script does not
      // log in by this line.
      if (!connection.UserName.empty())
        exec->AddComment("-- CONNECT " + connection.UserName + "/*****" + "@" + database + ";");
      // A database name equal to the host name is not taken for a schema, and the session's schema
      // then stays as it is.
      if (!database.empty() && database != connection.HostName)
        exec->AddStatement("ALTER SESSION SET CURRENT_SCHEMA = " + database, stSet, database);
      break;
    case dbMSSQL: {
      const TMSSQLServerOptions& options = target->ServerOptions.MSSQLServerOptions;
      if (!options.DBCharSet.empty())
        exec->AddStatement("-- Default character set: " + options.DBCharSet + kCrLf, stComment);
      if (!options.Collation.empty())
        exec->AddStatement("-- Default collation: " + options.Collation + kCrLf, stComment);
      if (!database.empty()) exec->AddStatement("USE " + QuoteName(database), stConnect, database);
      // Works in one direction: on in the master and off in the target gives the ALTER, while off
      // in the master and on in the target changes nothing.
      if (master != nullptr && master->ServerOptions.MSSQLServerOptions.DatabaseOptions.RecursiveTriggers &&
          !options.DatabaseOptions.RecursiveTriggers)
        exec->AddStatement("ALTER DATABASE " + QuoteName(database) + " SET RECURSIVE_TRIGGERS ON", stStatement, database,
                           dboDatabase, odbAlter);
      break;
    }
    case dbSybaseASE: {
      const TASEDatabaseOptions& options = target->ServerOptions.ASEServerOptions.DatabaseOptions;
      if (!options.Title.empty()) exec->AddComment("-- " + options.Title);
      auto line = [exec](const char* label, const std::string& value) {
        if (!value.empty()) exec->AddComment(label + value);
      };
      line("-- Database: ", database);
      line("-- Size    : ", options.Size);
      line("-- Owner   : ", options.Owner);
      line("-- Created : ", options.Created);
      line("-- Options : ", options.OptionsText);
      if (!options.Title.empty()) exec->AddComment("");
      if (!database.empty()) exec->AddStatement("use " + database, stConnect, database);
      // The switch for this compare is read from the comparer's own options, not the target's;
      // with it off the header ends at the use line.
      if (master == nullptr || !ServerOptions.ASEServerOptions.ASECompareOptions.CompareDBOptions) break;
      const std::vector<int>& wanted = master->ServerOptions.ASEServerOptions.DatabaseOptions.Options;
      const std::vector<int>& present = options.Options;
      bool any = false;
      for (int number = 0; number < 15; ++number) {
        bool on = std::find(wanted.begin(), wanted.end(), number) != wanted.end();
        bool now = std::find(present.begin(), present.end(), number) != present.end();
        // With 2 and 5 wanted and 5 and 7 present, option 2 is set to True, 5 is skipped and 7 is
        // set to False.
        if (on == now) continue;
        exec->AddStatement("exec master.dbo.sp_dboption " + database + ", " +
                               QuotedStr(TASEDatabaseOptions::GetOptionName(number)) + ", " + (on ? "True" : "False"),
                           stStatement, database, dboDatabase, odbSet);
        any = true;
      }
      // One checkpoint after the whole group, run in the database made current above, lets the
      // changed options take effect; without a difference it is left out.
      if (any) exec->AddStatement("checkpoint", stStatement, database, dboDatabase, odbSet);
      break;
    }
    default: break;
  }
}

}  // namespace updater::engine
