/*
 * Carries one SQL statement from its text to typed values through the engine's DSQL calls. The
 * constructor prepares it: named parameters become positional markers, and the engine's
 * descriptions size the buffers the descriptors point into. Values given to Set wait in a map
 * until Execute encodes them and runs the statement. Fetch brings a row into the shared output
 * buffers, where Read decodes the column a getter asks for. A RETURNING row arrives with Execute
 * itself, and Fetch just hands it out. Rebind takes the prepared statement to another transaction
 * of the same attachment.
 */
#include "platform/db/statement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>

#include "platform/core/ascii_text.h"
#include "platform/db/blob.h"
#include "platform/db/detail.h"
#include "platform/db/error.h"
#include "platform/db/named_params.h"
#include "platform/db/transaction.h"

namespace platform::db {

namespace {

// Days from 1858-11-17 (the engine's day zero) to 1899-12-30 (TDateTime's).
constexpr int kEngineToTDateTimeDays = 15018;

// The descriptor comes from calloc, so it must go back through free and not delete.
struct SqldaDeleter {
  void operator()(XSQLDA* p) const { std::free(p); }
};
using SqldaPtr = std::unique_ptr<XSQLDA, SqldaDeleter>;

// Makes a zeroed descriptor with room for n columns or parameters, at least one. `sqln` is the
// room; the engine reports in `sqld` how many it needs, and callers compare the two.
SqldaPtr AllocSqlda(int n) {
  if (n < 1) n = 1;
  auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
  if (p == nullptr) throw std::bad_alloc();
  p->version = SQLDA_VERSION1;
  p->sqln = static_cast<ISC_SHORT>(n);
  return SqldaPtr(p);
}

Value TimestampFromEngine(ISC_DATE date, ISC_TIME time) {
  ISC_TIMESTAMP ts{date, time};
  struct tm t {};
  isc_decode_timestamp(&ts, &t);
  // Engine time counts ten-thousandths of a second. For 12345678 the remainder is 5678, which
  // gives 567 ms here; the final 8 is added below as 8/864000000 of a day.
  int ms = static_cast<int>((time % 10000) / 10);
  platform::TDateTime value =
      platform::EncodeDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms);
  // The engine keeps ten-thousandths of a second; the last digit is kept
  // too (for days from 1899-12-30 on, where the fraction grows with time).
  if (value >= 0) value += static_cast<double>(time % 10) / 864000000.0;
  return Value(Timestamp{value});
}

ISC_TIMESTAMP TimestampToEngine(platform::TDateTime value) {
  platform::DateTimeParts p = platform::DecodeDateTime(value);
  struct tm t {};
  t.tm_year = p.year - 1900;
  t.tm_mon = p.month - 1;
  t.tm_mday = p.day;
  t.tm_hour = p.hour;
  t.tm_min = p.minute;
  t.tm_sec = p.second;
  ISC_TIMESTAMP ts{};
  isc_encode_timestamp(&t, &ts);
  // struct tm has no fraction, so the milliseconds are added afterwards: 567 ms adds 5670 units.
  // What is sent is therefore a multiple of ten units, and a last digit that was read does not go
  // back.
  ts.timestamp_time += static_cast<ISC_TIME>(p.millisecond) * 10;
  return ts;
}

Decimal DecimalFromPlainDouble(double v) {
  char text[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. Very large or very
  // small values print with an exponent and are rounded to six decimals instead.
  std::snprintf(text, sizeof text, "%.15g", v);
  if (std::strchr(text, 'e') == nullptr) {
    if (auto d = Decimal::Parse(text)) return *d;
  }
  return Decimal::FromDouble(v, 6);
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // The whole text must be a number, so "12a" is refused, and so is a value beyond 64 bits, which
  // strtoll reports through errno. That is why errno is cleared first.
  if (errno != 0 || end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// Holds the engine handle and the memory its descriptors point into. The descriptors keep raw
// pointers to the buffers and null flags, so those vectors must not be resized on their own.
// Because this lives on the heap, moving a Statement leaves the pointers valid.
struct Statement::Impl {
  std::shared_ptr<detail::AttachmentState> state;
  // Not owned: the transaction must stay alive, at the same address, while the statement uses it
  // or until Rebind names another.
  Transaction* transaction = nullptr;
  isc_stmt_handle handle = 0;
  std::string sql;  // as the caller wrote it (UTF-8, named parameters)
  // A name used twice in the SQL stands here twice but has one entry in `bound`, so a single Set
  // fills both markers.
  std::vector<std::string> paramNames;  // per positional marker
  // No value means not set yet, which Execute refuses; a null Value is a real SQL NULL.
  std::map<std::string, std::optional<Value>> bound;  // by upper-cased name
  SqldaPtr in;
  SqldaPtr out;
  // The parameters as the engine described them. BindParam overwrites the live descriptor, so it
  // starts from this copy.
  std::vector<XSQLVAR> inDescribed;
  std::vector<std::vector<char>> inBuffers;
  std::vector<short> inNulls;
  std::vector<std::vector<char>> outBuffers;
  std::vector<short> outNulls;
  std::vector<std::string> columnNames;
  std::vector<std::string> columnRelations;  // table a column comes from ("" for expressions)
  std::vector<std::string> columnOrigins;    // its name in that table
  std::vector<bool> columnNullable;  // as described, before the null flag is forced on
  int statementType = 0;
  bool cursorOpen = false;
  bool singletonPending = false;  // EXECUTE PROCEDURE / RETURNING row not yet handed out
  bool rowReady = false;

  ~Impl() {
    // Also runs when Prepare throws, since the object is already built by then. A destructor must
    // not throw, so a failed release is reported instead.
    if (handle != 0) {
      ISC_STATUS_ARRAY status{};
      if (isc_dsql_free_statement(status, &handle, DSQL_drop) != 0)
        detail::ReportReleaseFailure(status, "free statement");
    }
  }

  unsigned short Dialect() const { return static_cast<unsigned short>(state->dialect); }

  // Errors carry the SQL as the caller wrote it, not the positional form sent to the engine.
  void Check(const ISC_STATUS* status, std::string_view doing) const { ThrowOnError(status, doing, sql); }

  // Allocates, prepares and describes, in that order, as each call needs the one before it. The
  // output buffers are made here and reused for each row; the input buffers are filled by
  // BindParam.
  void Prepare() {
    ParsedSql parsed = ParseNamedParameters(sql);
    paramNames = parsed.names;
    for (const auto& name : paramNames) bound.emplace(name, std::nullopt);
    std::string engineSql = state->ToDatabase(parsed.positional);

    ISC_STATUS_ARRAY status{};
    isc_dsql_allocate_statement(status, &state->handle, &handle);
    Check(status, "allocate statement");

    // Twenty columns is a first guess. For a query with 35, `sqld` comes back larger than `sqln`,
    // and a second descriptor of the right size is filled by describe.
    out = AllocSqlda(20);
    isc_dsql_prepare(status, transaction->Handle(), &handle, 0, engineSql.c_str(), Dialect(), out.get());
    Check(status, "prepare");
    if (out->sqld > out->sqln) {
      int n = out->sqld;
      out = AllocSqlda(n);
      isc_dsql_describe(status, &handle, Dialect(), out.get());
      Check(status, "describe");
    }
    int columns = out->sqld;
    outBuffers.resize(columns);
    outNulls.assign(columns, 0);
    for (int i = 0; i < columns; ++i) {
      XSQLVAR& v = out->sqlvar[i];
      size_t size = v.sqllen;
      // A VARCHAR travels with a two-byte length ahead of its text, which sqllen does not count: a
      // sqllen of 10 needs 12 bytes, and 8 spare ones are added.
      if ((v.sqltype & ~1) == SQL_VARYING) size += 2;
      outBuffers[i].assign(size + 8, 0);
      v.sqldata = outBuffers[i].data();
      v.sqlind = &outNulls[i];
      // The low bit of sqltype says whether the column may be null. It is saved before the next
      // line forces it on; otherwise every column would look nullable.
      columnNullable.push_back((v.sqltype & 1) != 0);
      v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);  // always hand back the null flag
      std::string alias(v.aliasname, v.aliasname_length);
      if (alias.empty()) alias.assign(v.sqlname, v.sqlname_length);
      columnNames.push_back(alias);
      columnRelations.emplace_back(v.relname, v.relname_length);
      columnOrigins.emplace_back(v.sqlname, v.sqlname_length);
    }

    in = AllocSqlda(std::max<int>(1, static_cast<int>(paramNames.size())));
    isc_dsql_describe_bind(status, &handle, Dialect(), in.get());
    Check(status, "describe parameters");
    if (in->sqld > in->sqln) {
      int n = in->sqld;
      in = AllocSqlda(n);
      isc_dsql_describe_bind(status, &handle, Dialect(), in.get());
      Check(status, "describe parameters");
    }
    // Values are placed by position, so a count that differs from the names would put them under
    // the wrong markers.
    if (in->sqld != static_cast<int>(paramNames.size())) {
      ThrowUsage("parâmetros do comando não conferem com os nomes", sql);
    }
    inDescribed.assign(in->sqlvar, in->sqlvar + in->sqld);
    inBuffers.resize(in->sqld);
    inNulls.assign(in->sqld, 0);

    char items[] = {isc_info_sql_stmt_type};
    char buffer[16] = {};
    isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof buffer, buffer);
    Check(status, "statement info");
    // The reply is the item byte, a two-byte length and then the value, so the number starts at
    // offset 3.
    if (buffer[0] == isc_info_sql_stmt_type) {
      short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
      statementType = static_cast<int>(isc_vax_integer(buffer + 3, length));
    }
  }

  // Encodes one value in the type it has itself and leaves the conversion to the column's type to
  // the engine. Nulls, blobs and integers for a BOOLEAN need their own forms and return early.
  void BindParam(int i, const Value& value) {
    XSQLVAR& v = in->sqlvar[i];
    const XSQLVAR& described = inDescribed[i];
    std::vector<char>& buffer = inBuffers[i];
    // An earlier Execute may have left another type, length and scale here, so the description is
    // restored before each binding.
    v = described;
    v.sqlind = &inNulls[i];
    inNulls[i] = 0;
    int describedType = described.sqltype & ~1;

    // A null keeps the described type with its null bit set; the flag of -1 is what makes it null,
    // and the zeroed buffer is just something valid to point at.
    if (value.IsNull()) {
      size_t size = described.sqllen + 2 + 8;
      buffer.assign(size, 0);
      v.sqltype = static_cast<ISC_SHORT>(describedType | 1);
      v.sqldata = buffer.data();
      inNulls[i] = -1;
      return;
    }

    // The content is first written as a new blob in the current transaction, and the parameter
    // then carries just its id.
    if (describedType == SQL_BLOB) {
      std::string bytes;
      switch (value.GetKind()) {
        case Value::Kind::kBinary:
          bytes = value.AsBinary().bytes;
          break;
        case Value::Kind::kText:
          // Subtype 1 is text and is converted to the database's character set; in other subtypes
          // the bytes are stored as they come.
          bytes = described.sqlsubtype == 1 ? state->ToDatabase(value.AsText()) : value.AsText();
          break;
        default:
          bytes = state->ToDatabase(FormatValue(value));
          break;
      }
      Blob blob = Blob::Create(*transaction);
      blob.Write(bytes);
      BlobId id = blob.Close();
      ISC_QUAD quad;
      quad.gds_quad_high = id.high;
      quad.gds_quad_low = id.low;
      buffer.assign(sizeof quad, 0);
      std::memcpy(buffer.data(), &quad, sizeof quad);
      v.sqltype = SQL_BLOB | 1;
      v.sqldata = buffer.data();
      return;
    }

    // The described scale belongs to the column, not to this value. Left at -2, the integer 5
    // would be read as 0.05.
    v.sqlscale = 0;
    if (describedType == SQL_BOOLEAN && value.GetKind() == Value::Kind::kInteger) {
      // The engine reads a number for a BOOLEAN as text ("1"), which it refuses.
      buffer.assign(1, value.AsInteger() != 0 ? 1 : 0);
      v.sqltype = SQL_BOOLEAN | 1;
      v.sqllen = 1;
      v.sqldata = buffer.data();
      return;
    }
    switch (value.GetKind()) {
      case Value::Kind::kInteger: {
        int64_t x = value.AsInteger();
        buffer.assign(8, 0);
        std::memcpy(buffer.data(), &x, 8);
        v.sqltype = SQL_INT64 | 1;
        v.sqllen = 8;
        break;
      }
      case Value::Kind::kDecimal: {
        const Decimal& d = value.AsDecimal();
        int64_t x = d.Units();
        buffer.assign(8, 0);
        std::memcpy(buffer.data(), &x, 8);
        v.sqltype = SQL_INT64 | 1;
        v.sqllen = 8;
        // The engine's scale is a negative power of ten: 12.34 goes as 1234 units with scale -2.
        v.sqlscale = static_cast<ISC_SHORT>(-d.Scale());
        break;
      }
      case Value::Kind::kDouble: {
        double x = value.AsDouble();
        buffer.assign(8, 0);
        std::memcpy(buffer.data(), &x, 8);
        v.sqltype = SQL_DOUBLE | 1;
        v.sqllen = 8;
        break;
      }
      case Value::Kind::kText:
      case Value::Kind::kBinary: {
        bool binary = value.GetKind() == Value::Kind::kBinary;
        std::string bytes = binary ? value.AsBinary().bytes : state->ToDatabase(value.AsText());
        // The limit applies to the bytes after conversion, and it keeps the length within the
        // signed 16-bit sqllen.
        if (bytes.size() > 32765) ThrowUsage("texto longo demais para um parâmetro que não é BLOB", sql);
        buffer.assign(bytes.begin(), bytes.end());
        // The extra byte gives an empty text a real address to point at; sqllen does not count it.
        buffer.push_back(0);
        v.sqltype = SQL_TEXT | 1;
        v.sqllen = static_cast<ISC_SHORT>(bytes.size());
        // Subtype 1 marks raw bytes, the same mark Read looks for.
        v.sqlsubtype = binary ? 1 : 0;
        break;
      }
      case Value::Kind::kTimestamp: {
        ISC_TIMESTAMP ts = TimestampToEngine(value.AsTimestamp().value);
        buffer.assign(sizeof ts, 0);
        std::memcpy(buffer.data(), &ts, sizeof ts);
        v.sqltype = SQL_TIMESTAMP | 1;
        v.sqllen = sizeof ts;
        break;
      }
      case Value::Kind::kNull:
        break;
    }
    v.sqldata = buffer.data();
  }

  // Ends the result set but keeps the statement prepared, so it can be executed again. The flag is
  // cleared before the check so that a failure is not met a second time on the next call.
  void CloseCursor() {
    if (!cursorOpen) return;
    ISC_STATUS_ARRAY status{};
    isc_dsql_free_statement(status, &handle, DSQL_close);
    cursorOpen = false;
    Check(status, "close cursor");
  }

  // True for statements that give their one row at execution: procedures, and those that are no
  // SELECT yet have output columns, such as INSERT ... RETURNING.
  bool ReturnsSingleton() const {
    return statementType == isc_info_sql_stmt_exec_procedure ||
           (statementType != isc_info_sql_stmt_select && statementType != isc_info_sql_stmt_select_for_upd &&
            out->sqld > 0);
  }

  // Checks the index for the accessors; those reading the parallel vectors call it first for that
  // check alone.
  const XSQLVAR& Column(int column) const {
    if (column < 0 || column >= out->sqld) ThrowUsage("coluna inexistente no resultado", sql);
    return out->sqlvar[column];
  }

  Value Read(int column) {
    const XSQLVAR& v = Column(column);
    // The buffers keep old bytes after the last row, so reading without a current row has to be
    // refused.
    if (!rowReady) ThrowUsage("nenhuma linha lida", sql);
    // Null is decided before the type is looked at, because the data bytes mean nothing then.
    if (*v.sqlind < 0) return Value();
    const char* data = v.sqldata;
    int type = v.sqltype & ~1;
    switch (type) {
      case SQL_TEXT: {
        // A CHAR is passed on at its full length; the blanks the engine pads it with are not cut
        // here.
        std::string_view bytes(data, v.sqllen);
        if (v.sqlsubtype == 1) return Value(Binary{std::string(bytes)});
        return Value(state->FromDatabase(bytes));
      }
      case SQL_VARYING: {
        unsigned short length;
        std::memcpy(&length, data, 2);
        std::string_view bytes(data + 2, length);
        if (v.sqlsubtype == 1) return Value(Binary{std::string(bytes)});
        return Value(state->FromDatabase(bytes));
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        int64_t x = 0;
        if (type == SQL_SHORT) {
          int16_t s;
          std::memcpy(&s, data, 2);
          x = s;
        } else if (type == SQL_LONG) {
          int32_t l;
          std::memcpy(&l, data, 4);
          x = l;
        } else {
          std::memcpy(&x, data, 8);
        }
        // 1234 with scale -2 becomes the decimal 12.34; without a scale the number stays an
        // integer.
        if (v.sqlscale < 0) return Value(Decimal(x, -v.sqlscale));
        return Value(x);
      }
      case SQL_FLOAT: {
        float f;
        std::memcpy(&f, data, 4);
        return Value(static_cast<double>(f));
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, data, 8);
        // Dialect-1 NUMERIC/DECIMAL wider than 9 digits lives as DOUBLE
        // PRECISION with its declared scale: round once, here.
        if (v.sqlscale < 0) return Value(Decimal::FromDouble(d, -v.sqlscale));
        return Value(d);
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, data, sizeof ts);
        return TimestampFromEngine(ts.timestamp_date, ts.timestamp_time);
      }
      case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, data, sizeof d);
        // A date without a time is read as midnight of that day.
        return TimestampFromEngine(d, 0);
      }
      case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, data, sizeof t);
        // A time of day alone is the fraction of day zero.
        return TimestampFromEngine(kEngineToTDateTimeDays, t);
      }
      case SQL_BOOLEAN:
        return Value(static_cast<int64_t>(*data != 0));
      case SQL_BLOB: {
        ISC_QUAD quad;
        std::memcpy(&quad, data, sizeof quad);
        // The row holds just the blob's id. The content is fetched whole at each read, through the
        // statement's transaction, which must still be active.
        Blob blob = Blob::Open(*transaction, BlobId{quad.gds_quad_high, quad.gds_quad_low});
        std::string bytes = blob.ReadAll();
        if (v.sqlsubtype == 1) return Value(state->FromDatabase(bytes));
        return Value(Binary{std::move(bytes)});
      }
      case SQL_NULL:
        return Value();
      default:
        ThrowUsage("tipo de coluna não suportado: " + std::to_string(type), sql);
    }
  }
};

