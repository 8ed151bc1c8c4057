// Extraction of routines and triggers: external functions, stored
// procedures and functions with their parameters, and triggers.
#include "updater/comparer/db_structure.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/udf_data.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/ib_extract_rows.h"

namespace updater::engine {

using namespace comparer;
using namespace extract_rows;

// The stored type of a procedure's or function's parameter, as both kinds of
// routine keep it in the system tables.
void TIBDBExtract::ReadParamType(comparer::TFldData& f, Query& q, const std::string& owner,
                                 comparer::TDbObj* ownerObject) {
  // Both routine kinds call this right after adding the parameter. It depends on the F_ aliases
  // that their two queries give the domain's columns, so renaming an alias in one query makes this
  // read raise. The routine's name goes into TableName, and the owner pointer stays a plain
  // reference to the object that holds the parameter.
  f.TableName = owner;
  f.OwnerObject = ownerObject;
  f.SetObjType(dboParam);
  f.Description = Description(q);
  f.IBFieldType = static_cast<int>(Int(q, "F_FLD_TYPE"));
  // This is only a first value. The callers go on to refine it with ApplyNumeric and may replace
  // it with kDtDomain, so this read has to come before both.
  f.DataType = f.MapIBFieldType(f.IBFieldType);
  f.ByteLength = static_cast<int>(Int(q, "F_FLD_LENGTH"));
  // Int turns a null column into 0, so a type without a character length ends up with Length 0
  // rather than raising.
  f.Length = static_cast<int>(Int(q, "F_CHR_LENGTH"));
  f.SubType = static_cast<int>(Int(q, "F_FLD_SUB_TYPE"));
  f.SegmentSize = static_cast<int>(Int(q, "F_SEGMENT_LENGTH"));
}

// --- stage 1 ---------------------------------------------------------------
void TIBDBExtract::ExtractFunctions() {
  LogLine("Extracting functions...");
  // PSQL functions of Firebird 3 live in the same relation: only the legacy
  // (external) ones are external functions, and packaged ones are skipped.
  std::string sql = "select * from rdb$Functions where (rdb$system_flag<>1 or rdb$system_flag is null) ";
  // The flag and package columns are named only when the server has them, since a query naming an
  // unknown column fails and ends the extraction.
  if (caps_.HasLegacyFlag) sql += "and rdb$legacy_flag = 1 and rdb$package_name is null ";
  sql += "order by Rdb$Function_Name ";
  main_->SetSQLText(sql);
  // The arguments need a query of their own, because main_ stays open on the function list while
  // this one is bound and reopened for each function.
  auto args = NewQuery();
  Lines lines = {"Select A.Rdb$Field_Type, A.Rdb$Field_Length, A.Rdb$Field_Scale,",
                 "A.Rdb$Field_Sub_Type, A.Rdb$Character_Set_ID, A.Rdb$Mechanism,", "A.Rdb$Argument_Position,"};
  // The same capability flag is passed to ApplyNumeric below, so the precision column is selected
  // exactly when it may be read.
  if (caps_.HasArgumentPrecision) lines.push_back("A.Rdb$Field_Precision,");
  lines.insert(lines.end(), {"(Select C.RDB$Character_Set_Name from Rdb$Character_Sets C",
                             "where C.Rdb$Character_Set_ID=A.Rdb$Character_Set_ID) RDB$Character_Set_Name,",
                             "(Select C.RDB$Bytes_Per_Character from Rdb$Character_Sets C",
                             "where C.Rdb$Character_Set_ID=A.Rdb$Character_Set_ID) RDB$Bytes_Per_Character",
                             "from Rdb$Function_Arguments A", "where A.Rdb$Function_Name = :FUNCTION_NAME"});
  if (caps_.HasLegacyFlag) lines.push_back("and A.Rdb$Package_Name is null");
  // Arguments are appended in row order, so this sort is what gives the external function its
  // argument order.
  lines.push_back("Order by A.Rdb$Argument_Position");
  args->SetSQL(lines);
  main_->Open();
  for (; !main_->Eof(); main_->Next()) {
    auto udf = std::make_unique<TUdfData>(&Objs());
    const std::string name = Str(*main_, "RDB$FUNCTION_NAME");
    udf->SetName(name);
    udf->EntryPoint = Str(*main_, "RDB$ENTRYPOINT");
    udf->ModuleName = Str(*main_, "RDB$MODULE_NAME");
    udf->Description = Description(*main_);
    const int64_t returnArg = Int(*main_, "RDB$RETURN_ARGUMENT");
    BindText(*args, "FUNCTION_NAME", name);
    args->Open();
    for (; !args->Eof(); args->Next()) {
      const int64_t position = Int(*args, "RDB$ARGUMENT_POSITION");
      // Copies the current argument row into a field. It is shared by the return value and the
      // ordinary arguments, and it captures args, udf and name by reference, so it is valid only
      // within this pass of the loop.
      auto fill = [&](TFldData& f) {
        f.IBFieldType = static_cast<int>(Int(*args, "RDB$FIELD_TYPE"));
        f.DataType = f.MapIBFieldType(f.IBFieldType);
        ApplyNumeric(f, static_cast<int>(Int(*args, "RDB$FIELD_SCALE")), static_cast<int>(Int(*args, "RDB$FIELD_SUB_TYPE")),
                     caps_.HasArgumentPrecision, *args, "RDB$FIELD_PRECISION");
        f.ByteLength = static_cast<int>(Int(*args, "RDB$FIELD_LENGTH"));
        // The system table gives the length in bytes, while a text type is declared in characters.
        // With 30 bytes and 3 bytes per character the Length becomes 10; other types keep the byte
        // count.
        f.Length = f.ByteLength;
        if (IsCharType(f.DataType)) {
          int64_t perChar = Int(*args, "RDB$BYTES_PER_CHARACTER");
          // An argument without a character set reads as 0 here. Raising it to 1 avoids a division
          // by zero and leaves Length equal to the byte length.
          if (perChar < 1) perChar = 1;
          f.Length = static_cast<int>(f.ByteLength / perChar);
        }
        f.SubType = static_cast<int>(Int(*args, "RDB$FIELD_SUB_TYPE"));
        // The query reads no collation for external function arguments, so an empty name and id 0
        // are passed.
        f.SetCharsetCollation(static_cast<int>(Int(*args, "RDB$CHARACTER_SET_ID")), Str(*args, "RDB$CHARACTER_SET_NAME"),
                              {}, 0);
        f.OwnerObject = udf.get();
        f.TableName = name;
      };
      const int64_t mechanism = Int(*args, "RDB$MECHANISM");
      // The return value is found by position, and this test and the next one are independent.
      // With a return argument of 0, the row at position 0 fills only the return value. With a
      // return argument of 2, the row at position 2 fills the return value, sets ParamNumber to 2
      // and is also added as an ordinary argument.
      if (position == returnArg) {
        TFldData& result = udf->ReturnValue();
        fill(result);
        // The mechanism code decides how the result is handed back: -1 sets FreeIt, 0 means by
        // value and 2 by descriptor. Other codes set no flag, and a null reads as 0 and so counts
        // as by value.
        if (mechanism == -1) udf->FreeIt = true;
        if (mechanism == 0) result.ByValue = true;
        if (mechanism == 2) result.ByDescriptor = true;
        if (returnArg != 0) result.ParamNumber = static_cast<int>(returnArg);
      }
      // Position 0 is reserved for a return value, so it is never listed as an argument.
      if (position != 0) {
        TFldData& argument = udf->AddArgument();
        fill(argument);
        if (mechanism == 2) argument.ByDescriptor = true;
      }
    }
    // The query is closed after each function so that the next one can bind its own name and open
    // it again.
    args->Close();
    // The verdict is taken from the local copy of the name before ownership of the object moves
    // away. ObjectDone receives the object in either case, together with the verdict.
    const bool accept = AcceptName(name, dboFunction);
    ObjectDone(std::move(udf), accept);
  }
  main_->Close();
  // main_ is shared with other stages, so it is left closed and without a statement.
  main_->ClearSQL();
}

// --- stage 6 ---------------------------------------------------------------
void TIBDBExtract::ExtractProcedures() {
  LogLine("Extracting procedures...");
  // Two separate queries are used because the procedure list stays open while the parameters of
  // each procedure are read.
  auto list = NewQuery();
  auto params = NewQuery();
  Lines lines = {" Select rdb$Procedure_Name, rdb$System_Flag, rdb$Description, ",
                 " rdb$Procedure_Source, rdb$Procedure_BLR ", " from rdb$procedures ",
                 " where (Rdb$System_Flag <> 1 or Rdb$System_Flag is Null) "};
  // Packaged procedures belong to their package, never to the procedure list.
  if (caps_.HasPackages) lines.push_back(" and rdb$package_name is null ");
  if (Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects)
    lines.push_back(" and rdb$procedure_name not like 'IBE$%' ");
  lines.push_back(" order by rdb$procedure_name ");
  list->SetSQL(lines);
  // P is the parameter row and F the domain behind it. The F_ aliases are the names ReadParamType
  // expects, and FLD_DEFAULT_SOURCE keeps the domain's default apart from the parameter's own.
  Lines p = {"select P.RDB$PARAMETER_NAME,", "P.RDB$PARAMETER_TYPE,", "P.RDB$PARAMETER_NUMBER,", "P.RDB$DESCRIPTION,",
             "P.RDB$FIELD_SOURCE,", "F.RDB$FIELD_TYPE F_FLD_TYPE,", "F.RDB$FIELD_LENGTH F_FLD_LENGTH,",
             "F.RDB$CHARACTER_LENGTH F_CHR_LENGTH,", "F.RDB$FIELD_SUB_TYPE F_FLD_SUB_TYPE,",
             "F.RDB$SEGMENT_LENGTH F_SEGMENT_LENGTH,", "F.RDB$DEFAULT_SOURCE FLD_DEFAULT_SOURCE,"};
  // Each optional column below is added under a capability flag, and the loop tests the same flag
  // before reading it. Keep the two in step, as reading a column that was not selected raises.
  if (caps_.HasFieldPrecision) p.push_back("F.RDB$FIELD_PRECISION F_FLD_PRECISION,");
  if (caps_.HasParamMechanism) p.push_back("P.Rdb$Parameter_Mechanism,");
  if (caps_.HasParamDefault) p.push_back("P.Rdb$DEFAULT_SOURCE as PROC_DEFAULT_SOURCE,");
  if (caps_.HasParamCollation) p.push_back("P.Rdb$COLLATION_ID as PROC_COLLATION_ID,");
  if (caps_.HasParamNullFlag) p.push_back("P.Rdb$NULL_FLAG as PROC_NULL_FLAG,");
  p.insert(p.end(), {"F.RDB$FIELD_SCALE F_FLD_SCALE,", "F.RDB$Character_Set_ID,", "F.RDB$Collation_ID, F.RDB$DEFAULT_SOURCE,",
                     "(Select C1.Rdb$Collation_Name from Rdb$Collations C1",
                     "where C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID",
                     "and C1.Rdb$Collation_ID=F.Rdb$Collation_ID) Rdb$Collation_Name,"});
  // The parameter's own collation id is looked up within the domain's character set, because a
  // collation id is unique only inside one character set.
  if (caps_.HasParamCollation)
    p.insert(p.end(), {"(Select C1.Rdb$Collation_Name from Rdb$Collations C1",
                       "where C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID",
                       "and C1.Rdb$Collation_ID=P.Rdb$Collation_ID) as Proc_Collation_Name,"});
  if (caps_.HasParamRelation) p.push_back("P.RDB$RELATION_NAME, P.RDB$FIELD_NAME,");
  // This is an inner join through the field source, so only parameters whose domain row exists are
  // returned.
  p.insert(p.end(), {"(Select C2.Rdb$Character_Set_Name from Rdb$Character_Sets C2",
                     "where C2.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) Rdb$Character_Set_Name",
                     "from rdb$procedure_parameters P, rdb$fields F",
                     "where P.rdb$procedure_name = :PROCEDURE_NAME and F.rdb$field_name = P.rdb$field_source"});
  if (caps_.HasPackages) p.push_back("and P.rdb$package_name is null");
  // Type 0 marks inputs, so they come before the outputs, and each group follows its parameter
  // number. The parameters are appended in this order.
  p.push_back("Order by P.rdb$parameter_type, P.rdb$parameter_number");
  params->SetSQL(p);
  list->Open();
  for (; !list->Eof(); list->Next()) {
    auto procedure = std::make_unique<TPrcData>(&Objs());
    const std::string name = Str(*list, "RDB$PROCEDURE_NAME");
    procedure->SetName(name);
    procedure->Description = Description(*list);
    procedure->Source = NormalizeBody(Raw(*list, "RDB$PROCEDURE_SOURCE"));
    BindText(*params, "PROCEDURE_NAME", Raw(*list, "RDB$PROCEDURE_NAME"));
    params->Open();
    for (TDBCQuery& q = *params; !q.Eof(); q.Next()) {
      const std::string paramName = Str(q, "RDB$PARAMETER_NAME");
      // The new parameter belongs to the procedure, and f refers to it directly, so everything
      // below fills it in place. Any type other than 0 is taken as an output.
      TFldData& f = Int(q, "RDB$PARAMETER_TYPE") == 0 ? procedure->AddInputParam(paramName)
                                                      : procedure->AddOutputParam(paramName);
      ReadParamType(f, q, name, procedure.get());
      // A parameter's own default is stored with the parameter; an older
      // server keeps it in the parameter's implicit domain.
      const std::string defaultSource = caps_.HasParamDefault && !IsNull(q, "PROC_DEFAULT_SOURCE")
                                            ? Raw(q, "PROC_DEFAULT_SOURCE")
                                            : Raw(q, "FLD_DEFAULT_SOURCE");
      f.DefaultValue = CleanDefaultSource(defaultSource);
      // Remembers how the default was written: a source such as "default 5" sets the flag, while
      // "= 5" leaves it false.
      f.DefaultKeyword = platform::StartsWithIgnoreCase(Trimmed(defaultSource), "DEFAULT");
      ApplyNumeric(f, static_cast<int>(Int(q, "F_FLD_SCALE")), static_cast<int>(Int(q, "F_FLD_SUB_TYPE")),
                   caps_.HasFieldPrecision, q, "F_FLD_PRECISION");
      const std::string fieldSource = Str(q, "RDB$FIELD_SOURCE");
      // Names beginning with RDB$ are the implicit domains the server creates for a directly
      // declared type. For RDB$42 the type read above stands, while a domain such as D_PRICE
      // replaces it with a reference by name. This has to follow ReadParamType and ApplyNumeric,
      // which work on the underlying type.
      if (!fieldSource.starts_with("RDB$")) {
        f.DataType = kDtDomain;
        f.DomainName = fieldSource;
        // The domain's default is the domain's, not the parameter's.
        if (caps_.HasParamDefault) {
          // The value read above may have fallen back to the domain's default. If domain D_QTY has
          // "default 1" and the parameter has none, that 1 is cleared here, and the keyword flag
          // with it.
          f.DefaultValue = IsNull(q, "PROC_DEFAULT_SOURCE") ? "" : CleanDefaultSource(Raw(q, "PROC_DEFAULT_SOURCE"));
          if (f.DefaultValue.empty()) f.DefaultKeyword = false;
        }
      }
      // A collation given on the parameter itself wins over the domain's. The character set comes
      // from the domain in both cases.
      if (caps_.HasParamCollation && !IsNull(q, "PROC_COLLATION_ID"))
        f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                              Str(q, "PROC_COLLATION_NAME"), static_cast<int>(Int(q, "PROC_COLLATION_ID")));
      else
        f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                              Str(q, "RDB$COLLATION_NAME"), static_cast<int>(Int(q, "RDB$COLLATION_ID")));
      // A non-zero mechanism marks a parameter declared with TYPE OF. It is treated as a domain
      // reference even if its source is an implicit RDB$ domain, so this step must come after the
      // domain test above.
      if (caps_.HasParamMechanism && Int(q, "RDB$PARAMETER_MECHANISM") != 0) {
        f.TypeOf = true;
        f.DataType = kDtDomain;
        if (caps_.HasParamRelation) {
          const std::string relation = Str(q, "RDB$RELATION_NAME");
          const std::string field = Str(q, "RDB$FIELD_NAME");
          // Both names are needed to describe TYPE OF COLUMN. If either is empty, the parameter
          // stays a TYPE OF its domain.
          if (!relation.empty() && !field.empty()) {
            f.TypeOfRelation = relation;
            f.TypeOfField = field;
          }
        }
      }
      // The flag only ever turns Nullable off; a null or zero leaves the field's initial value
      // alone.
      if (caps_.HasParamNullFlag && Int(q, "PROC_NULL_FLAG") != 0) f.Nullable = false;
    }
    params->Close();
    const bool accept = AcceptName(name, dboProcedure);
    ObjectDone(std::move(procedure), accept);
  }
  list->Close();
  // The same capability decides how stage 1 filters its list. It takes functions whose legacy flag
  // is 1 and this call takes those with 0, so no function is extracted twice.
  if (caps_.HasLegacyFlag) ExtractStoredFunctions();
}

