// DataSet: the cached-update record set forms and data modules work on. A
// query loads rows; edits, appends and deletes stay local until
// ApplyUpdates writes them in the caller's transaction, keyed by the primary
// key, with parameterised statements. Only columns of the update table are
// ever written: joined columns, expressions and calculated fields are shown,
// never stored. A set may also live in memory only, and may show a filtered
// view of its rows (row indexes then count the rows on show). A plain value
// owner; one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

namespace platform::db {

enum class RowState { kUnchanged, kInserted, kModified, kDeleted };

struct ApplyConflict {
  RowState state = RowState::kUnchanged;  // the change that could not be written
  std::vector<Value> key;                 // the row's key values
  std::string message;
  // No row matched the key and the values as loaded: someone else changed or
  // removed it meanwhile (the database itself refused nothing).
  bool changedMeanwhile = false;
};

// How an update or delete finds its row, as a provider's update mode does.
enum class UpdateMode {
  kWhereKeyOnly,  // the key alone: the last writer wins
  kWhereAll,      // the key and every comparable column as loaded
  kWhereChanged,  // the key and the changed columns as loaded
};

// Error limits of ApplyUpdates.
inline constexpr int kAllOrNothing = 0;
inline constexpr int kNoErrorLimit = -1;

// Gives the value of a field (upper-case name) of one row, or null when the
// set has no such field: what filters read rows through.
using FieldLookup = std::function<const Value*(const std::string& upperName)>;

// How a field reads to a person wherever the set is shown whole (the search
// window of a lookup): its title, and its display format ("#,##0.00",
// "dd/mm/yyyy") or edit mask; text in UTF-8. Only what the set declares.
struct FieldDisplay {
  std::string field = {};
  std::string title = {};
  std::string format = {};
  std::string mask = {};
};

struct [[nodiscard]] ApplyResult {
  int applied = 0;
  std::vector<ApplyConflict> conflicts;
  bool Ok() const { return conflicts.empty(); }
};

class DataSet {
 public:
  // Changes go to `table`, rows are found by `keyFields`. Both must be plain
  // identifiers (letters, digits, '_', '$'); DbError (kUsage) otherwise.
  DataSet(std::string table, std::vector<std::string> keyFields);

  // A set that lives in memory only (a client data set created without a
  // provider): the given fields, no rows. ApplyUpdates refuses (kUsage);
  // MergeChangeLog takes the local changes in.
  static DataSet EmMemoria(std::vector<std::pair<std::string, ColumnType>> fields);

  // Runs `sql` in `transaction` and loads every row, forgetting earlier rows
  // and changes. Throws DbError; requires the key fields among the columns.
  // A column is written back only when the engine reports it comes from the
  // update table (joined columns and expressions are not); calculated fields
  // follow the loaded ones and OnCalcFields fills them for every row.
  void Open(Transaction& transaction, std::string_view sql, const Params& params = {});
  // The query a set opens with when it is opened by whoever needs it first
  // (a provider's command text); Open(transaction) runs it. kUsage when no
  // query was given.
  void SetCommandText(std::string sql, Params params = {});
  void Open(Transaction& transaction);
  // Fields of the update table (large texts, documents) whose contents Open
  // leaves in the database: the first Get of such a cell reads that one value
  // by the row's key, in a read-only transaction of its own on the connection
  // given, and keeps it. A cell never read nor set is never written back (a
  // row is not saved with a value it never saw); Set on an unread cell just
  // sets it. Declare before Open; fields the query does not bring are ignored.
  void ReadOnDemand(std::vector<std::string> fields, std::function<const Connection&()> connection);
  // The update table's columns a query leaves out join the set's fields as
  // well (after the loaded and calculated ones), so a list can load only what
  // it shows and still give every column: the first Get or Set of such a field
  // reads all of them for that row at once, by its key, in a read-only
  // transaction of its own on the connection given (fields read on demand
  // stay unread until used). Declare before Open.
  void ReadRestOfRowOnDemand(std::function<const Connection&()> connection);