Statement::Statement(Transaction& transaction, std::string_view sql) : impl_(std::make_unique<Impl>()) {
  impl_->state = transaction.State();
  impl_->transaction = &transaction;
  impl_->sql = std::string(sql);
  // Checked before Prepare, which needs the transaction's handle.
  if (!transaction.IsActive()) ThrowUsage("transação não está ativa", sql);
  impl_->Prepare();
}

bool Statement::Rebind(Transaction& transaction) {
  Impl& m = *impl_;
  // A prepared statement belongs to its attachment. For another one the answer is false and
  // nothing has changed, so the caller has to prepare anew.
  if (transaction.State() != m.state) return false;
  if (!transaction.IsActive()) ThrowUsage("transação não está ativa", m.sql);
  if (m.cursorOpen) {
    // The end of the old transaction may have closed it already.
    ISC_STATUS_ARRAY status{};
    isc_dsql_free_statement(status, &m.handle, DSQL_close);
    m.cursorOpen = false;
  }
  // A row left from the old transaction must not be read under the new one. Parameter values stay
  // set.
  m.rowReady = false;
  m.singletonPending = false;
  m.transaction = &transaction;
  return true;
}

Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

void Statement::Set(std::string_view name, Value value) {
  auto it = impl_->bound.find(ToUpper(name));
  // Names come from the SQL, so a misspelt one is refused here instead of being ignored.
  if (it == impl_->bound.end()) ThrowUsage("parâmetro inexistente: " + std::string(name), impl_->sql);
  it->second = std::move(value);
}

