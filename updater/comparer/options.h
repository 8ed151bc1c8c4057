// Option objects of the comparer's components: how to reach a database
// (TConnectionOptions), the InterBase/Firebird server and compare options and
// what the attachment reported (TIBServerOptions and its parts), how scripts
// are written (TScriptOptions), and the other servers' options. Plain values
// copied with Assign, never shared; the component that holds one owns it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "updater/comparer/dbc_types.h"

namespace updater::comparer {

std::string OnOffText(bool flag);      // "On" / "Off"
std::string TrueFalseText(bool flag);  // "True" / "False"

class TConnectionOptions {
 public:
  std::string DatabaseName;
  std::string UserName;
  std::string Password;  // never logged: see TIBServerOptions::GetConnectSQL
  std::string RoleName;
  int32_t Port = 0;
  std::string HostName;
  bool UseWindowsAuthentication = false;
  std::string ConnectionString;
  TDBCProtocol Protocol = ptTCP;  // a new object says TCP, a cleared one Local
  std::string ClientLibrary;

  void SetDatabaseName(std::string name) { DatabaseName = std::move(name); }
  void Clear();
  void Assign(const TConnectionOptions& source) { *this = source; }
  void AssignTo(TConnectionOptions& dest) const { dest = *this; }
};

class TIBCompareOptions {
 public:
  bool DbCharsetCompare = false;
  bool FldCharsetCompare = false;
  bool ModifySystemTables = false;
  bool GenerateCOMMIT = false;
  bool UseRECONNECT = true;
  bool AllowDataTypeConversion = false;
  bool UpdateFieldPosition = true;
  bool ExtractOnlyComparedObjects = true;
  bool IgnoreIBEObjects = true;

  TUpdateDescriptionType UpdateDescriptionMode() const { return updateDescriptionMode_; }
  void SetUpdateDescriptionMode(TUpdateDescriptionType mode) { updateDescriptionMode_ = mode; }

  // Back to the reset values; ModifySystemTables, GenerateCOMMIT and
  // AllowDataTypeConversion keep theirs.
  void Clear();
  // Copies every field except UseRECONNECT, which keeps the destination's.
  void Assign(const TIBCompareOptions& source);
  void AssignTo(TIBCompareOptions& dest) const { dest.Assign(*this); }

 private:
  TUpdateDescriptionType updateDescriptionMode_ = udSysTables;
};

// What the attachment reported about the server and the database.
struct TIBDatabaseOptions {
  std::string ServerVersion;
  std::string ServerImplementation;
  int32_t ODSMajorVersion = 0;
  int32_t ODSMinorVersion = 0;
  int32_t PageSize = 0;
  bool ForcedWrites = false;
  int32_t SweepInterval = 0;
  bool ReadOnly = false;
  int32_t NumBuffers = 0;
  int32_t DBImplementationNo = 0;
  int32_t DBImplementationClass = 0;
  int32_t DBSQLDialect = 0;

  void Clear() { *this = TIBDatabaseOptions(); }
  void Assign(const TIBDatabaseOptions& source) { *this = source; }
  void AssignTo(TIBDatabaseOptions& dest) const { dest = *this; }
};

// An InterBase/Firebird SQL dialect: the numbers 1 to 3.
using TIBSQLDialectType = int;

class TIBServerOptions {
 public:
  TIBServerOptions() = default;
  virtual ~TIBServerOptions() = default;
  TIBServerOptions(const TIBServerOptions&) = default;
  TIBServerOptions& operator=(const TIBServerOptions&) = default;

  TIBSQLServerVersionType GetSQLServerVersion() const { return sqlServerVersion_; }
  void SetSQLServerVersion(TIBSQLServerVersionType version) { sqlServerVersion_ = version; }
  TIBSQLDialectType SQLDialect() const { return sqlDialect_; }
  // Requires: 1 <= dialect <= 3 (other values are ignored).
  void SetSQLDialect(TIBSQLDialectType dialect);
  const std::string& DBCharSet() const { return dbCharSet_; }
  // Stored upper-cased.
  void SetDBCharSet(std::string_view charset);

  TIBCompareOptions& IBCompareOptions() { return compare_; }
  const TIBCompareOptions& IBCompareOptions() const { return compare_; }
  TIBDatabaseOptions& DatabaseOptions() { return database_; }
  const TIBDatabaseOptions& DatabaseOptions() const { return database_; }

  // Dialect 3, no character set, database and compare options cleared; the
  // server version stays.
  void Clear();
  void Assign(const TIBServerOptions& source);
  void AssignTo(TIBServerOptions& dest) const { dest.Assign(*this); }

  // True from ODS 10 on, or for InterBase 6 and every later version.
  bool SupportsInt64() const;
  // "SET NAMES x", or empty for no set or NONE.
  std::string GetSetNamesSQL() const;
  // "SET SQL DIALECT 3" under dialect 3, else empty.
  std::string GetSetDialectSQL() const;
  // "CONNECT 'db' USER 'u' PASSWORD 'p' ROLE 'r'" (each part when set, inner
  // quotes doubled); empty without a database name. With `maskPassword` the
  // password is written as "*****": the form for logs and saved scripts.
  std::string GetConnectSQL(const TConnectionOptions& connection, bool maskPassword = false) const;
  // The comment that describes the database at the head of a script.
  std::string GetDatabaseSummary() const;