  // Opens as Open does but reads only the first `firstRows` rows now: the
  // rest wait behind the query's cursor, in a read-only snapshot transaction
  // of the set's own on `connection` (which must outlive the set), and come
  // in with FetchMore as a list scrolls or its window idles. Whatever needs
  // every row (RowCount, a row past those read, Locate, a filter, Append,
  // Delete, ApplyUpdates, CancelUpdates, MergeChangeLog) reads the rest
  // first, so no caller sees part of the set by mistake. Opening again drops
  // the cursor. With a filter set every row is read at once.
  void OpenGradually(const Connection& connection, std::string_view sql, const Params& params, size_t firstRows);
  // True while rows are still behind the cursor.
  bool Fetching() const { return reading_.cursor != nullptr; }
  // Rows on show read so far (RowCount once every row is read); reads nothing.
  size_t RowsFetched() const { return filter_ ? view_.size() : rows_.size(); }
  // Reads up to `rows` more rows; returns how many came. The cursor and its
  // transaction end at the last row, and also when reading fails (DbError
  // passes on; the rows read stay and Fetching() turns false).
  size_t FetchMore(size_t rows);
  void FetchAll();
  // Told around every batch of rows the cursor adds (first and last index on
  // show), so a grid can announce them; they must not read rows themselves.
  std::function<void(size_t first, size_t last)> BeforeRowsFetched;
  std::function<void(size_t first, size_t last)> AfterRowsFetched;
  // Told when FetchMore finds the query's end (not when opening again drops
  // the cursor, nor when opening already read every row).
  std::function<void()> AfterLastRowFetched;

  // The query and parameters the set was last opened with (empty before the
  // first Open), so a list can be read again as it was asked for.
  const std::string& LastQuery() const { return lastQuery_; }
  const Params& LastParams() const { return lastParams_; }

  // True once opened (a set in memory always is).
  bool IsOpen() const { return open_ || memoryOnly_; }
  // Lets the rows, the pending changes and the open cursor go; the command
  // text and the last query stay, so Open(transaction) reads it again. A set
  // in memory stays as it is.
  void Close();

  // A field computed in memory, never read or written (declare before Open).
  void AddCalculatedField(std::string name, ColumnType type);
  // Fills the calculated fields of a row: after loading and after each Post.
  std::function<void(DataSet&, size_t row)> OnCalcFields;

  void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }
  UpdateMode GetUpdateMode() const { return updateMode_; }
  // In key-only mode, fields besides the key whose loaded values an update
  // or delete must still find, as a provider field flagged "in key" that is
  // not part of the row's identity (by name; checked when storing).
  void SetLocatedAlsoBy(std::vector<std::string> fields) { locatedAlsoBy_ = std::move(fields); }
  // Whether a field is written back (see Open); a field of the update table
  // can also be kept from being written. kUsage for an unknown field.
  bool InUpdate(size_t field) const;
  void SetInUpdate(std::string_view field, bool inUpdate);

  // Declares how fields read to a person, in the order they are shown; a
  // set that declares any shows those alone (the others are keys and
  // internals). By name, before or after Open; a field the query does not
  // bring is left out. Declaring a field again replaces it.
  void SetFieldDisplays(std::vector<FieldDisplay> displays);
  void SetFieldDisplay(FieldDisplay display);
  const std::vector<FieldDisplay>& FieldDisplays() const { return displays_; }

  size_t FieldCount() const { return fields_.size(); }
  const std::string& FieldName(size_t field) const;
  // Index of a field, name without regard to case; DbError (kUsage) when absent.
  size_t FieldIndex(std::string_view name) const;
  // The field's declared type, scale and nullability, recorded when the data
  // set opened, so a null cell or a new row still knows what it takes.
  const ColumnType& FieldType(size_t field) const;

  // Rows on show: loaded and appended ones, deleted ones and those the
  // filter hides left out. Reads the rows still behind the cursor first.
  size_t RowCount() const;
  const Value& Get(size_t row, std::string_view field) const;
  // By field index, for grids and record forms.
  const Value& GetAt(size_t row, size_t field) const;
  // A loaded field of a row as last loaded or stored, whatever was set
  // since: what a write guarded by the state it read compares with.
  const Value& GetStored(size_t row, std::string_view field) const;
  RowState State(size_t row) const;