bool Statement::HasParam(std::string_view name) const { return impl_->bound.count(ToUpper(name)) > 0; }

void Statement::ClearParams() {
  // The names stay known but count as unset, so Execute refuses to run until they are given again.
  for (auto& entry : impl_->bound) entry.second.reset();
}

void Statement::Execute() {
  Impl& m = *impl_;
  // Missing values are found before the open cursor is touched or a blob is written.
  for (const auto& [name, value] : m.bound) {
    if (!value) ThrowUsage("parâmetro sem valor: " + name, m.sql);
  }
  // The engine refuses to execute a statement whose cursor is still open.
  m.CloseCursor();
  m.rowReady = false;
  m.singletonPending = false;
  for (size_t i = 0; i < m.paramNames.size(); ++i) m.BindParam(static_cast<int>(i), *m.bound[m.paramNames[i]]);
  m.in->sqld = static_cast<ISC_SHORT>(m.paramNames.size());
  XSQLDA* in = m.paramNames.empty() ? nullptr : m.in.get();

  ISC_STATUS_ARRAY status{};
  // execute2 writes the row straight into the output buffers. No cursor exists then, and Fetch
  // must not ask the engine for that row.
  if (m.ReturnsSingleton()) {
    isc_dsql_execute2(status, m.transaction->Handle(), &m.handle, m.Dialect(), in, m.out.get());
    m.Check(status, "execute");
    m.singletonPending = true;
  } else {
    isc_dsql_execute(status, m.transaction->Handle(), &m.handle, m.Dialect(), in);
    m.Check(status, "execute");
    // Output columns mean a cursor to fetch from; a plain INSERT or UPDATE leaves none.
    m.cursorOpen = m.out->sqld > 0;
  }
}

