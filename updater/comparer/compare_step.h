// What every compare step of an object kind shares: the comparer's two
// containers and executor, group comments, conversion notes, and the road
// the target takes (a Firebird 3 target refuses writes to its system
// tables). Inline helpers over TCustomDBComparer; no state of their own.
#pragma once

#include <string>
#include <string_view>

#include "updater/comparer/custom_objs.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

// The executor the steps add to; null when the comparer has none.
inline TCustomSQLExec* StepExec(TCustomDBComparer& comparer) { return comparer.GetSQLExec(); }

// "/* text */" (the object's comment form) as a comment statement.
inline TStatement* StepComment(TCustomDBComparer& comparer, const TDbObj& obj, std::string_view text) {
  TCustomSQLExec* exec = StepExec(comparer);
  return exec != nullptr ? exec->AddComment(obj.MakeComment(text)) : nullptr;
}

// The comment that closes a group: a line break alone.
inline void StepLineBreak(TCustomDBComparer& comparer) {
  if (TCustomSQLExec* exec = StepExec(comparer)) exec->AddComment(kCrLf);
}

inline TStatement* StepStatement(TCustomDBComparer& comparer, const std::string& sql, TStatType type,
                                 const std::string& objName, TDbObject kind, TDbOperation operation,
                                 const std::string& fieldName = {}) {
  TCustomSQLExec* exec = StepExec(comparer);
  return exec != nullptr ? exec->AddStatement(sql, type, objName, kind, operation, fieldName) : nullptr;
}

inline void StepDescription(TCustomDBComparer& comparer, const TDbObj& obj) {
  if (TCustomSQLExec* exec = StepExec(comparer)) exec->AddDescription(obj);
}

inline void StepNote(TCustomDBComparer& comparer, std::string caption, const TStatement* statement) {
  comparer.Conversions.push_back({std::move(caption), statement != nullptr ? statement->Text() : std::string()});
}

// The Firebird 3 road: the target is ODS 12 or later, or the comparer says
// Firebird 3.0, whatever older version a form set.
inline bool Firebird3Road(const TCustomDBComparer& comparer) {
  const TCustomObjs* target = comparer.TargetObjs();
  if (target != nullptr && target->IBServerOptions().DatabaseOptions().ODSMajorVersion >= 12) return true;
  return comparer.IBServerOptions().GetSQLServerVersion() == st_Firebird_30;
}

// Writes to the system tables are allowed: conversion allowed and not the
// Firebird 3 road.
inline bool CanModifySystemTables(const TCustomDBComparer& comparer) {
  return comparer.IBServerOptions().IBCompareOptions().AllowDataTypeConversion && !Firebird3Road(comparer);
}

inline bool Compares(const TCustomDBComparer& comparer, TCmpObjType kind) {
  return comparer.CompareObjects.Contains(kind);
}

}  // namespace updater::comparer
