// Extraction of generators and exceptions.
#include "updater/comparer/db_structure.h"
#include "updater/comparer/exc_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/ib_extract_rows.h"

namespace updater::engine {

using namespace comparer;
using namespace extract_rows;

// --- stage 5 ---------------------------------------------------------------
void TIBDBExtract::ExtractGenerators() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  TDBCQuery& q = *main_;
  int count = 0;
  // The count serves the progress display alone, so the extra query runs when a listener is set.
  // Its where clause has to match the one of the main select below, or the total would disagree
  // with the rows reported.
  if (OnStage) {
    Lines lines = {"select Count(*) CNT", "from rdb$generators", "where (Rdb$System_Flag = 0 or Rdb$System_Flag is Null) "};
    if (ibe) lines.push_back(" and rdb$generator_name not like 'IBE$%' ");
    q.SetSQL(lines);
    q.Open();
    count = static_cast<int>(Int(q, "CNT"));
    q.Close();
    OnStage(this, 1, "Generators", 0, count);
  }
  LogLine("Extracting generators...");
  Lines lines = {"select * from rdb$generators ", "where (Rdb$System_Flag = 0 or Rdb$System_Flag is Null) "};
  if (ibe) lines.push_back(" and rdb$generator_name not like 'IBE$%' ");
  lines.push_back("order by rdb$generator_name ");
  q.SetSQL(lines);
  q.Open();
  int number = 0;
  for (; !q.Eof(); q.Next()) {
    auto generator = std::make_unique<TGnrData>(&Objs());
    const std::string name = Str(q, "RDB$GENERATOR_NAME");
    generator->SetName(name);
    if (caps_.HasGeneratorDescription) generator->Description = Description(q);
    // The capability test comes first so that the column is not read where the server lacks it. An
    // increment of 1 leaves IncrementBy as constructed, while 10 is stored as "10".
    if (caps_.HasGeneratorIncrement && !IsNull(q, "RDB$GENERATOR_INCREMENT") && Int(q, "RDB$GENERATOR_INCREMENT") != 1)
      generator->IncrementBy = std::to_string(Int(q, "RDB$GENERATOR_INCREMENT"));
    ++number;
    if (OnStage) OnStage(this, 1, name, number, count);
    const bool accept = AcceptName(name, dboGenerator);
    ObjectDone(std::move(generator), accept);
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 9 ---------------------------------------------------------------
void TIBDBExtract::ExtractExceptions() {
  const auto version = Objs().IBServerOptions().GetSQLServerVersion();
  const std::string charset = Objs().IBServerOptions().DBCharSet();
  const bool older = version < st_Firebird_21 || version == st_Yaffil_1x;
  // Connecting with NONE makes the server hand over text without converting it. A connection whose
  // character set is already empty or NONE gains nothing from this and is kept.
  const bool reconnect = older && !charset.empty() && charset != "NONE";
  if (reconnect) {
    connection_->ReconnectWithCharSet("NONE");
    main_ = NewQuery();
  }
  LogLine("Extracting exceptions...");
  // Bind this reference after the block above: that block replaces main_, and a reference taken
  // earlier would still point at the old query.
  TDBCQuery& q = *main_;
  q.SetSQL({"select * from rdb$exceptions", "where (rdb$system_flag = 0 or rdb$system_flag is null)",
            "order by rdb$exception_name"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto exception = std::make_unique<TExcData>(&Objs());
    const std::string name = Str(q, "RDB$EXCEPTION_NAME");
    exception->SetName(name);
    // Untrimmed, with CR LF line breaks: the script writes every line break
    // of a statement that way, so a message read otherwise never matches.
    exception->MessageText = CrLfLineBreaks(Raw(q, "RDB$MESSAGE"));
    exception->Description = Description(q);
    const bool accept = AcceptName(name, dboException);
    ObjectDone(std::move(exception), accept);
  }
  q.Close();
  q.ClearSQL();
  // Put the original character set back before leaving, with a fresh main_ on the new connection,
  // because other stages read through main_ and expect converted text.
  if (reconnect) {
    connection_->ReconnectWithCharSet(charset);
    main_ = NewQuery();
  }
}

}  // namespace updater::engine