bool Statement::Fetch() {
  Impl& m = *impl_;
  // The row is already in the buffers, so the first Fetch answers true without a call. The next
  // one finds no cursor and answers false.
  if (m.singletonPending) {
    m.singletonPending = false;
    m.rowReady = true;
    return true;
  }
  if (!m.cursorOpen) {
    m.rowReady = false;
    return false;
  }
  ISC_STATUS_ARRAY status{};
  ISC_STATUS rc = isc_dsql_fetch(status, &m.handle, m.Dialect(), m.out.get());
  // 100 is the engine's end-of-rows answer, not an error. The cursor is closed at once, and later
  // calls go on answering false.
  if (rc == 100) {
    m.rowReady = false;
    m.CloseCursor();
    return false;
  }
  m.Check(status, "fetch");
  m.rowReady = true;
  return true;
}

void Statement::CloseCursor() {
  impl_->rowReady = false;
  impl_->CloseCursor();
}

// Adds up inserted, updated and deleted rows from the engine's counters. A MERGE that updates 2
// rows and inserts 3 gives 5; rows merely read are not counted.
int64_t Statement::RowsAffected() {
  Impl& m = *impl_;
  char items[] = {isc_info_sql_records};
  char buffer[128] = {};
  ISC_STATUS_ARRAY status{};
  isc_dsql_sql_info(status, &m.handle, sizeof items, items, sizeof buffer, buffer);
  m.Check(status, "statement info");
  int64_t total = 0;
  if (buffer[0] != isc_info_sql_records) return 0;
  // The reply's own tag and length take three bytes; entries of a tag, a two-byte length and a
  // count follow up to the end mark.
  const char* p = buffer + 3;
  while (p < buffer + sizeof buffer && *p != isc_info_end) {
    char item = *p++;
    short length = static_cast<short>(isc_vax_integer(p, 2));
    p += 2;
    int64_t count = isc_vax_integer(p, length);
    p += length;
    if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
        item == isc_info_req_delete_count) {
      total += count;
    }
  }
  return total;
}

