// The schema comparer's shared vocabulary: database types, object kinds,
// compared kinds, statement types and operations; the generated statement
// (TStatement) and the message list (TMsgManager); and the functions that turn
// names and texts into SQL for a database type. Value types and pure
// functions; a statement belongs to the executor that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace updater::comparer {

// A set of the values 0..N-1 of an enumeration, one bit per value.
template <typename E, int N>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr EnumSet All() {
    EnumSet s;
    s.bits_ = N >= 64 ? ~uint64_t{0} : ((uint64_t{1} << N) - 1);
    return s;
  }
  static constexpr EnumSet FromMask(uint64_t mask) {
    EnumSet s;
    s.bits_ = mask & All().bits_;
    return s;
  }
  constexpr bool Contains(E v) const { return (bits_ >> static_cast<int>(v)) & 1U; }
  constexpr void Include(E v) { bits_ |= uint64_t{1} << static_cast<int>(v); }
  constexpr void Exclude(E v) { bits_ &= ~(uint64_t{1} << static_cast<int>(v)); }
  constexpr uint64_t Mask() const { return bits_; }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(EnumSet, EnumSet) = default;

 private:
  uint64_t bits_ = 0;
};

enum TDatabaseType {
  dbAbstract, dbInterBase, dbSybaseASA, dbMySQL, dbOracle, dbMSSQL, dbPostgreSQL, dbDB2, dbSybaseASE,
  dbPervasiveSQL, dbMSAccess, dbParadox, dbDBASE, dbCustomOLEDB
};
using TDatabaseSetType = EnumSet<TDatabaseType, 14>;

enum TconnectionType {
  cnAbstract, cnIBX, cnFIB, cnIBO, cnADO, cnZEOS, cnBDE, cnDBX, cnAnyDAC, cnUIB, cnODAC, cnSAVCL, cnMyDAC,
  cnPostgresDAC, cnIBDAC, cnFireDAC
};
using TConnectionSetType = EnumSet<TconnectionType, 16>;

enum TDBCProtocol { ptTCP, ptSPX, ptNamedPipe, ptLocal };

enum TUpdateDescriptionType { udSysTables, udDescribe, udComment };

enum TCmpObjType {
  coDomain, coFunction, coGenerator, coException, coTable, coView, coProcedure, coTrigger, coIndex, coRole,
  coGrant, coRoleGrant, coUserGrant, coObjGrant, coPrimaryKey, coForeignKey, coUnique, coCheck, coRule,
  coDefault, coCtrDefault, coPackage, coDescription
};
using TCmpObjSetType = EnumSet<TCmpObjType, 23>;
inline constexpr TCmpObjSetType kAllCmpObjects = TCmpObjSetType::All();  // mask 0x7FFFFF

enum TDbObject {
  dboUnknown, dboTable, dboProcedure, dboTrigger, dboFunction, dboException, dboIndex, dboDomain, dboView,
  dboGenerator, dboEvent, dboField, dboParam, dboDatabase, dboConstraint, dboPKey, dboFKey, dboUnique, dboCheck,
  dboReferences, dboCtrDefault, dboRole, dboGrant, dboRule, dboDefault, dboPackage, dboPublication, dboSchema,
  dboOperator, dboOperatorClass, dboConversion, dboUser, dboUserGroup, dboValidation, dboExprIndex, dboCount,
  dboComputed, dboDepend, dboPrkList, dboFrkList, dboUnqList, dboChkList, dboDefList, dboRefList, dboIdxList,
  dboExcList, dboRolList, dboGntList, dboCdfList, dboPrcList, dboTrgList, dboFncList, dboRulList, dboGnrList,
  dboPkgList, dboDmnList, dboViwList, dboFldList, dboTblLIst, dboPblList, dboOprList, dboOpcList, dboCnvList,
  dboEvtList, dboUseInList, dboUseOfList
};

enum TDbOperation {
  odbUnknown, odbCreate, odbAlter, odbDrop, odbEmpty, odbRestore, odbEmptyCreate, odbEmptyDrop, odbSet,
  odbCommit, odbComment, odbDescription, odbInsert, odbUpdate, odbDelete
};

enum TStatType {
  stConnect, stReconnect, stCreateDb, stSet, stSetBlobFile, st_Commit, stStatement, stComment, stProcedure,
  stTrigger, stSetNames, stCharSet, stSqlDialect, stDescription, stSelect, stInsert, stUpdate, stDelete,
  stExecuteBlock, stPackage
};

// ": create", ": drop" ... ; empty for operations without a suffix.
std::string_view OperationSuffix(TDbOperation operation);
// "Connect", "Statement" ...
std::string_view StatTypeName(TStatType type);
// Adding a statement of this type makes a script executable.
bool IsExecutableStatType(TStatType type);

inline constexpr const char* kCrLf = "\r\n";