 private:
  TIBSQLServerVersionType sqlServerVersion_ = st_FireBird_15;
  TIBSQLDialectType sqlDialect_ = 3;
  std::string dbCharSet_;
  TIBCompareOptions compare_;
  TIBDatabaseOptions database_;
};

// The descendants differ only in what a form publishes.
class TIBComparerOptions : public TIBServerOptions {};
class TIBSQLExecOptions : public TIBServerOptions {};
class TIBTableDataComparerOptions : public TIBServerOptions {};
class TIBEngineOptions : public TIBServerOptions {};

struct TScriptOptions {
  bool GenerateScript = true;
  bool Connect = true;
  bool SQLDialect = true;  // write the dialect line
  bool DBCharSet = true;   // write the character-set line
  bool LocalSQL = false;
  std::string FloatFormat;
  std::string DateFormat;
  std::string TimeFormat;
  std::string DateTimeFormat;

  void Assign(const TScriptOptions& source) { *this = source; }
  void AssignTo(TScriptOptions& dest) const { dest = *this; }
};

// The other servers' options: defaults, reset and copy rules, and what their
// comparer texts read (the program itself takes only the Firebird road).
enum TMSSQLServerVersionType { st_MSSQL2000, st_MSSQL2005, st_MSSQL2008, st_MSSQL2012, st_MSSQL2014, st_MSSQL2016, st_MSSQL2017 };
enum TMySQLServerVersionType { st_MySQL_3x, st_MySQL_4x, st_MySQL_5x };
enum TASAServerVersionType { st_ASA5, st_ASA6, st_ASA7, st_ASA8, st_ASA9 };
enum TASEServerVersionType { st_ASE12 };
enum TOracleServerVersionType { st_Oracle_7x, st_Oracle_8x, st_Oracle_9x, st_Oracle_10x, st_Oracle_11x };
enum TPGSQLServerVersionType { st_PostgreSQL_7x, st_PostgreSQL_8x, st_PostgreSQL_9x };
enum TDB2ServerVersionType { st_DB2_8x };

struct TMSSQLCompareOptions {
  bool IgnoreFileGroup = false;
  bool IgnoreSysName = true;
  bool CaseSensitiveIdentifiers = false;
  bool UpdateColumnPosition = false;
  void Clear() {  // the position switch keeps its value
    IgnoreFileGroup = false;
    IgnoreSysName = true;
    CaseSensitiveIdentifiers = false;
  }
};
// What an MS SQL database reports about itself (not published): its
// compatibility text and level and the database options the script header
// and the description statements read.
struct TMSSQLDatabaseOptions {
  std::string CompatibilityText;
  int CompatibilityLevel = 0;
  bool RecursiveTriggers = false;
  bool AnsiNullDefault = false;
  bool AnsiNulls = false;
  bool QuotedIdentifier = false;
  bool ConcatNullYieldsNull = false;
  void Clear() { *this = TMSSQLDatabaseOptions(); }
};
struct TMSSQLServerOptions {
  TMSSQLServerVersionType SQLServerVersion = st_MSSQL2000;
  std::string Collation;
  std::string DBCharSet;
  TMSSQLCompareOptions MSSQLCompareOptions;
  TMSSQLDatabaseOptions DatabaseOptions;
  void Clear() {
    SQLServerVersion = st_MSSQL2000;
    Collation.clear();
    DBCharSet.clear();
    MSSQLCompareOptions.Clear();
    DatabaseOptions.Clear();
  }
  void Assign(const TMSSQLServerOptions& source) { *this = source; }
};
struct TMySQLCompareOptions {
  bool CaseSensitiveIdentifiers = true;
  void Clear() { *this = TMySQLCompareOptions(); }
};
struct TMySQLServerOptions {
  TMySQLServerVersionType SQLServerVersion = st_MySQL_5x;
  std::string CharSet;
  std::string Names;
  TMySQLCompareOptions MySQLCompareOptions;
  void Clear() { *this = TMySQLServerOptions(); }
  void Assign(const TMySQLServerOptions& source) { *this = source; }
};
// What a Sybase ASA database reports about itself (not published).
struct TASADatabaseOptions {
  bool BlankPaddingOff = true;
  bool CaseInsensitive = true;
  std::string CollationName;
  std::string CharSet;
  int PageSize = 0;
  void Clear() { *this = TASADatabaseOptions(); }
};
struct TASACompareOptions {
  bool CaseSensitiveIdentifiers = false;
  void Clear() { *this = TASACompareOptions(); }
};
struct TASAServerOptions {
  TASAServerVersionType SQLServerVersion = st_ASA9;
  TASACompareOptions ASACompareOptions;
  TASADatabaseOptions DatabaseOptions;
  void Clear() { *this = TASAServerOptions(); }
  void Assign(const TASAServerOptions& source) { *this = source; }
};
// What a Sybase ASE database reports about itself (not published): its
// texts, numbers and the database options set, by number.
struct TASEDatabaseOptions {
  std::string Title;
  std::string Size;
  std::string Owner;
  std::string Created;
  std::string OptionsText;
  int PageSize = 0;
  int Status = 0;
  std::vector<int> Options;  // numbers of the options set
  // "abort tran on log full" for 0 ... "unique auto_identity index" for 14.
  static std::string GetOptionName(int number);
  void Clear() { *this = TASEDatabaseOptions(); }
};
struct TASECompareOptions {
  bool IgnoreFileGroup = false;
  bool IgnoreSysName = true;
  bool CaseSensitiveIdentifiers = false;
  bool CompareDBOptions = true;
  void Clear() { *this = TASECompareOptions(); }
  // Copies the first three switches; CompareDBOptions keeps its value.
  void Assign(const TASECompareOptions& source) {
    IgnoreFileGroup = source.IgnoreFileGroup;
    IgnoreSysName = source.IgnoreSysName;
    CaseSensitiveIdentifiers = source.CaseSensitiveIdentifiers;
  }
};
struct TASEServerOptions {
  TASEServerVersionType SQLServerVersion = st_ASE12;
  TASECompareOptions ASECompareOptions;
  TASEDatabaseOptions DatabaseOptions;
  void Clear() { *this = TASEServerOptions(); }
  void Assign(const TASEServerOptions& source) {
    SQLServerVersion = source.SQLServerVersion;
    ASECompareOptions.Assign(source.ASECompareOptions);
    DatabaseOptions = source.DatabaseOptions;
  }
};
struct TOracleServerOptions {
  TOracleServerVersionType SQLServerVersion = st_Oracle_10x;
  void Clear() { *this = TOracleServerOptions(); }
  void Assign(const TOracleServerOptions& source) { *this = source; }
};
struct TPGSQLServerOptions {
  TPGSQLServerVersionType SQLServerVersion = st_PostgreSQL_8x;
  void Clear() { *this = TPGSQLServerOptions(); }
  void Assign(const TPGSQLServerOptions& source) { *this = source; }
};
struct TDB2ServerOptions {
  TDB2ServerVersionType SQLServerVersion = st_DB2_8x;
  void Clear() { *this = TDB2ServerOptions(); }
  void Assign(const TDB2ServerOptions& source) { *this = source; }
};

// MySQL table options: each one set is written as NAME=value on a line.
struct TMySQLTableOptions {
  std::string Engine;
  int AvgRowLength = 0;
  std::string DefaultCharset;
  int Checksum = 0;
  std::string DefaultCollate;
  std::string Comment;
  std::string Connection;
  std::string DataDirectory;
  int DelayKeyWrite = 0;
  std::string IndexDirectory;
  std::string InsertMethod;
  int KeyBlockSize = 0;
  int MaxRows = 0;
  int MinRows = 0;
  std::string PackKeys;
  std::string Password;
  std::string RowFormat;