bool Statement::IsSelect() const {
  return impl_->statementType == isc_info_sql_stmt_select ||
         impl_->statementType == isc_info_sql_stmt_select_for_upd;
}

int Statement::ColumnCount() const { return impl_->out->sqld; }

const std::string& Statement::ColumnRelation(int column) const {
  impl_->Column(column);
  return impl_->columnRelations[column];
}

const std::string& Statement::ColumnOrigin(int column) const {
  impl_->Column(column);
  return impl_->columnOrigins[column];
}

const std::string& Statement::ColumnName(int column) const {
  impl_->Column(column);
  return impl_->columnNames[column];
}

int Statement::ColumnIndex(std::string_view name) const {
  // When several columns share a name, the first one wins; letter case is ignored.
  for (size_t i = 0; i < impl_->columnNames.size(); ++i) {
    if (EqualsIgnoreCase(impl_->columnNames[i], name)) return static_cast<int>(i);
  }
  ThrowUsage("coluna inexistente no resultado: " + std::string(name), impl_->sql);
}

int Statement::ColumnScale(int column) const { return -impl_->Column(column).sqlscale; }

// Works from the description alone, so it can be asked before a row is fetched. It must be kept in
// step with Read.
ColumnType Statement::GetColumnType(int column) const {
  const XSQLVAR& v = impl_->Column(column);
  ColumnType out;
  // The live descriptor has its null bit forced on, so the answer comes from the copy saved in
  // Prepare.
  out.nullable = impl_->columnNullable[column];
  out.scale = v.sqlscale < 0 ? -v.sqlscale : 0;
  // The same kinds Read hands back for each engine type.
  switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
      out.kind = v.sqlsubtype == 1 ? Value::Kind::kBinary : Value::Kind::kText;
      break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      out.kind = v.sqlscale < 0 ? Value::Kind::kDecimal : Value::Kind::kInteger;
      break;
    case SQL_FLOAT:
      out.kind = Value::Kind::kDouble;
      break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      out.kind = v.sqlscale < 0 ? Value::Kind::kDecimal : Value::Kind::kDouble;
      break;
    case SQL_TIMESTAMP:
      out.kind = Value::Kind::kTimestamp;
      break;
    case SQL_TYPE_DATE:
      out.kind = Value::Kind::kTimestamp;
      out.dateOnly = true;
      break;
    case SQL_TYPE_TIME:
      out.kind = Value::Kind::kTimestamp;
      out.timeOnly = true;
      break;
    case SQL_BOOLEAN:
      out.kind = Value::Kind::kInteger;
      out.boolean = true;
      break;
    case SQL_BLOB:
      out.kind = v.sqlsubtype == 1 ? Value::Kind::kText : Value::Kind::kBinary;
      break;
    default:
      out.kind = Value::Kind::kNull;
      break;
  }
  return out;
}