  // Changes one field; the row is being edited until Post.
  void Set(size_t row, std::string_view field, Value value);
  void SetAt(size_t row, size_t field, Value value);
  // Adds an empty (all null) row being edited, runs OnNewRecord on it and
  // returns its index.
  size_t Append();
  // Fills a new row (the key from a generator, the company, the user, the
  // registration date); may throw to refuse it, and the row is dropped.
  std::function<void(DataSet&, size_t row)> OnNewRecord;
  // Puts a row in edit state and returns it; on an empty set, editing
  // appends a new row instead (as the data-access layer did).
  size_t Edit(size_t row = 0);

  // The first row on show whose fields (names joined by ";") show the given
  // values (compared as display text, trailing blanks ignored); nullopt when
  // none. kUsage when the counts differ or a field is unknown.
  std::optional<size_t> Locate(std::string_view fields, const std::vector<Value>& values) const;

  // Shows only the rows the filter accepts (rows appended later show until
  // the filter is set again); an empty function shows every row.
  void SetFilter(std::function<bool(const FieldLookup& row)> filter);
  bool Filtered() const { return static_cast<bool>(filter_); }
  // Ends editing the row: runs BeforePost first, which may fill fields (the
  // key from a generator, the registration date) or throw to refuse.
  void Post(size_t row);
  // Marks the row deleted and takes it off show (an appended row just goes).
  void Delete(size_t row);

  // True while the row is being edited (changed or appended since its last Post).
  bool Editing(size_t row) const;
  // Drops what was done to the row since its last Post: an appended row
  // goes, a stored row gets back the values and state it had.
  void Cancel(size_t row);

  bool HasChanges() const;

  // Posts rows still being edited, then writes deletes, updates and inserts
  // in `transaction`. Rows are found as the update mode says (by default the
  // key and the loaded values of the changed fields), so a row someone else
  // changed or removed meanwhile is reported as a conflict instead of
  // overwritten; a key clash or lock conflict is reported too. Never commits.
  //   kAllOrNothing: when every change was written the cache takes them in
  //   as unchanged rows; with any conflict the cache is left as it was and
  //   the owner should roll the transaction back. Other database failures
  //   throw DbError.
  //   kNoErrorLimit (or a positive limit): each row on its own. A row the
  //   database refuses for any reason (a trigger's exception too) goes to
  //   OnReconcileError with the engine's text and stays pending; the others
  //   are taken in. A positive limit stops after that many refusals, leaving
  //   the rest pending. A lost connection or a usage error still throws.
  ApplyResult ApplyUpdates(Transaction& transaction, int maxErrors = kAllOrNothing);
  // Told of each row refused under an error limit.
  std::function<void(DataSet&, const ApplyConflict&)> OnReconcileError;
  // Told the text of every statement ApplyUpdates runs (never the values).
  std::function<void(const std::string& sql)> OnStatement;

  // Drops every local change, back to the rows as last loaded or stored.
  void CancelUpdates();
  // Takes every local change in as if stored (for sets in memory).
  void MergeChangeLog();

  // Called by Post (also the implicit ones of ApplyUpdates).
  std::function<void(DataSet&, size_t row)> BeforePost;
  // Asked by Delete before it removes a row: false keeps the row (the
  // delete is dropped without a word).
  std::function<bool(DataSet&, size_t row)> BeforeDelete;

 private:
  struct Field {
    std::string name;
    bool comparable = true;  // usable in a WHERE equality
    ColumnType type;
    bool inUpdate = true;      // written back to the update table
    bool calculated = false;   // filled by OnCalcFields, never read nor written
    std::string origin;        // its name in the update table
  };
  // Where a cell of a field read on demand stands.
  enum class Cell : unsigned char {
    kRead,     // values and original hold what was stored (or set)
    kUnread,   // still only in the database
    kSetBlind  // set without being read: the stored value is unknown
  };
  struct Row {
    // The loaded and calculated fields; the table's other columns too once
    // they are read (shorter: still only in the database).
    std::vector<Value> values;
    // The values as last loaded or stored, kept only once a field of the
    // row changes (empty: values are what is stored), so a large list
    // holds each value once.
    std::vector<Value> original;
    RowState state = RowState::kUnchanged;
    bool editing = false;
    // The row as it was when its edit began (kept only while editing a
    // posted row), for Cancel.
    struct AntesDaEdicao {
      std::vector<Value> values, original;
      RowState state = RowState::kUnchanged;
    };
    std::shared_ptr<AntesDaEdicao> antes;
    // Position among the stored rows, which CancelUpdates brings back.
    size_t ordinal = 0;
    // Per field, only while some cell of the row is read on demand (empty
    // otherwise). Mutable: reading a cell on first use is not a change.
    mutable std::vector<Cell> cells;
  };