// Firebird 3 stored functions (PSQL, outside packages) are routines of the
// procedure list; the legacy ones are external functions (stage 1).
void TIBDBExtract::ExtractStoredFunctions() {
  LogLine("Extracting stored functions...");
  auto list = NewQuery();
  auto args = NewQuery();
  // No capability checks are needed for the columns here, because the only call is made when the
  // server has the legacy flag, which came with Firebird 3.
  list->SetSQL({"select rdb$function_name, rdb$description, rdb$function_source, rdb$return_argument,",
                "rdb$deterministic_flag from rdb$functions",
                "where (rdb$system_flag <> 1 or rdb$system_flag is null) and rdb$legacy_flag = 0",
                "and rdb$package_name is null order by rdb$function_name"});
  // The coalesce calls let an argument's own collation win and fall back to the domain's: with no
  // collation on the argument and 3 on the domain, the id used is 3. The name lookup repeats the
  // expression so that name and id agree.
  args->SetSQL({"select A.RDB$ARGUMENT_NAME, A.RDB$ARGUMENT_POSITION, A.RDB$DESCRIPTION, A.RDB$FIELD_SOURCE,",
                "A.RDB$DEFAULT_SOURCE as ARG_DEFAULT_SOURCE, A.RDB$COLLATION_ID as ARG_COLLATION_ID,",
                "A.RDB$NULL_FLAG as ARG_NULL_FLAG, A.RDB$ARGUMENT_MECHANISM, A.RDB$RELATION_NAME, A.RDB$FIELD_NAME,",
                "F.RDB$FIELD_TYPE F_FLD_TYPE, F.RDB$FIELD_LENGTH F_FLD_LENGTH, F.RDB$CHARACTER_LENGTH F_CHR_LENGTH,",
                "F.RDB$FIELD_SUB_TYPE F_FLD_SUB_TYPE, F.RDB$SEGMENT_LENGTH F_SEGMENT_LENGTH,",
                "F.RDB$FIELD_PRECISION F_FLD_PRECISION, F.RDB$FIELD_SCALE F_FLD_SCALE, F.RDB$CHARACTER_SET_ID,",
                "(select C1.RDB$COLLATION_NAME from RDB$COLLATIONS C1 where C1.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID",
                "and C1.RDB$COLLATION_ID = coalesce(A.RDB$COLLATION_ID, F.RDB$COLLATION_ID)) ARG_COLLATION_NAME,",
                "coalesce(A.RDB$COLLATION_ID, F.RDB$COLLATION_ID) ARG_COLLATION,",
                "(select C2.RDB$CHARACTER_SET_NAME from RDB$CHARACTER_SETS C2",
                "where C2.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID) RDB$CHARACTER_SET_NAME",
                "from RDB$FUNCTION_ARGUMENTS A join RDB$FIELDS F on F.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE",
                "where A.RDB$FUNCTION_NAME = :FUNCTION_NAME and A.RDB$PACKAGE_NAME is null",
                "order by A.RDB$ARGUMENT_POSITION"});
  list->Open();
  for (; !list->Eof(); list->Next()) {
    auto function = std::make_unique<TPrcData>(&Objs());
    const std::string name = Str(*list, "RDB$FUNCTION_NAME");
    function->SetName(name);
    // Functions share TPrcData with procedures, and this flag is what tells them apart.
    function->IsFunction = true;
    function->Deterministic = Int(*list, "RDB$DETERMINISTIC_FLAG") == 1;
    function->Description = Description(*list);
    function->Source = NormalizeBody(Raw(*list, "RDB$FUNCTION_SOURCE"));
    const int64_t returnArg = Int(*list, "RDB$RETURN_ARGUMENT");
    BindText(*args, "FUNCTION_NAME", Raw(*list, "RDB$FUNCTION_NAME"));
    args->Open();
    for (TDBCQuery& q = *args; !q.Eof(); q.Next()) {
      // The row at the return position becomes the function's single output parameter. It usually
      // has no name, so RESULT stands in for it; every other row is an input.
      const bool result = Int(q, "RDB$ARGUMENT_POSITION") == returnArg;
      const std::string argName = Str(q, "RDB$ARGUMENT_NAME");
      TFldData& f = result ? function->AddOutputParam(argName.empty() ? "RESULT" : argName)
                           : function->AddInputParam(argName);
      ReadParamType(f, q, name, function.get());
      ApplyNumeric(f, static_cast<int>(Int(q, "F_FLD_SCALE")), static_cast<int>(Int(q, "F_FLD_SUB_TYPE")),
                   caps_.HasFieldPrecision, q, "F_FLD_PRECISION");
      // Only the argument's own default is read, and the return value takes none. The domain's
      // default is not selected here, so nothing has to be cleared afterwards as it is for
      // procedures.
      if (!result && !IsNull(q, "ARG_DEFAULT_SOURCE")) {
        f.DefaultValue = CleanDefaultSource(Raw(q, "ARG_DEFAULT_SOURCE"));
        f.DefaultKeyword = platform::StartsWithIgnoreCase(Trimmed(Raw(q, "ARG_DEFAULT_SOURCE")), "DEFAULT");
      }
      const std::string fieldSource = Str(q, "RDB$FIELD_SOURCE");
      if (!fieldSource.starts_with("RDB$")) {
        f.DataType = kDtDomain;
        f.DomainName = fieldSource;
      }
      f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                            Str(q, "ARG_COLLATION_NAME"), static_cast<int>(Int(q, "ARG_COLLATION")));
      // As with procedures, this comes after the domain test so that TYPE OF makes the type a
      // domain reference whatever the source is called.
      if (!IsNull(q, "RDB$ARGUMENT_MECHANISM") && Int(q, "RDB$ARGUMENT_MECHANISM") != 0) {
        f.TypeOf = true;
        f.DataType = kDtDomain;
        const std::string relation = Str(q, "RDB$RELATION_NAME");
        const std::string field = Str(q, "RDB$FIELD_NAME");
        if (!relation.empty() && !field.empty()) {
          f.TypeOfRelation = relation;
          f.TypeOfField = field;
        }
      }
      if (Int(q, "ARG_NULL_FLAG") != 0) f.Nullable = false;
    }
    args->Close();
    // The name is checked as a procedure's, since these functions belong to the procedure list.
    const bool accept = AcceptName(name, dboProcedure);
    ObjectDone(std::move(function), accept);
  }
  list->Close();
}