bool Statement::ColumnIsBlob(int column) const { return (impl_->Column(column).sqltype & ~1) == SQL_BLOB; }

// Goes by the engine's storage type. A dialect 1 NUMERIC stored as a double counts as approximate
// here, although Read gives it back as a decimal.
bool Statement::ColumnIsApproximate(int column) const {
  int type = impl_->Column(column).sqltype & ~1;
  return type == SQL_DOUBLE || type == SQL_FLOAT || type == SQL_D_FLOAT;
}

Value Statement::Get(int column) { return impl_->Read(column); }

// Looks just at the null flag, so asking about a blob column does not fetch its content.
bool Statement::IsNull(int column) const {
  const XSQLVAR& v = impl_->Column(column);
  if (!impl_->rowReady) ThrowUsage("nenhuma linha lida", impl_->sql);
  return *v.sqlind < 0;
}

std::optional<int64_t> Statement::GetInt64(int column) {
  Value v = Get(column);
  switch (v.GetKind()) {
    case Value::Kind::kNull:
      return std::nullopt;
    case Value::Kind::kInteger:
      return v.AsInteger();
    case Value::Kind::kDecimal:
      return v.AsDecimal().ToInt64();
    case Value::Kind::kDouble: {
      // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      double d = std::round(v.AsDouble());
      // The bounds lie just inside the 64-bit range, since casting a larger double is undefined.
      // Written as a negation, the test also refuses NaN, for which both comparisons are false.
      if (!(d >= -9.2e18 && d <= 9.2e18)) ThrowUsage("valor fora do intervalo de um inteiro", impl_->sql);
      return static_cast<int64_t>(d);
    }
    case Value::Kind::kText:
      if (auto x = ParseInteger(v.AsText())) return x;
      break;
    default:
      break;
  }
  ThrowUsage("coluna " + ColumnName(column) + " não é um número inteiro", impl_->sql);
}

