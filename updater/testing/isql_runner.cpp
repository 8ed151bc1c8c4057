/*
 * Drives the isql-fb command-line tool through the shell to run scripts, create databases and
 * extract their DDL. Scripts go into a temporary file beside the database, and the shared Run
 * helper captures the output in another and deletes it after reading. The file names are fixed, so
 * runs that share a folder must not overlap.
 */
#include "updater/testing/isql_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "platform/core/whole_file.h"

namespace updater::testing {

namespace {

IsqlResult Run(const std::string& arguments, const std::filesystem::path& folder) {
  std::filesystem::path out = folder / "isql.out";
  // The error stream follows standard output into the file, so messages about failed statements
  // end up in the result's output too.
  std::string command = "isql-fb " + arguments + " > '" + out.string() + "' 2>&1";
  int status = std::system(command.c_str());
  IsqlResult result;
  // A shell that was killed by a signal or could not be started gives -1, which no normal exit
  // code can equal.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = platform::ReadWholeFile(out);
  std::filesystem::remove(out);
  return result;
}

}  // namespace

IsqlResult RunIsql(const std::filesystem::path& database, const std::string& script) {
  // With no database the script runs unattached from the temporary folder and has to connect or
  // create by itself.
  std::filesystem::path folder = database.empty() ? std::filesystem::temp_directory_path() : database.parent_path();
  std::filesystem::path input = folder / "isql-input.sql";
  platform::ReplaceFileAtomically(input, script);
  std::string arguments = "-q -user SYSDBA -i '" + input.string() + "'";
  if (!database.empty()) arguments += " '" + database.string() + "'";
  IsqlResult result = Run(arguments, folder);
  std::filesystem::remove(input);
  return result;
}

void CreateDatabaseWithIsql(const std::filesystem::path& database, int dialect, const std::string& ddl,
                            const std::string& charset, const std::string& names) {
  // The dialect and character set come before CREATE DATABASE because they apply to the connection
  // that statement opens.
  std::string script = "SET SQL DIALECT " + std::to_string(dialect) + ";\n" +
                       (names.empty() ? std::string() : "SET NAMES " + names + ";\n") + "CREATE DATABASE '" +
                       database.string() +
                       "' USER 'SYSDBA' PAGE_SIZE 4096 DEFAULT CHARACTER SET " + charset + ";\n" +
                       "SET AUTODDL ON;\n" + ddl + "\nCOMMIT;\n";
  std::filesystem::path folder = database.parent_path();
  std::filesystem::path input = folder / "isql-create.sql";
  platform::ReplaceFileAtomically(input, script);
  IsqlResult result = Run("-q -bail -sqldialect " + std::to_string(dialect) + " -i '" + input.string() + "'", folder);
  std::filesystem::remove(input);
  // The output is searched as well, so a reported statement failure throws even when the exit code
  // is 0.
  if (result.exitCode != 0 || result.output.find("Statement failed") != std::string::npos)
    throw std::runtime_error("isql-fb failed creating " + database.string() + ":\n" + result.output);
}

std::string ExtractDdl(const std::filesystem::path& database) {
  IsqlResult result = Run("-x -user SYSDBA '" + database.string() + "'", database.parent_path());
  if (result.exitCode != 0) throw std::runtime_error("isql-fb -x failed:\n" + result.output);
  // The head names the database file and its creation; drop those lines.
  std::istringstream in(result.output);
  std::string line;
  std::string text;
  while (std::getline(in, line)) {
    // These lines carry the file's own path, so without them extracts of two databases can be
    // compared as text.
    if (line.starts_with("/* CREATE DATABASE") || line.starts_with("CREATE DATABASE") ||
        line.find("Extract Database") != std::string::npos)
      continue;
    text += line + "\n";
  }
  return text;
}

}  // namespace updater::testing