// --- stage 7 ---------------------------------------------------------------
void TIBDBExtract::ExtractTriggers() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  TDBCQuery& q = *main_;
  // Leaves out triggers that belong to check constraints, and the sourceless CHECK_ triggers of
  // views. The system flag tested is the relation's. For a trigger without a relation the left
  // join below gives nulls in R, which pass both relation tests.
  Lines where = {" where (R.rdb$system_flag <> 1 or R.rdb$system_flag is Null) ",
                 " and NOT EXISTS (SELECT * FROM RDB$CHECK_CONSTRAINTS CHK WHERE ",
                 " T.RDB$TRIGGER_NAME = CHK.RDB$TRIGGER_NAME) ", " and not (R.rdb$view_blr is not null",
                 " and T.rdb$trigger_name like 'CHECK_%' ", " and T.rdb$trigger_source is null)"};
  if (ibe) where.push_back(" and T.rdb$trigger_name not like 'IBE$%' ");
  int count = 0;
  // The total serves only the progress display, so the extra count query runs only when somebody
  // listens.
  if (OnStage) {
    Lines lines = {" select Count(*) CNT", " from rdb$triggers T ",
                   " join rdb$relations R on R.rdb$relation_name = T.rdb$relation_name"};
    lines.insert(lines.end(), where.begin(), where.end());
    q.SetSQL(lines);
    q.Open();
    count = static_cast<int>(Int(q, "CNT"));
    // The same query object runs the main select next, so it must be closed first.
    q.Close();
    OnStage(this, 1, "Triggers", 0, count);
  }
  LogLine("Extracting triggers...");
  // The left join keeps database triggers, which have no relation; an inner join would drop them.
  Lines lines = {" select T.RDB$TRIGGER_NAME, T.RDB$RELATION_NAME, T.RDB$TRIGGER_SOURCE, T.RDB$DESCRIPTION,",
                 " T.RDB$TRIGGER_TYPE, T.RDB$TRIGGER_BLR, T.RDB$TRIGGER_SEQUENCE, T.RDB$TRIGGER_INACTIVE,",
                 " T.RDB$SYSTEM_FLAG ", " from rdb$triggers T ",
                 " left join rdb$relations R on R.rdb$relation_name = T.rdb$relation_name"};
  lines.insert(lines.end(), where.begin(), where.end());
  lines.push_back(" order by T.rdb$trigger_name ");
  q.SetSQL(lines);
  q.Open();
  int number = 0;
  for (; !q.Eof(); q.Next()) {
    const std::string name = Str(q, "RDB$TRIGGER_NAME");
    const int64_t type = Int(q, "RDB$TRIGGER_TYPE");
    // DDL triggers (type 16384 and up) have no counterpart in the model.
    if (type >= 16384) {
      const std::string note = "DDL trigger " + name + " skipped: DDL triggers are not compared.";
      // The skip is recorded in the message list as well as the log, and it happens before the
      // progress number is raised.
      GetMessages().AddParseMessage(note, name, 0, 0, 0);
      LogLine(note);
      continue;
    }
    auto trigger = std::make_unique<TTrgData>(&Objs());
    trigger->SetName(name);
    trigger->SetTableName(Str(q, "RDB$RELATION_NAME"));
    trigger->Position = static_cast<int>(Int(q, "RDB$TRIGGER_SEQUENCE"));
    trigger->Source = NormalizeBody(Raw(q, "RDB$TRIGGER_SOURCE"));
    trigger->StoredSource = trigger->Source;
    // The column stores inactivity, so the test is reversed; a null reads as 0 and means active.
    trigger->Active = Int(q, "RDB$TRIGGER_INACTIVE") == 0;
    trigger->Description = Description(q);
    trigger->TriggerType = static_cast<int>(type);
    if (type >= 1 && type <= 6) {
      // Odd types fire before, even ones after; each pair is one action.
      trigger->Moment = type % 2 == 1 ? TTrgData::kMomentBefore : TTrgData::kMomentAfter;
      // Types 1 and 2 give 2, types 3 and 4 give 4, and types 5 and 6 give 8, the bits for insert,
      // update and delete. Type 4, for example, is even, so it fires after, and (4 - 1) / 2 is 1,
      // which shifts 2 to 4.
      trigger->Events = static_cast<uint8_t>(2 << ((type - 1) / 2));
    }
    // Types from 8192 up to the DDL range are database triggers. They have no relation, so the
    // empty table name set above is replaced by a fixed one.
    if (type > 8191) {
      trigger->SetTableName("DATABASE");
      static const char* kEvents[] = {"CONNECT", "DISCONNECT", "TRANSACTION START", "TRANSACTION COMMIT",
                                      "TRANSACTION ROLLBACK"};
      // The offset from 8192 is the index into the events: 8192 is CONNECT and 8195 is TRANSACTION
      // COMMIT. The bound keeps a higher type from reading past the five entries.
      if (type - 8192 < 5) trigger->DatabaseEvent = kEvents[type - 8192];
    }
    ++number;
    if (OnStage) OnStage(this, 1, name, number, count);
    const bool accept = AcceptName(name, dboTrigger);
    ObjectDone(std::move(trigger), accept);
  }
  q.Close();
  q.ClearSQL();
}

}  // namespace updater::engine