std::optional<int32_t> Statement::GetInt(int column) {
  auto x = GetInt64(column);
  if (!x) return std::nullopt;
  // The range is tested before the cast, which would otherwise change the number silently.
  if (*x < std::numeric_limits<int32_t>::min() || *x > std::numeric_limits<int32_t>::max()) {
    ThrowUsage("coluna " + ColumnName(column) + " excede um inteiro de 32 bits", impl_->sql);
  }
  return static_cast<int32_t>(*x);
}

std::optional<Decimal> Statement::GetDecimal(int column) {
  Value v = Get(column);
  switch (v.GetKind()) {
    case Value::Kind::kNull:
      return std::nullopt;
    case Value::Kind::kInteger:
      return Decimal(v.AsInteger(), 0);
    case Value::Kind::kDecimal:
      return v.AsDecimal();
    case Value::Kind::kDouble:
      // A plain double has no declared scale, so its decimals are taken from its short printed
      // form.
      return DecimalFromPlainDouble(v.AsDouble());
    case Value::Kind::kText:
      if (auto d = Decimal::Parse(v.AsText())) return d;
      break;
    default:
      break;
  }
  ThrowUsage("coluna " + ColumnName(column) + " não é um número", impl_->sql);
}

std::optional<double> Statement::GetDouble(int column) {
  Value v = Get(column);
  switch (v.GetKind()) {
    case Value::Kind::kNull:
      return std::nullopt;
    case Value::Kind::kInteger:
      return static_cast<double>(v.AsInteger());
    case Value::Kind::kDecimal:
      return v.AsDecimal().ToDouble();
    case Value::Kind::kDouble:
      return v.AsDouble();
    // Text is refused here, even when it spells a number, unlike in GetInt64 and GetDecimal.
    default:
      break;
  }
  ThrowUsage("coluna " + ColumnName(column) + " não é um número", impl_->sql);
}

