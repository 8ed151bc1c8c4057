// TCtrData: a table constraint (primary key, unique, foreign key, check),
// with its ALTER TABLE texts and the two constraint compare steps: drop
// what no longer matches (referencing foreign keys first), create what the
// target lacks, by group.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TCtrData : public TDbObj {
 public:
  explicit TCtrData(TCustomObjs* objs);
  std::string ClassName() const override { return "TCtrData"; }

  std::string TableName;
  std::string RefTableName;
  std::vector<std::string> Fields;
  std::vector<std::string> RefFields;
  uint8_t UpdateRule = 0;  // 0 none, 1 RESTRICT, 2 CASCADE, 3 SET DEFAULT, 4 SET NULL
  uint8_t DeleteRule = 0;
  bool IndexDescending = false;
  std::string IndexName;
  bool Deferrable = false;
  // The blanks a check's stored text has between CHECK and its condition:
  // the script writes them back, comparisons leave them out.
  std::string CheckSpacing;

  // The other servers' constraint attributes (their forms: ctr_data_servers.cpp).
  TTableSpace TableSpace;        // Oracle storage
  std::string RefOwner;          // MS SQL: schema of the referenced table
  std::string RefCreator;        // Sybase ASA: creator of the referenced table
  std::string FKRoleName;        // Sybase ASA: role name of a foreign key
  bool CheckOnCommit = false;    // Sybase ASA
  bool Clustered = false;        // MS SQL, Sybase ASA
  bool NotForReplication = false;  // MS SQL
  TIndexOptions IndexOptions;      // not read by the constraint texts
  // Under MS SQL with case-insensitive identifiers these store upper case.
  void SetTableName(const std::string& name) { TableName = FoldCase(name); }
  void SetRefTableName(const std::string& name) { RefTableName = FoldCase(name); }
  void SetRefOwner(const std::string& owner) { RefOwner = FoldCase(owner); }

  uint8_t ConstraintType() const { return constraintType_; }
  // 0 primary key, 1 unique, 2 foreign key, 3 check, 5 default, 7 references.
  void SetConstraintType(uint8_t type);

  int SubKind() const override { return constraintType_; }
  std::string OwningTableName() const override { return TableName; }
  std::string GetCaption() const override;
  // A named constraint by its name; an unnamed one by its dialect-1 text.
  std::string GetKey() const override;
  std::string GetCreateSQL() const override;
  // The create text as the script writes it (a check keeps its spacing).
  std::string GetScriptCreateSQL() override;
  std::string GetDropSQL() const override;
  void DropDependents() override;
  void CreatePrerequisites() override;
  std::string GetConstraintClause() const;
  // The constraint's columns and the referenced columns, quoted, joined by ", ".
  std::string GetFieldList() const { return FieldList(Fields); }
  std::string GetRefFieldList() const { return FieldList(RefFields); }
  // The index behind a key as the server names it: InterBase/Firebird
  // "USING [DESC] INDEX name" on a line of its own, MS SQL, Oracle and
  // PostgreSQL the bare name; empty without an index name or elsewhere.
  std::string GetUsingIndexClause() const;
  // Oracle's NOT NULL constraint, written on its column:
  // " MODIFY (column [CONSTRAINT name] NOT NULL)"; empty for anything else.
  std::string GetNotNullClause() const;

 private:
  std::string FoldCase(const std::string& name) const;
  std::string ServerCreateSQL() const;
  std::string ServerConstraintClause() const;
  std::string ServerDropSQL() const;
  std::string FieldList(const std::vector<std::string>& fields) const;
  uint8_t constraintType_ = 2;
};

// The words of a foreign key's ON UPDATE/ON DELETE rule (1..4); empty for none.
std::string ConstraintRuleWord(uint8_t rule);

void CompareConstraintsDrop(TCustomDBComparer& comparer);
// `kinds`: the constraint types this call creates.
void CompareConstraintsCreate(TCustomDBComparer& comparer, const std::set<int>& kinds);

}  // namespace updater::comparer