  void SetCharSet(const std::string& charset) { DefaultCharset = charset; }
  // The table-option clause that follows a CREATE TABLE's closing bracket.
  std::string GetTableOptionsSQL() const;
};

// Name of a Sybase ASE database option by number; empty for other numbers.
std::string AseDatabaseOptionName(int number);

// Every server's option object, as the components and containers hold
// them. The InterBase/Firebird options take the class of their holder: the
// schema comparer's TIBComparerOptions, the executor's TIBSQLExecOptions, a
// connection's TIBEngineOptions, the table-data comparer's private
// TIBTableDataComparerOptions; a container holds the base class.
template <typename IBOptions = TIBServerOptions>
struct TServerOptionsOf {
  IBOptions IBServerOptions;
  TMSSQLServerOptions MSSQLServerOptions;
  TMySQLServerOptions MySQLServerOptions;
  TASAServerOptions ASAServerOptions;
  TASEServerOptions ASEServerOptions;
  TOracleServerOptions OracleServerOptions;
  TPGSQLServerOptions PGSQLServerOptions;
  TDB2ServerOptions DB2ServerOptions;

  void Clear() {
    IBServerOptions.Clear();
    MSSQLServerOptions.Clear();
    MySQLServerOptions.Clear();
    ASAServerOptions.Clear();
    ASEServerOptions.Clear();
    OracleServerOptions.Clear();
    PGSQLServerOptions.Clear();
    DB2ServerOptions.Clear();
  }
  // Copies every server's options, each by its own copy rule.
  template <typename Other>
  void Assign(const TServerOptionsOf<Other>& source) {
    IBServerOptions.Assign(source.IBServerOptions);
    MSSQLServerOptions.Assign(source.MSSQLServerOptions);
    MySQLServerOptions.Assign(source.MySQLServerOptions);
    ASAServerOptions.Assign(source.ASAServerOptions);
    ASEServerOptions.Assign(source.ASEServerOptions);
    OracleServerOptions.Assign(source.OracleServerOptions);
    PGSQLServerOptions.Assign(source.PGSQLServerOptions);
    DB2ServerOptions.Assign(source.DB2ServerOptions);
  }
};
using TServerOptionsSet = TServerOptionsOf<>;

}  // namespace updater::comparer