std::optional<std::string> Statement::GetText(int column) {
  Value v = Get(column);
  if (v.IsNull()) return std::nullopt;
  if (v.GetKind() == Value::Kind::kText) return v.AsText();
  // Values that are not text are written out by FormatValue, so numbers and dates can be asked for
  // as text too.
  return FormatValue(v);
}

std::optional<platform::TDateTime> Statement::GetDateTime(int column) {
  Value v = Get(column);
  if (v.IsNull()) return std::nullopt;
  // DATE and TIME columns arrive as this kind as well: a date as midnight, a time as the fraction
  // of a day.
  if (v.GetKind() == Value::Kind::kTimestamp) return v.AsTimestamp().value;
  ThrowUsage("coluna " + ColumnName(column) + " não é data e hora", impl_->sql);
}

std::optional<std::string> Statement::GetBinary(int column) {
  Value v = Get(column);
  if (v.IsNull()) return std::nullopt;
  if (v.GetKind() == Value::Kind::kBinary) return v.AsBinary().bytes;
  // Text is accepted too, but its bytes are those after Read's conversion, not the ones stored in
  // the database.
  if (v.GetKind() == Value::Kind::kText) return v.AsText();
  ThrowUsage("coluna " + ColumnName(column) + " não é binária", impl_->sql);
}

const std::string& Statement::Sql() const { return impl_->sql; }

}  // namespace platform::db