  // What a query's columns make of the set's fields.
  struct Layout {
    std::vector<Field> fields;
    size_t restStart = 0;
    size_t width = 0;  // every field, the columns left out too
    std::vector<size_t> keyIndexes;
    std::vector<bool> onDemand;  // per loaded column: only the engine's reference is fetched
    bool anyOnDemand = false;
  };
  // The query's open cursor while rows are read gradually. The statement is
  // declared after its transaction so it closes first.
  struct Cursor {
    Transaction transaction;
    std::unique_ptr<Statement> statement;
  };
  // Holds the cursor. A set is copied whole or not at all: copying one that
  // is still reading is refused (DbError kUsage) rather than giving a copy
  // that would pass part of the rows for all of them.
  struct CursorSlot {
    CursorSlot() = default;
    CursorSlot(const CursorSlot& other);
    CursorSlot& operator=(const CursorSlot& other);
    CursorSlot(CursorSlot&&) noexcept = default;
    CursorSlot& operator=(CursorSlot&&) noexcept = default;
    std::unique_ptr<Cursor> cursor;
  };

  Layout Describe(Transaction& transaction, const Statement& statement, std::string_view sql) const;
  static Row ReadRow(Statement& statement, const Layout& layout, size_t ordinal);
  // Takes a freshly read query in as the set's rows.
  void Load(Layout layout, std::vector<Row> rows, std::string_view sql, const Params& params);
  // Reads the rows still behind the cursor: every read of the whole set goes
  // through it. Const as a lazily read cell is: reading is no change.
  void Complete() const;
  void DropCursor();

  Row& RowAt(size_t row);
  const Row& RowAt(size_t row) const;
  // The index in rows_ of a row on show. kUsage beyond the last.
  size_t Raw(size_t row) const;
  std::vector<Value> KeyOf(const Row& row, bool original) const;
  // "KEY0 = :K0 AND ..." over the key fields' names in the update table.
  std::string KeyCondition() const;
  // Binds a row's stored key to the condition's parameters.
  void BindKey(Statement& statement, const Row& row) const;
  // A field's value as last loaded or stored.
  static const Value& Original(const Row& row, size_t field);
  // The cell's value, read from the database first when still unread.
  const Value& CellOf(const Row& row, size_t field) const;
  // Reads the columns of the row that the query left out.
  void ReadRest(const Row& row) const;
  static bool RestUnread(const Row& row, size_t field) { return field >= row.values.size(); }
  // Whether a field of the row must be written back.
  bool Changed(const Row& row, size_t field) const;
  bool AnyChange(const Row& row) const;
  // After a store or merge: what the row holds is what is stored.
  static void Stored(Row& row);
  void Calcula(size_t rawRow);
  // Marks the row being edited, keeping it as it was for Cancel.
  void ComecaEdicao(Row& r);
  void Refiltra();
  // Numbers the rows as they now stand in the database, for CancelUpdates.
  void TakeIn();

  bool memoryOnly_ = false;
  bool open_ = false;
  std::string commandText_;
  Params commandParams_;
  std::string lastQuery_;
  Params lastParams_;
  UpdateMode updateMode_ = UpdateMode::kWhereChanged;
  std::vector<std::string> locatedAlsoBy_;
  std::vector<std::pair<std::string, ColumnType>> calculated_;
  std::function<bool(const FieldLookup&)> filter_;
  std::vector<FieldDisplay> displays_;
  std::vector<size_t> view_;  // rows_ indexes on show while filtered

  std::string table_;
  std::vector<std::string> keyFields_;
  std::vector<size_t> keyIndexes_;
  std::vector<Field> fields_;
  std::vector<Row> rows_;
  std::vector<Row> deleted_;
  std::vector<std::string> onDemand_;
  std::function<const Connection&()> onDemandConnection_;
  std::function<const Connection&()> restConnection_;
  size_t restStart_ = 0;  // first field the query left out (FieldCount() when none)
  // How the open query's rows are read (its fields themselves are in fields_).
  Layout layout_;
  CursorSlot reading_;
};

}  // namespace platform::db