class TCustomSQLExec;

// One generated statement; owned by the executor that made it.
class TStatement {
 public:
  explicit TStatement(TCustomSQLExec* owner = nullptr) : Owner(owner) {}

  TCustomSQLExec* Owner;
  std::vector<std::string> Lines;  // the SQL text, without terminator
  TStatType StatType = stStatement;
  int StartLine = 0;
  int LineCount = 0;
  bool Skip = false;
  TDbObject ObjKind = dboUnknown;
  TDbOperation Operation = odbUnknown;
  std::string ObjName;
  std::string FieldName;  // owning table, view or procedure of a column or parameter
  std::string Description;
  std::string ErrorText;
  std::string Terminator;

  // The lines joined by CR LF.
  std::string Text() const;
  // ObjName + operation suffix (": create" alone for a statement without a
  // name); for a column "TABLE (COLUMN): alter"; when that is empty, the
  // first line.
  std::string GetCaption() const;
};

struct TMsgData {
  std::string Text;
  uint8_t Kind = 0;  // 0 information, 1 warning, 2 error
  std::string ObjName;
  int Col = 0;
  int Line = 0;
  const void* Obj = nullptr;  // the TDbObj the message is about; not owned
};

class TMsgManager {
 public:
  void Clear() { items_.clear(); }
  void AddMessage(std::string text, uint8_t kind, const void* obj = nullptr);
  void AddParseMessage(std::string text, std::string objName, int col, int line, uint8_t kind);
  void AddObjMessage(std::string text, const void* obj, int col, int line, uint8_t kind);
  bool HasKind(uint8_t kind) const;
  bool HasErrors() const { return HasKind(2); }
  void AddMessages(const TMsgManager* other);
  void Add(const TMsgData& message) { items_.push_back(message); }
  const std::vector<TMsgData>& Items() const { return items_; }

 private:
  std::vector<TMsgData> items_;
};

// Server versions of InterBase/Firebird, in the order the comparer knows them.
enum TIBSQLServerVersionType {
  st_InterBase_4x, st_InterBase_5x, st_InterBase_6x, st_FireBird_1x, st_Yaffil_1x, st_FireBird_15,
  st_InterBase_7x, st_Firebird_20, st_Firebird_21, st_Firebird_25, st_Firebird_30, st_InterBase_75
};

// A name that only a delimited identifier can write, met under SQL dialect 1.
class UnquotableNameError : public std::runtime_error {
 public:
  explicit UnquotableNameError(std::string_view name)
      : std::runtime_error("O nome " + std::string(name) +
                           " só pode ser escrito entre aspas, e o dialeto 1 do banco não as aceita.") {}
};

// The name as the server reads it: delimited (closing character doubled)
// when it needs to be. Under InterBase/Firebird dialects 1 and 2 names are
// written bare, and a name of other characters than capitals, digits, "$"
// and "_" raises UnquotableNameError.
std::string QuoteObjectName(std::string_view name, TDatabaseType type, TIBSQLServerVersionType version,
                            int dialect);
// ";" CR LF; CR LF "go" CR LF for Sybase; CR LF "GO" CR LF for MS SQL.
std::string GetStatementTerminator(TDatabaseType type);
// The text as a string literal of the database type.
std::string QuotedSQLStr(std::string_view text, TDatabaseType type = dbInterBase);
// Plain single-quoted literal with inner quotes doubled.
std::string QuotedStr(std::string_view text);
std::string MakeQualifiedName(std::string_view owner, std::string_view name);
// True when the whole text converts to an integer.
bool TryStrToInteger(std::string_view text, int& value);

// Oracle storage attributes of a table, index or constraint (0 = not set).
struct TTableSpace {
  int PctFree = 0;
  int PctUsed = 0;
  int IniTrans = 0;
  int MaxTrans = 0;
  std::string Storage;

  // "   pctfree n" CR LF ... "   storage" CR LF + the storage text, trimmed.
  std::string GetStorageClause() const;
};
// An index's own options: MySQL writes its index type after " USING ".
struct TIndexOptions {
  std::string IndexType;
};
// The modifiers of an Oracle object type or of one of its member routines.
struct TTypeDirective {
  bool Overriding = false;
  bool NotInstantiable = false;
  bool NotFinal = false;
  bool Instantiable = false;
  bool Final = false;
};
// Each present modifier followed by one blank, in the order Oracle reads them.
std::string GetTypeModifiers(const TTypeDirective& directive);

// Each unset attribute of `a` takes `b`'s value, then each unset one of `b`
// takes `a`'s, so attributes only one side states compare equal.
void MergeTableSpaces(TTableSpace& a, TTableSpace& b);

// Splits at CR LF, LF or CR as a string list takes a text: no lines for an
// empty text, no empty last line after a final line break.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace updater::comparer
