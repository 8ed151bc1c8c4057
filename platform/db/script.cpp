/*
 * Cuts isql-style scripts into statements and runs them in order on one connection. RunScript has
 * SplitSqlScript cut the whole text first, so an unclosed quote or comment stops a script before
 * its first statement runs. The leading words of a statement then decide its path: isql settings
 * are skipped, definitions commit alone, and the rest share one transaction that is opened when
 * first needed. CreateDatabaseFromScripts puts file creation before this and removes the file if a
 * script fails.
 */
#include "platform/db/script.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/core/ascii_text.h"
#include "platform/core/whole_file.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"

namespace platform::db {

namespace {

// The statement's leading words, upper-cased, comments skipped.
std::vector<std::string> LeadingWords(std::string_view sql, size_t count) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < sql.size() && words.size() < count) {
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      // The scan resumes at the line break itself, which the whitespace branch then consumes.
      size_t j = sql.find('\n', i);
      i = j == std::string_view::npos ? sql.size() : j;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      i = j == std::string_view::npos ? sql.size() : j + 2;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      std::string word;
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) {
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
        ++i;
      }
      words.push_back(word);
    } else {
      break;
    }
  }
  return words;
}

// A statement whose first word is not listed here runs in the shared data transaction.
bool IsDefinition(const std::string& first) {
  return first == "CREATE" || first == "ALTER" || first == "DROP" || first == "RECREATE" || first == "DECLARE" ||
         first == "GRANT" || first == "REVOKE" || first == "COMMENT";
}

}  // namespace

std::vector<std::string> SplitSqlScript(std::string_view script) {
  std::vector<std::string> statements;
  std::string current;
  // Set by quoted text or by a visible character outside comments. Comments are kept in `current`
  // but leave this false, which is how flush tells a comment-only piece from a statement.
  bool hasCode = false;
  size_t i = 0;
  const size_t n = script.size();
  auto flush = [&]() {
    std::string s(TrimSpace(current));
    if (hasCode && !s.empty()) statements.push_back(std::move(s));
    current.clear();
    hasCode = false;
  };
  while (i < n) {
    char c = script[i];
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      for (;;) {
        if (j >= n) ThrowUsage("aspas não fechadas no script");
        if (script[j] == c) {
          // A doubled quote is a quote inside the text, not its end. In 'it''s' the scan jumps
          // over the middle pair and stops at the last quote.
          if (j + 1 < n && script[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      current.append(script.substr(i, j + 1 - i));
      hasCode = true;
      i = j + 1;
    } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
      size_t j = script.find('\n', i);
      if (j == std::string_view::npos) j = n;
      current.append(script.substr(i, j - i));
      i = j;
    } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      size_t j = script.find("*/", i + 2);
      if (j == std::string_view::npos) ThrowUsage("comentário não fechado no script");
      current.append(script.substr(i, j + 2 - i));
      i = j + 2;
    } else if (c == ';') {
      flush();
      ++i;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) hasCode = true;
      current += c;
      ++i;
    }
  }
  // The last statement may come without its ';'.
  flush();
  return statements;
}

void RunScript(const Connection& connection, std::string_view script) {
  std::optional<Transaction> data;
  for (const std::string& statement : SplitSqlScript(script)) {
    std::vector<std::string> words = LeadingWords(statement, 2);
    if (words.empty()) continue;
    const std::string& first = words[0];
    // The second word matters: "SET GENERATOR G TO 5" is not in this list and goes on to the data
    // transaction.
    if (first == "SET" && words.size() > 1 &&
        (words[1] == "SQL" || words[1] == "NAMES" || words[1] == "AUTODDL" || words[1] == "ECHO" ||
         words[1] == "WARNINGS" || words[1] == "BAIL")) {
      continue;  // isql's own settings
    }
    // A COMMIT with no data pending does nothing, so a script may commit right after its
    // definitions.
    if (first == "COMMIT") {
      if (data) {
        data->Commit();
        data.reset();
      }
      continue;
    }
    if (IsDefinition(first)) {
      // Later statements must see this object: commit the data so far, then
      // the definition on its own.
      if (data) {
        data->Commit();
        data.reset();
      }
      ExecuteAutoCommit(connection, statement);
      continue;
    }
    if (!data) data.emplace(connection);
    data->Execute(statement);
  }
  if (data) data->Commit();
}

void RunScriptFile(const Connection& connection, const std::filesystem::path& file) {
  RunScript(connection, platform::ReadWholeFile(file));
}

Connection CreateDatabaseFromScripts(const ConnectionParams& params,
                                     const std::vector<std::filesystem::path>& scripts,
                                     const CreateOptions& options) {
  // Creation stands outside the try: when it fails, for example because the file already exists,
  // nothing is removed.
  Connection connection = Connection::Create(params, options);
  try {
    for (const auto& script : scripts) RunScriptFile(connection, script);
  } catch (...) {
    // The connection must let go of the file before it is removed. The error code keeps a failed
    // removal from replacing the script's own error, which is rethrown.
    connection.Close();
    std::error_code ignored;
    std::filesystem::remove(params.database, ignored);
    throw;
  }
  return connection;
}

}  // namespace platform::db
